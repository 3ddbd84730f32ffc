// The program's modules (printing, fetching) are libraries loaded at their first use, so
// that a start does not pay for what they bring in.
#pragma once

#include "texts.hpp"

#include <QString>

// The entry point named entry of the module file: beside the program, or else in the
// system layout's library folder beside bin/. A module that is missing, that someone
// other than root or the user could have put or replaced, or that does not fit this
// program throws EWordedError with the text unavailable and the reason as its %1.
void* ModuleEntry(const QString& programDir, const char* file, const char* entry, TText unavailable);
