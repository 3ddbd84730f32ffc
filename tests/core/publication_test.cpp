// Publishing to a folder and following a publication: the checksum, the manifest, and
// every publication that must not replace the subscriber's good copy.
#include "ini.hpp"
#include "publication.hpp"
#include "safe_file.hpp"
#include "sha256.hpp"
#include "test_util.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

namespace fs = std::filesystem;

std::string Sha256Sum(const fs::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    char out[65] = {};
    EXPECT_EQ(std::fread(out, 1, 64, pipe), 64u);
    ::pclose(pipe);
    return out;
}

TEST(Sha256Test, KnownDigests) {
    struct {
        std::string Input, Digest;
    } const cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.Input), c.Digest) << c.Input.size() << " bytes";
}

class PublicationTest : public ProgramDirTest {};

// Every length around the padding's edges, and bytes of every value, as sha256sum has them;
// the same bytes added in pieces give the same digest.
TEST_F(PublicationTest, Sha256AgreesWithSha256sum) {
    std::mt19937 random(29);
    for (std::size_t size : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1680u, 100000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = char(random());
        WriteBytes(Path("data"), bytes);
        const std::string expected = Sha256Sum(Path("data"));
        EXPECT_EQ(Sha256Hex(bytes), expected) << size;
        TSha256 pieces;
        for (std::size_t at = 0; at < size; at += 7) pieces.Add(std::string_view(bytes).substr(at, 7));
        std::string hex;
        for (std::uint8_t b : pieces.Finish()) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        EXPECT_EQ(hex, expected) << size << " in pieces of 7";
    }
}

std::string Timetable(char fill) { return std::string(DataFileSize, fill); }

// The subscriber's clock: the publications below are of the hour before.
constexpr std::time_t ReaderNow = 1799736000 + 3600;

const std::string Sha(64, 'a');

TEST(ManifestTest, ReadsBackWhatItWrites) {
    const TManifest m{1797000123, 1799735600, "v1797000123",
                      {{"orarend.dat", 1680, Sha}, {"tanev.ini", 12, std::string(64, '0')}}};
    const std::string bytes = ManifestBytes(m);
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CRLF line ends";
    EXPECT_NE(bytes.find("Ido=2027-01-12T06:33:20Z\r\n"), std::string::npos) << bytes;
    const TManifest back = ParseManifest(bytes);
    EXPECT_EQ(back.Version, m.Version);
    EXPECT_EQ(back.Time, m.Time);
    EXPECT_EQ(back.Files, m.Files);
    EXPECT_EQ(back.Folder, m.Folder);
}

TEST(ManifestTest, RefusesWhatIsNotAManifest) {
    const std::string files = "[Fajlok]\r\norarend.dat=1680 " + Sha + "\r\n";
    const std::string head = "[Kozzetetel]\r\nVerzio=5\r\nIdo=2027-01-12T06:40:00Z\r\n";
    const std::string cases[] = {
        "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>",
        "",
        "[Kozzetetel]\r\nIdo=2027-01-12T06:40:00Z\r\n" + files,              // no version
        "[Kozzetetel]\r\nVerzio=0\r\nIdo=2027-01-12T06:40:00Z\r\n" + files,  // version zero
        "[Kozzetetel]\r\nVerzio=-3\r\nIdo=2027-01-12T06:40:00Z\r\n" + files, // negative
        "[Kozzetetel]\r\nVerzio=99999999999999999999\r\nIdo=2027-01-12T06:40:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=tomorrow\r\n" + files,
        head,                                                            // no timetable
        head + "[Fajlok]\r\norarend.dat=1680\r\n",                       // no checksum
        head + "[Fajlok]\r\norarend.dat=1680 " + Sha.substr(1) + "\r\n", // short checksum
        head + "[Fajlok]\r\norarend.dat=1680 " + std::string(64, 'g') + "\r\n",
        head + "[Fajlok]\r\norarend.dat=" + std::to_string(MaxPublishedSize + 1) + " " + Sha + "\r\n",
        head + files + std::string(MaxPublishedSize, ';'), // over the size cap
        // A version beyond its time's lead would hold every later publication back.
        "[Kozzetetel]\r\nVerzio=9223372036854775807\r\nIdo=2027-01-12T06:40:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=1799822401\r\nIdo=2027-01-12T06:40:00Z\r\n" + files,
        // Times that are none.
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=0000-00-00T00:00:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=2027-02-30T06:40:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=2027-01-12T24:00:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=+027-01-12T06:40:00Z\r\n" + files,
        "[Kozzetetel]\r\nVerzio=5\r\nIdo=1969-12-31T23:59:59Z\r\n" + files,
    };
    for (const std::string& c : cases) EXPECT_THROW(ParseManifest(c), EPublicationError) << c.substr(0, 120);
}

