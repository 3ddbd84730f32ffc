// The printed page and the two print items of the pop-up menu. The page goes through
// Qt's PDF output and is read back with poppler's pdftotext, as a reader would see it.
#include "window_test_support.hpp"

#include "print/print_page.hpp"
#include "settings.hpp"
#include "timetable.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// 20 characters each, the most a lesson holds: accented, and the widest capitals.
const QStringList LongLessons{"Szőnyegszövő műhelye", "WWWWWWWWWWWWWWWWWWWW", "ŐŰŐŰŐŰŐŰŐŰŐŰŐŰŐŰŐŰŐŰ",
                              "MMMMMMMMMMMMMMMMMMMM", "Fűrészművészkedések!"};
constexpr int LongRow = 3; // the lesson that holds them in week B, Monday .. Friday

// While one lives, the chosen calls on files in the folder fail with the error: "write"
// (write, pwrite) or "sync" (fsync, fdatasync). The calls are caught by defining them
// here, ahead of the C library's.
struct TDiskFault {
    QByteArray Call;
    int Error;
    QByteArray Folder;
    TDiskFault(QByteArray call, int error, const QString& folder)
        : Call(std::move(call)), Error(error), Folder(QFile::encodeName(QDir(folder).canonicalPath())) {
        Active = this;
    }
    ~TDiskFault() { Active = nullptr; }
    TDiskFault(const TDiskFault&) = delete;
    TDiskFault& operator=(const TDiskFault&) = delete;

    static inline TDiskFault* Active = nullptr;
    // True, with errno set, when this call on this descriptor is to fail.
    static bool Strikes(const char* call, int fd) {
        if (!Active || Active->Call != call) return false;
        char path[PATH_MAX];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        if (n <= 0 || !QByteArray(path, n).startsWith(Active->Folder + '/')) return false;
        errno = Active->Error;
        return true;
    }
};

