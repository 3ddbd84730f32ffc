/*
 * Packs unsaved typing into one fixed-size record, stores it where it can, and on a later start
 * decides whether it may be offered back. Writing encodes first, tries the name beside the data
 * file and falls back to a per-user state folder when that fails. Finding looks at the same two
 * names, so both directions must build them identically. A found file passes checks of owner,
 * kind, size, content and age in turn before its record is handed out.
 */
#include "recovery.hpp"

#include "safe_file.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Tag[8] = {'P', 'V', 'K', 'E', 'P', 'T', '0', '1'};

// Strictly newer: equal times give false, so a recovery file stamped the same as the data file
// counts as older.
bool Newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::string Encode(const TKeptTyping& kept) {
    std::string bytes(Tag, sizeof Tag);
    const std::uint32_t user = ::geteuid();
    // Lowest byte first, whatever the machine: user 1000 (0x3E8) is written as E8 03 00 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((user >> (8 * i)) & 0xFF);
    const bool hasBase = kept.Base && kept.Base->size() == sizeof(TTimetable);
    bytes += hasBase ? '\1' : '\0';
    // A missing base, or one of another size, still takes its full room as zeros, so the record
    // keeps its exact size and Work its fixed offset.
    bytes += hasBase ? *kept.Base : std::string(sizeof(TTimetable), '\0');
    bytes.append(reinterpret_cast<const char*>(&kept.Work), sizeof kept.Work);
    return bytes;
}

// The record of a file of this program, written by this user; nullopt for anything else.
std::optional<TKeptTyping> Decode(const std::string& bytes) {
    // The exact size is checked first; every offset used below relies on it.
    if (bytes.size() != RecoveryFileSize || std::memcmp(bytes.data(), Tag, sizeof Tag) != 0) return std::nullopt;
    std::uint32_t user = 0;
    // Without the unsigned char cast a byte such as E8 could be sign-extended and set all the
    // higher bits of the id.
    for (int i = 0; i < 4; ++i) user |= std::uint32_t(static_cast<unsigned char>(bytes[sizeof Tag + i])) << (8 * i);
    const char hasBase = bytes[sizeof Tag + 4];
    if (user != ::geteuid() || (hasBase != '\0' && hasBase != '\1')) return std::nullopt;
    TKeptTyping kept;
    const std::size_t base = sizeof Tag + 5;
    if (hasBase == '\1') kept.Base = bytes.substr(base, sizeof(TTimetable));
    // Work begins at 13 + sizeof(TTimetable), which need not be aligned for the type, so it is
    // copied out rather than read through a cast pointer.
    std::memcpy(&kept.Work, bytes.data() + base + sizeof(TTimetable), sizeof kept.Work);
    return kept;
}

// Only prefixes the working folder; links and ".." stay as written. When getcwd fails the path
// comes back still relative.
std::string AbsolutePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) return path;
    cwd.resize(std::strlen(cwd.c_str()));
    return JoinPath(cwd, path);
}

std::string StateDir(const TEnvironment& env) {
    std::string base = env("XDG_STATE_HOME");
    if (!base.starts_with('/')) {
        const std::string home = env("HOME");
        if (!home.starts_with('/')) return {};
        base = JoinPath(home, ".local/state");
    }
    return JoinPath(base, "pelvanto");
}

// The state folder, made with mode 0700 where missing; it must be the user's own and
// closed to others, as the program's other folders in the home are.
void MakeStateDir(const std::string& dir) {
    std::string made;
    // Makes each level in turn: for "/home/a" the first slash found is at 5, giving "/home", then
    // npos makes substr return the whole path.
    for (std::size_t at = 1; at != std::string::npos;) {
        at = dir.find('/', at + 1);
        made = dir.substr(0, at);
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) throw EFileError(std::strerror(errno), made);
    }
    struct stat st;
    // EEXIST above may have meant a file or a link; lstat shows a link as itself, so it fails the
    // folder test.
    if (::lstat(dir.c_str(), &st) != 0) throw EFileError(std::strerror(errno), dir);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw EFileError("not a folder of the user's own that only the user may write to", dir);
}

