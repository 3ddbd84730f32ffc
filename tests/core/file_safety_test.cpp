// What the program does with files it finds in odd states: protected, unreadable,
// not regular files, leftovers of a crash, folders copied over from Windows.
#include "calendar_lang.hpp"
#include "ini.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string Record(1680, 'r');

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

template <class F> std::string ErrorOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// Root may write anything, so what depends on permissions runs as an ordinary user:
// ctest starts these under setpriv (core.as_ordinary_user). Run as root without it they
// are skipped; under that test, still being root is a failure.
class AsUserTest : public ProgramDirTest {
protected:
    void SetUp() override {
        if (::geteuid() == 0) {
            if (std::getenv("PELVANTO_AS_USER")) FAIL() << "still root: the privilege drop did not happen";
            GTEST_SKIP() << "needs an ordinary user; ctest runs it as one";
        }
        ProgramDirTest::SetUp();
    }
    void TearDown() override {
        if (!Dir.empty()) fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        ProgramDirTest::TearDown();
    }
};

TEST_F(AsUserTest, ProtectedFilesAreRefusedAndKeepEveryByte) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=English\r\n");
    ::chmod(data.c_str(), 0444);
    ::chmod(SettingsFileName().c_str(), 0444);

    EXPECT_EQ(ErrorOf([&] { WriteTimetable(data.string(), TTimetable{}); }),
              "Cannot save " + data.string() + ": Permission denied");
    EXPECT_EQ(ErrorOf([] { SaveParity(false); }), "Cannot save " + SettingsFileName() + ": Permission denied");
    EXPECT_EQ(ReadBytes(data), Record);
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nNyelv=English\r\n");
    EXPECT_EQ(ModeOf(data), 0444u);
    EXPECT_EQ(ModeOf(SettingsFileName()), 0444u);
    EXPECT_EQ(Listing(Dir).size(), 2u); // no temporary file left
}

TEST_F(AsUserTest, UnreadableFilesAreNeverTakenForMissingOnes) {
    const std::string settings = "[Default]\r\nDBFN=/somewhere/t.dat\r\nNyelv=English\r\n";
    WriteBytes(SettingsFileName(), settings);
    ::chmod(SettingsFileName().c_str(), 0200);
    EXPECT_EQ(ErrorOf([] { LoadSettings(); }), "Cannot read " + SettingsFileName() + ": Permission denied");
    EXPECT_THROW(SaveLanguage("Magyar"), EIniReadError); // no read-modify-write on what was not read
    ::chmod(SettingsFileName().c_str(), 0600);
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings);

    WriteBytes(Path("nyelv.ini"), "[Magyar]\r\n00001=H\r\n");
    ::chmod(Path("nyelv.ini").c_str(), 0);
    LangFileName = Path("nyelv.ini").string();
    CurrentLanguage = "Magyar";
    EXPECT_THROW(ResolveLanguage(), EIniReadError);
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings);
}

TEST_F(AsUserTest, WritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=English\r\n");
    ::chmod(Dir.c_str(), 0555);

    TTimetable table{};
    SetLesson(table, 'A', 0, 0, "Matek");
    WriteTimetable(data.string(), table);
    SaveLanguage("Magyar");
    EXPECT_EQ(ReadBytes(data), std::string(reinterpret_cast<const char*>(&table), sizeof table));
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nNyelv=Magyar\r\n");
    EXPECT_EQ(Listing(Dir).size(), 2u);
    // A new file cannot be made there at all.
    EXPECT_EQ(ErrorOf([&] { WriteTimetable(Path("new.dat").string(), table); }),
              "Cannot save " + Path("new.dat").string() + ": Permission denied");
}

TEST_F(ProgramDirTest, SaveKeepsTheModeAndOwnerWhateverTheUmask) {
    const fs::path data = Path("timetable.dat");
    for (const mode_t mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        WriteBytes(data, Record);
        ::chmod(data.c_str(), mode);
        const mode_t oldMask = ::umask(027);
        WriteTimetable(data.string(), TTimetable{});
        ::umask(oldMask);
        EXPECT_EQ(ModeOf(data), mode);
        EXPECT_EQ(ReadBytes(data), std::string(1680, '\0'));
    }
    // A shared file keeps its owner and group (only root can give a file away).
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    WriteTimetable(data.string(), TTimetable{});
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A read error is never the end of the file. Reading /proc/self/mem from its start
// fails with EIO, though the kernel calls it a regular file.
TEST_F(ProgramDirTest, AFailingReadIsAnError) {
    std::string bytes = "kept";
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile("/proc/self/mem", bytes); }), "Input/output error: /proc/self/mem");
    EXPECT_EQ(bytes, "kept");
    TIniFile ini("/proc/self/mem");
    EXPECT_EQ(ErrorOf([&] { ini.ReadString("Default", "Nyelv", ""); }),
              "Cannot read /proc/self/mem: Input/output error");
    EXPECT_THROW(ini.WriteString("Default", "Nyelv", "x"), EIniReadError);
}

TEST_F(ProgramDirTest, LeftoversOfACrashNeverBlockASave) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    for (int i = 0; i < 100; ++i) WriteBytes(Path("timetable.dat.tmp" + std::to_string(i)), "old");
    WriteBytes(Path("timetable.dat.tmp-AAAAAAAA"), "old");
    const std::set<std::string> before = Listing(Dir);

    WriteTimetable(data.string(), TTimetable{});
    SaveParity(false);
    EXPECT_EQ(ReadBytes(data), std::string(1680, '\0'));
    std::set<std::string> after = Listing(Dir);
    after.erase("pelvanto.ini");
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadBytes(Path("timetable.dat.tmp7")), "old");

    // A save that fails halfway leaves nothing behind either.
    {
        FileSizeLimit limit(100);
        EXPECT_THROW(WriteTimetable(data.string(), TTimetable{}), EInOutError);
    }
    after = Listing(Dir);
    after.erase("pelvanto.ini");
    EXPECT_EQ(after, before);
}

