// The window's handlers: the one error report around each, and the one refresh they ask
// for. A refresh is asked for, never called: requests coalesce into one, which runs when
// the handler that asked returns, or from the event loop, and never while a dialog or a
// message box is open.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class TMessageBoxes;

class THandlers : public QObject {
public:
    // refresh shows the window anew; beforeHandler runs first in each control's handler.
    THandlers(TMessageBoxes& messages, std::function<void()> refresh, std::function<void()> beforeHandler,
              QObject* parent = nullptr);

    // Runs handler; whatever it throws is shown in an error box and the program goes on.
    // Returns the text shown, empty when nothing was thrown; with quietAbout, that same
    // text is not shown again. A refresh asked for runs before it returns.
    QString Guard(const std::function<void()>& handler, const QString& quietAbout = QString());
    // A control's handler: Guard, after beforeHandler.
    void Handle(const std::function<void()>& handler);
    void RequestRefresh();
    // The program is ending: nothing more is refreshed or started.
    void End() { Ended = true; }
    bool HasEnded() const { return Ended; }

    TMessageBoxes& Messages;

private:
    void RefreshIfDue();
    std::function<void()> Refresh;
    std::function<void()> BeforeHandler;
    QTimer* Timer;
    bool Due = false;
    bool Ended = false;
};
