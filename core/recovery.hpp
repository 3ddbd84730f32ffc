// Typing that could not be saved or asked about (the program was ended by a signal, the
// desktop session or a lost display) is kept in a recovery file beside the data file,
// for the next start to offer back.
#pragma once

#include "timetable.hpp"

#include <string>

// "<data file>.recovery"; empty when there is no data file name.
std::string RecoveryFileName(const std::string& dataFile);
// Through SafeReplaceFile, never over the data file. Throws EFileError.
void WriteRecovery(const std::string& dataFile, const TTimetable& work);
// True, with the kept record in work, when a recovery file newer than the data file (or
// with no data file beside it) holds a whole record. Throws EFileError when it cannot
// be read.
bool ReadRecovery(const std::string& dataFile, TTimetable& work);
void RemoveRecovery(const std::string& dataFile);