// Paths that are not regular files are never read from nor waited on.
TEST_F(ProgramDirTest, NonRegularFilesAreNeitherReadNorWaitedOn) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("dir"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("sock").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    SetLesson(StoredTable, 'A', 0, 0, "kept");
    const std::set<std::string> before = Listing(Dir);
    struct TCase {
        std::string Path, SaveError;
    };
    const TCase cases[] = {
        {Path("fifo").string(), "Not a regular file"}, {Path("sock").string(), "Not a regular file"},
        {Path("dir").string(), "Is a directory"},      {"/dev/zero", "Not a regular file"},
        {"/dev/urandom", "Not a regular file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(ReadTimetable(c.Path), TReadResult::OpenFailed);
        EXPECT_EQ(GetLesson(StoredTable, 'A', 0, 0), "kept");
        std::string bytes;
        EXPECT_EQ(ErrorOf([&] { ReadWholeFile(c.Path, bytes); }), c.SaveError + ": " + c.Path);
        EXPECT_THROW(TIniFile(c.Path).SectionExists("Languages"), EIniReadError);
        if (c.Path.starts_with("/dev")) continue; // never written to, even as root
        EXPECT_EQ(ErrorOf([&] { WriteTimetable(c.Path, TTimetable{}); }), "Cannot save " + c.Path + ": " + c.SaveError);
        EXPECT_THROW(TIniFile(c.Path).WriteString("Default", "Nyelv", "x"), EIniFileException);
    }
    EXPECT_EQ(Listing(Dir), before);
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_empty(Path("dir")));
    ::close(sock);

    // The settings file itself may be one of them: an error, and no first-run file.
    fs::create_directory(SettingsFileName());
    EXPECT_EQ(ErrorOf([] { LoadSettings(); }), "Cannot read " + SettingsFileName() + ": Is a directory");
}

TEST_F(ProgramDirTest, AValueIsOneLine) {
    const std::string file = "[Default]\r\nNyelv=English\r\n";
    WriteBytes(SettingsFileName(), file);
    for (const std::string value : {"a\nb", "a\rb", "\r\n"}) {
        EXPECT_THROW(SaveLanguage(value), EIniFileException);
        EXPECT_THROW(TIniFile(SettingsFileName()).WriteString("Default", value, "x"), EIniFileException);
    }
    EXPECT_EQ(ReadBytes(SettingsFileName()), file);

    // A program folder whose name holds a line break cannot have its path written.
    fs::create_directory(Path("line\nbreak"));
    SetProgramPaths(PathsBeside(Path("line\nbreak").string()));
    EXPECT_EQ(ErrorOf([] { LoadSettings(); }), "Cannot save " + SettingsFileName() + ": Invalid argument");
    EXPECT_TRUE(fs::is_empty(Path("line\nbreak")));
}

TEST(DataFilePath, IsReadAgainstTheSettingsFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Pelvanto\\timetable.dat", "/cfg/timetable.dat"},
        {"c:/Pelvanto/orarend.dat", "/cfg/orarend.dat"},
        {"\\\\server\\share\\timetable.dat", "/cfg/timetable.dat"},
        {"D:timetable.dat", "/cfg/timetable.dat"},
        {"C:\\Pelvanto\\", ""}, // names no file: treated as missing
        {"timetable.dat", "/cfg/timetable.dat"},
        {"data\\timetable.dat", "/cfg/data/timetable.dat"},
        {"data/timetable.dat", "/cfg/data/timetable.dat"},
        {"/home/anna/timetable.dat", "/home/anna/timetable.dat"},
        {"", ""},
    };
    for (auto [dbfn, expected] : cases) {
        SCOPED_TRACE(dbfn);
        EXPECT_EQ(ResolveDataFile(dbfn, "/cfg"), expected);
    }
}

// A folder copied from Windows works as it stands, whatever the working directory.
TEST_F(ProgramDirTest, WindowsFolderMovesOverAsItIs) {
    const std::string settings = "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\nP\xE1ros h\xE9t:B h\xE9t=1\r\n";
    WriteBytes(SettingsFileName(), settings);
    WriteBytes(Path("timetable.dat"), Record);
    fs::create_directory(Path("cwd"));
    const fs::path oldCwd = fs::current_path();
    fs::current_path(Path("cwd"));

    const TSettings s = LoadSettings();
    EXPECT_EQ(s.DataFileName, Path("timetable.dat").string());
    EXPECT_EQ(ReadTimetable(s.DataFileName), TReadResult::Ok);
    WriteTimetable(s.DataFileName, TTimetable{});
    fs::current_path(oldCwd);

    EXPECT_EQ(ReadBytes(Path("timetable.dat")), std::string(1680, '\0'));
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings); // still right when copied back
    EXPECT_TRUE(fs::is_empty(Path("cwd")));
    for (const std::string& name : Listing(Dir)) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
}

TEST_F(ProgramDirTest, SavingWithAnEmptyDataFilePathNamesTheSetting) {
    EXPECT_EQ(ErrorOf([] { WriteTimetable("", TTimetable{}); }),
              "No timetable file to save to: the setting DBFN is empty");
}

} // namespace
