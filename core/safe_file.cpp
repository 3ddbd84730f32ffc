#include "safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = std::move(s).str();
    return true;
}
#else
// Every INI access comes through here, so it costs one open, one fstat of the open file
// and reads straight into the string. O_NONBLOCK keeps a FIFO from blocking the open.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string result(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == result.size()) result.resize(2 * result.size()); // the file grew meanwhile
        const std::size_t wanted = result.size() - got;
        const ssize_t n = ::read(fd, result.data() + got, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < wanted) break; // a regular file reads short only at its end
    }
    ::close(fd);
    result.resize(got);
    bytes = std::move(result);
    return true;
}
#endif

namespace {

// The system calls of a safe replace, kept together so the Windows build differs only here.
#ifdef _WIN32
int OpenNew(const std::string& path, int /*mode*/) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool WriteAll(int fd, std::string_view b) {
    return _write(fd, b.data(), static_cast<unsigned>(b.size())) == static_cast<int>(b.size());
}
bool Sync(int fd) { return _commit(fd) == 0; }
bool Close(int fd) { return _close(fd) == 0; }
bool Replace(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = EACCES;
    return false;
}
int ExistingMode(const std::string&) { return 0; }
void SyncDirectory(const std::string&) {}
#else
int OpenNew(const std::string& path, int mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
bool WriteAll(int fd, std::string_view b) {
    while (!b.empty()) {
        ssize_t n = ::write(fd, b.data(), b.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        b.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
bool Sync(int fd) { return ::fsync(fd) == 0; }
bool Close(int fd) { return ::close(fd) == 0; }
bool Replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
// The replacement keeps the permissions of the file it replaces.
int ExistingMode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0666;
}
// Makes the rename itself durable; a failure here loses nothing, so it is not reported.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

[[noreturn]] void Fail(int error, const std::string& path) {
    throw ESafeWriteError(std::strerror(error), path);
}

} // namespace

void SafeReplaceFile(const std::string& path, std::string_view bytes) {
    // Write through a link to the file it names, so the link stays a link.
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    if (fs::is_directory(target, ec)) Fail(EISDIR, path);

    const std::string dir = fs::path(target).parent_path().string();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(attempt);
        fd = OpenNew(temp, ExistingMode(target));
        if (fd < 0 && (errno != EEXIST || attempt == 99)) Fail(errno, path);
    }
    bool ok = WriteAll(fd, bytes) && Sync(fd);
    int error = errno;
    if (!Close(fd) && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !Replace(temp, target)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        Fail(error, path);
    }
    SyncDirectory(dir.empty() ? "." : dir);
}
