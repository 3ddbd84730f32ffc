#include "publication.hpp"

#include "calendar.hpp"
#include "ini.hpp"
#include "path_names.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "sha256.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 6> AllowedNames{PublishedTimetable, PublishedYear, PublishedChanges,
                                                       PublishedTimes,     PublishedCalendar, PublishedPage};
constexpr char ManifestSection[] = "Kozzetetel";
constexpr char FilesSection[] = "Fajlok";
constexpr char StateSection[] = "Feliratkozas";
constexpr char CurrentLink[] = "aktualis";
constexpr char NewLink[] = "aktualis.uj";

template <class F> auto Retried(F call) {
    decltype(call()) result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

[[noreturn]] void Fail(int error, const std::string& path) { throw EFileError(std::strerror(error), path); }

[[noreturn]] void Refuse(const std::string& what) {
    throw EPublicationError(TText::NotAPublication, {ManifestName, what});
}

std::optional<std::uint64_t> Digits(std::string_view s, std::uint64_t max) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::uint64_t(c - '0');
    }
    return n <= max ? std::optional(n) : std::nullopt;
}

std::string UtcText(std::time_t when) {
    std::tm tm{};
    ::gmtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// "2027-01-12T06:40:00Z", a real time of the years 1970..9999 and nothing else.
std::optional<std::time_t> ParseUtc(const std::string& text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t digits) {
        return Digits(std::string_view(text).substr(at, digits), 9999).value_or(UINT64_MAX);
    };
    const std::uint64_t year = field(0, 4), month = field(5, 2), day = field(8, 2), hour = field(11, 2),
                        minute = field(14, 2), second = field(17, 2);
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > std::uint64_t(MonthLength(int(year), int(month))) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = int(year) - 1900;
    tm.tm_mon = int(month) - 1;
    tm.tm_mday = int(day);
    tm.tm_hour = int(hour);
    tm.tm_min = int(minute);
    tm.tm_sec = int(second);
    return ::timegm(&tm);
}

bool IsSetName(std::string_view name) {
    return name.size() > 1 && name[0] == 'v' && Digits(name.substr(1), INT64_MAX).has_value();
}

// ---- Entries reached from an open folder, never through a link

constexpr char StateName[] = "allapot.ini";
constexpr char NewStateName[] = "allapot.ini.uj";

