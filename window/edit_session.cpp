#include "edit_session.hpp"

#include <cstdio>
#include <utility>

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
        OwnRecovery = WriteRecovery(File, {typed, StartBytes});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelvanto: the typing could not be kept: %s\n", error.what());
    }
}

void TEditSession::Restore(const TKeptTyping& kept, std::string recoveryFile) {
    Work = kept.Work;
    StartBytes = kept.Base;
    Modified = true;
    OwnRecovery = std::move(recoveryFile);
}

void TEditSession::FileNowHolds(const TTimetable& table) {
    StartBytes = std::string(reinterpret_cast<const char*>(&table), sizeof table);
}

void TEditSession::DropRecovery() {
    if (!OwnRecovery.empty()) std::remove(OwnRecovery.c_str());
    OwnRecovery.clear();
}
