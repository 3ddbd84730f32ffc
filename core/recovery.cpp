#include "recovery.hpp"

#include "safe_file.hpp"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

std::string RecoveryFileName(const std::string& dataFile) {
    return dataFile.empty() ? std::string() : dataFile + ".recovery";
}

void WriteRecovery(const std::string& dataFile, const TTimetable& work) {
    const std::string file = RecoveryFileName(dataFile);
    if (file.empty()) throw EFileError("No timetable file to keep the typing beside", "DBFN");
    SafeReplaceFile(file, std::string_view(reinterpret_cast<const char*>(&work), sizeof work));
}

bool ReadRecovery(const std::string& dataFile, TTimetable& work) {
    const std::string file = RecoveryFileName(dataFile);
    struct stat kept, data;
    if (file.empty() || ::stat(file.c_str(), &kept) != 0) return false;
    // One left behind by an older edit, since saved over, is not offered.
    if (::stat(dataFile.c_str(), &data) == 0 && !Newer(kept.st_mtim, data.st_mtim)) return false;
    std::string bytes;
    if (ReadWholeFile(file, bytes) != TReadStatus::Read || bytes.size() != sizeof work) return false;
    std::memcpy(&work, bytes.data(), sizeof work);
    return true;
}

void RemoveRecovery(const std::string& dataFile) {
    const std::string file = RecoveryFileName(dataFile);
    if (!file.empty()) ::unlink(file.c_str());
}
