// What the program does with files it finds in odd states: not regular files, failing
// reads, leftovers of a crash, folders copied over from Windows. Protected and unreadable
// ones need an ordinary user: file_safety_user_test.cpp.
#include "calendar.hpp"
#include "language.hpp"
#include "ini.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The save of an empty TTimetable writes 1680 zero bytes, so a file of the same length filled with
// 'r' tells an old file from a freshly saved one.
const std::string Record(1680, 'r');

// A file created under umask 027 cannot have mode 0664: the mask takes away group write and all
// rights of others, leaving 0640. The save therefore has to give the old mode back explicitly.
TEST_F(ProgramDirTest, SaveKeepsTheModeWhateverTheUmask) {
    const fs::path data = Path("timetable.dat");
    for (const mode_t mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        WriteBytes(data, Record);
        ::chmod(data.c_str(), mode);
        // The umask belongs to the whole process, so the old one returns right after the save,
        // before later code creates files.
        const mode_t oldMask = ::umask(027);
        WriteTimetable(data.string(), TTimetable{});
        ::umask(oldMask);
        EXPECT_EQ(ModeOf(data), mode);
        EXPECT_EQ(ReadBytes(data), std::string(1680, '\0'));
    }
}

// A shared file keeps its owner and group.
TEST_F(ProgramDirTest, SaveKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    // Owner and group both differ from root's own, so a save that merely put a new file of root's
    // in place would show. Without this step the checks below would prove nothing, hence the
    // ASSERT.
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    WriteTimetable(data.string(), TTimetable{});
    EXPECT_EQ(ReadBytes(data), std::string(1680, '\0'));
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A read error is never the end of the file. Reading /proc/self/mem from its start
// fails with EIO, though the kernel calls it a regular file.
TEST_F(ProgramDirTest, AFailingReadIsAnError) {
    // The string starts with content so that a failed read can be seen to leave the caller's data
    // as it was.
    std::string bytes = "kept";
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile("/proc/self/mem", bytes, MaxTextFileSize); }), "Input/output error: /proc/self/mem");
    EXPECT_EQ(bytes, "kept");
    TIniFile ini("/proc/self/mem");
    EXPECT_EQ(ErrorOf([&] { ini.ReadString("Default", "Nyelv", ""); }),
              "Cannot read /proc/self/mem: Input/output error");
    // Writing one key keeps the rest of the file, so it needs the old content first. The read
    // error must stop the write, or the other keys would be lost.
    EXPECT_THROW(ini.WriteString("Default", "Nyelv", "x"), EIniReadError);
}

// All leftovers here are new, so none is stale enough to be removed. That holds for the
// tmp-AAAAAAAA one too, whose name has the form that is cleared once old. The listing must come
// out the same after the saves.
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
    // SaveParity makes the settings file, which was not there when the first listing was taken.
    after.erase("pelvanto.ini");
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadBytes(Path("timetable.dat.tmp7")), "old");

    // A save that fails halfway leaves nothing behind either.
    {
        // A timetable takes 1680 bytes, so a limit of 100 stops the write partway. The braces keep
        // the limit to this one save.
        FileSizeLimit limit(100);
        EXPECT_THROW(WriteTimetable(data.string(), TTimetable{}), EInOutError);
    }
    after = Listing(Dir);
    after.erase("pelvanto.ini");
    EXPECT_EQ(after, before);
}

