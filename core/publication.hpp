// Publishing the timetable to a folder that others read (a network share, or a web
// server's document folder), and following such a publication. Nothing of the program's
// own runs on the server: a publication is plain files and a manifest that names them.
//
// A publication folder holds the published files and, written last, the manifest
// pelvanto-kozzetetel.ini (Windows-1250, CRLF):
//   [Kozzetetel]
//   Verzio=1797000000      a number that grows with every publication
//   Ido=2027-01-12T06:40:00Z
//   Mappa=v1797000000      the folder that holds this publication's files
//   [Fajlok]
//   orarend.dat=1680 <SHA-256, 64 hexadecimal digits>
//   ...
// A subscriber takes a publication only as a whole: every file the manifest names, each
// of its size and checksum, of a version newer than the one it has.
#pragma once

#include "lesson_times.hpp"
#include "texts.hpp"

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char ManifestName[] = "pelvanto-kozzetetel.ini";
// The published timetable keeps this name whatever the publisher's own file is called.
inline constexpr char PublishedTimetable[] = "orarend.dat";
inline constexpr char PublishedYear[] = "tanev.ini";
inline constexpr char PublishedChanges[] = "valtozasok.ini";
inline constexpr char PublishedCalendar[] = "orarend.ics";
inline constexpr char PublishedTimes[] = "csengetes.ini"; // the publisher's lesson times: lesson_times.hpp
inline constexpr char PublishedPage[] = "index.html"; // the page a phone opens: web_page.hpp
// No published file, nor the manifest, is larger.
inline constexpr std::size_t MaxPublishedSize = 1 << 20;
// A version runs ahead of its manifest's time by this much at most: a publisher's clock
// put back by a day, or a publication a second for a day. Nothing later can be pinned
// behind a version beyond it, and adding to one never overflows.
inline constexpr std::int64_t MaxVersionLead = 24 * 60 * 60;
// A manifest's time is ahead of the reader's clock by this much at most (clocks differ).
inline constexpr std::time_t MaxClockLead = 24 * 60 * 60;

// The only names a publication may carry: a name the manifest gives is never a path.
bool IsPublishedName(std::string_view name);

struct TManifestEntry {
    std::string Name;
    std::uint64_t Size = 0;
    std::string Sha256; // lower-case hexadecimal
    bool operator==(const TManifestEntry&) const = default;
};

struct TManifest {
    std::int64_t Version = 0;
    std::time_t Time = 0; // when it was published
    // The folder of the publication's own that holds its files, "v<version>" (key Mappa);
    // empty: the files lie beside the manifest, as the first publications had them.
    std::string Folder;
    std::vector<TManifestEntry> Files;
    const TManifestEntry* Find(std::string_view name) const;
    // Where a file of the publication lies, relative to its manifest: "v123/orarend.dat".
    std::string PathOf(const std::string& name) const;
};

// A publication that is refused, worded by one of its texts (NotAPublication,
// FileMismatch, PublishedTooLarge, NotNewer ...).
class EPublicationError : public EWordedError {
public:
    using EWordedError::EWordedError;
};

// The subscription's folder is not the user's own, or others may write to it, or it is
// a link: nothing in it is read or removed. Worded with the folder and the fix.
class EUntrustedFolder : public EWordedError {
public:
    using EWordedError::EWordedError;
};

std::string ManifestBytes(const TManifest& manifest);
// The manifest's entries of names outside the allowed ones are left out. Throws
// EPublicationError when the bytes are larger than MaxPublishedSize, lack a version, a
// time or the timetable, give a version more than MaxVersionLead ahead of the time, or
// an entry that is not a size and a checksum.
TManifest ParseManifest(std::string_view bytes);

// "2027-01-12 07:40": the time in the local time zone, as the window shows it.
std::string LocalMinuteText(std::time_t when);

// ---- Publishing

struct TPublishedFile {
    std::string Name; // one of the allowed names
    std::string Bytes;
};
// The publisher's files as they stand: the timetable, the school year and the changes
// when they exist, the lesson times when any lesson has one, and the calendar text when
// it is not empty. Throws EFileError when one exists but cannot be read, and when the
// timetable is missing.
std::vector<TPublishedFile> PublishSet(const std::string& dataFile, const std::string& yearFile,
                                       const std::string& changesFile, const TLessonTimes& times,
                                       const std::string& calendarText);
