#include "handlers.hpp"

#include "cp1250.hpp"
#include "message_boxes.hpp"

#include <QApplication>
#include <QTimer>

THandlers::THandlers(TMessageBoxes& messages, std::function<void()> refresh, std::function<void()> beforeHandler,
                     QObject* parent)
    : QObject(parent), Messages(messages), Refresh(std::move(refresh)), BeforeHandler(std::move(beforeHandler)),
      Timer(new QTimer(this)) {
    // Requests made outside any handler (a finished check) run from the event loop.
    Timer->setSingleShot(true);
    Timer->setInterval(0);
    connect(Timer, &QTimer::timeout, this, [this] { Guard([] {}); });
}

QString THandlers::Guard(const std::function<void()>& handler, const QString& quietAbout) {
    QString failure;
    try {
        handler();
        RefreshIfDue(); // its failure is told as the handler's
        return failure;
    } catch (const std::exception& error) {
        failure = ErrorText(error);
    } catch (...) {
        failure = TextOrBuiltIn(TText::UnknownError);
    }
    if (failure != quietAbout) Messages.Error(failure);
    return failure;
}

void THandlers::Handle(const std::function<void()>& handler) {
    Guard([&] {
        BeforeHandler();
        handler();
    });
}

void THandlers::RequestRefresh() {
    Due = true;
    Timer->start();
}

// A dialog or message box open means a handler waits on its answer: the window must not
// change under the question. That handler's guard runs the refresh when it returns.
void THandlers::RefreshIfDue() {
    if (!Due || Ended || QApplication::activeModalWidget()) return;
    Due = false;
    Refresh();
}
