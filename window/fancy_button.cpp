#include "fancy_button.hpp"

#include "looks.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int FrameWidth = 4;
constexpr qreal CornerRadius = 6;

} // namespace

TFancyButton::TFancyButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover); // repaint on enter and leave
    // Tab gives the focus; a click leaves it where it was, and the handlers commit an
    // open cell editor first.
    setFocusPolicy(Qt::TabFocus);
}

void TFancyButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TFancyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient frame(0, 0, 0, height());
    frame.setColorAt(0, FrameTop);
    frame.setColorAt(0.5, Gray);
    frame.setColorAt(1, FrameBottom);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
    painter.fillPath(outer, frame);

    const QRectF face = QRectF(rect()).adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    QPainterPath inner;
    inner.addRoundedRect(face, CornerRadius - FrameWidth / 2.0, CornerRadius - FrameWidth / 2.0);
    painter.fillPath(inner, underMouse() ? Maroon : Black);

    if (hasFocus()) { // a dotted frame inside the face, as Windows marks the focused button
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Silver, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(FrameWidth + 1, FrameWidth + 1, -FrameWidth - 2, -FrameWidth - 2));
        painter.setRenderHint(QPainter::Antialiasing);
    }

    // Engraved: a light edge below and right of the letters, the letters on top.
    QRect caption = rect();
    if (isDown()) caption.translate(1, 1);
    const int flags =
        Qt::AlignCenter |
        (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    painter.setFont(font());
    painter.setPen(EngraveLight);
    painter.drawText(caption.translated(1, 1), flags, text());
    painter.setPen(Olive);
    painter.drawText(caption, flags, text());
}