// A save killed before its rename leaves its temporary file; a later save removes it once
// it is clearly stale, and nothing else: not another name, a link or a folder.
TEST_F(ProgramDirTest, StaleLeftoversOfAKilledSaveAreRemoved) {
    enum TKind { File, Link, Folder };
    struct TCase {
        const char* Name;
        TKind Kind;
        int AgeMinutes;
        bool Removed;
    };
    // A leftover goes only if it meets every condition: the saved file's name, then ".tmp-", then
    // exactly eight letters or digits, a regular file, and old enough. The kept ones each break a
    // condition: Fresh123 is 2 minutes old, Seven12 has seven characters, Nine12345 nine, and
    // Ab3d-6g8 has eight but one is a hyphen.
    const TCase cases[] = {
        {"timetable.dat.tmp-Ab3dE6g8", File, 60, true},    {"pelvanto.ini.tmp-zZ09zZ09", File, 24 * 60, true},
        {"timetable.dat.tmp-Fresh123", File, 2, false},    {"timetable.dat.tmp-Seven12", File, 60, false},
        {"timetable.dat.tmp-Nine12345", File, 60, false},  {"timetable.dat.tmp-Ab3d-6g8", File, 60, false},
        {"timetable.dat.tmp7", File, 60, false},           {"other.dat.tmp-Ab3dE6g8", File, 60, false},
        {"timetable.dat.TMP-Ab3dE6g8", File, 60, false},   {"timetable.dat.tmp-LinkLink", Link, 60, false},
        {"timetable.dat.tmp-Folder12", Folder, 60, false},
    };
    WriteBytes(Path("timetable.dat"), Record);
    for (const TCase& c : cases) {
        const fs::path path = Path(c.Name);
        if (c.Kind == File) WriteBytes(path, "old");
        if (c.Kind == Link) fs::create_symlink("timetable.dat", path);
        if (c.Kind == Folder) fs::create_directory(path);
        // Only the modification time is set back, 60 minutes being 3600 seconds; UTIME_OMIT leaves
        // the access time alone. AT_SYMLINK_NOFOLLOW ages the link itself, not the timetable it
        // names.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - c.AgeMinutes * 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // Both files are saved so that the leftovers of each can be cleared. No save here writes
    // other.dat, so its leftover stays.
    WriteTimetable(Path("timetable.dat").string(), TTimetable{});
    SaveParity(false);
    // symlink_status looks at the link, not at its target, so a removed link would not pass for a
    // present one. Existing must be the opposite of Removed.
    for (const TCase& c : cases) EXPECT_NE(fs::exists(fs::symlink_status(Path(c.Name))), c.Removed) << c.Name;
    EXPECT_EQ(ReadBytes(Path("timetable.dat")), std::string(1680, '\0'));
}

// A link stays a link: a save writes the file it names, also one yet to be made.
TEST_F(ProgramDirTest, ASaveWritesThroughALinkToItsFile) {
    struct TCase {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Links; // name, what it names
        std::string File;                                       // where the save lands
        // The system's reason at the end of the message; empty where the save must succeed.
        std::string Error;
    };
    const std::string store = Path("store").string();
    const TCase cases[] = {
        {"to a file", {{"timetable.dat", "store/kept.dat"}}, "store/kept.dat", ""},
        {"to no file yet", {{"timetable.dat", "store/new.dat"}}, "store/new.dat", ""},
        {"absolute, to no file yet", {{"timetable.dat", store + "/new.dat"}}, "store/new.dat", ""},
        {"through a chain", {{"timetable.dat", "hop"}, {"hop", "store/new.dat"}}, "store/new.dat", ""},
        {"into a missing folder", {{"timetable.dat", "missing/new.dat"}}, "", "No such file or directory"},
        {"in a loop", {{"timetable.dat", "hop"}, {"hop", "timetable.dat"}}, "", "Too many levels of symbolic links"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from an empty folder. Otherwise the new.dat of one case would still be
        // there for the next, which needs a link to no file yet.
        fs::remove_all(Dir);
        fs::create_directories(Path("store"));
        WriteBytes(Path("store/kept.dat"), Record);
        for (const auto& [name, to] : c.Links) fs::create_symlink(to, Path(name));

        TTimetable table{};
        // One lesson makes the table differ from both the old record and an empty table, so the
        // bytes show that this save landed.
        SetLesson(table, 'B', 4, 6, "Kemia");
        const std::string error = ErrorOf([&] { WriteTimetable(Path("timetable.dat").string(), table); });
        for (const auto& [name, to] : c.Links) {
            // Checked for failed saves as well. Renaming a new file onto the link's own name would
            // turn the link into a plain file.
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(Path(name)))) << name;
            EXPECT_EQ(fs::read_symlink(Path(name)), to);
        }
        if (!c.Error.empty()) {
            // The message names the path the caller gave, not the place the link leads to, and the
            // failed save leaves no temporary file in the store.
            EXPECT_EQ(error, "Cannot save " + Path("timetable.dat").string() + ": " + c.Error);
            EXPECT_EQ(Listing(Path("store")), std::set<std::string>{"kept.dat"});
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(ReadBytes(Path(c.File)), std::string(reinterpret_cast<const char*>(&table), sizeof table));
    }

    // The settings file too: the first write makes the file its link names.
    fs::create_symlink("store/pelvanto.ini", SettingsFileName());
    // The last case left the store folder with kept.dat alone, so the link names a settings file
    // that does not exist yet.
    SaveParity(false);
    EXPECT_TRUE(fs::is_symlink(SettingsFileName()));
    EXPECT_EQ(ReadBytes(Path("store/pelvanto.ini")), "[Default]\r\nP\xE1ros h\xE9t:B h\xE9t=0\r\n");
}

// Paths that are not regular files are never read from nor waited on.
TEST_F(ProgramDirTest, NonRegularFilesAreNeitherReadNorWaitedOn) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here: code
    // that waited would hang this test.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("dir"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("sock").string();
    // Strictly less leaves room for the closing zero, which the zeroed address already holds after
    // the copied path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TTimetable stored{};
    SetLesson(stored, 'A', 0, 0, "kept");
    const std::set<std::string> before = Listing(Dir);
    struct TCase {
        // SaveError serves reads too: ReadWholeFile puts it before the path, WriteTimetable after
        // it.
        std::string Path, SaveError;
    };
    const TCase cases[] = {
        {Path("fifo").string(), "Not a regular file"}, {Path("sock").string(), "Not a regular file"},
        {Path("dir").string(), "Is a directory"},      {"/dev/zero", "Not a regular file"},
        {"/dev/urandom", "Not a regular file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(ReadTimetable(c.Path, stored), TReadResult::OpenFailed);
        // A failed open must leave the table in memory untouched, so the lesson set above is still
        // there.
        EXPECT_EQ(GetLesson(stored, 'A', 0, 0), "kept");
        std::string bytes;
        EXPECT_EQ(ErrorOf([&] { ReadWholeFile(c.Path, bytes, MaxTextFileSize); }), c.SaveError + ": " + c.Path);
        EXPECT_THROW(TIniFile(c.Path).SectionExists("Languages"), EIniReadError);
        if (c.Path.starts_with("/dev")) continue; // never written to, even as root
        EXPECT_EQ(ErrorOf([&] { WriteTimetable(c.Path, TTimetable{}); }), "Cannot save " + c.Path + ": " + c.SaveError);
        EXPECT_THROW(TIniFile(c.Path).WriteString("Default", "Nyelv", "x"), EIniFileException);
    }
    EXPECT_EQ(Listing(Dir), before);
    // The listing compares names only. A save that renamed a regular file over the FIFO would pass
    // it, so the type is checked separately.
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
        // The same text is now the key. A break there would split the line just as in a value:
        // "a\nb" would leave "b" on a line of its own.
        EXPECT_THROW(TIniFile(SettingsFileName()).WriteString("Default", value, "x"), EIniFileException);
    }
    EXPECT_EQ(ReadBytes(SettingsFileName()), file);

    // A program folder whose name holds a line break cannot have its path written.
    fs::create_directory(Path("line\nbreak"));
    SetProgramPaths(PathsBeside(Path("line\nbreak").string()));
    // With no settings file yet, loading writes a first one holding the data file's path. The
    // break in that path makes the write fail, and the folder stays empty.
    EXPECT_EQ(ErrorOf([] { LoadSettings(); }), "Cannot save " + SettingsFileName() + ": Invalid argument");
    EXPECT_TRUE(fs::is_empty(Path("line\nbreak")));
}

