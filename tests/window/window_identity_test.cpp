// How an X11 desktop sees the window: its icon is Pelvanto's, built into the program,
// and its class is the one the desktop entry names. Runs on an X server (with_xvfb.sh)
// and reads the window's properties back as any window manager would, with xprop.
#include "window_test_support.hpp"

#include "program_identity.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// One property of a window, as xprop prints it after "NAME = ".
QString WindowProperty(WId window, const QString& name, const QString& format) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), QStringLiteral("-len"),
                 QStringLiteral("4000000"), QStringLiteral("-f"), name, format, name});
    if (!xprop.waitForFinished() || xprop.exitCode() != 0) return QStringLiteral("xprop failed");
    const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    const QString prefix = name + QStringLiteral(" = ");
    return output.startsWith(prefix) ? output.mid(prefix.size()) : output;
}

QString StartupWMClass() {
    QFile entry(QStringLiteral(PELVANTO_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly)) return QStringLiteral("no desktop entry");
    const auto match = QRegularExpression(QStringLiteral("^StartupWMClass=(.*)$"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(entry.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("no StartupWMClass");
}

} // namespace

class WindowIdentityTest : public TFormTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SetProgramIdentity();
    }

    // _NET_WM_ICON holds each size as width, height and width x height ARGB pixels;
    // each must be the icon file of that size. Qt keeps the pixels premultiplied, so
    // a translucent pixel's colour comes back rounded: they are compared premultiplied.
    void windowIconIsPelvantos() {
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QStringList numbers = WindowProperty(form->winId(), QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"))
                                        .split(QStringLiteral(", "));
        QList<int> sizes;
        for (qsizetype at = 0; at + 2 <= numbers.size();) {
            const int width = numbers[at].toInt(), height = numbers[at + 1].toInt();
            QVERIFY2(width > 0 && width == height && at + 2 + width * height <= numbers.size(),
                     qPrintable(numbers.mid(at, 4).join(QStringLiteral(", "))));
            at += 2;
            QImage shown(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) shown.setPixel(x, y, numbers[at++].toUInt());
            const QImage expected(QStringLiteral(PELVANTO_ICON_DIR "/pelvanto-%1.png").arg(width));
            QVERIFY2(!expected.isNull(),
                     qPrintable(QStringLiteral("a %1-pixel icon that is not Pelvanto's").arg(width)));
            QVERIFY2(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                         expected.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     qPrintable(QStringLiteral("the %1-pixel icon is not Pelvanto's").arg(width)));
            sizes << width;
        }
        QVERIFY2(sizes.contains(16) && sizes.contains(32) && sizes.contains(48),
                 "the icon lacks the sizes 16, 32 or 48");
    }

    // The desktop matches the window to its entry (and so to the entry's icon and name)
    // by the class of WM_CLASS.
    void windowClassIsTheDesktopEntrys() {
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QStringList wmClass =
            WindowProperty(form->winId(), QStringLiteral("WM_CLASS"), QStringLiteral("8s")).split(QStringLiteral(", "));
        QCOMPARE(wmClass.size(), 2);
        QCOMPARE(wmClass[1], QLatin1Char('"') + StartupWMClass() + QLatin1Char('"'));
    }
};

QTEST_MAIN(WindowIdentityTest)
#include "window_identity_test.moc"
