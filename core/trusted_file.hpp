// Code the program loads (its print module) must come from where no one else could have
// put it.
#pragma once

#include <string>

// Empty when the file may be loaded as code, else what is wrong, naming the file or
// folder at fault. As ssh checks its files: the file and each folder above it up to the
// root belong to root or to the user, and neither group nor others may write to them.
// A folder of root's with the sticky bit (/tmp) passes, since no one may replace what
// another put in it; a link is checked where it lies and where it leads.
std::string WhyUntrusted(const std::string& file);
