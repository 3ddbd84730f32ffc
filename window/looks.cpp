/*
 * Builds the window's fonts and gives widgets a black palette with coloured text.
 */
#include "looks.hpp"

#include <QPalette>
#include <QWidget>

QFont MakeFont(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, Black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, text);
    widget->setPalette(palette);
    // Without this a plain child widget would show its parent's background instead of the black.
    widget->setAutoFillBackground(true);
}
