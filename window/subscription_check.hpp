// One check of the subscription, and what the window tells of it. A folder is read in a
// thread of its own; an address through the fetch module, which is loaded here the first time.
#pragma once

#include "publication.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <ctime>
#include <functional>

class QThread;

struct TCheckOutcome {
    bool Taken = false; // a new publication is in use: the window reads its files again
    QString Error;      // why the check failed, in the language in use; empty when it went well
    bool Late = false;  // told after the check had been told to have run out of time
};
using TCheckDone = std::function<void(const TCheckOutcome&)>;

// The longest a check keeps the user waiting for its outcome.
inline constexpr int CheckDeadlineMs = 60 * 1000;

// The checks of one window. A folder on a share that stops answering must hold neither the
// window nor a pile of threads: it is read in one thread at a time, a check asked for
// meanwhile waits for that thread, and the window hears by the deadline at the latest.
class TSubscriptionChecks : public QObject {
public:
    using QObject::QObject;
    // Joins the folder's reader, or, on a share that does not answer by then, leaves it to
    // end on its own: it holds nothing of this object, and nothing it finds is told.
    ~TSubscriptionChecks() override;

    // Checks the subscription off the window's thread and notes the outcome in its state;
    // done is called from the event loop, once the check ended or ran out of time, and once
    // more if a folder check that ran out of time took a publication after all. A failure
    // never touches the set in use. now is the check's moment: a publication's time is
    // judged against it.
    void Check(const TSubscription& subscription, std::time_t now, const TCheckDone& done,
               int deadlineMs = CheckDeadlineMs);

private:
    QPointer<QThread> FolderReader;
    std::function<void()> NextFolderCheck;
    void CheckFolderAside(const TSubscription& subscription, const std::string& source, std::time_t now,
                          const TCheckDone& done, int deadlineMs);
};

// "Frissítve: 2027-01-12 07:40": the time of the publication in use; empty when none.
QString UpdatedText(const TSubscription& subscription);
// The tool tip of a failed check's mark; empty when the last check went well.
QString CheckFailedText(const TSubscription& subscription);
// An http:// address: accepted, with a warning, for a school's own network.
bool IsPlainHttp(const QString& source);