// One recovery file as it lies: nothing, or offered, or refused and why.
TFoundRecovery Examine(const std::string& file, const std::string& dataFile) {
    TFoundRecovery found;
    found.File = file;
    struct stat st;
    if (file.empty() || ::lstat(file.c_str(), &st) != 0) return found;
    // Set ahead of the checks, so each early return with found has only to give its reason.
    found.State = TRecoveryState::Refused;
    if (st.st_uid != ::geteuid()) {
        found.Why = TText::RecoveryOfAnother;
        return found;
    }
    if (!S_ISREG(st.st_mode)) {
        found.Why = TText::RecoveryNotPlain;
        return found;
    }
    std::string bytes;
    try {
        if (ReadWholeFile(file, bytes, RecoveryFileSize) != TReadStatus::Read) return {};
    } catch (const EFileTooLarge&) {
        found.Why = TText::RecoveryNotATimetable;
        return found;
    } catch (const EFileError&) {
        found.Why = TText::RecoveryNotPlain; // swapped for something else since the look
        return found;
    }
    const std::optional<TKeptTyping> kept = Decode(bytes);
    if (!kept) {
        found.Why = TText::RecoveryNotATimetable;
        return found;
    }
    struct stat data;
    // With no data file to compare against, stat fails and the typing is offered whatever its age.
    if (::stat(dataFile.c_str(), &data) == 0 && !Newer(st.st_mtim, data.st_mtim)) {
        found.Why = TText::RecoveryOlder; // left by an older edit, since saved over
        return found;
    }
    found.State = TRecoveryState::Offered;
    found.Kept = *kept;
    return found;
}

} // namespace

std::string RecoveryFileName(const std::string& dataFile) {
    return dataFile.empty() ? std::string() : dataFile + ".recovery";
}

std::string StateRecoveryFileName(const std::string& dataFile, const TEnvironment& env) {
    const std::string dir = StateDir(env);
    if (dataFile.empty() || dir.empty()) return {};
    std::string name;
    // Escaping '%' as well keeps different paths apart: "/a/b" becomes "%2Fa%2Fb", while "/a%2Fb"
    // becomes "%2Fa%252Fb".
    for (const char c : AbsolutePath(dataFile))
        name += c == '%' ? std::string("%25") : c == '/' ? std::string("%2F") : std::string(1, c);
    return JoinPath(dir, name + ".recovery");
}

std::string WriteRecovery(const std::string& dataFile, const TKeptTyping& kept, const TEnvironment& env) {
    const std::string beside = RecoveryFileName(dataFile);
    if (beside.empty()) throw EFileError("No timetable file to keep the typing beside", "DBFN");
    const std::string bytes = Encode(kept);
    try {
        SafeReplaceFile(beside, bytes, TLinks::Never);
        return beside;
    } catch (const EFileError&) {
        // A read-only folder, or a name another user holds: the typing goes to the
        // user's own folder instead of being lost.
        const std::string kept2 = StateRecoveryFileName(dataFile, env);
        // Rethrows the error from the first attempt, as there is no second place to try.
        if (kept2.empty()) throw;
        MakeStateDir(ParentDir(kept2));
        SafeReplaceFile(kept2, bytes, TLinks::Never);
        return kept2;
    }
}

TFoundRecovery FindRecovery(const std::string& dataFile, const TEnvironment& env) {
    if (dataFile.empty()) return {};
    TFoundRecovery found = Examine(RecoveryFileName(dataFile), dataFile);
    if (found.State != TRecoveryState::None) return found;
    return Examine(StateRecoveryFileName(dataFile, env), dataFile);
}

void RemoveRecoveryFile(const std::string& file) {
    if (file.empty()) return;
    // unlink reports EISDIR for a folder on Linux; rmdir then removes it only if empty. Failures
    // are not reported to the caller.
    if (::unlink(file.c_str()) != 0 && errno == EISDIR) ::rmdir(file.c_str());
}