// A name the manifest gives is never a path: only the allowed names are taken.
TEST(ManifestTest, OnlyAllowedNames) {
    const std::string bytes = "[Kozzetetel]\r\nVerzio=5\r\nIdo=2027-01-12T06:40:00Z\r\n[Fajlok]\r\n"
                              "../../.bashrc=3 " +
                              Sha + "\r\n/etc/passwd=3 " + Sha + "\r\nORAREND.DAT=3 " + Sha + "\r\nsub/orarend.dat=3 " +
                              Sha + "\r\norarend.dat=1680 " + Sha + "\r\n";
    const TManifest m = ParseManifest(bytes);
    ASSERT_EQ(m.Files.size(), 1u);
    EXPECT_EQ(m.Files[0].Name, "orarend.dat");
}

TEST(ManifestTest, LocalMinute) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    ::setenv("TZ", "Europe/Budapest", 1);
    ::tzset();
    EXPECT_EQ(LocalMinuteText(1799736000), "2027-01-12 07:40"); // 06:40 UTC
    EXPECT_EQ(LocalMinuteText(1814790000), "2027-07-05 14:20"); // summer time: 12:20 UTC
    if (saved)
        ::setenv("TZ", old.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(PublicationTest, PublishWritesTheFilesAndTheManifestLast) {
    const fs::path folder = Path("share");
    fs::create_directory(folder);
    WriteBytes(Path("mine.dat"), Timetable('a'));
    WriteBytes(Path("tanev.ini"), "[Tanev]\r\nElsoNap=2026-09-01\r\n");
    const auto set = PublishSet(Path("mine.dat"), Path("tanev.ini"), Path("no-changes.ini"), {}, "BEGIN:VCALENDAR\r\n");
    ASSERT_EQ(set.size(), 3u) << "the missing changes file and the lesson times of none are left out";

    const TManifest first = Publish(folder, set, 1799736000);
    EXPECT_GE(first.Version, 1799736000);
    const std::string firstSet = "v" + std::to_string(first.Version);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{firstSet, ManifestName}));
    EXPECT_EQ(Listing(folder / firstSet), (std::set<std::string>{"orarend.dat", "tanev.ini", "orarend.ics"}));
    EXPECT_EQ(ReadBytes(folder / firstSet / "orarend.dat"), Timetable('a'));
    const TManifest read = ParseManifest(ReadBytes(folder / ManifestName));
    EXPECT_EQ(read.Version, first.Version);
    EXPECT_EQ(read.Folder, firstSet);
    for (const TManifestEntry& e : read.Files) {
        EXPECT_EQ(e.Sha256, Sha256Sum(folder / read.PathOf(e.Name))) << e.Name;
        EXPECT_EQ(e.Size, fs::file_size(folder / read.PathOf(e.Name))) << e.Name;
    }
    EXPECT_EQ(TIniFile((folder / ManifestName).string()).ReadString("Kozzetetel", "Ido", ""), "2027-01-12T06:40:00Z");

    // The version grows even when the clock goes back ...
    auto modifiedSecond = [&] {
        return std::chrono::floor<std::chrono::seconds>(fs::last_write_time(folder / ManifestName).time_since_epoch());
    };
    const auto firstModified = modifiedSecond();
    const TManifest second = Publish(folder, set, 1799736000 - 3600);
    EXPECT_EQ(second.Version, first.Version + 1);
    // ... and the manifest's time, of which a web server makes its validators, moves on
    // by a whole second: one of the same size written within the second is still new.
    EXPECT_GT(modifiedSecond(), firstModified);
    // The set before stays for readers at the old manifest; the one before that goes.
    EXPECT_EQ(Listing(folder), (std::set<std::string>{firstSet, "v" + std::to_string(second.Version), ManifestName}));
    // ... and when the folder lost its manifest.
    fs::remove(folder / ManifestName);
    const TManifest third = Publish(folder, set, 1799736000 + 60);
    EXPECT_GT(third.Version, second.Version);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"v" + std::to_string(third.Version), ManifestName}));
    // The page for phones keeps the folder's address: in the set, and beside the manifest;
    // what a publication stopped while writing it left goes.
    auto withPage = set;
    withPage.push_back({PublishedPage, "<!DOCTYPE html>"});
    WriteBytes(folder / "index.html.tmp-Ab12Cd34", "stopped");
    const TManifest fourth = Publish(folder, withPage, 1799736000 + 120);
    EXPECT_EQ(ReadBytes(folder / PublishedPage), "<!DOCTYPE html>");
    EXPECT_EQ(ReadBytes(folder / fourth.PathOf(PublishedPage)), "<!DOCTYPE html>");
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"v" + std::to_string(third.Version),
                                                      "v" + std::to_string(fourth.Version), ManifestName,
                                                      PublishedPage}));
    // A name in the manifest's folder key that is a path is refused.
    EXPECT_THROW(ParseManifest(ManifestBytes(TManifest{5, 1799736000, "../home", {{"orarend.dat", 1680, Sha}}})),
                 EPublicationError);

    EXPECT_THROW(Publish(folder, {{"../orarend.dat", "x"}}, 1), std::invalid_argument);
    EXPECT_THROW(PublishSet(Path("none.dat"), "", "", {}, ""), EFileError);
}

class SubscriptionTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        Share = Path("share");
        fs::create_directory(Share);
        Sub.emplace(Path("sub").string());
        Sub->Subscribe(Share.string());
    }
    std::map<std::string, std::string> SetFiles() {
        std::map<std::string, std::string> files;
        const std::string set = Sub->CurrentSetDir();
        if (set.empty()) return files;
        for (const std::string& name : Listing(set)) files[name] = ReadBytes(fs::path(set) / name);
        return files;
    }
    fs::path Share;
    std::optional<TSubscription> Sub;
};

TEST_F(SubscriptionTest, FollowsAFolderPublication) {
    const TManifest first = Publish(Share, {{"orarend.dat", Timetable('a')}, {"tanev.ini", "[Tanev]\r\n"}}, 1799736000);
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    ASSERT_TRUE(Sub->Current());
    EXPECT_EQ(Sub->Current()->Version, first.Version);
    EXPECT_EQ(ReadBytes(fs::path(Sub->CurrentSetDir()) / "orarend.dat"), Timetable('a'));
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::Unchanged);

    // Only the file that changed is read: the other comes from the set in use.
    const TManifest second =
        Publish(Share, {{"orarend.dat", Timetable('b')}, {"tanev.ini", "[Tanev]\r\n"}}, 1799736000 + 900);
    EXPECT_EQ(Sub->Changed(second), std::vector<std::string>{"orarend.dat"});
    fs::remove(Share / second.PathOf("tanev.ini"));
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(Sub->Current()->Version, second.Version);
    EXPECT_EQ(SetFiles(), (std::map<std::string, std::string>{{"orarend.dat", Timetable('b')},
                                                              {"tanev.ini", "[Tanev]\r\n"},
                                                              {ManifestName, ReadBytes(Share / ManifestName)}}));
    EXPECT_EQ(Listing(Path("sub")),
              (std::set<std::string>{"allapot.ini", "aktualis", "v" + std::to_string(second.Version)}))
        << "the old set is removed";

    // Unsubscribing keeps the last copy as the user's own timetable.
    Sub->Unsubscribe({{"orarend.dat", Path("own.dat").string()}});
    EXPECT_EQ(ReadBytes(Path("own.dat")), Timetable('b'));
    EXPECT_FALSE(fs::exists(Path("sub")));
}

