#include "start_up.hpp"

#include "cp1250.hpp"
#include "message_boxes.hpp"
#include "safe_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string BackgroundMark() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return {};
    return std::string(runtime) + "/pelvanto-background";
}

long MarkedProcess() {
    const std::string mark = BackgroundMark();
    if (mark.empty()) return 0;
    const int fd = ::open(mark.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char text[24] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

void MarkBackgroundProgram() {
    const std::string mark = BackgroundMark();
    if (mark.empty()) return;
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return; // then a normal start opens a window of its own, as before
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
    if (::write(fd, text, static_cast<std::size_t>(length)) != length) (void)::unlink(mark.c_str());
    ::close(fd);
}

void UnmarkBackgroundProgram() {
    if (MarkedProcess() == static_cast<long>(::getpid())) (void)::unlink(BackgroundMark().c_str());
}

// A mark left by a program that crashed names a process that is gone, or (rarely) one
// the number was given to since: the bus call then finds no one, and the start goes on.
bool BackgroundProgramRuns() {
    const long pid = MarkedProcess();
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool SetUpProgramPaths(const std::string& programDir, const TEnvironment& env, TMessageBoxes& messages) {
    TProgramPaths paths;
    try {
        paths = ChooseProgramPaths(programDir, env);
    } catch (const EProgramPathsError& error) {
        messages.Error(ErrorText(error));
        return false;
    }
    MakeUserFolders(paths);
    SetProgramPaths(paths);
    try {
        AdoptTimetableBeside(programDir, paths);
    } catch (const EFileError& error) {
        messages.Error(ErrorText(error)); // then the start goes on without it
    }
    return true;
}