// Writes the files into a folder of the publication's own, v<version>, and only then
// replaces the manifest that names it: a reader finds the old publication or the new
// one, whole, whenever the publisher is stopped. The set before stays for readers still
// at the old manifest, until the next publication removes it with whatever a stopped
// one left. The version is above the folder's last one and never below the time in
// seconds, so that it keeps growing even when the folder lost its manifest. Throws
// EFileError; std::invalid_argument for a name not allowed.
TManifest Publish(const std::string& folder, const std::vector<TPublishedFile>& files, std::time_t now);
// The folder the user publishes to after each save, kept in the settings (section
// Default, key Kozzetetel); empty when not publishing. Saving throws EIniFileException.
std::string PublishFolder();
void SavePublishFolder(const std::string& folder);

// ---- Following a publication

// The user's end of a subscription, a folder of its own (DefaultSubscriptionDir):
//   allapot.ini        the source, the server's validators, the last check
//   aktualis -> v<N>   the set in use: the files and the manifest they came with
//   v<N>/              the folder of one set
// A new set is written whole into a folder of its own, and only then does one rename
// of the link make it the set in use: a crash at any moment leaves the old set or the
// new one.
// The folder may lie where others write (a program folder on a share): it is made with
// mode 0700 and used only while it is a folder, not a link, of the user's own that no one
// else may write to; every call throws EUntrustedFolder otherwise. Its entries are
// reached from the folder opened once per call, never through a link.
class TSubscription {
public:
    explicit TSubscription(std::string dir) : Dir(std::move(dir)) {}

    // A folder path, or an http:// or https:// address; empty when not subscribed.
    std::string Source() const;
    static bool IsAddress(std::string_view source);
    // A new source drops the set in use (its versions are another publisher's) and the
    // validators; the same source keeps both.
    void Subscribe(const std::string& source);
    // The set in use becomes the user's own: each published file named in keepAs is saved
    // over the path given there (the timetable over the user's own data file), and
    // the subscription's folder is emptied. Throws EFileError.
    void Unsubscribe(const std::map<std::string, std::string>& keepAs);

    // The folder of the set in use, resolved once so that its files are read as one set;
    // empty when there is none.
    std::string CurrentSetDir() const;
    std::optional<TManifest> Current() const;

    // The server's ETag and Last-Modified of the manifest last taken.
    std::string ETag() const;
    std::string LastModified() const;
    void SetValidators(const std::string& etag, const std::string& lastModified);
    // A failed check, kept as its text and arguments so that it is worded in the language
    // in use when shown. Worded is its wording when it was noted (Windows-1250): what
    // shows it when it has no text (a failure the program does not word, or one noted by
    // a version that kept only the wording), and what such a version reads.
    struct TFailure {
        TText Text{};
        std::vector<std::string> Args; // in the system's encoding, as EWordedError's
        std::string Worded;
    };
    // The failure of the last check; none when it went well.
    std::optional<TFailure> LastFailure() const;
    void NoteCheck(const std::optional<TFailure>& failure);

    // The names the manifest gives whose checksum is not that of the set in use.
    std::vector<std::string> Changed(const TManifest& next) const;

    enum class TTaken { Unchanged, New };
    // Checks the publication, its files taken from fetched or, when unchanged, from the
    // set in use, and makes it the set in use. The manifest of the set in use again is
    // Unchanged. A publication whose time is more than MaxClockLead ahead of now is
    // refused; a set in use of such a time binds no later version. Throws
    // EPublicationError when it is refused and EFileError when the new set cannot be
    // written; the set in use then stays.
    TTaken Take(std::string_view manifestBytes, const std::map<std::string, std::string>& fetched, std::time_t now);

private:
    std::string State(const char* key) const;
    void SetState(const std::vector<std::pair<std::string, std::string>>& values) const;
    std::string Dir;
};

// Where the program keeps its subscription: beside the default timetable.
std::string DefaultSubscriptionDir();

// Reads a folder publication and takes it when it is newer. A manifest replaced while
// the files were read (a publication under way) is read again once. Throws as Take does,
// and EFileError when the folder cannot be read.
TSubscription::TTaken CheckFolder(TSubscription& subscription, const std::string& folder, std::time_t now);

// Reads a file of a publication, refusing one larger than MaxPublishedSize before
// reading it. Throws EFileError (missing too) and EPublicationError.
std::string ReadPublishedFile(const std::string& path);

// The lesson times of a publication's set (the folder setDir). A set without its times
// file, as older publications are, or with one that cannot be read brings none: the
// rest of the publication stands without them. Never throws.
TLessonTimes PublishedLessonTimes(const std::string& setDir);