template <class F> F* Real(const char* name) { return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" {
ssize_t write(int fd, const void* buffer, size_t size) {
    static auto* const real = Real<decltype(::write)>("write");
    return TDiskFault::Strikes("write", fd) ? -1 : real(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) {
    static auto* const real = Real<decltype(::pwrite)>("pwrite");
    return TDiskFault::Strikes("write", fd) ? -1 : real(fd, buffer, size, at);
}
int fsync(int fd) {
    static auto* const real = Real<decltype(::fsync)>("fsync");
    return TDiskFault::Strikes("sync", fd) ? -1 : real(fd);
}
int fdatasync(int fd) {
    static auto* const real = Real<decltype(::fdatasync)>("fdatasync");
    return TDiskFault::Strikes("sync", fd) ? -1 : real(fd);
}
}

namespace {

// Runs a poppler tool and gives its standard output; the test fails when it cannot run.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 did not run (poppler-utils installed?): %2")
                                    .arg(tool, QString::fromLocal8Bit(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page's text laid out as on paper, one line of text per printed line.
QStringList PdfLines(const QString& pdf) {
    return Poppler(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"}).split(QLatin1Char('\n'));
}

int LineWith(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    return -1;
}

TPrintedPage SamplePage() {
    TPrintedPage page = PageOfDate(TestToday, TSchoolCalendar(), LoadLessonTimes());
    page.CurrentWeek = 'B';
    page.ParityWord = Lang(TText::OddWeek);
    page.Lessons[0] = WeekTexts('A');
    page.Lessons[1] = WeekTexts('B');
    for (int day = 0; day < 5; ++day) page.Lessons[1][day * 7 + LongRow] = LongLessons[day];
    return page;
}

// What a page with both weeks must show, in this order from the top: the title and
// the date on the first line; for each week its heading (with the parity word for
// the current week only), the day names, and seven rows of a lesson number, its times
// when it has any, and that lesson of each day, Monday to Friday. Rows are found by Monday's lesson, so none may be
// empty.
void CheckPage(const QStringList& lines, const TPrintedPage& page) {
    QVERIFY2(lines.value(0).contains(page.Title) && lines.value(0).contains(page.Date.toString(Qt::ISODate)),
             qPrintable(lines.value(0)));
    int after = 0;
    for (char week : {'A', 'B'}) {
        const QString heading = QLatin1Char(week) + QStringLiteral(" ") + page.WeekWord;
        const int headingLine = LineWith(lines, heading);
        QVERIFY2(headingLine > after, qPrintable(heading));
        QCOMPARE(lines[headingLine].contains(page.ParityWord), week == page.CurrentWeek);

        const QString dayLine = lines.value(headingLine + 1, QString()).simplified();
        QVERIFY2(dayLine == page.DayNames.join(QLatin1Char(' ')), qPrintable(dayLine));
        const QStringList& lessons = page.Lessons[week == 'A' ? 0 : 1];
        int previous = headingLine + 1;
        for (int lesson = 0; lesson < 7; ++lesson) {
            QStringList row{QString::number(lesson + 1)};
            if (!page.Times.value(lesson).isEmpty()) row << QRegularExpression::escape(page.Times[lesson]);
            for (int day = 0; day < 5; ++day) row << QRegularExpression::escape(lessons[day * 7 + lesson]);
            const QRegularExpression pattern(QLatin1Char('^') + row.join(QStringLiteral("\\s+")) + QLatin1Char('$'));
            const int line = LineWith(lines, lessons[lesson]);
            QVERIFY2(line > previous && pattern.match(lines[line].trimmed()).hasMatch(),
                     qPrintable(
                         QStringLiteral("lesson %1 of week %2: %3").arg(lesson + 1).arg(week).arg(lines.value(line))));
            previous = line;
        }
        after = previous;
    }
}

// A language file from before the menu's newer items.
QByteArray WithoutMenuTexts(QByteArray languageFile) {
    for (const char* key : {"00024=", "00025=", "00040=", "00047=", "00080=", "00095=", "00096=", "00100=", "00113="}) {
        qsizetype at;
        while ((at = languageFile.indexOf(key)) >= 0)
            languageFile.remove(at, languageFile.indexOf("\r\n", at) + 2 - at);
    }
    return languageFile;
}

// The edit's working copy; an empty record in viewing mode.
TTimetable WorkingCopy(const TForm1& form) {
    const TEditSession* edit = form.EditSession();
    return edit ? edit->Work : TTimetable{};
}

} // namespace

class PrintPageTest : public TFormTest {
    Q_OBJECT

    // With its documents folder, where the PDF is first offered. Made by initTestCase:
    // a run that only lists the tests ends without destroying this object.
    std::optional<QTemporaryDir> Home;

private slots:
    void initTestCase() {
        Home.emplace();
        qputenv("HOME", QFile::encodeName(Home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(QDir(Home->path()).mkpath(QStringLiteral("Documents")));
    }

    // The current week on paper is the window's: on a Saturday with weeks that begin on
    // Monday, the coming one.
    void pageNamesTheWeekOfTheRule() {
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "English";
        const TDate saturday{2026, 12, 19};
        const TPrintedPage dayOfYear = PageOfDate(saturday, TSchoolCalendar({true, false}), {});
        QCOMPARE(dayOfYear.CurrentWeek, 'A');
        QCOMPARE(dayOfYear.ParityWord, Lang("English", TText::OddWeek));
        const TPrintedPage monday = PageOfDate(saturday, TSchoolCalendar({true, true}), {});
        QCOMPARE(monday.CurrentWeek, 'B');
        QCOMPARE(monday.ParityWord, Lang("English", TText::EvenWeek));
        QCOMPARE(monday.Date, QDate(2026, 12, 19));
    }

    void pdfHoldsBothWeeks_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("throughPrinter");
        for (const char* language : {"Magyar", "English"}) {
            QTest::addRow("%s, PDF writer", language) << language << false;
            QTest::addRow("%s, printer to PDF", language) << language << true;
        }
    }
    void pdfHoldsBothWeeks() {
        QFETCH(QString, language);
        QFETCH(bool, throughPrinter);
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = language.toStdString();
        const TPrintedPage page = SamplePage();
        QCOMPARE(page.Title, Lang(language.toLatin1(), TText::ProgramTitle));
        QCOMPARE(page.DayNames, (QStringList{Lang(DayName(1)), Lang(DayName(2)), Lang(DayName(3)), Lang(DayName(4)),
                                             Lang(DayName(5))}));
        QCOMPARE(page.Date, QDate(2025, 1, 15));
        const QString pdf = Dir->Path("page.pdf");
        if (throughPrinter) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageOrientation(QPageLayout::Landscape);
            PrintPage(printer, page);
        } else {
            SavePagePdf(pdf, page);
        }

        const QString info = Poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QRegularExpression a4Landscape("Page size:\\s+(841\\.\\d+|842) x (595\\.\\d+|595) pts");
        QVERIFY2(info.contains(a4Landscape), qPrintable(info));
        const QStringList lines = PdfLines(pdf);
        CheckPage(lines, page);
        for (const QString& lesson : LongLessons) QVERIFY2(LineWith(lines, lesson) >= 0, qPrintable(lesson));
    }

    // Lesson times stand beside the lesson numbers of both weeks; a lesson without a
    // time has its number alone.
    void timesBesideLessonNumbers() {
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        Dir->Write(SettingsFile, "[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=8:55-9:40\r\n4=10:50-11:35\r\n7=bad\r\n");
        const TPrintedPage page = SamplePage();
        QCOMPARE(page.Times, (QStringList{"08:00–08:45", "08:55–09:40", "", "10:50–11:35", "", "", ""}));
        const QString pdf = Dir->Path("page.pdf");
        SavePagePdf(pdf, page);
        CheckPage(PdfLines(pdf), page);
    }

    // The widest 20-character lessons side by side: each one shrinks into its own
    // column, so no two overlap and all stay on the page.
    void longLessonsFitTheirColumns() {
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        const QString pdf = Dir->Path("page.pdf");
        SavePagePdf(pdf, SamplePage());

        // Word boxes: <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>
        const QString boxes = Poppler(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", pdf, "-"});
        const QRegularExpression pageSize(QStringLiteral("<page width=\"([\\d.]+)\""));
        const double pageWidth = pageSize.match(boxes).captured(1).toDouble();
        QVERIFY(pageWidth > 800);
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
        double previousRight = 0;
        for (const QString& lesson : LongLessons) {
            double left = -1, right = -1;
            for (auto match = word.globalMatch(boxes); match.hasNext();) {
                const auto found = match.next();
                if (!lesson.split(QLatin1Char(' ')).contains(found.captured(3))) continue;
                left = left < 0 ? found.captured(1).toDouble() : std::min(left, found.captured(1).toDouble());
                right = std::max(right, found.captured(2).toDouble());
            }
            QVERIFY2(left >= 0, qPrintable(lesson));
            QVERIFY2(left > previousRight && right < pageWidth,
                     qPrintable(QStringLiteral("%1 at %2..%3, the one before ends at %4")
                                    .arg(lesson)
                                    .arg(left)
                                    .arg(right)
                                    .arg(previousRight)));
            QVERIFY2(right - left < pageWidth / 5, qPrintable(lesson));
            previousRight = right;
        }
    }

    // Any paint device takes the page: white paper, whatever was on it; a device
    // that cannot be painted on is refused.
    void paintsOnImages() {
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "English";
        for (const QSize size : {QSize(1123, 794), QSize(600, 900)}) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::black);
            QVERIFY(PaintTimetablePage(image, SamplePage()));
            int white = 0, dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(image.pixel(x, y));
                    white += grey == 255;
                    dark += grey < 64;
                }
            const int all = image.width() * image.height();
            QVERIFY2(white > all * 0.8 && dark > all / 500,
                     qPrintable(QStringLiteral("%1 white, %2 dark of %3").arg(white).arg(dark).arg(all)));
            QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
            QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
        }
        QImage none;
        QVERIFY(!PaintTimetablePage(none, SamplePage()));
    }

    void menuCaptions_data() {
        QTest::addColumn<bool>("withTexts");
        QTest::newRow("language file with the menu's texts") << true;
        QTest::newRow("older language file") << false;
    }
    void menuCaptions() {
        QFETCH(bool, withTexts);
        if (!withTexts) Dir->Write("nyelv.ini", WithoutMenuTexts(Dir->Read("nyelv.ini")));
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), form->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(form.get(), &click); // the menu is made when it first opens
        auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        menu->hide();
        QVERIFY(MenuItem(*form, "Nyomtatas1") && MenuItem(*form, "PdfMentes1"));

        const QStringList builtIn[] = {
            {"Csengetési rend...", "Nyomtatás...", "Mentés PDF-be...", "Exportálás naptárba...", "Tanév...",
             "A tanév nyomtatása...", "A tanév mentése PDF-be...", "Indítás bejelentkezéskor",
             "Változás erre a napra...", "Naptárfájl naprakészen tartása...", "Közzététel mappába...", "Feliratkozás...", "Frissítés most"},
            {"Lesson times...", "Print...", "Save as PDF...", "Export to calendar...", "School year...",
             "Print the school year...", "Save the school year as PDF...", "Start at login",
             "Change for this day...", "Keep a calendar file up to date...", "Publish to folder...", "Subscribe...", "Check now"}};
        for (const char* language : {"Magyar", "English", "Magyar"}) {
            const bool english = language == QLatin1String("English");
            form->findChild<QAction*>(QLatin1String(english ? "Angol1" : "Magyar1"))->trigger();
            QStringList texts = builtIn[english];
            if (withTexts)
                texts = QStringList{Lang(language, TText::TimesCaption),      Lang(language, TText::PrintCaption),
                                    Lang(language, TText::PdfCaption),        Lang(language, TText::CalendarCaption),
                                    Lang(language, TText::SchoolYearCaption), Lang(language, TText::PrintYearCaption),
                                    Lang(language, TText::PdfYearCaption),    Lang(language, TText::StartAtLogin),
                                    Lang(language, TText::DayChangeItem),     Lang(language, TText::KeepCalendarItem),
                                    Lang(language, TText::PublishCaption),    Lang(language, TText::SubscribeCaption),
                                    Lang(language, TText::CheckNowCaption)};
            const QStringList expected{"Magyar",  "English", Lang(language, TText::MondayWeeksItem),
                                       texts[0], texts[4],  QString(), texts[8], QString(),
                                       texts[1], texts[2],  texts[3], texts[9],
                                       texts[5], texts[6],  QString(),
                                       texts[10], texts[11], texts[12], QString(),
                                       texts[7]};
            QStringList items;
            for (QAction* action : menu->actions()) items << action->text();
            QCOMPARE(items, expected);
            QVERIFY(menu->actions()[5]->isSeparator());
            QCOMPARE(menu->actions()[6], MenuItem(*form, "DayChange1"));
            QCOMPARE(menu->actions()[10], MenuItem(*form, "Naptar1"));
            QCOMPARE(menu->actions()[11], MenuItem(*form, "KeptCalendar1"));
            QCOMPARE(menu->actions()[13], MenuItem(*form, "TanevPdf1"));
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // From the menu, through the save dialog. In edit mode the page shows the typing
    // of both weeks, and printing it saves nothing and leaves editing as it was.
    void saveAsPdfFromMenu_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void saveAsPdfFromMenu() {
        QFETCH(bool, editing);
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        QStringList weeks[] = {WeekTexts('A'), WeekTexts('B')};
        if (editing) {
            form->findChild<TFancyButton*>(QStringLiteral("szerkesztes"))->click();
            QVERIFY(TypeInCell(*form, 1, 2, LongLessons[0]));
            form->findChild<TFancyButton*>(QStringLiteral("hetselect"))->click(); // week A goes into the working copy
            QVERIFY(TypeInCell(*form, 4, 6, QStringLiteral("Kémia új"), false));  // its editor still open
            weeks[0][1 * 7 + 2] = LongLessons[0];
            weeks[1][4 * 7 + 6] = QStringLiteral("Kémia új");
        }
        const TTimetable stored = form->Document().Stored, work = WorkingCopy(*form);
        const QString mode = Mode(*form);
        const bool modified = form->IsModified();
        QCOMPARE(modified, editing);

        QString offered;
        const QString pdf = Dir->Path("out.pdf");
        AnswerFileDialog(pdf, &offered);
        MenuItem(*form, "PdfMentes1")->trigger();

        QCOMPARE(offered, QDir(Home->path()).filePath("Documents/" + Lang(TText::ProgramTitle) + ".pdf"));
        QCOMPARE(Boxes.Asked, QStringList());
        const QStringList lines = PdfLines(pdf);
        TPrintedPage expected = PageOfDate(TestToday, TSchoolCalendar(), LoadLessonTimes());
        expected.CurrentWeek = 'A'; // week 3, even weeks B
        expected.ParityWord = Lang(TText::OddWeek);
        expected.Lessons[0] = weeks[0];
        expected.Lessons[1] = weeks[1];
        CheckPage(lines, expected);
        QCOMPARE(Mode(*form), mode);
        QCOMPARE(form->IsModified(), modified);
        QVERIFY(memcmp(&form->Document().Stored, &stored, sizeof stored) == 0);
        const TTimetable workAfter = WorkingCopy(*form);
        QVERIFY(memcmp(&workAfter, &work, sizeof work) == 0);
        QCOMPARE(Dir->Read(DataFile), file);
    }

    // A file that cannot be written is one error box; the window and its files stay as they were.
    void failedPdfSave() {
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        form->findChild<TFancyButton*>(QStringLiteral("szerkesztes"))->click();
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Rajz")));
        const QStringList grid = GridTexts(*form);
        const TTimetable work = WorkingCopy(*form);

        QString offered;
        const QString pdf = Dir->Path("no-such-folder/out.pdf");
        AnswerFileDialog(pdf, &offered);
        MenuItem(*form, "PdfMentes1")->trigger();

        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY2(IsWorded(Boxes.Asked[0].mid(7), TText::CannotSave, pdf), qPrintable(Boxes.Asked[0]));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QVERIFY(form->IsModified());
        QCOMPARE(GridTexts(*form), grid);
        const TTimetable workAfter = WorkingCopy(*form);
        QVERIFY(memcmp(&workAfter, &work, sizeof work) == 0);
        QCOMPARE(Dir->Read(DataFile), file);
        QCOMPARE(QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"nyelv.ini", "pelvanto.ini", "timetable.dat"}));
    }

    // Files that cannot be written: the routines say which and why, and leave no file.
    void unwritableTargets_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("throughPrinter");
        QTest::addColumn<TText>("error");
        QTest::newRow("PDF in a missing folder") << "no-such-folder/page.pdf" << false << TText::CannotSave;
        QTest::newRow("PDF named as a folder") << "folder" << false << TText::CannotSave;
        QTest::newRow("printer to a file in a missing folder")
            << "no-such-folder/page.pdf" << true << TText::CannotPrint;
    }
    void unwritableTargets() {
        QFETCH(QString, name);
        QFETCH(bool, throughPrinter);
        QFETCH(TText, error);
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        QVERIFY(QDir(Dir->Path(".")).mkdir("folder"));
        const QString path = Dir->Path(name);
        const QStringList before = QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QString message = QString::fromLocal8Bit(ErrorOf([&] {
            if (!throughPrinter) return SavePagePdf(path, SamplePage());
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            PrintPage(printer, SamplePage());
        }));
        QVERIFY2(IsWorded(message, error, path), qPrintable(message));
        QCOMPARE(QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(QDir(Dir->Path("folder")).isEmpty());
    }

    // A disk that turns out to be full, at a write or only when the data reach it (the
    // sync, as on a network folder): one error, and the PDF already there keeps every byte.
    void failingDisk_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<int>("error");
        QTest::newRow("write, no space") << QByteArray("write") << ENOSPC;
        QTest::newRow("sync, no space") << QByteArray("sync") << ENOSPC;
        QTest::newRow("sync, input/output error") << QByteArray("sync") << EIO;
    }
    void failingDisk() {
        QFETCH(QByteArray, call);
        QFETCH(int, error);
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        Dir->Write("page.pdf", "an older page");
        const QStringList before = QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QString message = [&] {
            const TDiskFault fault{call, error, Dir->Path(".")};
            return QString::fromLocal8Bit(ErrorOf([&] { SavePagePdf(Dir->Path("page.pdf"), SamplePage()); }));
        }();
        QCOMPARE(message, Worded(TText::CannotSave, {Dir->Path("page.pdf"), QString::fromLocal8Bit(strerror(error))}));
        QCOMPARE(Dir->Read("page.pdf"), QByteArray("an older page"));
        QCOMPARE(QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // Only a regular file is written: a FIFO, or a link to one or to a device, is
    // refused, gets nothing and stays as it was.
    void nonRegularTargets_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("a FIFO") << QString();
        QTest::newRow("a link to a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a link to a device") << QStringLiteral("device");
    }
    void nonRegularTargets() {
        QFETCH(QString, link);
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        QCOMPARE(mkfifo(QFile::encodeName(Dir->Path("fifo")).constData(), 0644), 0);
        // A reader, and room for a whole page, so that a write to the FIFO shows instead of blocking.
        const int reader = open(QFile::encodeName(Dir->Path("fifo")).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const auto closeReader = qScopeGuard([&] { close(reader); });
        QVERIFY(fcntl(reader, F_SETPIPE_SZ, 1 << 20) > 0);
        // A twin of /dev/null of the test's own: a save that failed to refuse it replaces
        // only that one.
        if (mknod(QFile::encodeName(Dir->Path("device")).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("a device node cannot be made here");
        const QString pdf = Dir->Path(link.isEmpty() ? QStringLiteral("fifo") : QStringLiteral("page.pdf"));
        if (!link.isEmpty()) QVERIFY(QFile::link(link, pdf));
        const QStringList before =
            QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        const QString message = QString::fromLocal8Bit(ErrorOf([&] { SavePagePdf(pdf, SamplePage()); }));
        QCOMPARE(message, Worded(TText::CannotSave, {pdf, QStringLiteral("Not a regular file")}));
        char byte;
        QVERIFY(read(reader, &byte, 1) <= 0); // nothing was written into it
        QCOMPARE(QDir(Dir->Path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        if (!link.isEmpty()) QCOMPARE(QFile::symLinkTarget(pdf), Dir->Path(link));
        QCOMPARE(QFileInfo(Dir->Path("device")).size(), 0);
    }

    // A PDF that is saved again keeps its mode and its owner (who may be another user
    // who shares the folder).
    void existingPdfKeepsOwnerAndMode() {
        if (geteuid() != 0) QSKIP("only root can give a file to another user");
        LangFileName = Dir->AnsiPath("nyelv.ini");
        CurrentLanguage = "Magyar";
        Dir->Write("page.pdf", "an older page");
        const QByteArray pdf = QFile::encodeName(Dir->Path("page.pdf"));
        QCOMPARE(chown(pdf.constData(), 65534, 65534), 0);
        QCOMPARE(chmod(pdf.constData(), 0604), 0);

        SavePagePdf(Dir->Path("page.pdf"), SamplePage());
        struct stat st {};
        QCOMPARE(lstat(pdf.constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_mode & 07777, 0604u);
        QCOMPARE(st.st_uid, 65534u);
        QCOMPARE(st.st_gid, 65534u);
        QVERIFY(Dir->Read("page.pdf").startsWith("%PDF-"));
    }

    // With no printer set up there is nothing to choose: one error box that points to the PDF.
    void printWithoutPrinter() {
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this machine has a printer");
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QStringList grid = GridTexts(*form);

        MenuItem(*form, "Nyomtatas1")->trigger();

        QCOMPARE(Boxes.Asked, QStringList{"error: " + Worded(TText::NoPrinter, {Lang(TText::PdfCaption)})});
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), grid);
        QVERIFY(!form->IsModified());
    }
};

QTEST_MAIN(PrintPageTest)
#include "print_page_test.moc"
