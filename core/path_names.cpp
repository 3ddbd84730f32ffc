/*
 * Pure string work: trailing slashes are skipped before a path is joined or cut.
 */
#include "path_names.hpp"

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    const std::size_t last = dir.find_last_not_of('/');
    return (last == std::string::npos ? std::string() : dir.substr(0, last + 1)) + '/' + name;
}

std::string ParentDir(const std::string& path) {
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path.empty() ? "." : "/";
    const std::size_t slash = path.find_last_of('/', end);
    if (slash == std::string::npos) return ".";
    // Skips a doubled separator too: "/a//b/" gives "/a", while "/b" leaves nothing before the
    // slash, hence the root.
    const std::size_t last = path.find_last_not_of('/', slash);
    return last == std::string::npos ? "/" : path.substr(0, last + 1);
}
