#include "group_box.hpp"

#include "looks.hpp"

#include <QChildEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int CaptionLeft = 8;

} // namespace

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame's top line runs through the middle of the caption; a light line one
    // pixel below and right of the dark one makes it look etched.
    const int top = metrics.height() / 2 - 1;
    const QRect frame(0, top, width() - 2, height() - top - 2); // drawRect covers right() + 1
    painter.setPen(Silver);
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(Gray);
    painter.drawRect(frame);

    if (title().isEmpty()) return;
    const int flags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
        (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    const QRect caption =
        metrics.boundingRect(QRect(CaptionLeft, 0, width() - CaptionLeft, metrics.height()), flags, title());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, flags, title());
}

void TGroupBox::childEvent(QChildEvent* event) {
    QGroupBox::childEvent(event);
    // A child is whole only once it is polished; then it is known to be a radio button.
    if (auto* radio = event->type() == QEvent::ChildPolished ? qobject_cast<QRadioButton*>(event->child()) : nullptr) {
        connect(radio, &QRadioButton::toggled, this, &TGroupBox::SetTabStops, Qt::UniqueConnection);
        SetTabStops();
    }
}

// Only the checked radio button is a Tab stop; the arrow keys move between them all.
void TGroupBox::SetTabStops() {
    const QList<QRadioButton*> radios = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const bool anyChecked = std::any_of(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); });
    for (QRadioButton* radio : radios)
        radio->setFocusPolicy(radio->isChecked() || !anyChecked ? Qt::StrongFocus : Qt::ClickFocus);
}
