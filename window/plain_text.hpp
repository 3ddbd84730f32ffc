// Qt shows a tool tip (and a label left to guess) as rich text when it merely looks like
// markup, and rich text opens the files its images name: a lesson "<img src=/dev/zero>"
// read until memory ran out. Every text of the window is shown by its characters.
#pragma once

#include <QLabel>
#include <QString>

// A tool tip that shows exactly these characters, line breaks and spaces included.
inline QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// A label that shows exactly these characters, to screen readers too: a label left to
// guess would take a lesson "<b>x</b>" for markup. Every label of the window is made here.
inline QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