TEST_F(SubscriptionTest, HostilePublicationsLeaveTheGoodCopy) {
    const std::string good = Timetable('g');
    const TManifest first = Publish(Share, {{"orarend.dat", good}}, 1799736000);
    ASSERT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    const auto goodSet = SetFiles();

    const std::string newer = Timetable('n');
    auto manifestFor = [&](std::int64_t version, const std::string& bytes, std::string extra = "") {
        return "[Kozzetetel]\r\nVerzio=" + std::to_string(version) + "\r\nIdo=2027-01-12T07:00:00Z\r\n[Fajlok]\r\n" +
               "orarend.dat=" + std::to_string(bytes.size()) + " " + Sha256Hex(bytes) + "\r\n" + extra;
    };
    struct TCase {
        const char* What;
        std::string Manifest, File;
    };
    const std::string big(MaxPublishedSize + 1, 'x');
    const TCase cases[] = {
        {"altered file", manifestFor(first.Version + 1, newer), Timetable('x')},
        {"truncated file", manifestFor(first.Version + 1, newer), newer.substr(0, 1000)},
        {"an HTML page for the file", manifestFor(first.Version + 1, newer), "<html><body>Not Found</body></html>"},
        {"an HTML page for the manifest", "<html><body>Internal Server Error</body></html>", newer},
        {"a file over 1 MiB", manifestFor(first.Version + 1, big), big},
        {"an older publication", manifestFor(first.Version - 1, newer), newer},
        {"the same version, other bytes", manifestFor(first.Version, newer), newer},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(Share / ManifestName, c.Manifest);
        WriteBytes(Share / "orarend.dat", c.File);
        WriteBytes(Share / "escape", "bad");
        EXPECT_ANY_THROW(CheckFolder(*Sub, Share, ReaderNow));
        EXPECT_EQ(SetFiles(), goodSet);
        EXPECT_FALSE(fs::exists(Path("escape")));
    }
    // A name that is a path is passed over; the rest of the publication is taken.
    const std::string pathManifest = manifestFor(first.Version + 1, good, "../escape=3 " + Sha256Hex("bad") + "\r\n");
    WriteBytes(Share / ManifestName, pathManifest);
    WriteBytes(Share / "orarend.dat", good);
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(SetFiles(), (std::map<std::string, std::string>{{"orarend.dat", good}, {ManifestName, pathManifest}}));
    EXPECT_FALSE(fs::exists(Path("escape")));
    EXPECT_FALSE(fs::exists(Path("sub") / ".." / "escape"));
    const auto goodSet2 = SetFiles();

    fs::remove(Share / "orarend.dat");
    WriteBytes(Share / ManifestName, manifestFor(first.Version + 2, newer));
    EXPECT_THROW(CheckFolder(*Sub, Share, ReaderNow), EFileError) << "a missing file";
    EXPECT_EQ(SetFiles(), goodSet2);
    fs::remove_all(Share);
    EXPECT_THROW(CheckFolder(*Sub, Share, ReaderNow), EFileError) << "a share that is gone";
    EXPECT_EQ(SetFiles(), goodSet2);
}

