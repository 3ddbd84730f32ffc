/*
 * Holds one well-known name on the session bus, or reaches the program that already holds it.
 * Claim registers the object and then the name, and sets Owned, which the destructor goes by.
 * ActivateHolder is the caller's side: it packs this start's activation token into a map and waits
 * for the answer. On the holder's side the calls end in Activate, which hands the token on through
 * the signal ActivationRequested.
 */
#include "single_instance.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

const char* const InstanceBusName = "hu.pelvanto.Pelvanto";
const char* const InstanceObjectPath = "/hu/pelvanto/Pelvanto";

namespace {

// The activation token wins when both are sent; a missing key reads as an empty string, so the
// result is empty when neither is there.
QString Token(const QVariantMap& platformData) {
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}

} // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() {
    // The session connection is shared by the whole process, so an object without a claim must not
    // unregister what another one here may hold.
    if (!Owned) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QLatin1String(InstanceObjectPath));
    bus.unregisterService(QLatin1String(InstanceBusName));
}

TSingleInstance::TClaim TSingleInstance::Claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return TClaim::NoBus;
    // The object first, so that a second start that finds the name finds it answering.
    if (!bus.registerObject(QLatin1String(InstanceObjectPath), this, QDBusConnection::ExportScriptableSlots))
        return TClaim::HeldByAnother;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QLatin1String(InstanceBusName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // The object is taken back when the name is refused: a path left registered would make the
    // next Claim fail at registerObject.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QLatin1String(InstanceObjectPath));
        return reply.isValid() ? TClaim::HeldByAnother : TClaim::NoBus;
    }
    Owned = true;
    return TClaim::Owned;
}

bool TSingleInstance::ActivateHolder(int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(InstanceBusName),
                                                       QLatin1String(InstanceObjectPath),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    QVariantMap platformData;
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            platformData.insert(QLatin1String(variable[0] == 'X' ? "activation-token" : "desktop-startup-id"), value);
    }
    call << platformData;
    // The name is never started by the bus: only a running program answers.
    call.setAutoStartService(false);
    // Blocks the caller for up to timeoutMs; an error reply, as for a name nobody owns, or no
    // reply in time gives false.
    return bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

void TSingleInstance::Activate(const QVariantMap& platformData) { emit ActivationRequested(Token(platformData)); }

void TSingleInstance::Open(const QStringList&, const QVariantMap& platformData) { Activate(platformData); }

void TSingleInstance::ActivateAction(const QString&, const QVariantList&, const QVariantMap& platformData) {
    Activate(platformData);
}
