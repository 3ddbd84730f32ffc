#include "fancy_button.hpp"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int FrameWidth = 4;
constexpr qreal CornerRadius = 6;
const QColor FaceColor(0, 0, 0);
const QColor HoverColor(128, 0, 0);
const QColor CaptionColor(128, 128, 0);
const QColor EngraveLight(96, 96, 96);

} // namespace

TFancyButton::TFancyButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover); // repaint on enter and leave
    // A click leaves the focus where it was; the handlers commit an open cell editor.
    setFocusPolicy(Qt::NoFocus);
}

void TFancyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient frame(0, 0, 0, height());
    frame.setColorAt(0, QColor(208, 208, 208));
    frame.setColorAt(0.5, QColor(128, 128, 128));
    frame.setColorAt(1, QColor(64, 64, 64));
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
    painter.fillPath(outer, frame);

    const QRectF face = QRectF(rect()).adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    QPainterPath inner;
    inner.addRoundedRect(face, CornerRadius - FrameWidth / 2.0, CornerRadius - FrameWidth / 2.0);
    painter.fillPath(inner, underMouse() ? HoverColor : FaceColor);

    // Engraved: a light edge below and right of the letters, the letters on top.
    QRect caption = rect();
    if (isDown()) caption.translate(1, 1);
    painter.setFont(font());
    painter.setPen(EngraveLight);
    painter.drawText(caption.translated(1, 1), Qt::AlignCenter, text());
    painter.setPen(CaptionColor);
    painter.drawText(caption, Qt::AlignCenter, text());
}