int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode = 0) {
    return Retried([&] { return ::openat(dirFd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
}

// The plain file name in the folder dirFd (AT_FDCWD: name is a path), refused when larger
// than MaxPublishedSize before it is read; none when it is missing. A link is refused,
// whatever it names. shown names the file in a failure.
std::optional<std::string> ReadPlain(int dirFd, const std::string& name, const std::string& shown) {
    // O_NONBLOCK: a FIFO planted under the name must not hold the check.
    TFd fd(OpenAt(dirFd, name, O_RDONLY | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) throw EFileError("a symbolic link, which is not followed", shown);
        Fail(errno, shown);
    }
    struct stat st;
    if (Retried([&] { return ::fstat(fd.Get(), &st); }) != 0) Fail(errno, shown);
    if (!S_ISREG(st.st_mode)) Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, shown);
    if (std::uint64_t(st.st_size) > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {shown});
    // One byte more than allowed tells a file that grew past the limit meanwhile.
    std::string bytes(MaxPublishedSize + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = Retried([&] { return ::read(fd.Get(), bytes.data() + got, bytes.size() - got); });
        if (n < 0) Fail(errno, shown);
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {shown});
    bytes.resize(got);
    return bytes;
}

std::string ReadRequired(int dirFd, const std::string& name, const std::string& shown) {
    std::optional<std::string> bytes = ReadPlain(dirFd, name, shown);
    if (!bytes) Fail(ENOENT, shown);
    return std::move(*bytes);
}

// A new file of the folder, synced: a name taken already fails.
void WriteNew(int dirFd, const std::string& name, std::string_view bytes, const std::string& shown, mode_t mode = 0600) {
    TFd fd(OpenAt(dirFd, name, O_WRONLY | O_CREAT | O_EXCL, mode));
    if (fd.Get() < 0) Fail(errno, shown);
    while (!bytes.empty()) {
        const ssize_t n = Retried([&] { return ::write(fd.Get(), bytes.data(), bytes.size()); });
        if (n <= 0) Fail(n == 0 ? EIO : errno, shown);
        bytes.remove_prefix(std::size_t(n));
    }
    if (Retried([&] { return ::fsync(fd.Get()); }) != 0 || !fd.Close()) Fail(errno, shown);
}

// A folder's new entries survive a crash only once the folder itself is synced.
void SyncDir(int dirFd, const std::string& shown) {
    if (Retried([&] { return ::fsync(dirFd); }) != 0) Fail(errno, shown);
}

std::vector<std::string> Entries(int dirFd) {
    std::vector<std::string> names;
    const int copy = ::dup(dirFd);
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// A set's folder holds only files: its own and a killed take's. Whatever else stands
// under the name (a link, a file) is removed itself: nothing is followed.
void RemoveSet(int dirFd, const std::string& name) {
    const TFd set(OpenAt(dirFd, name, O_RDONLY | O_DIRECTORY));
    if (set.Get() < 0) {
        ::unlinkat(dirFd, name.c_str(), 0);
        return;
    }
    for (const std::string& entry : Entries(set.Get())) ::unlinkat(set.Get(), entry.c_str(), 0);
    ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// The subscription's folder, opened without following a link and only when it is the
// user's own and closed to others, as the settings folder is trusted in installed mode.
// Made with mode 0700 when create is set; without it, a missing folder gives -1.
TFd OpenOwnFolder(const std::string& path, bool create) {
    if (create && Retried([&] { return ::mkdir(path.c_str(), 0700); }) != 0 && errno != EEXIST) Fail(errno, path);
    TFd fd(Retried([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
    if (fd.Get() < 0) {
        if (errno == ENOENT && !create) return fd;
        if (errno == ELOOP || errno == ENOTDIR) throw EUntrustedFolder(TText::SubscriptionFolderNotPlain, {path});
        Fail(errno, path);
    }
    struct stat st;
    if (Retried([&] { return ::fstat(fd.Get(), &st); }) != 0) Fail(errno, path);
    if (st.st_uid != ::geteuid())
        throw EUntrustedFolder(TText::SubscriptionFolderOfAnother, {path, std::to_string(st.st_uid)});
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        throw EUntrustedFolder(TText::SubscriptionFolderOpen, {path, mode});
    }
    return fd;
}

// The set the link names, when the link and the set's folder are both the program's own
// making: a link of the user's to a folder of the user's, of a set's name. Else empty.
std::string CurrentSetName(int dirFd) {
    struct stat st;
    if (::fstatat(dirFd, CurrentLink, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode) ||
        st.st_uid != ::geteuid())
        return "";
    char target[64];
    const ssize_t n = ::readlinkat(dirFd, CurrentLink, target, sizeof target - 1);
    if (n <= 0) return "";
    const std::string name(target, std::size_t(n));
    if (!IsSetName(name) || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
        return "";
    return name;
}

void RemoveStaleSets(int dirFd, const std::string& keep) {
    ::unlinkat(dirFd, NewLink, 0);
    for (const std::string& name : Entries(dirFd))
        if (IsSetName(name) && name != keep) RemoveSet(dirFd, name);
}

std::string StateIn(int dirFd, const std::string& dir, const char* key) {
    const std::optional<std::string> bytes = ReadPlain(dirFd, StateName, JoinPath(dir, StateName));
    return bytes ? TIniBytes(*bytes).ReadString(StateSection, key, "") : "";
}

// The state file edited as it stands and replaced whole: a new file renamed over it.
void SetStateIn(int dirFd, const std::string& dir, const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = JoinPath(dir, StateName);
    std::string bytes = ReadPlain(dirFd, StateName, path).value_or("");
    for (const auto& [key, value] : values) {
        if (value.find_first_of("\r\n") != std::string::npos)
            throw EIniFileException(TText::CannotSave, {path, std::strerror(EINVAL)});
        bytes = TIniBytes(bytes).With(StateSection, key, value);
    }
    ::unlinkat(dirFd, NewStateName, 0); // a killed write's
    WriteNew(dirFd, NewStateName, bytes, path);
    if (Retried([&] { return ::renameat(dirFd, NewStateName, dirFd, StateName); }) != 0) {
        const int error = errno;
        ::unlinkat(dirFd, NewStateName, 0);
        Fail(error, path);
    }
    SyncDir(dirFd, dir);
}

// The value written so that a read gives it back exactly: a read takes off one pair of
// quotes, and an ETag is quoted itself.
std::string Quoted(const std::string& value) { return "'" + value + "'"; }

std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

} // namespace

bool IsPublishedName(std::string_view name) {
    return std::find(AllowedNames.begin(), AllowedNames.end(), name) != AllowedNames.end();
}

std::string TManifest::PathOf(const std::string& name) const { return Folder.empty() ? name : Folder + "/" + name; }

const TManifestEntry* TManifest::Find(std::string_view name) const {
    const auto it = std::find_if(Files.begin(), Files.end(), [&](const TManifestEntry& e) { return e.Name == name; });
    return it == Files.end() ? nullptr : &*it;
}

std::string ManifestBytes(const TManifest& manifest) {
    std::string text = std::string("[") + ManifestSection + "]\r\n";
    text += "Verzio=" + std::to_string(manifest.Version) + "\r\n";
    text += "Ido=" + UtcText(manifest.Time) + "\r\n";
    if (!manifest.Folder.empty()) text += "Mappa=" + manifest.Folder + "\r\n";
    text += std::string("[") + FilesSection + "]\r\n";
    for (const TManifestEntry& e : manifest.Files)
        text += e.Name + "=" + std::to_string(e.Size) + " " + e.Sha256 + "\r\n";
    return text;
}

TManifest ParseManifest(std::string_view bytes) {
    if (bytes.size() > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {ManifestName});
    const TIniBytes ini{std::string(bytes)};
    TManifest manifest;
    const auto version = Digits(ini.ReadString(ManifestSection, "Verzio", ""), INT64_MAX);
    if (!version || *version == 0) Refuse("Verzio");
    manifest.Version = std::int64_t(*version);
    const auto time = ParseUtc(ini.ReadString(ManifestSection, "Ido", ""));
    if (!time) Refuse("Ido");
    manifest.Time = *time;
    if (manifest.Version > manifest.Time + MaxVersionLead) Refuse("Verzio");
    // A folder of the publication's own, never a path elsewhere.
    manifest.Folder = ini.ReadString(ManifestSection, "Mappa", "");
    if (!manifest.Folder.empty() && !IsSetName(manifest.Folder)) Refuse("Mappa");
    for (const std::string& name : ini.ReadSection(FilesSection)) {
        // A name outside the allowed ones is never used, whatever it holds.
        if (!IsPublishedName(name) || manifest.Find(name)) continue;
        const std::string value = ini.ReadString(FilesSection, name, "");
        const std::size_t space = value.find(' ');
        const auto size = Digits(std::string_view(value).substr(0, space), MaxPublishedSize);
        std::string sha = space == std::string::npos ? "" : value.substr(space + 1);
        std::transform(sha.begin(), sha.end(), sha.begin(), [](char c) { return char(std::tolower(c)); });
        if (!size || sha.size() != 64 || sha.find_first_not_of("0123456789abcdef") != std::string::npos) Refuse(name);
        manifest.Files.push_back({name, *size, sha});
    }
    if (!manifest.Find(PublishedTimetable)) Refuse(PublishedTimetable);
    return manifest;
}

std::string LocalMinuteText(std::time_t when) {
    std::tm tm{};
    ::localtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

std::string ReadPublishedFile(const std::string& path) { return ReadRequired(AT_FDCWD, path, path); }

TLessonTimes PublishedLessonTimes(const std::string& setDir) {
    try {
        const std::string path = JoinPath(setDir, PublishedTimes);
        const std::optional<std::string> bytes = ReadPlain(AT_FDCWD, path, path);
        return bytes ? ParseLessonTimes(*bytes) : TLessonTimes{};
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<TPublishedFile> PublishSet(const std::string& dataFile, const std::string& yearFile,
                                       const std::string& changesFile, const TLessonTimes& times,
                                       const std::string& calendarText) {
    std::vector<TPublishedFile> files;
    auto add = [&](const char* name, const std::string& path, bool required) {
        std::string bytes;
        if (ReadWholeFile(path, bytes, MaxPublishedSize) == TReadStatus::Read)
            files.push_back({name, std::move(bytes)});
        else if (required)
            Fail(ENOENT, path);
    };
    add(PublishedTimetable, dataFile, true);
    if (!yearFile.empty()) add(PublishedYear, yearFile, false);
    if (!changesFile.empty()) add(PublishedChanges, changesFile, false);
    if (AnyTimed(times)) files.push_back({PublishedTimes, LessonTimesFile(times)});
    if (!calendarText.empty()) files.push_back({PublishedCalendar, calendarText});
    return files;
}

TManifest Publish(const std::string& folder, const std::vector<TPublishedFile>& files, std::time_t now) {
    TManifest manifest;
    for (const TPublishedFile& f : files) {
        if (!IsPublishedName(f.Name) || manifest.Find(f.Name)) throw std::invalid_argument("published name " + f.Name);
        if (f.Bytes.size() > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {f.Name});
        manifest.Files.push_back({f.Name, f.Bytes.size(), Sha256Hex(f.Bytes)});
    }
    const TFd dir(Retried([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (dir.Get() < 0) Fail(errno, folder);
    const std::string manifestPath = JoinPath(folder, ManifestName);
    std::optional<TManifest> last;
    try {
        last = ParseManifest(ReadRequired(dir.Get(), ManifestName, manifestPath));
        if (last->Time > now + MaxClockLead) last.reset(); // as no subscriber takes it
    } catch (const std::exception&) {
        // No manifest yet, or one that is not ours: the time keeps the version growing.
    }
    // Neither the time nor the version goes back, and the version stays within its lead
    // of the time: both are bounded by the last manifest's, which was checked so.
    manifest.Time = last ? std::max(now, last->Time) : now;
    manifest.Version = std::max<std::int64_t>(last ? last->Version + 1 : 0, manifest.Time);
    manifest.Time = std::max<std::time_t>(manifest.Time, manifest.Version - MaxVersionLead);
    manifest.Folder = "v" + std::to_string(manifest.Version);

    // Readers may still be at the last manifest: its set stays. Every other set, and the
    // manifest's temporary files, are a stopped publication's.
    const std::string keep = last ? last->Folder : "";
    const std::string temporary = std::string(ManifestName) + ".tmp-", pageTemporary = std::string(PublishedPage) + ".tmp-";
    for (const std::string& name : Entries(dir.Get()))
        if ((IsSetName(name) && name != keep) || name.starts_with(temporary) || name.starts_with(pageTemporary))
            RemoveSet(dir.Get(), name);
    const std::string setPath = JoinPath(folder, manifest.Folder);
    if (Retried([&] { return ::mkdirat(dir.Get(), manifest.Folder.c_str(), 0777); }) != 0) Fail(errno, setPath);
    {
        const TFd set(OpenAt(dir.Get(), manifest.Folder, O_RDONLY | O_DIRECTORY));
        if (set.Get() < 0) Fail(errno, setPath);
        for (const TPublishedFile& f : files) WriteNew(set.Get(), f.Name, f.Bytes, JoinPath(setPath, f.Name), 0666);
        SyncDir(set.Get(), setPath);
    }
    SyncDir(dir.Get(), folder);
    struct stat before {};
    const bool hadManifest = ::fstatat(dir.Get(), ManifestName, &before, 0) == 0;
    SafeReplaceFile(manifestPath, ManifestBytes(manifest));
    // A web server's ETag and Last-Modified are made of the size and the modification
    // time in whole seconds: a manifest of the same size written within the same second
    // would be answered 304. Its time moves on by a second at least.
    struct stat after {};
    if (hadManifest && ::stat(manifestPath.c_str(), &after) == 0 && after.st_mtim.tv_sec <= before.st_mtim.tv_sec) {
        const timespec times[2] = {{0, UTIME_NOW}, {before.st_mtim.tv_sec + 1, 0}};
        if (::utimensat(AT_FDCWD, manifestPath.c_str(), times, 0) != 0) Fail(errno, manifestPath);
    }
    // The page keeps one address for the phones that keep it: beside the manifest as well.
    for (const TPublishedFile& f : files)
        if (f.Name == PublishedPage) SafeReplaceFile(JoinPath(folder, PublishedPage), f.Bytes);
    return manifest;
}

// ---- TSubscription

std::string PublishFolder() { return TIniFile(SettingsFileName()).ReadString(SettingsSection, "Kozzetetel", ""); }

void SavePublishFolder(const std::string& folder) {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, "Kozzetetel", folder);
}

std::string TSubscription::State(const char* key) const {
    const TFd dir = OpenOwnFolder(Dir, false);
    return dir.Get() < 0 ? "" : StateIn(dir.Get(), Dir, key);
}

void TSubscription::SetState(const std::vector<std::pair<std::string, std::string>>& values) const {
    const TFd dir = OpenOwnFolder(Dir, true);
    SetStateIn(dir.Get(), Dir, values);
}

std::string TSubscription::Source() const { return State("Forras"); }

bool TSubscription::IsAddress(std::string_view source) {
    auto startsWith = [&](std::string_view prefix) {
        return source.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), source.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

void TSubscription::Subscribe(const std::string& source) {
    const TFd dir = OpenOwnFolder(Dir, true);
    if (StateIn(dir.Get(), Dir, "Forras") == source) return;
    if (::unlinkat(dir.Get(), CurrentLink, 0) != 0 && errno != ENOENT) Fail(errno, JoinPath(Dir, CurrentLink));
    RemoveStaleSets(dir.Get(), "");
    SetStateIn(dir.Get(), Dir, {{"ETag", Quoted("")}, {"LastModified", Quoted("")}, {"Hiba", ""}, {"Forras", source}});
}

void TSubscription::Unsubscribe(const std::map<std::string, std::string>& keepAs) {
    const TFd dir = OpenOwnFolder(Dir, false);
    if (dir.Get() < 0) return;
    if (const std::string name = CurrentSetName(dir.Get()); !name.empty()) {
        const TFd set(OpenAt(dir.Get(), name, O_RDONLY | O_DIRECTORY));
        for (const auto& [file, path] : keepAs)
            if (const auto bytes = ReadPlain(set.Get(), file, JoinPath(JoinPath(Dir, name), file)))
                SafeReplaceFile(path, *bytes);
    }
    ::unlinkat(dir.Get(), CurrentLink, 0);
    RemoveStaleSets(dir.Get(), "");
    ::unlinkat(dir.Get(), StateName, 0);
    ::unlinkat(dir.Get(), NewStateName, 0);
    ::rmdir(Dir.c_str()); // a link put in its place is no folder: rmdir leaves it
}

std::string TSubscription::CurrentSetDir() const {
    const TFd dir = OpenOwnFolder(Dir, false);
    const std::string name = dir.Get() < 0 ? "" : CurrentSetName(dir.Get());
    return name.empty() ? "" : JoinPath(Dir, name);
}

std::optional<TManifest> TSubscription::Current() const {
    const TFd dir = OpenOwnFolder(Dir, false);
    const std::string name = dir.Get() < 0 ? "" : CurrentSetName(dir.Get());
    if (name.empty()) return std::nullopt;
    try {
        const TFd set(OpenAt(dir.Get(), name, O_RDONLY | O_DIRECTORY));
        return ParseManifest(ReadRequired(set.Get(), ManifestName, ManifestName));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string TSubscription::ETag() const { return State("ETag"); }

std::string TSubscription::LastModified() const { return State("LastModified"); }

void TSubscription::SetValidators(const std::string& etag, const std::string& lastModified) {
    SetState({{"ETag", Quoted(OneLine(etag))}, {"LastModified", Quoted(OneLine(lastModified))}});
}

// "Hiba" holds the wording, as it always has, and tells whether the check failed;
// "HibaSzoveg" the text's number, "HibaAdatok" how many arguments, "Hiba1".. each one.
std::optional<TSubscription::TFailure> TSubscription::LastFailure() const {
    TFailure failure;
    failure.Worded = State("Hiba");
    if (failure.Worded.empty()) return std::nullopt;
    const auto number = [&](const char* key, int most) {
        const std::string value = State(key);
        const bool digits = !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == value.npos;
        return digits ? std::min(std::stoi(value), most) : 0;
    };
    failure.Text = TText(number("HibaSzoveg", 99999));
    for (int i = 1, args = number("HibaAdatok", 9); i <= args; ++i)
        failure.Args.push_back(State(("Hiba" + std::to_string(i)).c_str()));
    return failure;
}

void TSubscription::NoteCheck(const std::optional<TFailure>& failure) {
    std::vector<std::pair<std::string, std::string>> values{{"Hiba", ""}, {"HibaSzoveg", ""}, {"HibaAdatok", ""}};
    if (failure) {
        values = {{"Hiba", Quoted(OneLine(failure->Worded))},
                  {"HibaSzoveg", std::to_string(TextId(failure->Text))},
                  {"HibaAdatok", std::to_string(failure->Args.size())}};
        for (std::size_t i = 0; i < failure->Args.size(); ++i)
            values.emplace_back("Hiba" + std::to_string(i + 1), Quoted(OneLine(failure->Args[i])));
    }
    SetState(values);
}

std::vector<std::string> TSubscription::Changed(const TManifest& next) const {
    const std::optional<TManifest> current = Current();
    std::vector<std::string> names;
    for (const TManifestEntry& e : next.Files) {
        const TManifestEntry* had = current ? current->Find(e.Name) : nullptr;
        if (!had || !(*had == e)) names.push_back(e.Name);
    }
    return names;
}

TSubscription::TTaken TSubscription::Take(std::string_view manifestBytes,
                                          const std::map<std::string, std::string>& fetched, std::time_t now) {
    const TManifest next = ParseManifest(manifestBytes);
    if (next.Time > now + MaxClockLead)
        throw EPublicationError(TText::PublishedAhead, {std::to_string(next.Version), LocalMinuteText(next.Time)});
    const TFd dir = OpenOwnFolder(Dir, true);
    const std::string currentName = CurrentSetName(dir.Get());
    const TFd currentSet(currentName.empty() ? -1 : OpenAt(dir.Get(), currentName, O_RDONLY | O_DIRECTORY));
    std::optional<TManifest> current;
    if (currentSet.Get() >= 0) {
        std::string currentBytes;
        try {
            currentBytes = ReadRequired(currentSet.Get(), ManifestName, ManifestName);
            current = ParseManifest(currentBytes);
            // One from a clock that ran ahead would hold every later publication back.
            if (current->Time > now + MaxClockLead) current.reset();
        } catch (const std::exception&) {
            // A set whose manifest cannot be read is no set: any version replaces it.
        }
        if (current && currentBytes == manifestBytes) {
            // What a take killed after its switch left behind goes now.
            RemoveStaleSets(dir.Get(), currentName);
            return TTaken::Unchanged;
        }
        if (current && next.Version <= current->Version)
            throw EPublicationError(TText::NotNewer, {std::to_string(next.Version), std::to_string(current->Version)});
    }
    std::vector<std::pair<std::string, std::string>> set;
    for (const TManifestEntry& e : next.Files) {
        std::string bytes;
        if (const auto it = fetched.find(e.Name); it != fetched.end()) {
            bytes = it->second;
        } else if (const TManifestEntry* had = current ? current->Find(e.Name) : nullptr; had && *had == e) {
            bytes = ReadRequired(currentSet.Get(), e.Name, JoinPath(JoinPath(Dir, currentName), e.Name));
        } else {
            throw EPublicationError(TText::FileMismatch, {e.Name});
        }
        if (bytes.size() > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {e.Name});
        if (bytes.size() != e.Size || Sha256Hex(bytes) != e.Sha256)
            throw EPublicationError(TText::FileMismatch, {e.Name});
        set.emplace_back(e.Name, std::move(bytes));
    }

    RemoveStaleSets(dir.Get(), current ? currentName : ""); // the leftovers of a killed take
    const std::string name = "v" + std::to_string(next.Version);
    const std::string newSet = JoinPath(Dir, name);
    if (Retried([&] { return ::mkdirat(dir.Get(), name.c_str(), 0700); }) != 0) Fail(errno, newSet);
    const TFd setFd(OpenAt(dir.Get(), name, O_RDONLY | O_DIRECTORY));
    if (setFd.Get() < 0) Fail(errno, newSet);
    for (const auto& [file, bytes] : set) WriteNew(setFd.Get(), file, bytes, JoinPath(newSet, file));
    WriteNew(setFd.Get(), ManifestName, manifestBytes, JoinPath(newSet, ManifestName));
    SyncDir(setFd.Get(), newSet);
    // The new set becomes the one in use in a single step: a link renamed over the old one.
    const std::string newLink = JoinPath(Dir, NewLink);
    if (Retried([&] { return ::symlinkat(name.c_str(), dir.Get(), NewLink); }) != 0) Fail(errno, newLink);
    if (Retried([&] { return ::renameat(dir.Get(), NewLink, dir.Get(), CurrentLink); }) != 0) {
        const int error = errno;
        ::unlinkat(dir.Get(), NewLink, 0);
        Fail(error, newLink);
    }
    SyncDir(dir.Get(), Dir);
    RemoveStaleSets(dir.Get(), name);
    return TTaken::New;
}

std::string DefaultSubscriptionDir() { return JoinPath(ParentDir(ProgramPaths().DefaultDataFile), "feliratkozas"); }

TSubscription::TTaken CheckFolder(TSubscription& subscription, const std::string& folder, std::time_t now) {
    // The manifest and its files from one folder, whatever its path is made to name meanwhile.
    const TFd dir(Retried([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (dir.Get() < 0) Fail(errno, folder);
    for (int attempt = 0;; ++attempt) {
        const std::string manifestBytes = ReadRequired(dir.Get(), ManifestName, JoinPath(folder, ManifestName));
        const TManifest next = ParseManifest(manifestBytes);
        const TFd set(next.Folder.empty() ? -1 : OpenAt(dir.Get(), next.Folder, O_RDONLY | O_DIRECTORY));
        if (!next.Folder.empty() && set.Get() < 0) Fail(errno, JoinPath(folder, next.Folder));
        std::map<std::string, std::string> fetched;
        for (const std::string& name : subscription.Changed(next))
            fetched[name] = ReadRequired(next.Folder.empty() ? dir.Get() : set.Get(), name,
                                         JoinPath(folder, next.PathOf(name)));
        // Read off the window's thread, the folder may be one the user no longer follows.
        if (subscription.Source() != folder) return TSubscription::TTaken::Unchanged;
        try {
            return subscription.Take(manifestBytes, fetched, now);
        } catch (const EPublicationError& e) {
            // Files already replaced by a publication whose manifest is yet to come: once
            // more, with the manifest as it stands then.
            if (attempt > 0 || e.Text != TText::FileMismatch) throw;
        }
    }
}