// The publisher's bells travel with the publication, and only the bells: the reminder
// lead is each reader's own. A publication without them (an older one) still reads; a
// times file that is not the one the manifest names is refused like any file, and one
// that names no time, or cannot be read, brings none without refusing the rest.
TEST_F(SubscriptionTest, CarriesThePublishersLessonTimes) {
    TLessonTimes times;
    times[0] = TLessonSpan{8 * 60, 8 * 60 + 45};
    times[2] = TLessonSpan{9 * 60 + 50, 10 * 60 + 35};
    WriteBytes(Path("mine.dat"), Timetable('a'));
    const auto set = PublishSet(Path("mine.dat"), "", "", times, "");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[1].Name, PublishedTimes);
    EXPECT_EQ(set[1].Bytes, "[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=\r\n3=09:50-10:35\r\n4=\r\n5=\r\n6=\r\n7=\r\n");
    const TManifest first = Publish(Share, set, 1799736000);
    ASSERT_TRUE(first.Find(PublishedTimes));
    ASSERT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(PublishedLessonTimes(Sub->CurrentSetDir()), times);

    // Altered on the share after publishing: the publication is refused, the set in use stays.
    TLessonTimes later = times;
    later[1] = TLessonSpan{8 * 60 + 55, 9 * 60 + 40};
    const TManifest altered = Publish(Share, PublishSet(Path("mine.dat"), "", "", later, ""), 1799736000 + 30);
    WriteBytes(Share / altered.PathOf(PublishedTimes), LessonTimesFile({TLessonSpan{7 * 60, 7 * 60 + 45}}));
    try {
        CheckFolder(*Sub, Share, ReaderNow);
        ADD_FAILURE() << "an altered times file was taken";
    } catch (const EPublicationError& e) {
        EXPECT_EQ(e.Text, TText::FileMismatch);
    }
    EXPECT_EQ(PublishedLessonTimes(Sub->CurrentSetDir()), times);

    // An older publication: the timetable alone.
    Publish(Share, {{PublishedTimetable, Timetable('b')}}, 1799736000 + 60);
    ASSERT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(ReadBytes(fs::path(Sub->CurrentSetDir()) / PublishedTimetable), Timetable('b'));
    EXPECT_EQ(PublishedLessonTimes(Sub->CurrentSetDir()), TLessonTimes{});

    // A times file of no times is taken with the rest, and brings none.
    Publish(Share, {{PublishedTimetable, Timetable('c')}, {PublishedTimes, "<html>Not Found</html>"}}, 1799736000 + 120);
    ASSERT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(ReadBytes(fs::path(Sub->CurrentSetDir()) / PublishedTimetable), Timetable('c'));
    EXPECT_EQ(PublishedLessonTimes(Sub->CurrentSetDir()), TLessonTimes{});
    // Nor does one that is no file, or larger than any publication's file.
    const fs::path odd = Path("odd");
    fs::create_directories(odd / PublishedTimes);
    EXPECT_EQ(PublishedLessonTimes(odd.string()), TLessonTimes{});
    fs::remove(odd / PublishedTimes);
    WriteBytes(odd / PublishedTimes, LessonTimesFile(times) + std::string(MaxPublishedSize, ';'));
    EXPECT_EQ(PublishedLessonTimes(odd.string()), TLessonTimes{});
}

// Links in the subscription's own folder, however they came there: a set that is a link
// is removed as a link, and a set in use named outside the sets is no set.
TEST_F(SubscriptionTest, NoLinkIsFollowedInItsFolder) {
    const fs::path docs = Path("docs");
    fs::create_directory(docs);
    WriteBytes(docs / "thesis.txt", "own");
    fs::create_directory_symlink(docs, Path("sub") / "v5");
    fs::create_directory_symlink("../docs", Path("sub") / "aktualis");
    EXPECT_EQ(Sub->CurrentSetDir(), "");
    EXPECT_FALSE(Sub->Current());
    Publish(Share, {{"orarend.dat", Timetable('a')}}, 1799736000);
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(Listing(docs), std::set<std::string>{"thesis.txt"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("sub") / "v5")));
    // A set's folder whose files are links to the user's own: the links go, not the files.
    const std::string set = Sub->CurrentSetDir();
    fs::create_symlink(docs / "thesis.txt", fs::path(set) / "stray");
    Sub->Subscribe("https://school.example/");
    EXPECT_EQ(ReadBytes(docs / "thesis.txt"), "own");
    EXPECT_FALSE(fs::exists(set));
}

