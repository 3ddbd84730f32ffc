#include "ini.hpp"
#include "test_util.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class IniTest : public ProgramDirTest {
protected:
    TIniFile IniWith(const std::string& bytes) {
        WriteBytes(Path("t.ini"), bytes);
        return TIniFile(Path("t.ini").string());
    }
    std::string Bytes() { return ReadBytes(Path("t.ini")); }
};

struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected; // "<default>" when the key must not be found
};

TEST_F(IniTest, ReadsAsWindowsDoes) {
    const std::string longValue(3000, 'x');
    const ReadCase cases[] = {
        {"[S]\r\nk=v\r\n", "S", "k", "v"},
        {"[S]\nk=v", "S", "k", "v"},                        // LF, no final line end
        {"[S]\rk=v\r", "S", "k", "v"},                      // CR only
        {"  [ S ]  \n\t k \t=  v w \t\n", "S", "k", "v w"}, // blanks trimmed
        {"[S]\nk=\"quoted \"\n", "S", "k", "quoted "},
        {"[S]\nk='single'\n", "S", "k", "single"},
        {"[S]\nk=\"mismatched'\n", "S", "k", "\"mismatched'"},
        {"[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""}, // only one pair is removed
        {"[S]\nk=a=b\n", "S", "k", "a=b"},
        {"[S]\n;k=comment\n", "S", "k", "<default>"},
        {"[S]\n#k=hash\n", "S", "#k", "hash"}, // '#' is no comment
        {"[S]\nk\n", "S", "k", "<default>"},   // no '=' is no key
        {"[s]\nKEY=v\n", "S", "key", "v"},
        {"[\xC1rv\xCDZ]\n\xC9=v\n", "\xE1rv\xEDz", "\xE9", "v"}, // accented letters fold
        {"[S]\nk=first\nk=second\n[S]\nk=third\n", "S", "k", "first"},
        {"[S]\n[T]\nk=v\n", "S", "k", "<default>"},
        {"k=v\n[S]\n", "S", "k", "<default>"}, // keys before any section
        {"[S]x\nk=v\n", "S", "k", "v"},        // the name ends at the first ']'
        {"[S\nk=v\n", "S", "k", "<default>"},
        {"\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},                     // byte-order mark
        {"\x01\xFF\x7F\n[S]\n\x80\x9F\xFE\nk=v\x01\n", "S", "k", "v\x01"}, // binary garbage
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(IniWith(c.file).ReadString(c.section, c.key, "<default>"), c.expected);
    }
    using namespace std::string_literals;
    EXPECT_EQ(IniWith("\0\0\n[S]\n\0=\0\nk=a\0b\n"s).ReadString("S", "k", ""), "a\0b"s);
    EXPECT_EQ(IniWith("[S]\nk=" + longValue + "\n").ReadString("S", "k", ""), longValue.substr(0, 2047));
}

TEST_F(IniTest, SectionExistsOnlyWithAKeyLine) {
    TIniFile ini = IniWith("[Empty]\n; only a comment\n\n[Full]\na=1\n");
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.SectionExists("full"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_FALSE(TIniFile(Path("missing.ini").string()).SectionExists("Full"));
    EXPECT_EQ(TIniFile(Path("missing.ini").string()).ReadString("Full", "a", "d"), "d");
}

TEST_F(IniTest, ReadsBooleansAsIntegers) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true},    {"0", false}, {"0x10", true}, {"0X0", false}, {"-1", true},          {"  0 ", false},
        {"word", true}, {"", true},   {"1.5", true},  {"0x", true},   {"99999999999", true}, // not a 32-bit integer:
                                                                                             // the default
    };
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(IniWith(std::string("[S]\nb=") + value + "\n").ReadBool("S", "b", true), expected);
    }
    EXPECT_FALSE(IniWith("[S]\nb=word\n").ReadBool("S", "b", false));
}

