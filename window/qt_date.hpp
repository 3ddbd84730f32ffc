// The core's dates as Qt's widgets take them, and back.
#pragma once

#include "calendar.hpp"

#include <QDate>

inline QDate ToQDate(const TDate& date) { return QDate(date.Year, date.Month, date.Day); }
inline TDate FromQDate(const QDate& date) { return {date.year(), date.month(), date.day()}; }
