#include "edit_session.hpp"

#include "recovery.hpp"

#include <cstdio>

TEditSession::TEditSession(std::string dataFile, const TTimetable& start, std::optional<std::string> fileBytes)
    : Work(start), File(std::move(dataFile)), StartBytes(std::move(fileBytes)) {}

// No locking: two windows on one file (on one computer or on a shared folder) each
// simply ask before writing over what the other saved. A file that is gone holds no
// one's work; the write says whatever keeps it from being made again.
bool TEditSession::FileUnchanged() const {
    const std::optional<std::string> now = PeekTimetable(File);
    return !now || now == StartBytes;
}

void TEditSession::Keep(const TTimetable& typed) noexcept {
    try {
        WriteRecovery(File, typed);
        OwnRecovery = RecoveryFileName(File);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelvanto: the typing could not be kept: %s\n", error.what());
    }
}

void TEditSession::TakeOverRecovery() { OwnRecovery = RecoveryFileName(File); }

void TEditSession::DropRecovery() {
    if (!OwnRecovery.empty()) std::remove(OwnRecovery.c_str());
    OwnRecovery.clear();
}
