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
        EXPECT_EQ(e.Text, TText::CannotSave);
        EXPECT_EQ(e.Args, (std::vector<std::string>{badPath, "Not a directory"}));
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

timespec ModifiedAt(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

void SetModified(const std::string& path, timespec modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Everything a kept object tells of section S, each through its own call.
std::string Seen(const TIniFile& ini) {
    std::string seen = ini.SectionExists("S") ? "S:" : "no S:";
    for (const std::string& key : ini.ReadSection("S")) seen += " " + key;
    return seen + " k=" + ini.ReadString("S", "k", "none") + (ini.ReadBool("S", "b", false) ? " b" : " !b");
}

// One object kept across changes made by another program sees each at its next call.
// Each change leaves all but one of device, inode, size and modification time as they were.
TEST_F(IniTest, AKeptObjectSeesEveryOutsideChange) {
    const std::string path = Path("t.ini").string();
    const TIniFile ini = IniWith("[S]\r\nk=one\r\nb=0\r\n");
    EXPECT_EQ(Seen(ini), "S: k b k=one !b");

    const timespec first = ModifiedAt(path);
    WriteBytes(path, "[S]\r\nk=three\r\nb=1\r\nx=1\r\n"); // another size, in place, the same time
    SetModified(path, first);
    EXPECT_EQ(Seen(ini), "S: k b x k=three b");

    const auto size = std::filesystem::file_size(path);
    WriteBytes(path, "[S]\r\nk=seven\r\nb=0\r\ny=1\r\n"); // the same size, in place, a later time
    SetModified(path, {first.tv_sec + 1, first.tv_nsec});
    ASSERT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(Seen(ini), "S: k b y k=seven !b");

    // Another file renamed into its place, of the same size and time.
    WriteBytes(Path("new.ini"), "[S]\r\nk=eight\r\nb=1\r\nz=1\r\n");
    SetModified(Path("new.ini"), ModifiedAt(path));
    ASSERT_EQ(std::filesystem::file_size(Path("new.ini")), size);
    std::filesystem::rename(Path("new.ini"), path);
    EXPECT_EQ(Seen(ini), "S: k b z k=eight b");

    std::filesystem::remove(path);
    EXPECT_EQ(Seen(ini), "no S: k=none !b");
}

// A write edits the file as it stands, not as the object last read it.
TEST_F(IniTest, AWriteKeepsWhatAnotherProgramWroteMeanwhile) {
    const std::string path = Path("t.ini").string();
    TIniFile ini = IniWith("[S]\r\nk=one\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "one");
    WriteBytes(path, "[S]\r\nk=one\r\nadded=1\r\n");
    ini.WriteString("S", "k", "two");
    EXPECT_EQ(Bytes(), "[S]\r\nk=two\r\nadded=1\r\n");

    // Changed in place to the same size at a later time, after the object read it.
    EXPECT_EQ(ini.ReadString("S", "added", ""), "1");
    const timespec before = ModifiedAt(path);
    WriteBytes(path, "[S]\r\nk=two\r\nadded=2\r\n");
    SetModified(path, {before.tv_sec + 1, before.tv_nsec});
    ini.WriteString("T", "m", "3");
    EXPECT_EQ(Bytes(), "[S]\r\nk=two\r\nadded=2\r\n[T]\r\nm=3\r\n");
}

// A write made through another object is seen by a kept one at its next call.
TEST_F(IniTest, AKeptObjectSeesAnotherObjectsWrite) {
    const TIniFile reader = IniWith("[S]\r\nb=1\r\n");
    EXPECT_TRUE(reader.ReadBool("S", "b", false));
    TIniFile(Path("t.ini").string()).WriteBool("S", "b", false);
    EXPECT_FALSE(reader.ReadBool("S", "b", true));
}

} // namespace
