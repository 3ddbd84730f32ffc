// The window's side of a shared timetable: the user's own files published after each
// save, or a publication followed: shown from its set in use, read-only, and checked at
// start, every 15 minutes and when the date changes. The files, the manifest and the
// checks themselves are publication.* and subscription_check.*.
#pragma once

#include "calendar.hpp"
#include "publication.hpp"

#include <QObject>
#include <ctime>
#include <string>

class QAction;
class QLabel;
class QTimer;
class QWidget;
class THandlers;
class TSubscriptionChecks;
struct TDocument;

class TSharing : public QObject {
public:
    // Its marks go on window, beside the exit button.
    TSharing(QWidget* window, THandlers& handlers, const TDocument& document, TClock clock);

    QAction* PublishItem() const { return Kozzetetel1; }
    QAction* FollowItem() const { return Feliratkozas1; }
    QAction* CheckNowItem() const { return FrissitesMost1; }
    void ShowTexts();
    // Reads which publication the user follows: its set in use, empty when none.
    std::string FollowedSet();
    bool Following() const { return !Source.empty(); }
    // A check took a new publication that the window does not show yet.
    bool HasNewPublication() const { return NewPublication; }
    void PublicationShown() { NewPublication = false; }
    // When it was published, and a failed check's mark; the timer runs while following.
    void ShowFollowed();
    // A check now, or right after the one on its way; on a new day, when none ran that day yet.
    void Check(const TMoment& now);
    void CheckOnNewDay(const TMoment& now);
    // A followed timetable is not edited here: says so, and true then.
    bool RefuseEditing();
    // After a save of the timetable, the school year or a day's change: publishes, when a
    // folder is chosen. A failure is told, and the save stands.
    void PublishSaved(const TMoment& now);

private:
    QWidget* Window;
    THandlers& Handlers;
    const TDocument& Document;
    TClock Now;
    QAction* Kozzetetel1;    // publish to a folder
    QAction* Feliratkozas1;  // follow a publication
    QAction* FrissitesMost1; // check the publication followed at once
    QLabel* Frissitve;       // when the publication in use was published
    QLabel* FrissitesHiba;   // a failed check's quiet mark, the failure its tool tip
    QTimer* FollowTimer;     // runs while the user follows a publication
    TSubscription Subscription;
    TSubscriptionChecks* Checks; // ends with the window, its folder reader joined
    std::string Source;      // the publication followed, as last read
    bool CheckRunning = false;   // a check is on its way: none other is started beside it
    bool CheckAgain = false;     // ... but one was asked for meanwhile: it follows
    bool UntrustedFolderToldOf = false; // a subscription folder not the user's own was reported
    bool NewPublication = false; // taken, not yet shown
    TDate CheckedOn{};           // the date of the last check
    std::time_t LastChecked = 0; // when the last check that ended started; 0: none yet
    void PublishClick();
    void FollowClick();
    void CheckNowClick() { Check(Now()); }
};
