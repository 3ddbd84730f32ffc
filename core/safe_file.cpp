#include "safe_file.hpp"

#include "path_names.hpp"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

EFileError::EFileError(const std::string& systemText, const std::string& path)
    : std::runtime_error(systemText + ": " + path), SystemText(systemText) {}

EFileTooLarge::EFileTooLarge(const std::string& path, std::size_t limit)
    : EFileError("larger than " + std::to_string(limit) + " bytes", path), Limit(limit) {}

ELinkRefused::ELinkRefused(const std::string& link)
    : EFileError("a symbolic link that is not followed: it belongs to another user and lies in a folder others "
                 "may write to",
                 link) {}

bool OthersMayWriteFolder(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return false; // nothing there to plant a link in
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0);
}

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

// EINTR is no failure: Linux has closed the descriptor anyway, so it is never retried.
bool TFd::Close() {
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0 || errno == EINTR;
}

namespace {

constexpr const char* NotRegularText = "Not a regular file";

// A call that a signal interrupted is made again (a network file system may report EINTR
// for any of them).
template <class F> auto Retried(F call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

[[noreturn]] void Fail(int error, const std::string& path) { throw EFileError(std::strerror(error), path); }

[[noreturn]] void FailRemoving(const std::string& temp, int error, const std::string& path) {
    Retried([&] { return ::unlink(temp.c_str()); });
    Fail(error, path);
}

[[noreturn]] void FailNotRegular(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) Fail(EISDIR, path);
    throw EFileError(NotRegularText, path);
}

// Writes the bytes from the file's start.
bool WriteAll(int fd, std::string_view b) {
    off_t at = 0;
    while (!b.empty()) {
        const ssize_t n = Retried([&] { return ::pwrite(fd, b.data(), b.size(), at); });
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        b.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

bool ReadAllAt(int fd, std::string& b) {
    std::size_t got = 0;
    while (got < b.size()) {
        const ssize_t n = Retried([&] { return ::pread(fd, b.data() + got, b.size() - got, static_cast<off_t>(got)); });
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the bytes over the old ones and only then cuts a file that was longer. The room
// for a longer text is reserved before a byte changes, and a write or cut that fails puts
// the old bytes back, so that a full or failing disk leaves the old file; a crash at worst
// leaves the new bytes followed by the old file's tail, never a file shorter than either.
void WriteInPlace(TFd& fd, std::string_view bytes, off_t oldSize, const std::string& path) {
    const off_t size = static_cast<off_t>(bytes.size());
    std::string old(static_cast<std::size_t>(oldSize), '\0');
    bool haveOld = ReadAllAt(fd.Get(), old);
    if (!haveOld && errno != EBADF) Fail(errno, path); // EBADF: a file the user may write but not read
    if (size > oldSize && Retried([&] { return ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, size); }) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        Fail(errno, path);
    if (!WriteAll(fd.Get(), bytes) || (oldSize > size && Retried([&] { return ::ftruncate(fd.Get(), size); }) != 0)) {
        const int error = errno;
        if (haveOld && WriteAll(fd.Get(), old)) Retried([&] { return ::ftruncate(fd.Get(), oldSize); });
        Fail(error, path);
    }
    if (Retried([&] { return ::fsync(fd.Get()); }) != 0) throw ESyncFailed(std::strerror(errno), path);
    if (!fd.Close()) throw ESyncFailed(std::strerror(errno), path);
}

// Temporary files are named "<target>.tmp-" and eight of these letters.
constexpr std::string_view TemporaryInfix = ".tmp-";
constexpr std::string_view TemporaryLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t TemporaryLetterCount = 8;
// A save takes well under a second; a temporary file this old was left by a killed one.
constexpr time_t StaleAfterSeconds = 10 * 60;

// A new name beside the target that no other file has: a crashed save's leftover
// never stands in the way of the next one.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    // Process-wide: one stream of names for every save, whoever asks.
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target;
        name += TemporaryInfix;
        for (std::size_t i = 0; i < TemporaryLetterCount; ++i)
            name += TemporaryLetters[random() % TemporaryLetters.size()];
        const int fd = Retried([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool CannotCreateIn(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Removes the regular files that a killed save of this target left, once they are
// older than any save could take. "Now" is the time stamp of the file just written:
// on a network folder it comes from the same clock as the leftovers' own.
void RemoveStaleTemporaries(const std::string& target, time_t now) {
    const std::string dir = ParentDir(target);
    const std::string prefix = target.substr(target.find_last_of('/') + 1) + std::string(TemporaryInfix);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + TemporaryLetterCount || !name.starts_with(prefix) ||
            name.find_first_not_of(TemporaryLetters, prefix.size()) != std::string_view::npos)
            continue;
        const std::string leftover = dir + "/" + std::string(name);
        struct stat st;
        if (Retried([&] { return ::lstat(leftover.c_str(), &st); }) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < now - StaleAfterSeconds)
            Retried([&] { return ::unlink(leftover.c_str()); });
    }
}

// Makes the rename itself durable; a failure here loses nothing, so it is not reported.
void SyncDirectory(const std::string& dir) {
    TFd fd(Retried([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.Get() >= 0) Retried([&] { return ::fsync(fd.Get()); });
}

// Where a save must write: a symbolic link is followed, so that it stays a link, also
// when the file it names is yet to be made. A link that another user may have planted
// (one not the user's own, in a folder others may write) is not, as the kernel's
// protected_symlinks treats links in sticky folders.
std::string Target(const std::string& path, TLinks policy) {
    std::string target = path;
    for (int links = 0;; ++links) {
        struct stat st;
        if (Retried([&] { return ::lstat(target.c_str(), &st); }) != 0 || !S_ISLNK(st.st_mode)) return target;
        if (policy == TLinks::Never) throw ELinkRefused(target);
        if (st.st_uid != ::geteuid() && OthersMayWriteFolder(ParentDir(target))) throw ELinkRefused(target);
        if (links == 40) Fail(ELOOP, path); // as the system gives up on a chain of links
        std::string to(PATH_MAX, '\0');
        const ssize_t n = Retried([&] { return ::readlink(target.c_str(), to.data(), to.size()); });
        if (n < 0) Fail(errno, path);
        to.resize(static_cast<std::size_t>(n));
        target = to.starts_with('/') ? to : ParentDir(target) + "/" + to;
    }
}

} // namespace

TReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    TFd fd(Retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return TReadStatus::Missing;
        struct stat st;
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0) FailNotRegular(st, path); // a socket
        Fail(error, path);
    }
    struct stat st;
    if (Retried([&] { return ::fstat(fd.Get(), &st); }) != 0) Fail(errno, path);
    if (!S_ISREG(st.st_mode)) FailNotRegular(st, path);
    // A sparse file may claim any size: it is refused by its size before a byte is read.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) throw EFileTooLarge(path, limit);

    std::string result(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == result.size()) { // the file grew meanwhile
            if (got > limit) throw EFileTooLarge(path, limit);
            result.resize(std::min(2 * result.size(), limit + 1));
        }
        const ssize_t n = Retried([&] { return ::read(fd.Get(), result.data() + got, result.size() - got); });
        if (n < 0) Fail(errno, path);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) throw EFileTooLarge(path, limit);
    result.resize(got);
    bytes = std::move(result);
    return TReadStatus::Read;
}

void SafeReplaceFile(const std::string& path, std::string_view bytes, TLinks links) {
    const std::string target = Target(path, links);
    struct stat st;
    const bool exists = Retried([&] { return ::stat(target.c_str(), &st); }) == 0;
    if (!exists && errno != ENOENT) Fail(errno, path);
    if (exists && !S_ISREG(st.st_mode)) FailNotRegular(st, path);
    // A file that must not be followed must not be another's either: one planted under its
    // name would be written in place, for its owner to read.
    if (links == TLinks::Never && exists && st.st_uid != ::geteuid()) throw EFileError("belongs to another user", path);

    // The old file must be writable by this user, exactly as for a write in place: a
    // protected file is refused, never replaced.
    // Read access too, where the user has it, so that a write in place can put the old
    // bytes back.
    auto openOld = [&](int access) {
        return Retried([&] { return ::open(target.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK); });
    };
    TFd old(!exists ? -1 : [&] {
        const int fd = openOld(O_RDWR);
        return fd < 0 && errno == EACCES ? openOld(O_WRONLY) : fd;
    }());
    if (exists && old.Get() < 0) Fail(errno, path);

    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    std::string temp;
    TFd fd(CreateTemporary(target, mode, temp));
    if (fd.Get() < 0) {
        if (exists && CannotCreateIn(errno)) return WriteInPlace(old, bytes, st.st_size, path);
        Fail(errno, path);
    }
    auto failTemp = [&](int error) { FailRemoving(temp, error, path); };
    if (exists) {
        // The umask must not narrow the old file's mode, nor may the file change hands.
        if (Retried([&] { return ::fchmod(fd.Get(), mode); }) != 0) failTemp(errno);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            Retried([&] { return ::fchown(fd.Get(), st.st_uid, st.st_gid); }) != 0) {
            Retried([&] { return ::unlink(temp.c_str()); });
            return WriteInPlace(old, bytes, st.st_size, path);
        }
    }
    struct stat written;
    if (!WriteAll(fd.Get(), bytes) || Retried([&] { return ::fsync(fd.Get()); }) != 0 ||
        Retried([&] { return ::fstat(fd.Get(), &written); }) != 0)
        failTemp(errno);
    if (!fd.Close()) failTemp(errno);
    if (Retried([&] { return ::rename(temp.c_str(), target.c_str()); }) != 0) failTemp(errno);
    SyncDirectory(ParentDir(target));
    RemoveStaleTemporaries(target, written.st_mtime);
}

TWording SaveFailure(const EFileError& error, const std::string& path) {
    if (dynamic_cast<const ELinkRefused*>(&error)) return {TText::LinkRefused, {path}};
    if (dynamic_cast<const ESyncFailed*>(&error)) return {TText::NotSynced, {path, error.SystemText}};
    return {TText::CannotSave, {path, error.SystemText}};
}

TWording ReadFailure(const EFileError& error, const std::string& path) {
    if (const auto* large = dynamic_cast<const EFileTooLarge*>(&error))
        return {TText::FileTooLarge, {path, std::to_string(large->Limit)}};
    return {TText::CannotRead, {path, error.SystemText}};
}
