// Paths as strings: joined and taken apart, without asking the file system.
#pragma once

#include <string>

// dir and name with one '/' between them, however many dir ends in; an empty dir gives
// name alone.
std::string JoinPath(const std::string& dir, const std::string& name);
// The folder that holds the path's last part: "." for a bare name, "/" for a name in the root.
std::string ParentDir(const std::string& path);
