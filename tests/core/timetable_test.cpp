#include "recovery.hpp"
#include "safe_file.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class TimetableTest : public ProgramDirTest {
protected:
    TTimetable Stored{}; // as read from the data file
    TTimetable Work{};   // an edit's working copy
};

// A record as a file that the older program could have left: every byte set, slot 8 of
// each day filled, and bytes past each length that mean nothing but must be kept.
std::string NoisyRecord() {
    std::string bytes(sizeof(TTimetable), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    for (std::size_t slot = 0; slot < 80; ++slot) bytes[slot * 21] = static_cast<char>(slot % 21);
    return bytes;
}

TEST_F(TimetableTest, LessonSitsAtItsOffset) {
    TTimetable t{};
    SetLesson(t, 'B', 2, 3, "Matek");
    const auto* raw = reinterpret_cast<const unsigned char*>(&t);
    const auto at = static_cast<std::size_t>(SlotOffset('B', 2, 3));
    EXPECT_EQ(raw[at], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw) + at + 1, 5), "Matek");
    EXPECT_EQ(GetLesson(t, 'B', 2, 3), "Matek");
    EXPECT_EQ(GetLesson(t, 'A', 2, 3), "");
}

TEST_F(TimetableTest, SetLessonCutsAndKeepsTheRestOfTheSlot) {
    TTimetable t{};
    SetLesson(t, 'A', 0, 0, "1234567890123456789012345");
    EXPECT_EQ(t.Weeks[0].Days[0].Lessons[0].Length, 20);
    EXPECT_EQ(GetLesson(t, 'A', 0, 0), "12345678901234567890");

    SetLesson(t, 'A', 0, 0, "");
    EXPECT_EQ(t.Weeks[0].Days[0].Lessons[0].Length, 0);
    EXPECT_EQ(std::string(t.Weeks[0].Days[0].Lessons[0].Chars, 20), "12345678901234567890");
    SetLesson(t, 'A', 0, 0, "ab");
    EXPECT_EQ(std::string(t.Weeks[0].Days[0].Lessons[0].Chars, 20), "ab345678901234567890");
}

TEST_F(TimetableTest, LengthAboveTwentyReadsAsTwenty) {
    TTimetable t{};
    t.Weeks[1].Days[4].Lessons[6].Length = 255;
    std::memset(t.Weeks[1].Days[4].Lessons[6].Chars, 'x', 20);
    EXPECT_EQ(GetLesson(t, 'B', 4, 6), std::string(20, 'x'));
}

TEST_F(TimetableTest, OpenFailuresAreReportedAndKeepTheTable) {
    SetLesson(Stored, 'A', 0, 0, "kept");
    WriteBytes(Path("file"), "x");
    std::filesystem::create_directory(Path("dir"));
    for (const std::string& path :
         {Path("missing.dat").string(), Path("dir").string(), Path("file").string() + "/t.dat", std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReadTimetable(path, Stored), TReadResult::OpenFailed);
        EXPECT_EQ(GetLesson(Stored, 'A', 0, 0), "kept");
    }
}

TEST_F(TimetableTest, ShortFileRaisesAndChangesNothing) {
    SetLesson(Stored, 'A', 0, 0, "kept");
    for (std::size_t size : {0, 1, 1679}) {
        SCOPED_TRACE(size);
        WriteBytes(Path("t.dat"), std::string(size, '\x05'));
        try {
            ReadTimetable(Path("t.dat").string(), Stored);
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Text, TText::ShortDataFile);
            EXPECT_EQ(e.Args, std::vector<std::string>{Path("t.dat").string()});
            EXPECT_EQ(std::string(e.what()),
                      "Cannot read " + Path("t.dat").string() + ": it is shorter than a timetable (1680 bytes)");
        }
        EXPECT_EQ(GetLesson(Stored, 'A', 0, 0), "kept");
    }
}