TEST(DataFilePath, IsReadAgainstTheSettingsFolder) {
    // An absolute Windows path keeps only its last name, as its folders mean nothing here. A
    // relative one keeps its folders with backslashes turned into slashes, and an absolute path of
    // this system is taken unchanged.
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
    {
        // The working folder is not the settings folder, so a path wrongly read against it would
        // miss the timetable or leave a file in cwd.
        const TWorkingFolder cwd(Path("cwd"));
        const TSettings s = LoadSettings();
        EXPECT_EQ(s.DataFileName, Path("timetable.dat").string());
        TTimetable table{};
        EXPECT_EQ(ReadTimetable(s.DataFileName, table), TReadResult::Ok);
        WriteTimetable(s.DataFileName, TTimetable{});
    }

    EXPECT_EQ(ReadBytes(Path("timetable.dat")), std::string(1680, '\0'));
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings); // still right when copied back
    EXPECT_TRUE(fs::is_empty(Path("cwd")));
    // A backslash is an ordinary character in a Linux file name, so using the DBFN text
    // unconverted could create a file with the whole Windows path as its name.
    for (const std::string& name : Listing(Dir)) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
}

// ResolveDataFile gives an empty path when the setting names no file, as for "C:\\Pelvanto\\".
// With no path to show, the error names the setting instead.
TEST_F(ProgramDirTest, SavingWithAnEmptyDataFilePathNamesTheSetting) {
    EXPECT_EQ(ErrorOf([] { WriteTimetable("", TTimetable{}); }),
              "No timetable file to save to: the setting DBFN is empty");
}

} // namespace