TEST_F(IniTest, WritesKeepEveryOtherByte) {
    struct WriteCase {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    };
    const WriteCase cases[] = {
        // replaced in place, spelling of the key kept
        {"; c\r\n[S]\r\n  KEY = old \r\nz=1\r\n", "s", "key", "; c\r\n[S]\r\nKEY=new\r\nz=1\r\n"},
        // a new key goes after the section's last key, before the comments that end it
        {"[S]\na=1\n; tail\n\n[T]\nb=2\n", "S", "k", "[S]\na=1\nk=new\n; tail\n\n[T]\nb=2\n"},
        // a section without keys gets the key right under its header
        {"[S]\r\n[T]\r\n", "S", "k", "[S]\r\nk=new\r\n[T]\r\n"},
        // a new section is appended, no blank line added, in the file's own line ends
        {"[T]\nb=2\n", "S", "k", "[T]\nb=2\n[S]\nk=new\n"},
        {"[T]\rb=2", "S", "k", "[T]\rb=2\r[S]\rk=new\r"},
        {"[S]\r\na=1", "S", "k", "[S]\r\na=1\r\nk=new\r\n"},
        {"", "S", "k", "[S]\r\nk=new\r\n"},
        {"\xEF\xBB\xBF[S]\r\nk=old\r\n", "S", "k", "\xEF\xBB\xBF[S]\r\nk=new\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.before);
        TIniFile ini = IniWith(c.before);
        ini.WriteString(c.section, c.key, "new");
        EXPECT_EQ(Bytes(), c.after);
        EXPECT_EQ(ini.ReadString(c.section, c.key, ""), "new");
    }
}

TEST_F(IniTest, CreatesAMissingFileWithCrlf) {
    TIniFile ini(Path("new.ini").string());
    ini.WriteBool("S", "on", true);
    ini.WriteBool("S", "off", false);
    EXPECT_EQ(ReadBytes(Path("new.ini")), "[S]\r\non=1\r\noff=0\r\n");
}

TEST_F(IniTest, FailedWriteRaisesAndLeavesTheFileAlone) {
    WriteBytes(Path("file"), "not a directory");
    const std::string badPath = Path("file").string() + "/t.ini";
    try {
        TIniFile(badPath).WriteString("S", "k", "v");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + badPath);
    }

    // A write that fails halfway (the file size limit is hit) keeps the old file whole.
    const std::string before = "[S]\r\nk=" + std::string(200, 'o') + "\r\n";
    TIniFile ini = IniWith(before);
    {
        FileSizeLimit limit(64);
        EXPECT_THROW(ini.WriteString("S", "k", std::string(300, 'n')), EIniFileException);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 2); // file + t.ini
}

// Writing what the file already holds touches nothing, so it works even on a full disk.
TEST_F(IniTest, WriteThatChangesNothingWritesNothing) {
    const std::string before = "[Default]\r\nNyelv=English\r\nP=1\r\n";
    TIniFile ini = IniWith(before);
    const TFileStamp stamp(Path("t.ini"));
    {
        FileSizeLimit limit(0);
        ini.WriteString("default", "NYELV", "English");
        ini.WriteBool("Default", "P", true);
        EXPECT_THROW(ini.WriteString("Default", "Nyelv", "Magyar"), EIniFileException);
    }
    EXPECT_EQ(TFileStamp(Path("t.ini")), stamp);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
}

// Files are parsed once while unchanged, yet every access (a TIniFile made for it, as
// the program makes one) sees the file as it is now: a change of size, of modification
// time or of the file itself is noticed.
TEST_F(IniTest, AnEditBetweenTwoAccessesIsSeen) {
    const std::string path = Path("t.ini").string();
    const auto read = [&] { return TIniFile(path).ReadString("S", "k", "gone"); };
    WriteBytes(path, "[S]\r\nk=one\r\n");
    EXPECT_EQ(read(), "one");

    WriteBytes(path, "[S]\r\nk=three\r\n"); // another size
    EXPECT_EQ(read(), "three");

    struct stat st {};
    ::stat(path.c_str(), &st);
    WriteBytes(path, "[S]\r\nk=seven\r\n"); // the same size, in place
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ::utimensat(AT_FDCWD, path.c_str(), later, 0);
    EXPECT_EQ(read(), "seven");

    // The same size and time, but another file put in its place.
    ::stat(path.c_str(), &st);
    WriteBytes(Path("t2.ini"), "[S]\r\nk=eight\r\n");
    const timespec same[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, Path("t2.ini").c_str(), same, 0);
    std::filesystem::rename(Path("t2.ini"), path);
    EXPECT_EQ(read(), "eight");

    // The program's own writes are seen at once, and so is the file's removal.
    TIniFile(path).WriteString("S", "k", "nine");
    EXPECT_EQ(read(), "nine");
    std::filesystem::remove(path);
    EXPECT_EQ(read(), "gone");
}

} // namespace
