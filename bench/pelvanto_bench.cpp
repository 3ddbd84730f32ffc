// Refresh and save figures of pelvanto, each beside the floor it is judged against.
//   pelvanto_bench [benchmark flags]   measures in a program directory of its own
//   pelvanto_bench --prepare DIR       only fills DIR with a program's files
//   pelvanto_bench --page FILE         only writes a school year's published page
#include "calendar.hpp"
#include "calendar_export.hpp"
#include "language.hpp"
#include "cp1250.hpp"
#include "ini.hpp"
#include "main_form.hpp"
#include "message_boxes.hpp"
#include "program_paths.hpp"
#include "refresh.hpp"
#include "day_changes.hpp"
#include "school_year.hpp"
#include "settings.hpp"
#include "grid/string_grid.hpp"
#include "timetable.hpp"
#include "web_page.hpp"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Windows-1250 lesson names; the last one fills all 20 bytes of its slot.
const char* const Subjects[] = {"Matematika",
                                "Magyar nyelv",
                                "T\xF6rt\xE9nelem",
                                "Fizika",
                                "K\xE9mia",
                                "Biol\xF3gia",
                                "Angol nyelv",
                                "Testnevel\xE9s",
                                "F\xF6ldrajz",
                                "Informatika",
                                "\xC9nek-zene",
                                "Rajz",
                                "Irodalom",
                                "Oszt\xE1lyf\xF5n\xF6ki",
                                "T\xE1rsadalomismeret 11"};

// Both weeks with all seven lessons of every day filled.
TTimetable FullTable() {
    TTimetable table{};
    int n = 0;
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                SetLesson(table, week, day, lesson, Subjects[n++ % std::size(Subjects)]);
    return table;
}

// What a user's program directory holds after some use: the shipped language file,
// settings naming the data file, and a full timetable.
void PrepareProgramDir(const std::string& dir) {
    fs::create_directories(dir);
    fs::copy_file(PELVANTO_LANG_FILE, dir + "/nyelv.ini", fs::copy_options::overwrite_existing);
    TIniFile settings(dir + "/pelvanto.ini");
    settings.WriteString(SettingsSection, KeyDataFile, dir + "/timetable.dat");
    settings.WriteBool(SettingsSection, KeyEvenWeekIsB, true);
    settings.WriteString(SettingsSection, KeyLanguage, "Magyar");
    WriteTimetable(dir + "/timetable.dat", FullTable());
}

class TRecordedMessages : public TMessageBoxes {
public:
    void Information(const QString& text) override { Shown << text; }
    bool Confirm(const QString& text, TAnswer) override {
        Shown << text;
        return false;
    }
    void Error(const QString& text) override { Shown << text; }
    void Plain(const QString& text) override { Shown << text; }
    QStringList Shown;
};

std::string Dir;
TRecordedMessages Messages;
std::unique_ptr<TForm1> Form;

std::string Path(const char* name) { return Dir + "/" + name; }

bool NoMessages(benchmark::State& state) {
    if (Messages.Shown.isEmpty()) return true;
    state.SkipWithError(("a message box came up: " + Messages.Shown.first().toStdString()).c_str());
    return false;
}

// The whole refresh of the real window (settings, language texts, data file, every
// control) as the user brings it about: "Magyar" chosen from the language menu while it
// is the language in use, so the write of the setting changes nothing and writes nothing.
void BM_FullRefresh(benchmark::State& state) {
    QAction* magyar = Form->findChild<QAction*>(QStringLiteral("Magyar1"));
    for (auto _ : state) {
        magyar->trigger();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the repaint a user would see before the next click
        state.ResumeTiming();
    }
    if (!NoMessages(state)) return;
    const TTimetable expected = FullTable();
    const char week = Form->Document().Day(SystemNow().Date).Letter;
    for (int day = 0; day < DaysPerWeek; ++day)
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            if (Form->findChild<TStringGrid*>(QStringLiteral("dsiplord"))->Cell(day, lesson) !=
                FromAnsi(GetLesson(expected, week, day, lesson)))
                return state.SkipWithError("the grid does not show the data file's week");
}

