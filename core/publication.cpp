#include "publication.hpp"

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

constexpr std::array<std::string_view, 5> AllowedNames{PublishedTimetable, PublishedYear, PublishedChanges,
                                                       PublishedCalendar, PublishedPage};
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

std::optional<std::time_t> ParseUtc(const std::string& text) {
    std::tm tm{};
    char z = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &z, &consumed) != 7 ||
        z != 'Z' || std::size_t(consumed) != text.size())
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return ::timegm(&tm);
}

// The process's umask does not matter: the subscription's folders are the user's alone.
void MakeDir(const std::string& path) {
    if (Retried([&] { return ::mkdir(path.c_str(), 0700); }) != 0 && errno != EEXIST) Fail(errno, path);
}

// A folder's new entries survive a crash only once the folder itself is synced.
void SyncDir(const std::string& path) {
    TFd fd(Retried([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.Get() < 0) Fail(errno, path);
    if (Retried([&] { return ::fsync(fd.Get()); }) != 0) Fail(errno, path);
}

bool IsSetName(std::string_view name) {
    return name.size() > 1 && name[0] == 'v' && Digits(name.substr(1), INT64_MAX).has_value();
}

// A set's folder holds only files: its own and a killed save's temporary ones.
void RemoveFolder(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink(JoinPath(path, name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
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

const TManifestEntry* TManifest::Find(std::string_view name) const {
    const auto it = std::find_if(Files.begin(), Files.end(), [&](const TManifestEntry& e) { return e.Name == name; });
    return it == Files.end() ? nullptr : &*it;
}

std::string ManifestBytes(const TManifest& manifest) {
    std::string text = std::string("[") + ManifestSection + "]\r\n";
    text += "Verzio=" + std::to_string(manifest.Version) + "\r\n";
    text += "Ido=" + UtcText(manifest.Time) + "\r\n";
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

std::string ReadPublishedFile(const std::string& path) {
    TFd fd(Retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (fd.Get() < 0) Fail(errno, path);
    struct stat st;
    if (Retried([&] { return ::fstat(fd.Get(), &st); }) != 0) Fail(errno, path);
    if (!S_ISREG(st.st_mode)) Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, path);
    if (std::uint64_t(st.st_size) > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {path});
    // One byte more than allowed tells a file that grew past the limit meanwhile.
    std::string bytes(MaxPublishedSize + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = Retried([&] { return ::read(fd.Get(), bytes.data() + got, bytes.size() - got); });
        if (n < 0) Fail(errno, path);
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {path});
    bytes.resize(got);
    return bytes;
}

std::vector<TPublishedFile> PublishSet(const std::string& dataFile, const std::string& yearFile,
                                       const std::string& changesFile, const std::string& calendarText) {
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
    std::int64_t last = 0;
    try {
        last = ParseManifest(ReadPublishedFile(JoinPath(folder, ManifestName))).Version;
    } catch (const std::exception&) {
        // No manifest yet, or one that is not ours: the time keeps the version growing.
    }
    manifest.Version = std::max<std::int64_t>(last + 1, std::int64_t(now));
    manifest.Time = now;
    const std::string manifestPath = JoinPath(folder, ManifestName);
    struct stat before {};
    const bool hadManifest = ::stat(manifestPath.c_str(), &before) == 0;
    for (const TPublishedFile& f : files) SafeReplaceFile(JoinPath(folder, f.Name), f.Bytes);
    SafeReplaceFile(manifestPath, ManifestBytes(manifest));
    // A web server's ETag and Last-Modified are made of the size and the modification
    // time in whole seconds: a manifest of the same size written within the same second
    // would be answered 304. Its time moves on by a second at least.
    struct stat after {};
    if (hadManifest && ::stat(manifestPath.c_str(), &after) == 0 && after.st_mtim.tv_sec <= before.st_mtim.tv_sec) {
        const timespec times[2] = {{0, UTIME_NOW}, {before.st_mtim.tv_sec + 1, 0}};
        if (::utimensat(AT_FDCWD, manifestPath.c_str(), times, 0) != 0) Fail(errno, manifestPath);
    }
    return manifest;
}

// ---- TSubscription

std::string TSubscription::StateFile() const { return JoinPath(Dir, "allapot.ini"); }

std::string PublishFolder() { return TIniFile(SettingsFileName()).ReadString(SettingsSection, "Kozzetetel", ""); }

void SavePublishFolder(const std::string& folder) {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, "Kozzetetel", folder);
}

std::string TSubscription::Source() const { return TIniFile(StateFile()).ReadString(StateSection, "Forras", ""); }

bool TSubscription::IsAddress(std::string_view source) {
    auto startsWith = [&](std::string_view prefix) {
        return source.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), source.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

void TSubscription::Subscribe(const std::string& source) {
    MakeDir(Dir);
    TIniFile state(StateFile());
    if (Source() == source) return;
    if (::unlink(JoinPath(Dir, CurrentLink).c_str()) != 0 && errno != ENOENT) Fail(errno, JoinPath(Dir, CurrentLink));
    RemoveStaleSets("");
    SetValidators("", "");
    state.WriteString(StateSection, "Hiba", "");
    state.WriteString(StateSection, "Forras", source);
}

void TSubscription::Unsubscribe(const std::map<std::string, std::string>& keepAs) {
    if (const std::string set = CurrentSetDir(); !set.empty())
        for (const auto& [name, path] : keepAs) {
            std::string bytes;
            if (ReadWholeFile(JoinPath(set, name), bytes, MaxPublishedSize) == TReadStatus::Read) SafeReplaceFile(path, bytes);
        }
    ::unlink(JoinPath(Dir, CurrentLink).c_str());
    RemoveStaleSets("");
    ::unlink(StateFile().c_str());
    ::rmdir(Dir.c_str());
}

std::string TSubscription::CurrentSetDir() const {
    char target[64];
    const ssize_t n = ::readlink(JoinPath(Dir, CurrentLink).c_str(), target, sizeof target - 1);
    if (n <= 0) return "";
    const std::string name(target, std::size_t(n));
    if (!IsSetName(name)) return "";
    struct stat st;
    const std::string path = JoinPath(Dir, name);
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? path : "";
}

std::optional<TManifest> TSubscription::Current() const {
    const std::string set = CurrentSetDir();
    if (set.empty()) return std::nullopt;
    try {
        return ParseManifest(ReadPublishedFile(JoinPath(set, ManifestName)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string TSubscription::ETag() const { return TIniFile(StateFile()).ReadString(StateSection, "ETag", ""); }

std::string TSubscription::LastModified() const {
    return TIniFile(StateFile()).ReadString(StateSection, "LastModified", "");
}

void TSubscription::SetValidators(const std::string& etag, const std::string& lastModified) {
    TIniFile state(StateFile());
    state.WriteString(StateSection, "ETag", Quoted(OneLine(etag)));
    state.WriteString(StateSection, "LastModified", Quoted(OneLine(lastModified)));
}

// "Hiba" holds the wording, as it always has, and tells whether the check failed;
// "HibaSzoveg" the text's number, "HibaAdatok" how many arguments, "Hiba1".. each one.
std::optional<TSubscription::TFailure> TSubscription::LastFailure() const {
    const TIniFile state(StateFile());
    TFailure failure;
    failure.Worded = state.ReadString(StateSection, "Hiba", "");
    if (failure.Worded.empty()) return std::nullopt;
    const auto number = [&](const char* key, int most) {
        const std::string value = state.ReadString(StateSection, key, "");
        const bool digits = !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == value.npos;
        return digits ? std::min(std::stoi(value), most) : 0;
    };
    failure.Text = TText(number("HibaSzoveg", 99999));
    for (int i = 1, args = number("HibaAdatok", 9); i <= args; ++i)
        failure.Args.push_back(state.ReadString(StateSection, "Hiba" + std::to_string(i), ""));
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
    TIniFile(StateFile()).WriteStrings(StateSection, values);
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

void TSubscription::RemoveStaleSets(const std::string& keep) const {
    ::unlink(JoinPath(Dir, NewLink).c_str());
    DIR* dir = ::opendir(Dir.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (IsSetName(entry->d_name) && entry->d_name != keep) stale.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : stale) RemoveFolder(JoinPath(Dir, name));
}

TSubscription::TTaken TSubscription::Take(std::string_view manifestBytes,
                                          const std::map<std::string, std::string>& fetched) {
    const TManifest next = ParseManifest(manifestBytes);
    const std::string currentSet = CurrentSetDir();
    std::optional<TManifest> current;
    if (!currentSet.empty()) {
        std::string currentBytes;
        try {
            currentBytes = ReadPublishedFile(JoinPath(currentSet, ManifestName));
            current = ParseManifest(currentBytes);
        } catch (const std::exception&) {
            // A set whose manifest cannot be read is no set: any version replaces it.
        }
        if (current && currentBytes == manifestBytes) {
            // What a take killed after its switch left behind goes now.
            RemoveStaleSets(currentSet.substr(currentSet.rfind('/') + 1));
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
            bytes = ReadPublishedFile(JoinPath(currentSet, e.Name));
        } else {
            throw EPublicationError(TText::FileMismatch, {e.Name});
        }
        if (bytes.size() > MaxPublishedSize) throw EPublicationError(TText::PublishedTooLarge, {e.Name});
        if (bytes.size() != e.Size || Sha256Hex(bytes) != e.Sha256)
            throw EPublicationError(TText::FileMismatch, {e.Name});
        set.emplace_back(e.Name, std::move(bytes));
    }

    const std::string keep = currentSet.empty() ? "" : currentSet.substr(currentSet.rfind('/') + 1);
    RemoveStaleSets(keep); // the leftovers of a killed take
    const std::string name = "v" + std::to_string(next.Version);
    const std::string newSet = JoinPath(Dir, name);
    MakeDir(Dir);
    if (Retried([&] { return ::mkdir(newSet.c_str(), 0700); }) != 0) Fail(errno, newSet);
    for (const auto& [file, bytes] : set) SafeReplaceFile(JoinPath(newSet, file), bytes);
    SafeReplaceFile(JoinPath(newSet, ManifestName), manifestBytes);
    SyncDir(newSet);
    // The new set becomes the one in use in a single step: a link renamed over the old one.
    const std::string newLink = JoinPath(Dir, NewLink);
    if (Retried([&] { return ::symlink(name.c_str(), newLink.c_str()); }) != 0) Fail(errno, newLink);
    if (Retried([&] { return ::rename(newLink.c_str(), JoinPath(Dir, CurrentLink).c_str()); }) != 0) {
        const int error = errno;
        ::unlink(newLink.c_str());
        Fail(error, newLink);
    }
    SyncDir(Dir);
    RemoveStaleSets(name);
    return TTaken::New;
}

std::string DefaultSubscriptionDir() { return JoinPath(ParentDir(ProgramPaths().DefaultDataFile), "feliratkozas"); }

TSubscription::TTaken CheckFolder(TSubscription& subscription, const std::string& folder) {
    for (int attempt = 0;; ++attempt) {
        const std::string manifestBytes = ReadPublishedFile(JoinPath(folder, ManifestName));
        const TManifest next = ParseManifest(manifestBytes);
        std::map<std::string, std::string> fetched;
        for (const std::string& name : subscription.Changed(next))
            fetched[name] = ReadPublishedFile(JoinPath(folder, name));
        try {
            return subscription.Take(manifestBytes, fetched);
        } catch (const EPublicationError& e) {
            // Files already replaced by a publication whose manifest is yet to come: once
            // more, with the manifest as it stands then.
            if (attempt > 0 || e.Text != TText::FileMismatch) throw;
        }
    }
}
