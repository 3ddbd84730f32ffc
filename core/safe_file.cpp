#include "safe_file.hpp"

#include "program_paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

EFileError::EFileError(const std::string& systemText, const std::string& path)
    : std::runtime_error(systemText + ": " + path), SystemText(systemText) {}

TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

bool TFd::Close() {
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0;
}

namespace {

constexpr const char* NotRegularText = "Not a regular file";

[[noreturn]] void Fail(int error, const std::string& path) { throw EFileError(std::strerror(error), path); }

[[noreturn]] void FailRemoving(const std::string& temp, int error, const std::string& path) {
    ::unlink(temp.c_str());
    Fail(error, path);
}

[[noreturn]] void FailNotRegular(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) Fail(EISDIR, path);
    throw EFileError(NotRegularText, path);
}

bool WriteAll(int fd, std::string_view b) {
    while (!b.empty()) {
        const ssize_t n = ::write(fd, b.data(), b.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        b.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the bytes over the open file's old ones: truncate, write, sync.
void WriteInPlace(TFd& fd, std::string_view bytes, const std::string& path) {
    if (::ftruncate(fd.Get(), 0) != 0 || ::lseek(fd.Get(), 0, SEEK_SET) != 0 || !WriteAll(fd.Get(), bytes) ||
        ::fsync(fd.Get()) != 0)
        Fail(errno, path);
    if (!fd.Close()) Fail(errno, path);
}

// A new name beside the target that no other file has: a crashed save's leftover
// never stands in the way of the next one.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp-";
        for (int i = 0; i < 8; ++i) name += Letters[random() % (sizeof Letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool CannotCreateIn(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Makes the rename itself durable; a failure here loses nothing, so it is not reported.
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Where a save must write: a link is followed, so that it stays a link.
std::string Target(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

} // namespace

TReadStatus ReadWholeFile(const std::string& path, std::string& bytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return TReadStatus::Missing;
        struct stat st;
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0) FailNotRegular(st, path); // a socket
        Fail(error, path);
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) Fail(errno, path);
    if (!S_ISREG(st.st_mode)) FailNotRegular(st, path);

    std::string result(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == result.size()) result.resize(2 * result.size()); // the file grew meanwhile
        const ssize_t n = ::read(fd.Get(), result.data() + got, result.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, path);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.resize(got);
    bytes = std::move(result);
    return TReadStatus::Read;
}

void SafeReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string target = Target(path);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) Fail(errno, path);
    if (exists && !S_ISREG(st.st_mode)) FailNotRegular(st, path);

    // The old file must be writable by this user, exactly as for a write in place: a
    // protected file is refused, never replaced.
    TFd old(exists ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK) : -1);
    if (exists && old.Get() < 0) Fail(errno, path);

    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    std::string temp;
    TFd fd(CreateTemporary(target, mode, temp));
    if (fd.Get() < 0) {
        if (exists && CannotCreateIn(errno)) return WriteInPlace(old, bytes, path);
        Fail(errno, path);
    }
    auto failTemp = [&](int error) { FailRemoving(temp, error, path); };
    if (exists) {
        // The umask must not narrow the old file's mode, nor may the file change hands.
        if (::fchmod(fd.Get(), mode) != 0) failTemp(errno);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
            ::unlink(temp.c_str());
            return WriteInPlace(old, bytes, path);
        }
    }
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) failTemp(errno);
    if (!fd.Close()) failTemp(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) failTemp(errno);
    SyncDirectory(ParentDir(target));
}
