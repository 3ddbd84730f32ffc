#include "sharing.hpp"

#include "document.hpp"

#include "calendar_export.hpp"
#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "day_changes.hpp"
#include "handlers.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "path_names.hpp"
#include "plain_text.hpp"
#include "publication.hpp"
#include "publish_dialog.hpp"
#include "refresh.hpp"
#include "settings.hpp"
#include "timetable.hpp"
#include "subscription_check.hpp"
#include "web_page.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <ctime>
#include <tuple>

namespace {

constexpr int CheckInterval = 15 * 60 * 1000;

// The mark of a failed check, a warning sign read out as the failure; none, nothing.
void ShowMark(QLabel* mark, const QString& failure) {
    mark->setText(failure.isEmpty() ? QString() : QString(QChar(0x26A0)));
    mark->setToolTip(PlainToolTip(failure));
    mark->setAccessibleName(failure);
    mark->setVisible(!failure.isEmpty());
}

QString PathText(const std::string& path) { return QDir::toNativeSeparators(QFile::decodeName(path.c_str())); }

// The publisher's lessons over the dates of a kept calendar file, as the window goes by them.
std::string CalendarText(const TDocument& document, const TMoment& now) {
    TCalendarExport request = CalendarRequest(document, document.Stored, now);
    std::tie(request.From, request.To) = KeptCalendarRange(now.Date, request.Calendar);
    request.TimetableId = TimetableId(); // the same events from one publication to the next
    return CalendarFile(request).Text;
}

// The page a phone opens, over the same dates as the calendar file.
std::string PageText(const TDocument& document, const TDate& today, std::time_t stamp) {
    TWebPage page;
    page.Calendar = document.Calendar();
    std::tie(page.From, page.To) = KeptCalendarRange(today, page.Calendar);
    page.Times = document.Times();
    page.Table = document.Stored;
    page.Changes = document.DayChanges();
    page.Stamp = stamp;
    page.Hungarian = WebPageWordings("Magyar");
    page.English = WebPageWordings("English");
    page.Utf8 = [](const std::string& ansi) { return FromAnsi(ansi).toStdString(); };
    return WebPage(page);
}

} // namespace

TSharing::TSharing(QWidget* window, THandlers& handlers, const TDocument& document, TClock clock)
    : QObject(window), Window(window), Handlers(handlers), Document(document), Now(std::move(clock)),
      Subscription(DefaultSubscriptionDir()), Checks(new TSubscriptionChecks(this)) {
    auto item = [this](const char* name, TText caption, void (TSharing::*handler)()) {
        auto* result = new QAction(Text(caption), this);
        result->setObjectName(QLatin1String(name));
        connect(result, &QAction::triggered, this,
                [this, handler] { Handlers.Handle([this, handler] { (this->*handler)(); }); });
        return result;
    };
    Kozzetetel1 = item("Kozzetetel1", TText::PublishCaption, &TSharing::PublishClick);
    Feliratkozas1 = item("Feliratkozas1", TText::SubscribeCaption, &TSharing::FollowClick);
    FrissitesMost1 = item("FrissitesMost1", TText::CheckNowCaption, &TSharing::CheckNowClick);
    FrissitesMost1->setVisible(false);

    // Beside the exit button, where the copy button stands in edit mode, which a followed
    // timetable never enters.
    Frissitve = PlainLabel(QString(), window);
    Frissitve->setObjectName(QStringLiteral("Frissitve"));
    Frissitve->setFont(MakeFont(Arial, 13, false));
    SetColours(Frissitve, Olive);
    Frissitve->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Frissitve->setGeometry(460, 281, 186, 25);
    Frissitve->hide();
    FrissitesHiba = PlainLabel(QString(), window);
    FrissitesHiba->setObjectName(QStringLiteral("FrissitesHiba"));
    FrissitesHiba->setFont(MakeFont(Symbols, 18, true));
    SetColours(FrissitesHiba, White);
    FrissitesHiba->setAlignment(Qt::AlignCenter);
    FrissitesHiba->setGeometry(648, 281, 25, 25);
    FrissitesHiba->hide();

    // One timer while a publication is followed, none otherwise: no wake-up in between.
    FollowTimer = new QTimer(this);
    FollowTimer->setObjectName(QStringLiteral("FollowTimer"));
    FollowTimer->setTimerType(Qt::VeryCoarseTimer);
    FollowTimer->setInterval(CheckInterval);
    connect(FollowTimer, &QTimer::timeout, this, [this] { Check(Now()); });
}

void TSharing::ShowTexts() {
    Kozzetetel1->setText(Text(TText::PublishCaption));
    Feliratkozas1->setText(Text(TText::SubscribeCaption));
    FrissitesMost1->setText(Text(TText::CheckNowCaption));
}

// An unreadable state file counts as following nothing: the user's own timetable shows.
std::string TSharing::FollowedSet() {
    try {
        Source = Subscription.Source();
        return Source.empty() ? std::string() : Subscription.CurrentSetDir();
    } catch (const EUntrustedFolder& error) {
        // Every refresh comes here: the folder and its fix are told once.
        Source.clear();
        if (!UntrustedFolderToldOf) Handlers.Messages.Error(ErrorText(error));
        UntrustedFolderToldOf = true;
        return {};
    } catch (const std::exception&) {
        Source.clear();
        return {};
    }
}