// A publication ahead of the reader's clock is refused; a subscriber pinned by a version
// an older program took is freed by the next real publication; a publisher whose folder
// holds such a version neither overflows nor goes back.
TEST_F(SubscriptionTest, VersionsWithinReasonOfTheirTimeAndTheClock) {
    Publish(Share, {{"orarend.dat", Timetable('a')}}, ReaderNow + MaxClockLead + 60);
    try {
        CheckFolder(*Sub, Share, ReaderNow);
        ADD_FAILURE() << "a publication of tomorrow's tomorrow was taken";
    } catch (const EPublicationError& e) {
        EXPECT_EQ(e.Text, TText::PublishedAhead);
    }
    EXPECT_FALSE(Sub->Current());

    // Pinned: a set in use of the greatest version, as an older program took it.
    const std::string pinned = "[Kozzetetel]\r\nVerzio=9223372036854775807\r\nIdo=2027-01-12T06:40:00Z\r\n"
                               "[Fajlok]\r\norarend.dat=1680 " + Sha256Hex(Timetable('p')) + "\r\n";
    fs::create_directory(Path("sub") / "v9223372036854775807");
    WriteBytes(Path("sub") / "v9223372036854775807" / ManifestName, pinned);
    WriteBytes(Path("sub") / "v9223372036854775807" / "orarend.dat", Timetable('p'));
    fs::create_directory_symlink("v9223372036854775807", Path("sub") / "aktualis");
    const TManifest real = Publish(Share, {{"orarend.dat", Timetable('b')}}, ReaderNow - 60);
    EXPECT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);
    EXPECT_EQ(Sub->Current()->Version, real.Version);

    // The publisher's folder holds the greatest version: it is no manifest of theirs.
    WriteBytes(Share / ManifestName, pinned);
    const TManifest next = Publish(Share, {{"orarend.dat", Timetable('c')}}, ReaderNow);
    EXPECT_EQ(next.Version, ReaderNow);
    // Many publications within one second: the version leads the time by no more than
    // allowed, and the time moves on instead.
    WriteBytes(Share / ManifestName, "[Kozzetetel]\r\nVerzio=" + std::to_string(ReaderNow + MaxVersionLead) +
                                         "\r\nIdo=" + TIniFile((Share / ManifestName).string()).ReadString("Kozzetetel", "Ido", "") +
                                         "\r\n[Fajlok]\r\norarend.dat=1680 " + Sha256Hex(Timetable('c')) + "\r\n");
    const TManifest led = Publish(Share, {{"orarend.dat", Timetable('d')}}, ReaderNow);
    EXPECT_EQ(led.Version, ReaderNow + MaxVersionLead + 1);
    EXPECT_EQ(led.Time, ReaderNow + 1);
    EXPECT_NO_THROW(ParseManifest(ReadBytes(Share / ManifestName)));
}

TEST_F(SubscriptionTest, StateAndANewSource) {
    Sub->SetValidators("\"66a1-5f3\"", "Tue, 12 Jan 2027 06:40:00 GMT");
    Sub->NoteCheck(TSubscription::TFailure{TText::ServerStatus, {"500", "http://x/\r\n'a'"}, "A kiszolg\xE1l\xF3\nv"});
    EXPECT_EQ(Sub->ETag(), "\"66a1-5f3\"");
    EXPECT_EQ(Sub->LastModified(), "Tue, 12 Jan 2027 06:40:00 GMT");
    auto failure = Sub->LastFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text, TText::ServerStatus);
    EXPECT_EQ(failure->Args, (std::vector<std::string>{"500", "http://x/  'a'"}));
    EXPECT_EQ(failure->Worded, "A kiszolg\xE1l\xF3 v");
    // Fewer arguments than the last failure's, or none: the earlier ones do not come back.
    Sub->NoteCheck(TSubscription::TFailure{TText{}, {}, "std::bad_alloc"});
    failure = Sub->LastFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text, TText{});
    EXPECT_EQ(failure->Args, std::vector<std::string>{});
    EXPECT_EQ(failure->Worded, "std::bad_alloc");
    Sub->NoteCheck(std::nullopt);
    EXPECT_FALSE(Sub->LastFailure());
    // As a version that kept only the wording left it: that wording, without a text.
    fs::create_directory(Path("older"));
    WriteBytes(Path("older") / "allapot.ini", "[Feliratkozas]\r\nHiba='A kiszolg\xE1l\xF3 v\xE1lasza 500: x'\r\n");
    failure = TSubscription(Path("older").string()).LastFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text, TText{});
    EXPECT_EQ(failure->Worded, "A kiszolg\xE1l\xF3 v\xE1lasza 500: x");
    Publish(Share, {{"orarend.dat", Timetable('a')}}, 1799736000);
    ASSERT_EQ(CheckFolder(*Sub, Share, ReaderNow), TSubscription::TTaken::New);

    Sub->Subscribe(Share.string());
    EXPECT_TRUE(Sub->Current()) << "the same source keeps its set";
    Sub->Subscribe("https://school.example/orarend/");
    EXPECT_EQ(Sub->Source(), "https://school.example/orarend/");
    EXPECT_FALSE(Sub->Current()) << "another publisher's versions are not this one's";
    EXPECT_EQ(Sub->ETag(), "");
    EXPECT_TRUE(TSubscription::IsAddress("HTTPS://x/"));
    EXPECT_TRUE(TSubscription::IsAddress("http://x/"));
    EXPECT_FALSE(TSubscription::IsAddress("/mnt/share/http://"));
}

} // namespace
