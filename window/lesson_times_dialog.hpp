// The lesson-times dialog, and how the window words a lesson's times.
#pragma once

#include "lesson_times.hpp"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class TMessageBoxes;

// Shows the times saved and saves the ones the user accepts. Times that are wrong are
// refused with a message, and the dialog stays open at the first of them, as it does
// when the settings file cannot be written. The times saved; none when cancelled.
std::optional<TLessonTimes> EditLessonTimes(QWidget* owner, TMessageBoxes& messages, const QString& itemCaption);

// "08:00–08:45"
QString SpanText(const TLessonSpan& span);
