// The window's handlers without the window: a refresh asked for runs once when the
// handler returns, however often it was asked; never while a dialog is open, but when the
// handler that opened it returns; and a failure is told once and the program goes on.
#include "handlers.hpp"

#include "message_boxes.hpp"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

class TRecordedBoxes : public TMessageBoxes {
public:
    QStringList Errors;
    void Information(const QString&) override {}
    using TMessageBoxes::Confirm;
    bool Confirm(const QString&, TAnswer) override { return false; }
    void Error(const QString& text) override { Errors << text; }
    void Plain(const QString&) override {}
};

} // namespace

class HandlersTest : public QObject {
    Q_OBJECT

    TRecordedBoxes Boxes;
    int Refreshes = 0;
    int Before = 0;
    std::unique_ptr<THandlers> Handlers;

private slots:
    void init() {
        Boxes = {};
        Refreshes = Before = 0;
        Handlers = std::make_unique<THandlers>(Boxes, [this] { ++Refreshes; }, [this] { ++Before; });
    }

    void requestsCoalesceIntoOneRefresh() {
        Handlers->Handle([this] {
            Handlers->RequestRefresh();
            Handlers->RequestRefresh();
            QCOMPARE(Refreshes, 0); // asked for, not called
        });
        QCOMPARE(Before, 1);
        QCOMPARE(Refreshes, 1);
        QTest::qWait(20); // the event loop's turn brings no second one
        QCOMPARE(Refreshes, 1);
        // Asked for outside a handler, it runs from the event loop.
        Handlers->RequestRefresh();
        QCOMPARE(Refreshes, 1);
        QTRY_COMPARE(Refreshes, 2);
    }

    // A request made while a handler's dialog is open (a clock tick, a finished check)
    // waits for that handler: the window never changes under a question.
    void waitsForTheOpenDialog() {
        int duringDialog = -1;
        Handlers->Handle([&] {
            QDialog dialog;
            QTimer::singleShot(0, &dialog, [&] {
                Handlers->Guard([&] { Handlers->RequestRefresh(); });
                QTest::qWait(20);
                duringDialog = Refreshes;
                dialog.accept();
            });
            dialog.exec();
        });
        QCOMPARE(duringDialog, 0);
        QCOMPARE(Refreshes, 1);
    }

    void failuresAreToldAndQuietedOnce() {
        const QString shown = Handlers->Guard([] { throw std::runtime_error("gone"); });
        QCOMPARE(Boxes.Errors, QStringList{shown});
        QVERIFY(shown.contains(QStringLiteral("gone")));
        QCOMPARE(Handlers->Guard([] { throw std::runtime_error("gone"); }, shown), shown);
        QCOMPARE(Boxes.Errors.size(), 1);
        // A refresh asked for by a handler that failed still comes.
        Handlers->Guard([this] {
            Handlers->RequestRefresh();
            throw std::runtime_error("later");
        });
        QTRY_COMPARE(Refreshes, 1);
        // After the program's end nothing more is refreshed.
        Handlers->End();
        Handlers->Handle([this] { Handlers->RequestRefresh(); });
        QTest::qWait(20);
        QCOMPARE(Refreshes, 1);
    }
};

QTEST_MAIN(HandlersTest)
#include "handlers_test.moc"
