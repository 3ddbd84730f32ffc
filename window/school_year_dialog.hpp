// The school-year dialog, and how the window words what is wrong with a school year.
#pragma once

#include "school_calendar.hpp"

#include <QString>

class QWidget;
class TMessageBoxes;

// "[Szünetek] Téli szünet: overlaps Karácsony"
QString YearProblemText(const TYearProblem& problem);
// Why a line or a row is refused, in the language in use.
QString YearFaultText(TYearFault fault, const std::string& other);

// Shows the school year of the file at path (or, without one, the school year that runs
// now) and writes what the user accepts. Rows that are wrong are refused with
// a message naming the row, and the dialog stays open at it, as it does when the file
// cannot be written. True when the file was written.
bool EditSchoolYear(QWidget* owner, TMessageBoxes& messages, const QString& itemCaption, const std::string& path,
                    const TDayInfo& today);