// The core of the window's refresh: what FormCreate reads and works out before it
// puts anything on screen.
void CoreRefresh(TDocument& document) {
    const TRefresh refresh = PrepareRefresh(document, SystemNow().Date);
    if (refresh.Language != TLanguageResult::Resolved) throw std::runtime_error("bad language file");
    if (refresh.Timetable != TTimetableOutcome::Read) throw std::runtime_error("the data file was not read");
    benchmark::DoNotOptimize(refresh);
}

void BM_RefreshCore(benchmark::State& state) {
    TDocument document;
    try {
        for (auto _ : state) CoreRefresh(document);
    } catch (const std::exception& e) {
        return state.SkipWithError(e.what());
    }
    const TTimetable expected = FullTable();
    if (CurrentLanguage != "Magyar" || std::memcmp(&document.Stored, &expected, sizeof expected) != 0)
        state.SkipWithError("the refresh did not read the prepared files");
}

// The floor of a refresh: the bytes of the three files it reads, each read once.
void BM_ReadThreeFiles(benchmark::State& state) {
    const std::string files[] = {Path("pelvanto.ini"), Path("nyelv.ini"), Path("timetable.dat")};
    std::uintmax_t expected = 0;
    for (const std::string& f : files) expected += fs::file_size(f);
    char buffer[8192];
    for (auto _ : state) {
        std::uintmax_t total = 0;
        for (const std::string& f : files) {
            const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return state.SkipWithError(("cannot open " + f).c_str());
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::uintmax_t>(n);
            ::close(fd);
        }
        if (total != expected) return state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer);
    }
}

// Saving the timetable: temporary file, sync, rename, sync of the directory.
void BM_SafeSave(benchmark::State& state) {
    const TTimetable table = FullTable();
    const std::string file = Path("save.dat");
    for (auto _ : state) WriteTimetable(file, table);
    if (fs::file_size(file) != sizeof table) state.SkipWithError("the saved file has the wrong size");
}

// Its floor: the same 1680 bytes written over an existing file, with one sync.
void BM_PlainWriteSync(benchmark::State& state) {
    const TTimetable table = FullTable();
    const std::string file = Path("plain.dat");
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return state.SkipWithError("cannot open the file");
        const bool ok = ::write(fd, &table, sizeof table) == static_cast<ssize_t>(sizeof table) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) return state.SkipWithError("write or sync failed");
    }
}

// Files of nearly 1 MiB as a careless or hostile publisher may send them: each is read
// and checked, against the floor of parsing the same bytes as an INI file.
std::string Repeated(const std::string& head, const std::function<std::string(int)>& line) {
    std::string text = head;
    for (int i = 0; text.size() < 1000000; ++i) text += line(i);
    return text;
}

std::string HostileFile(int kind) {
    const std::string year = "[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=2027-06-18\r\n";
    switch (kind) {
    case 0: // one make-up day after another, most of them given twice
        return Repeated(year + "[Munkanapok]\r\n", [](int i) {
            return FormatIsoDate(AddDays({2026, 9, 5}, i % 280)) + "=" + std::to_string(1 + i % 5) + "\r\n";
        });
    case 1: // breaks that overlap each other
        return Repeated(year + "[Sz\xFCnetek]\r\n", [](int i) {
            return "Sz\xFCnet " + std::to_string(i) + "=2026-10-01..2027-05-" + std::to_string(10 + i % 18) + "\r\n";
        });
    case 2: // lines that are no dates
        return Repeated(year + "[Hetek]\r\n", [](int i) { return "h\xE9t " + std::to_string(i) + "=A\r\n"; });
    default: // one changed lesson after another, on the same few days, again and again
        return Repeated("", [](int i) {
            return "[2027-01-" + std::to_string(10 + i % 9) + "]\r\n1=Fizika\r\n1=K\xE9mia\r\n9=Rajz\r\n";
        });
    }
}

