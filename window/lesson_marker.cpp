#include "lesson_marker.hpp"

#include "looks.hpp"

#include <QPainter>

namespace {

constexpr int Left = 1; // in the room left of the lesson numbers
constexpr int Width = 6;
constexpr int Height = 20;

} // namespace

TLessonMarker::TLessonMarker(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the number beside it is a row's handle
    resize(Width, Height);
    hide();
}

void TLessonMarker::Mark(const QWidget* lessonNumber, bool next) {
    IsNext = next;
    move(Left, lessonNumber->geometry().center().y() - Height / 2);
    update();
}

void TLessonMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (IsNext) {
        painter.setPen(QPen(Green, 1));
        painter.drawRect(QRectF(0.5, 0.5, Width - 1, Height - 1));
    } else {
        painter.fillRect(rect(), Green);
    }
}
