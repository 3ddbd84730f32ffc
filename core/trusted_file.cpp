/*
 * Tells why a file must not be loaded as code, or gives an empty text. The path is walked from the
 * root down as it is written. When that walk meets a link, the path realpath gives is walked as
 * well, and both must pass.
 */
#include "trusted_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Each of "/", "/a", "/a/b" .. path, each one as it lies.
std::string WhyUntrustedChain(const std::string& path, bool& hasLinks) {
    // For "/usr/lib/x.so" end is 0, 4, 8 and then npos, which gives "/", "/usr", "/usr/lib" and
    // the file itself.
    for (std::size_t end = 0;; end = path.find('/', end + 1)) {
        const bool last = end == std::string::npos;
        const std::string part = end == 0 ? std::string("/") : path.substr(0, end);
        struct stat st;
        if (::lstat(part.c_str(), &st) != 0) return part + ": " + std::strerror(errno);
        if (st.st_uid != 0 && st.st_uid != ::geteuid())
            return part + ": it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        if (S_ISLNK(st.st_mode)) {
            hasLinks = true; // its own mode means nothing; where it leads is checked as well
        } else {
            const bool stickyOfRoot = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0;
            // /tmp with mode 1777 passes as a folder on the way, but is refused as the end of the
            // path.
            if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(stickyOfRoot && !last))
                return part + ": other users may write to it (mode " + Mode(st.st_mode) + ")";
        }
        if (last) return {};
    }
}

} // namespace

std::string WhyUntrusted(const std::string& file) {
    if (!file.starts_with('/')) return file + ": not an absolute path";
    bool hasLinks = false;
    std::string why = WhyUntrustedChain(file, hasLinks);
    if (!why.empty() || !hasLinks) return why;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), &std::free);
    if (!real) return file + ": " + std::strerror(errno);
    bool more = false;
    // realpath leaves no links in its answer, so what this walk puts in more is not needed.
    return WhyUntrustedChain(real.get(), more);
}
