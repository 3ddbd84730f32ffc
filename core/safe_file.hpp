// Reading and replacing whole files so that nothing the user has is ever lost: an
// unreadable file is never taken for a missing one, and a failed save never leaves a
// half-written file behind.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// what() is "<the system's text>: <path>".
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& systemText, const std::string& path);
    std::string SystemText;
};

// An open file descriptor, closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd = -1) : Fd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd();
    int Get() const { return Fd; }
    // Closes now and reports the close's own failure, which may be a late write error.
    bool Close();

private:
    int Fd;
};

enum class TReadStatus { Read, Missing };

// Reads the whole regular file. Missing only when the file or a folder on its path does
// not exist (ENOENT, ENOTDIR); any other failure, and a path that is not a regular file,
// throws EFileError. Never blocks on a FIFO or device.
TReadStatus ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file's bytes: a temporary file beside it is written, synced and renamed
// over it, keeping its mode. A file the user may not write, or that is not a regular
// file, is refused with the error an in-place write would give. When the folder refuses
// new files but the file itself is writable, or the file belongs to someone whose
// ownership a new file could not keep, it is written in place instead: the new bytes
// over the old ones, then a longer old file cut, so that a crash leaves the old bytes or
// the new ones (at worst followed by the old file's tail), never an empty file.
// A symbolic link, even one to a file yet to be made, is written through and stays a
// link. A save removes the stale temporary files of killed saves of the same file.
// On failure EFileError is thrown and no temporary file is left.
void SafeReplaceFile(const std::string& path, std::string_view bytes);
