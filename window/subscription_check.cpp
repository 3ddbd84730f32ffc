#include "subscription_check.hpp"

#include "cp1250.hpp"
#include "fetch_module.hpp"
#include "safe_file.hpp"

#include <ctime>

namespace {

// Notes the outcome and tells it; a state that cannot be written does not hide the outcome.
void Conclude(TSubscription subscription, TCheckOutcome outcome, const TCheckDone& done) {
    try {
        subscription.NoteCheck(ToAnsi(outcome.Error));
    } catch (const std::exception&) {
    }
    done(outcome);
}

TCheckOutcome Taken(TSubscription::TTaken taken) { return {taken == TSubscription::TTaken::New, QString()}; }

} // namespace

void CheckSubscription(const TSubscription& subscription, const TCheckDone& done) {
    const std::string source = subscription.Source();
    if (!TSubscription::IsAddress(source)) {
        TSubscription sub = subscription;
        TCheckOutcome outcome;
        try {
            outcome = Taken(CheckFolder(sub, source, std::time(nullptr)));
        } catch (const std::exception& e) {
            outcome.Error = ErrorText(e);
        }
        return Conclude(subscription, outcome, done);
    }
    const TFetchModule* module = nullptr;
    try {
        module = &FetchModule();
    } catch (const std::exception& e) {
        return Conclude(subscription, {false, ErrorText(e)}, done);
    }
    TFetchRequest request;
    request.Address = QString::fromStdString(source);
    // Validators are of the set in use only: without one, the whole publication is read.
    if (subscription.Current()) {
        request.ETag = QByteArray::fromStdString(subscription.ETag());
        request.LastModified = QByteArray::fromStdString(subscription.LastModified());
    }
    request.MaxBytes = MaxPublishedSize;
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
    module->Fetch(request, plan, [subscription, done](const TFetchResult& result) {
        TSubscription sub = subscription;
        TCheckOutcome outcome;
        try {
            if (result.Error != TText{}) throw EWordedError(result.Error, result.ErrorArgs);
            if (!result.NotModified) {
                std::map<std::string, std::string> files;
                for (const auto& [path, bytes] : result.Files) files[path.substr(path.rfind('/') + 1)] = bytes;
                outcome = Taken(sub.Take(result.Manifest.toStdString(), files, std::time(nullptr)));
                sub.SetValidators(result.ETag.toStdString(), result.LastModified.toStdString());
            }
        } catch (const std::exception& e) {
            outcome.Error = ErrorText(e);
        }
        Conclude(sub, outcome, done);
    });
}

QString UpdatedText(const TSubscription& subscription) {
    const std::optional<TManifest> current = subscription.Current();
    if (!current) return QString();
    return FillIn(Text(TText::UpdatedAt), {QString::fromStdString(LocalMinuteText(current->Time))});
}

QString CheckFailedText(const TSubscription& subscription) {
    const std::string error = subscription.LastError();
    return error.empty() ? QString() : FillIn(Text(TText::CheckFailed), {FromAnsi(error)});
}

bool IsPlainHttp(const QString& source) {
    return source.trimmed().startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}