// Every way a read ends, each leaving no descriptor open.
TEST_F(TimetableTest, EveryReadOutcomeClosesTheFile) {
    WriteBytes(Path("t.dat"), NoisyRecord());
    WriteBytes(Path("short.dat"), std::string(1679, 'x'));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const std::pair<std::string, std::string> cases[] = {
        {Path("t.dat").string(), "read"},
        {Path("missing.dat").string(), "open failed"},
        {Path("fifo").string(), "open failed"}, // opens, but is no regular file
        {Path("short.dat").string(),
         "Cannot read " + Path("short.dat").string() + ": it is shorter than a timetable (1680 bytes)"},
        // A regular file whose read fails: nothing is mapped at address 0.
        {"/proc/self/mem", "Cannot read /proc/self/mem: Input/output error"},
    };
    const auto openDescriptors = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        const auto before = openDescriptors();
        std::string outcome;
        try {
            outcome = ReadTimetable(path, Stored) == TReadResult::Ok ? "read" : "open failed";
        } catch (const EInOutError& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, expected);
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(TimetableTest, LongFileReadsItsFirstRecordAndSaveCutsIt) {
    const std::string record = NoisyRecord();
    WriteBytes(Path("t.dat"), record + "trailing bytes");
    ASSERT_EQ(ReadTimetable(Path("t.dat").string(), Stored), TReadResult::Ok);
    EXPECT_EQ(0, std::memcmp(&Stored, record.data(), record.size()));
    WriteTimetable(Path("t.dat").string(), Stored);
    EXPECT_EQ(ReadBytes(Path("t.dat")), record);
}

TEST_F(TimetableTest, UnseenBytesSurviveReadEditAndSave) {
    std::string record = NoisyRecord();
    WriteBytes(Path("t.dat"), record);
    ASSERT_EQ(ReadTimetable(Path("t.dat").string(), Stored), TReadResult::Ok);
    Work = Stored;
    SetLesson(Work, 'B', 1, 2, "Fizika");
    WriteTimetable(Path("t.dat").string(), Work);

    const auto at = static_cast<std::size_t>(SlotOffset('B', 1, 2));
    record[at] = 6;
    record.replace(at + 1, 6, "Fizika");
    EXPECT_EQ(ReadBytes(Path("t.dat")), record);
}

TEST_F(TimetableTest, WeekEmptinessIgnoresSlotEight) {
    EXPECT_TRUE(IsWeekEmpty(Work, 'A'));
    Work.Weeks[0].Days[3].Lessons[7].Length = 9;
    EXPECT_TRUE(IsWeekEmpty(Work, 'A'));
    SetLesson(Work, 'A', 4, 6, "x");
    EXPECT_FALSE(IsWeekEmpty(Work, 'A'));
    EXPECT_TRUE(IsWeekEmpty(Work, 'B'));
}

TEST_F(TimetableTest, CopyWeekCopiesAllOfIt) {
    const std::string record = NoisyRecord();
    std::memcpy(&Work, record.data(), record.size());
    CopyWeek(Work, 'B', 'A');
    EXPECT_EQ(0, std::memcmp(&Work.Weeks[0], record.data() + 840, 840));
    EXPECT_EQ(0, std::memcmp(&Work.Weeks[1], record.data() + 840, 840));
}

TEST_F(TimetableTest, FailedSaveKeepsTheOldFile) {
    WriteBytes(Path("file"), "x");
    std::filesystem::create_directory(Path("dir"));
    for (const std::string& path :
         {Path("file").string() + "/t.dat", Path("dir").string(), Path("missing").string() + "/t.dat"}) {
        SCOPED_TRACE(path);
        try {
            WriteTimetable(path, Work);
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir")));

    // A write that fails halfway through leaves the old file exactly as it was.
    const std::string old = NoisyRecord();
    WriteBytes(Path("t.dat"), old);
    SetLesson(Work, 'A', 0, 0, "new");
    {
        FileSizeLimit limit(1000);
        EXPECT_THROW(WriteTimetable(Path("t.dat").string(), Work), EInOutError);
    }
    EXPECT_EQ(ReadBytes(Path("t.dat")), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 3); // file, dir, t.dat
}

TEST_F(TimetableTest, SaveWritesExactlyOneRecord) {
    SetLesson(Work, 'A', 0, 0,
              "\xC1rp\xE1"
              "d"); // Windows-1250 bytes go out as they are
    WriteTimetable(Path("t.dat").string(), Work);
    const std::string bytes = ReadBytes(Path("t.dat"));
    ASSERT_EQ(bytes.size(), 1680u);
    EXPECT_EQ(bytes.substr(0, 6), "\x05\xC1rp\xE1"
                                  "d");
    ASSERT_EQ(ReadTimetable(Path("t.dat").string(), Stored), TReadResult::Ok);
    EXPECT_EQ(0, std::memcmp(&Stored, &Work, sizeof(TTimetable)));
}

// The typing kept beside the data file is offered only while it is newer than the data
// file: a save since then (by this or another window) has superseded it.
} // namespace
