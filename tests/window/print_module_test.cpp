// Printing as a module of the program: the window starts without Qt Print Support,
// loads the module beside the program on the first print or PDF save, and says in an
// error box why printing is not available when the module cannot be loaded.
#include "window_test_support.hpp"

#include "fetch_module.hpp"
#include "print/print_module.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>
#include <optional>
#include <stdexcept>

namespace {

// Whether a file whose name starts so is mapped into the process.
bool Mapped(const QByteArray& fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/maps");
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains('/' + fileName)) return true;
    return false;
}

const QByteArray PrintSupport = "libQt6PrintSupport.so";

QString ModuleBesideTests() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pelvanto-print.so"); }

// The text LoadPrintModule throws for the folder; empty when it loads.
QString LoadError(const QString& programDir) {
    try {
        LoadPrintModule(programDir);
        return QString();
    } catch (const std::runtime_error& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

} // namespace

class PrintModuleTest : public TFormTest {
    Q_OBJECT

    std::optional<QTemporaryDir> Home;

private slots:
    void initTestCase() {
        Home.emplace();
        qputenv("HOME", QFile::encodeName(Home->path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Qt Print Support comes with the first PDF save, not before; the page is saved.
    // First of all: the tests after it load the module into this process.
    void loadedOnFirstUse() {
        QVERIFY2(!Mapped(PrintSupport), "linked into the program");
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QVERIFY2(!Mapped(PrintSupport) && !Mapped("pelvanto-print.so"), "loaded at start");

        QString offered;
        const QString pdf = Dir->Path("out.pdf");
        AnswerFileDialog(pdf, &offered);
        MenuItem(*form, "PdfMentes1")->trigger();
        QCOMPARE(Boxes.Asked, QStringList());
        QVERIFY(Dir->Read("out.pdf").startsWith("%PDF-"));
        QVERIFY(Mapped(PrintSupport) && Mapped("pelvanto-print.so"));
    }

    // Without the module each print item gives one error box, and the window goes on as
    // it was. The test runs again as a copy of itself in a folder without the module.
    void moduleMissing() {
        if (QFileInfo::exists(ModuleBesideTests())) {
            QTemporaryDir folder;
            const QString copy = folder.filePath(QStringLiteral("print_module_test"));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(copy, {QStringLiteral("moduleMissing")});
            QVERIFY(run.waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(run.readAll());
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains("PASS   : PrintModuleTest::moduleMissing()"), qPrintable(output));
            return;
        }
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QStringList grid = GridTexts(*form);
        MenuItem(*form, "Nyomtatas1")->trigger();
        MenuItem(*form, "PdfMentes1")->trigger();
        const QString error =
            "error: " + Worded(TText::PrintUnavailable,
                               {ModuleBesideTests() + ": cannot open shared object file: No such file or directory"});
        QCOMPARE(Boxes.Asked, (QStringList{error, error}));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), grid);
        QVERIFY(!Mapped(PrintSupport));
    }

    // The running program's folder, the system layout's ../lib/<architecture>/pelvanto, and nothing else:
    // not the current folder, not a relative folder.
    void whereTheModuleIsFound() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin") && QDir(root.path()).mkpath(PELVANTO_MODULE_DIR) &&
                QDir(root.path()).mkpath("elsewhere"));
        const QString noModule = root.filePath("elsewhere");
        const QString missing = LoadError(noModule);
        QVERIFY2(missing.startsWith("Printing is not available: " + noModule + "/pelvanto-print.so: "),
                 qPrintable(missing));

        QVERIFY(QFile::link(ModuleBesideTests(), root.filePath("pelvanto-print.so")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.path()));
        const QString fromCurrent = LoadError(noModule), relative = LoadError(QStringLiteral("."));
        QDir::setCurrent(before);
        QVERIFY2(fromCurrent == missing, qPrintable(fromCurrent));
        QCOMPARE(relative, QStringLiteral("Printing is not available: pelvanto-print.so: not an absolute path"));

        QVERIFY(QFile::link(ModuleBesideTests(), root.filePath(PELVANTO_MODULE_DIR "/pelvanto-print.so")));
        QCOMPARE(LoadError(root.filePath("bin")), QString());
        QVERIFY(LoadPrintModule(root.filePath("bin")).PrintTimetable);
        QCOMPARE(LoadError(root.path()), QString()); // beside the program
    }

    // A file that is no module of this version of the program is refused with the reason.
    void foreignFiles_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a library") << QString() << "invalid ELF header";
        QTest::newRow("another library") << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6"
                                         << QStringLiteral("undefined symbol: ") + PrintModuleEntry; // of another version, or none
    }
    void foreignFiles() {
        QFETCH(QString, target);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const QString module = folder.filePath("pelvanto-print.so");
        if (target.isEmpty()) {
            QFile file(module);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        } else {
            QVERIFY(QFile::link(target, module));
        }
        const QString message = LoadError(folder.path());
        QVERIFY2(message.startsWith("Printing is not available: ") && message.contains(error), qPrintable(message));
    }

    // Both modules, beside a program in a folder that others may write to (mode bits, so
    // root sees it too), are refused with the folder named, and nothing of them runs.
    void modulesPlantedBySomeoneElse_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unavailable");
        QTest::newRow("print") << "pelvanto-print.so" << "Printing is not available: ";
        QTest::newRow("fetch") << "pelvanto-fetch.so" << "Fetching is not available: ";
    }
    void modulesPlantedBySomeoneElse() {
        QFETCH(QString, file);
        QFETCH(QString, unavailable);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + '/' + file, folder.filePath(file)));
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::WriteOther | QFileDevice::ExeOther));
        QString message;
        try {
            if (file.contains("print"))
                LoadPrintModule(folder.path());
            else
                LoadFetchModule(folder.path());
        } catch (const std::runtime_error& error) {
            message = QString::fromLocal8Bit(error.what());
        }
        QCOMPARE(message, unavailable + folder.path() + ": other users may write to it (mode 0707)");
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains(QFile::encodeName(folder.filePath(file))));
    }
};

QTEST_MAIN(PrintModuleTest)
#include "print_module_test.moc"