void BM_ReadHostileFile(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string file = Path(kind == 3 ? "hostile-changes.ini" : "hostile-tanev.ini");
    { std::FILE* f = std::fopen(file.c_str(), "wb"); const std::string text = HostileFile(kind);
      std::fwrite(text.data(), 1, text.size(), f); std::fclose(f); }
    std::size_t problems = 0;
    for (auto _ : state) {
        // A new stamp for each round: the parse is never the cached one.
        ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
        problems = kind == 3 ? ReadDayChanges(file).Problems.size() : ReadSchoolYear(file).Problems.size();
        benchmark::DoNotOptimize(problems);
    }
    if (problems == 0) state.SkipWithError("the file gave no problems");
}

// The floor: the same bytes parsed once and every key of its sections read.
void BM_ParseHostileFile(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string text = HostileFile(kind);
    for (auto _ : state) {
        const TIniBytes ini(text);
        std::size_t keys = 0;
        for (const char* section : {"Munkanapok", "Sz\xFCnetek", "Hetek", "2027-01-10"})
            for (const std::string& key : ini.ReadSection(section)) keys += ini.ReadString(section, key, "").size();
        benchmark::DoNotOptimize(keys);
    }
}

BENCHMARK(BM_ReadHostileFile)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseHostileFile)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRefresh)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshCore)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadThreeFiles)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SafeSave)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWriteSync)->UseRealTime()->Unit(benchmark::kMicrosecond);

int Fail(const std::string& text) {
    std::fprintf(stderr, "pelvanto_bench: %s\n", text.c_str());
    return 1;
}

// The page a publication writes on the first day of a school year: every slot full, a
// change on every school day, three breaks.
void WriteYearPage(const std::string& file) {
    LangFileName = PELVANTO_LANG_FILE;
    TSchoolYear year;
    year.FirstDay = {2026, 9, 1};
    year.LastDay = {2027, 6, 15};
    year.BreakDays = {{"\xD5szi sz\xFCnet", {{2026, 10, 26}, {2026, 10, 30}}},
                      {"T\xE9li sz\xFCnet", {{2026, 12, 21}, {2027, 1, 1}}},
                      {"Tavaszi sz\xFCnet", {{2027, 4, 1}, {2027, 4, 9}}}};
    TWebPage page;
    page.Calendar = TSchoolCalendar({}, year);
    std::tie(page.From, page.To) = KeptCalendarRange(year.FirstDay, page.Calendar);
    for (int l = 0; l < LessonsPerDay; ++l) page.Times[std::size_t(l)] = TLessonSpan{475 + 55 * l, 520 + 55 * l};
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int l = 0; l < LessonsPerDay; ++l)
                SetLesson(page.Table, week, day, l, Subjects[std::size_t(day * 7 + l + week) % std::size(Subjects)]);
    for (const TTeachingDate& d : page.Calendar.TeachingDays(page.From, page.To))
        page.Changes[d.Date][std::size_t(DayNumber(d.Date) % LessonsPerDay)] = Subjects[std::size_t(DayNumber(d.Date)) % std::size(Subjects)];
    page.Stamp = std::time(nullptr);
    page.Hungarian = WebPageWordings("Magyar");
    page.English = WebPageWordings("English");
    page.Utf8 = [](const std::string& ansi) { return FromAnsi(ansi).toStdString(); };
    const std::string html = WebPage(page);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(html.data(), 1, html.size(), out) != html.size() || std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + file);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--prepare") == 0) {
        PrepareProgramDir(fs::absolute(argv[2]).string());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--page") == 0) {
        WriteYearPage(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::string pattern = (fs::temp_directory_path() / "pelvanto-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Fail("cannot make a temporary directory");
    Dir = pattern;
    int status = 0;
    try {
        PrepareProgramDir(Dir);
        SetProgramPaths(PathsBeside(Dir));
        int ended = -1;
        Form = std::make_unique<TForm1>(Messages, [&ended](int exitStatus) { ended = exitStatus; }, SystemNow);
        if (ended >= 0) throw std::runtime_error("the window ended the program with status " + std::to_string(ended));
        Form->show();
        QCoreApplication::processEvents();
        if (!Messages.Shown.isEmpty())
            throw std::runtime_error("the first refresh showed a message box: " + Messages.Shown.first().toStdString());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        status = Fail(e.what());
    }
    Form.reset();
    fs::remove_all(Dir);
    return status;
}
