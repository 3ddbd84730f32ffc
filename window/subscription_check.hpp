// One check of the subscription, and what the window tells of it. A folder is read at
// once; an address through the fetch module, which is loaded here the first time.
#pragma once

#include "publication.hpp"

#include <QString>
#include <functional>

struct TCheckOutcome {
    bool Taken = false; // a new publication is in use: the window reads its files again
    QString Error;      // why the check failed, in the language in use; empty when it went well
};
using TCheckDone = std::function<void(const TCheckOutcome&)>;

// Checks the subscription and notes the outcome in its state; done is called once, at
// once for a folder, from the event loop for an address. A failure never touches the
// set in use.
void CheckSubscription(const TSubscription& subscription, const TCheckDone& done);

// "Frissítve: 2027-01-12 07:40": the time of the publication in use; empty when none.
QString UpdatedText(const TSubscription& subscription);
// The tool tip of a failed check's mark; empty when the last check went well.
QString CheckFailedText(const TSubscription& subscription);
// An http:// address: accepted, with a warning, for a school's own network.
bool IsPlainHttp(const QString& source);
