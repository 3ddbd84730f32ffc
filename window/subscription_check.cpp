#include "subscription_check.hpp"

#include "cp1250.hpp"
#include "fetch_module.hpp"
#include "safe_file.hpp"

#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <exception>
#include <memory>
#include <utility>

namespace {

// Notes the outcome and tells it; a state that cannot be written does not hide the outcome.
void Conclude(TSubscription subscription, const TCheckOutcome& outcome,
              const std::optional<TSubscription::TFailure>& failure, const TCheckDone& done) {
    try {
        subscription.NoteCheck(failure);
    } catch (const std::exception&) {
    }
    done(outcome);
}

void Conclude(const TSubscription& subscription, TSubscription::TTaken taken, const TCheckDone& done) {
    Conclude(subscription, {taken == TSubscription::TTaken::New, QString()}, std::nullopt, done);
}

// Kept by its text, so that the mark speaks the language in use when it is shown.
void Conclude(const TSubscription& subscription, const std::exception& error, const TCheckDone& done) {
    const QString told = ErrorText(error);
    auto [text, args] = TextOfError(error);
    Conclude(subscription, {false, told}, TSubscription::TFailure{text, std::move(args), ToAnsi(told)}, done);
}

} // namespace

// Long enough for a folder that answers, short enough not to hold the closing window.
constexpr int ReaderJoinMs = 2000;

TSubscriptionChecks::~TSubscriptionChecks() {
    NextFolderCheck = {};
    if (FolderReader && FolderReader->wait(QDeadlineTimer(ReaderJoinMs))) delete FolderReader.data();
}

void TSubscriptionChecks::CheckFolderAside(const TSubscription& subscription, const std::string& source,
                                           std::time_t now, const TCheckDone& done, int deadlineMs) {
    struct TState {
        bool Told = false;
        TSubscription::TTaken Taken = TSubscription::TTaken::Unchanged;
        std::exception_ptr Error;
    };
    auto state = std::make_shared<TState>();
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, deadline, [=] {
        deadline->deleteLater();
        if (std::exchange(state->Told, true)) return;
        Conclude(subscription, EWordedError(TText::CheckTimedOut, {std::to_string(deadlineMs / 1000), source}), done);
    });
    deadline->start(deadlineMs);
    auto start = [=, this] {
        QThread* reader = QThread::create([state, sub = subscription, source, now]() mutable {
            try {
                state->Taken = CheckFolder(sub, source, now);
            } catch (...) {
                state->Error = std::current_exception();
            }
        });
        FolderReader = reader;
        // One this object outlived: gone when it ends, as nothing waits for it any more.
        QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
        // Queued: told in the window's thread, which owns this object.
        QObject::connect(reader, &QThread::finished, this, [=, this] {
            FolderReader = nullptr;
            if (auto next = std::exchange(NextFolderCheck, {})) next();
            if (state->Told) {
                // Told it ran out of time; a publication it took after all is shown.
                if (!state->Error && state->Taken == TSubscription::TTaken::New)
                    Conclude(subscription, {true, QString(), true}, std::nullopt, done);
                return;
            }
            state->Told = true;
            deadline->stop();
            deadline->deleteLater();
            try {
                if (state->Error) std::rethrow_exception(state->Error);
            } catch (const std::exception& e) {
                return Conclude(subscription, e, done);
            }
            Conclude(subscription, state->Taken, done);
        });
        reader->start();
    };
    if (FolderReader)
        NextFolderCheck = start; // when the reader ends; one that waited before is told by its deadline
    else
        start();
}

void TSubscriptionChecks::Check(const TSubscription& subscription, std::time_t now, const TCheckDone& done,
                                int deadlineMs) {
    const std::string source = subscription.Source();
    if (!TSubscription::IsAddress(source)) return CheckFolderAside(subscription, source, now, done, deadlineMs);
    const TFetchModule* module = nullptr;
    try {
        module = &FetchModule();
    } catch (const std::exception& e) {
        return Conclude(subscription, e, done);
    }
    TFetchRequest request;
    request.Address = QString::fromStdString(source);
    // Validators are of the set in use only: without one, the whole publication is read.
    if (subscription.Current()) {
        request.ETag = QByteArray::fromStdString(subscription.ETag());
        request.LastModified = QByteArray::fromStdString(subscription.LastModified());
    }
    request.MaxBytes = MaxPublishedSize;
    request.DeadlineMs = deadlineMs;
    // The files are fetched from where the manifest puts them, and taken by their names.
    const TFetchPlan plan = [subscription](const QByteArray& manifest) {
        std::vector<std::string> paths;
        try {
            const TManifest next = ParseManifest(manifest.toStdString());
            for (const std::string& name : subscription.Changed(next)) paths.push_back(next.PathOf(name));
        } catch (const std::exception&) {
        }
        return paths;
    };
    module->Fetch(request, plan, [subscription, source, now, done](const TFetchResult& result) {
        TSubscription sub = subscription;
        TSubscription::TTaken taken = TSubscription::TTaken::Unchanged;
        try {
            if (result.Error != TText{}) throw EWordedError(result.Error, result.ErrorArgs);
            // The user may have followed another publication, or none, meanwhile.
            if (!result.NotModified && sub.Source() == source) {
                std::map<std::string, std::string> files;
                for (const auto& [path, bytes] : result.Files) files[path.substr(path.rfind('/') + 1)] = bytes;
                taken = sub.Take(result.Manifest.toStdString(), files, now);
                sub.SetValidators(result.ETag.toStdString(), result.LastModified.toStdString());
            }
        } catch (const std::exception& e) {
            return Conclude(sub, e, done);
        }
        Conclude(sub, taken, done);
    });
}

QString UpdatedText(const TSubscription& subscription) {
    const std::optional<TManifest> current = subscription.Current();
    if (!current) return QString();
    return FillIn(Text(TText::UpdatedAt), {QString::fromStdString(LocalMinuteText(current->Time))});
}

QString CheckFailedText(const TSubscription& subscription) {
    const std::optional<TSubscription::TFailure> failure = subscription.LastFailure();
    if (!failure) return QString();
    QString why = failure->Text == TText{} ? QString() : WordedText(failure->Text, failure->Args);
    if (why.isEmpty()) why = FromAnsi(failure->Worded); // a text this version does not know
    return FillIn(Text(TText::CheckFailed), {why});
}

bool IsPlainHttp(const QString& source) {
    return source.trimmed().startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}
