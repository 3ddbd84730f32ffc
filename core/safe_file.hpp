// Reading and replacing whole files so that nothing the user has is ever lost: an
// unreadable file is never taken for a missing one, and a failed save never leaves a
// half-written file behind.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "texts.hpp"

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
    TFd(TFd&& other) noexcept : Fd(other.Fd) { other.Fd = -1; }
    ~TFd();
    int Get() const { return Fd; }
    // Closes now and reports the close's own failure, which may be a late write error.
    bool Close();

private:
    int Fd;
};

// A file larger than the most its reader takes; nothing of it was kept.
class EFileTooLarge : public EFileError {
public:
    EFileTooLarge(const std::string& path, std::size_t limit);
    std::size_t Limit;
};

// The new bytes are all in place, but the system did not confirm that they reached the
// disk (a failed fsync or close): the file most likely holds them, not the old ones.
class ESyncFailed : public EFileError {
public:
    using EFileError::EFileError;
};

// A symbolic link that a save does not follow: one in a folder that other users may
// write to and that is not the user's own, or any link where none is followed.
class ELinkRefused : public EFileError {
public:
    explicit ELinkRefused(const std::string& link);
};

enum class TReadStatus { Read, Missing };

// Reads the whole regular file, of at most limit bytes: a larger one throws EFileTooLarge
// having read no more than limit + 1 bytes of it. Missing only when the file or a folder
// on its path does not exist (ENOENT, ENOTDIR); any other failure, and a path that is not
// a regular file, throws EFileError. Never blocks on a FIFO or device.
TReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit);

// The most any file the program reads as text may hold (settings, language file).
constexpr std::size_t MaxTextFileSize = 1 << 20;

// True when someone other than the user (and root) may add, remove or rename entries
// of the folder: its mode lets the group or others write, or another user owns it. A
// sticky folder of root's (/tmp) lets no one touch another's entries, but its links may
// be planted all the same, so it counts too.
bool OthersMayWriteFolder(const std::string& dir);

enum class TLinks {
    FollowOwn, // a link is followed unless it lies in a folder others may write and is not the user's
    Never,     // the path itself must not be a link
};

// Replaces the file's bytes: a temporary file beside it is written, synced and renamed
// over it, keeping its mode. A file the user may not write, or that is not a regular
// file, is refused with the error an in-place write would give. When the folder refuses
// new files but the file itself is writable, or the file belongs to someone whose
// ownership a new file could not keep, it is written in place instead: the new bytes
// over the old ones, then a longer old file cut, so that a crash leaves the old bytes or
// the new ones (at worst followed by the old file's tail), never an empty file.
// Written in place, the space is reserved first and a failure puts the old bytes back, so
// a failing disk leaves the old file; only a failed sync after the new bytes are whole
// throws ESyncFailed.
// A symbolic link, even one to a file yet to be made, is written through and stays a
// link, when the user owns it or no one else may write its folder; otherwise the save
// throws ELinkRefused and writes nothing. A save removes the stale temporary files of
// killed saves of the same file.
// On failure EFileError is thrown and no temporary file is left.
void SafeReplaceFile(const std::string& path, std::string_view bytes, TLinks links = TLinks::FollowOwn);

// How a failed save or read of the file at path is told: the text and its %1, %2.
struct TWording {
    TText Text;
    std::vector<std::string> Args;
};
TWording SaveFailure(const EFileError& error, const std::string& path);
TWording ReadFailure(const EFileError& error, const std::string& path);