void TSharing::ShowFollowed() {
    const bool following = Following();
    if (following && !FollowTimer->isActive())
        FollowTimer->start(CheckInterval);
    else if (!following)
        FollowTimer->stop();
    Frissitve->setVisible(following);
    FrissitesMost1->setVisible(following);
    if (!following) {
        Frissitve->clear();
        Frissitve->setToolTip(QString());
        return ShowMark(FrissitesHiba, QString());
    }
    const QString updated = UpdatedText(Subscription);
    Frissitve->setText(updated.isEmpty() ? Text(TText::NoPublicationYet) : updated);
    // Whether a publication the window does not show yet was looked for, and when.
    const QString checked =
        LastChecked ? FillIn(Text(TText::LastCheckedAt), {QString::fromStdString(LocalMinuteText(LastChecked))}) : QString();
    Frissitve->setToolTip(PlainToolTip(checked.isEmpty() ? Frissitve->text() : Frissitve->text() + '\n' + checked));
    ShowMark(FrissitesHiba, CheckFailedText(Subscription));
}

void TSharing::CheckOnNewDay(const TMoment& now) {
    if (FollowTimer->isActive() && now.Date != CheckedOn) Check(now);
}

// A check ends from the event loop, never while it is asked for. Its outcome is shown
// quietly: a failure only marks the window, whatever started the check.
void TSharing::Check(const TMoment& now) {
    if (Source.empty() || Handlers.HasEnded()) return;
    // A check asked for while one runs comes right after it: none is lost.
    if (CheckRunning) {
        CheckAgain = true;
        return;
    }
    CheckRunning = true;
    CheckAgain = false;
    CheckedOn = now.Date;
    FollowTimer->start(CheckInterval); // the next one a whole interval after this one
    QPointer<TSharing> sharing(this);
    const std::time_t started = LocalSeconds(now);
    try {
        Checks->Check(Subscription, started, [sharing, started](const TCheckOutcome& outcome) {
            if (!sharing) return;
            if (!outcome.Late) { // a late one is of a check already over
                sharing->CheckRunning = false;
                sharing->LastChecked = started;
                // Unless another check has started by then, which stands for the one asked for.
                if (sharing->CheckAgain) QTimer::singleShot(0, sharing, [sharing] {
                    if (sharing && sharing->CheckAgain) sharing->Check(sharing->Now());
                });
            }
            if (outcome.Taken) sharing->NewPublication = true;
            // Inside another handler (its dialog open) the refresh waits until it returns.
            sharing->Handlers.Guard([&] {
                if (sharing->NewPublication)
                    sharing->Handlers.RequestRefresh();
                else
                    sharing->ShowFollowed();
            });
        });
    } catch (const std::exception& error) {
        CheckRunning = false;
        ShowMark(FrissitesHiba, FillIn(Text(TText::CheckFailed), {ErrorText(error)}));
    }
}

bool TSharing::RefuseEditing() {
    if (Source.empty()) return false;
    Handlers.Messages.Information(FillIn(Text(TText::PublishedReadOnly), {PathText(Source)}));
    return true;
}

// The user's own files, as saved. A window that follows a publication shows another
// timetable than these, so it publishes nothing.
void TSharing::PublishSaved(const TMoment& now) {
    if (!Source.empty()) return;
    std::string folder;
    try {
        folder = PublishFolder();
        if (folder.empty()) return;
        const std::time_t stamp = LocalSeconds(now);
        std::vector<TPublishedFile> files =
            PublishSet(Document.DataFile(), SchoolYearPath(Document.DataFile()), DayChangesFile(Document.DataFile()),
                       Document.OwnTimes, CalendarText(Document, now));
        files.push_back({PublishedPage, PageText(Document, now.Date, stamp)});
        Publish(folder, files, stamp);
    } catch (const std::exception& error) {
        Handlers.Messages.Error(FillIn(Text(TText::PublishFailed), {PathText(folder), ErrorText(error)}));
    }
}

void TSharing::PublishClick() {
    TPublishDialog dialog(Window, QFile::decodeName(PublishFolder().c_str()));
    const int answer = dialog.exec();
    if (dialog.StopPublishing()) return SavePublishFolder("");
    if (answer != QDialog::Accepted) return;
    SavePublishFolder(QFile::encodeName(dialog.Folder()).toStdString());
    PublishSaved(Now()); // the folder holds the timetable at once, not only after the next save
}

void TSharing::FollowClick() {
    TSubscribeDialog dialog(Window, QFile::decodeName(Subscription.Source().c_str()), UpdatedText(Subscription),
                            CheckFailedText(Subscription));
    const int answer = dialog.exec();
    if (dialog.Unsubscribing()) {
        // The publication's changes of single days are kept only when asked, with the
        // user's own over them as the window showed them.
        const bool published = !Document.FollowedSet.empty() &&
                               !ReadDayChanges(JoinPath(Document.FollowedSet, PublishedChanges)).Days.empty();
        if (published && Handlers.Messages.Confirm(Text(TText::KeepChangesQuestion)))
            SaveDayChanges(DayChangesFile(Document.DataFile()), Document.DayChanges());
        // The publication's timetable, and its school year when it had one, become the user's own.
        Subscription.Unsubscribe({{PublishedTimetable, Document.DataFile()}, {PublishedYear, SchoolYearPath(Document.DataFile())}});
        return Handlers.RequestRefresh();
    }
    if (answer != QDialog::Accepted) return;
    Subscription.Subscribe(QFile::encodeName(dialog.Source()).toStdString());
    FollowedSet(); // the source to check
    Check(Now());
    Handlers.RequestRefresh();
}
