/*
 * Puts an openat of its own ahead of the C library's, so that opens made through it pass here
 * before going on to the real one. An open of ManifestName in the folder given to Stall is
 * counted, noted if it comes from the window's thread, and held while Stalled is set; others go
 * straight through. The flags are atomic and the folder's name has a lock, as opens may come from
 * several threads.
 */
#include "stalled_share.hpp"

#include "publication.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::mutex FolderLock;
std::string Folder; // the share, as /proc names it
std::atomic<bool> Watched{false}, Stalled{false}, FromWindowThread{false};
std::atomic<int> Count{0};

bool IsSharesManifest(int dirFd, const char* name) {
    if (!Watched || dirFd < 0 || std::strcmp(name, ManifestName) != 0) return false;
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    const std::lock_guard lock(FolderLock);
    return length > 0 && std::string(path, std::size_t(length)) == Folder;
}

} // namespace

extern "C" int openat(int dirFd, const char* name, int flags, ...) {
    static auto* const real = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    // O_TMPFILE holds several bits, O_DIRECTORY's among them, so the whole mask is compared: a
    // plain directory open passes no mode to read.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (IsSharesManifest(dirFd, name)) {
        ++Count;
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) FromWindowThread = true;
        // Stalled is read again every 10 ms, so Release soon ends the wait; 2000 rounds bound it
        // at about 20 s.
        for (int waited = 0; Stalled && waited < 2000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return real(dirFd, name, flags, mode);
}

namespace StalledShare {

void Stall(const QString& folder) {
    {
        const std::lock_guard lock(FolderLock);
        // Symbolic links are resolved because /proc names the resolved folder, and the two are
        // compared as text.
        const QByteArray resolved = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
        Folder = resolved.toStdString();
    }
    Count = 0;
    FromWindowThread = false;
    Watched = true;
    Stalled = true;
}

// Watched stays set, so opens after the release still count.
void Release() { Stalled = false; }
int Opens() { return Count; }
bool OnWindowThread() { return FromWindowThread; }

} // namespace StalledShare
