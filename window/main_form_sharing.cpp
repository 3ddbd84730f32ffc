// The window's side of a shared timetable: publishing after each save, and following a
// publication. The files, the manifest and the checks themselves are publication.* and
// subscription_check.*.
#include "main_form.hpp"

#include "calendar_export.hpp"
#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "path_names.hpp"
#include "plain_text.hpp"
#include "publication.hpp"
#include "publish_dialog.hpp"
#include "refresh.hpp"
#include "subscription_check.hpp"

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
std::string CalendarText(const TTimetable& table) {
    TCalendarExport request = CalendarRequest(table);
    std::tie(request.From, request.To) = KeptCalendarRange(Today(), request.Calendar);
    request.TimetableId = TimetableId(); // the same events from one publication to the next
    return CalendarFile(request).Text;
}

} // namespace

void TForm1::BuildSharing() {
    auto item = [this](const char* name, TText caption, void (TForm1::*handler)()) {
        auto* result = new QAction(Text(caption), this);
        result->setObjectName(QLatin1String(name));
        connect(result, &QAction::triggered, this,
                [this, handler] { Handle([this, handler] { (this->*handler)(); }); });
        return result;
    };
    Kozzetetel1 = item("Kozzetetel1", TText::PublishCaption, &TForm1::Kozzetetel1Click);
    Feliratkozas1 = item("Feliratkozas1", TText::SubscribeCaption, &TForm1::Feliratkozas1Click);

    // Beside the exit button, where the copy button stands in edit mode, which a followed
    // timetable never enters.
    Frissitve = PlainLabel(QString(), this);
    Frissitve->setObjectName(QStringLiteral("Frissitve"));
    Frissitve->setFont(MakeFont(Arial, 13, false));
    SetColours(Frissitve, Olive);
    Frissitve->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Frissitve->setGeometry(460, 281, 186, 25);
    Frissitve->hide();
    FrissitesHiba = PlainLabel(QString(), this);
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
    connect(FollowTimer, &QTimer::timeout, this, [this] { CheckFollowed(); });
}

void TForm1::ShowSharingTexts() {
    Kozzetetel1->setText(Text(TText::PublishCaption));
    Feliratkozas1->setText(Text(TText::SubscribeCaption));
}

// An unreadable state file counts as following nothing: the user's own timetable shows.
std::string TForm1::FollowedSet() {
    try {
        const TSubscription subscription(DefaultSubscriptionDir());
        FollowSource = subscription.Source();
        return FollowSource.empty() ? std::string() : subscription.CurrentSetDir();
    } catch (const EUntrustedFolder& error) {
        // Every refresh comes here: the folder and its fix are told once.
        FollowSource.clear();
        if (!UntrustedFolderToldOf) Messages.Error(ErrorText(error));
        UntrustedFolderToldOf = true;
        return {};
    } catch (const std::exception&) {
        FollowSource.clear();
        return {};
    }
}

void TForm1::ShowFollowed() {
    const bool following = !FollowSource.empty();
    if (following && !FollowTimer->isActive())
        FollowTimer->start(CheckInterval);
    else if (!following)
        FollowTimer->stop();
    Frissitve->setVisible(following);
    if (!following) {
        Frissitve->clear();
        return ShowMark(FrissitesHiba, QString());
    }
    const TSubscription subscription(DefaultSubscriptionDir());
    const QString updated = UpdatedText(subscription);
    Frissitve->setText(updated.isEmpty() ? Text(TText::NoPublicationYet) : updated);
    ShowMark(FrissitesHiba, CheckFailedText(subscription));
}

// A check ends from the event loop (an address) or at once (a folder). Its outcome is
// shown quietly: a failure only marks the window, whatever started the check.
void TForm1::CheckFollowed() {
    if (FollowSource.empty() || Ended) return;
    // A check asked for while one runs comes right after it: none is lost.
    if (CheckRunning) {
        CheckAgain = true;
        return;
    }
    CheckRunning = true;
    CheckAgain = false;
    CheckedOn = Today();
    FollowTimer->start(CheckInterval); // the next one a whole interval after this one
    QPointer<TForm1> form(this);
    try {
        CheckSubscription(TSubscription(DefaultSubscriptionDir()), [form](const TCheckOutcome& outcome) {
            if (!form) return;
            form->CheckRunning = false;
            if (form->CheckAgain) QTimer::singleShot(0, form, [form] {
                if (form) form->CheckFollowed();
            });
            if (outcome.Taken) form->FollowedChanged = true;
            // Inside another handler (its dialog open) the refresh waits for the clock's
            // next look or the next check.
            form->Guard([&] {
                if (form->NeedsRefresh())
                    form->FormCreate();
                else if (!form->FollowedChanged)
                    form->ShowFollowed();
            });
        });
    } catch (const std::exception& error) {
        CheckRunning = false;
        ShowMark(FrissitesHiba, FillIn(Text(TText::CheckFailed), {ErrorText(error)}));
    }
}

bool TForm1::RefuseEditing() {
    if (FollowSource.empty()) return false;
    Messages.Information(FillIn(Text(TText::PublishedReadOnly), {PathText(FollowSource)}));
    return true;
}

// The user's own files, as saved. A window that follows a publication shows another
// timetable than these, so it publishes nothing.
void TForm1::PublishSaved() {
    if (!FollowSource.empty()) return;
    std::string folder;
    try {
        folder = PublishFolder();
        if (folder.empty()) return;
        const std::vector<TPublishedFile> files = PublishSet(DataFileName, SchoolYearPath(DataFileName),
                                                             DayChangesFile(DataFileName), CalendarText(StoredTable));
        Publish(folder, files, std::time(nullptr));
    } catch (const std::exception& error) {
        Messages.Error(FillIn(Text(TText::PublishFailed), {PathText(folder), ErrorText(error)}));
    }
}

void TForm1::Kozzetetel1Click() {
    TPublishDialog dialog(this, QFile::decodeName(PublishFolder().c_str()));
    const int answer = dialog.exec();
    if (dialog.StopPublishing()) return SavePublishFolder("");
    if (answer != QDialog::Accepted) return;
    SavePublishFolder(QFile::encodeName(dialog.Folder()).toStdString());
    PublishSaved(); // the folder holds the timetable at once, not only after the next save
}

void TForm1::Feliratkozas1Click() {
    TSubscription subscription(DefaultSubscriptionDir());
    TSubscribeDialog dialog(this, QFile::decodeName(subscription.Source().c_str()), UpdatedText(subscription),
                            CheckFailedText(subscription));
    const int answer = dialog.exec();
    if (dialog.Unsubscribing()) {
        // The publication's timetable, and its school year when it had one, become the user's own.
        subscription.Unsubscribe({{PublishedTimetable, DataFileName}, {PublishedYear, SchoolYearPath(DataFileName)}});
        return FormCreate();
    }
    if (answer != QDialog::Accepted) return;
    subscription.Subscribe(QFile::encodeName(dialog.Source()).toStdString());
    FormCreate();
    CheckFollowed();
    if (FollowedChanged) FormCreate();
}
