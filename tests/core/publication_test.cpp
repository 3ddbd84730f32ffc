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

const std::string Sha(64, 'a');

TEST(ManifestTest, ReadsBackWhatItWrites) {
    const TManifest m{1797000123, 1799735600, {{"orarend.dat", 1680, Sha}, {"tanev.ini", 12, std::string(64, '0')}}};
    const std::string bytes = ManifestBytes(m);
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CRLF line ends";
    EXPECT_NE(bytes.find("Ido=2027-01-12T06:33:20Z\r\n"), std::string::npos) << bytes;
    const TManifest back = ParseManifest(bytes);
    EXPECT_EQ(back.Version, m.Version);
    EXPECT_EQ(back.Time, m.Time);
    EXPECT_EQ(back.Files, m.Files);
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
    const auto set = PublishSet(Path("mine.dat"), Path("tanev.ini"), Path("no-changes.ini"), "BEGIN:VCALENDAR\r\n");
    ASSERT_EQ(set.size(), 3u) << "the missing changes file is left out";

    const TManifest first = Publish(folder, set, 1799736000);
    EXPECT_GE(first.Version, 1799736000);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"orarend.dat", "tanev.ini", "orarend.ics", ManifestName}));
    EXPECT_EQ(ReadBytes(folder / "orarend.dat"), Timetable('a'));
    const TManifest read = ParseManifest(ReadBytes(folder / ManifestName));
    EXPECT_EQ(read.Version, first.Version);
    for (const TManifestEntry& e : read.Files) {
        EXPECT_EQ(e.Sha256, Sha256Sum(folder / e.Name)) << e.Name;
        EXPECT_EQ(e.Size, fs::file_size(folder / e.Name)) << e.Name;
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
    // ... and when the folder lost its manifest.
    fs::remove(folder / ManifestName);
    EXPECT_GT(Publish(folder, set, 1799736000 + 60).Version, second.Version);

    EXPECT_THROW(Publish(folder, {{"../orarend.dat", "x"}}, 1), std::invalid_argument);
    EXPECT_THROW(PublishSet(Path("none.dat"), "", "", ""), EFileError);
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
    EXPECT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::New);
    ASSERT_TRUE(Sub->Current());
    EXPECT_EQ(Sub->Current()->Version, first.Version);
    EXPECT_EQ(ReadBytes(fs::path(Sub->CurrentSetDir()) / "orarend.dat"), Timetable('a'));
    EXPECT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::Unchanged);

    // Only the file that changed is read: the other comes from the set in use.
    const TManifest second =
        Publish(Share, {{"orarend.dat", Timetable('b')}, {"tanev.ini", "[Tanev]\r\n"}}, 1799736000 + 900);
    EXPECT_EQ(Sub->Changed(second), std::vector<std::string>{"orarend.dat"});
    fs::remove(Share / "tanev.ini");
    EXPECT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::New);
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
    ASSERT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::New);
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
        EXPECT_ANY_THROW(CheckFolder(*Sub, Share));
        EXPECT_EQ(SetFiles(), goodSet);
        EXPECT_FALSE(fs::exists(Path("escape")));
    }
    // A name that is a path is passed over; the rest of the publication is taken.
    const std::string pathManifest = manifestFor(first.Version + 1, good, "../escape=3 " + Sha256Hex("bad") + "\r\n");
    WriteBytes(Share / ManifestName, pathManifest);
    WriteBytes(Share / "orarend.dat", good);
    EXPECT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::New);
    EXPECT_EQ(SetFiles(), (std::map<std::string, std::string>{{"orarend.dat", good}, {ManifestName, pathManifest}}));
    EXPECT_FALSE(fs::exists(Path("escape")));
    EXPECT_FALSE(fs::exists(Path("sub") / ".." / "escape"));
    const auto goodSet2 = SetFiles();

    fs::remove(Share / "orarend.dat");
    WriteBytes(Share / ManifestName, manifestFor(first.Version + 2, newer));
    EXPECT_THROW(CheckFolder(*Sub, Share), EFileError) << "a missing file";
    EXPECT_EQ(SetFiles(), goodSet2);
    fs::remove_all(Share);
    EXPECT_THROW(CheckFolder(*Sub, Share), EFileError) << "a share that is gone";
    EXPECT_EQ(SetFiles(), goodSet2);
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
    ASSERT_EQ(CheckFolder(*Sub, Share), TSubscription::TTaken::New);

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
