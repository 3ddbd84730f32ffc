#include "subscription_check.hpp"

#include "cp1250.hpp"
#include "fetch_module.hpp"
#include "safe_file.hpp"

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

void CheckSubscription(const TSubscription& subscription, const TCheckDone& done) {
    const std::string source = subscription.Source();
    if (!TSubscription::IsAddress(source)) {
        TSubscription sub = subscription;
        TSubscription::TTaken taken;
        try {
            taken = CheckFolder(sub, source);
        } catch (const std::exception& e) {
            return Conclude(subscription, e, done);
        }
        return Conclude(subscription, taken, done);
    }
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
    const TFetchPlan plan = [subscription](const QByteArray& manifest) {
        try {
            return subscription.Changed(ParseManifest(manifest.toStdString()));
        } catch (const std::exception&) {
            return std::vector<std::string>{};
        }
    };
    module->Fetch(request, plan, [subscription, done](const TFetchResult& result) {
        TSubscription sub = subscription;
        TSubscription::TTaken taken = TSubscription::TTaken::Unchanged;
        try {
            if (result.Error != TText{}) throw EWordedError(result.Error, result.ErrorArgs);
            if (!result.NotModified) {
                taken = sub.Take(result.Manifest.toStdString(), result.Files);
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
