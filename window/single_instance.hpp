// One program in the background for each user session: it owns the bus name
// hu.pelvanto.Pelvanto with the freedesktop application interface
// (org.freedesktop.Application at /hu/pelvanto/Pelvanto), and a second start calls its
// Activate to have its window shown instead of opening another.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

extern const char* const InstanceBusName;   // "hu.pelvanto.Pelvanto"
extern const char* const InstanceObjectPath; // "/hu/pelvanto/Pelvanto"

class TSingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    enum class TClaim { Owned, HeldByAnother, NoBus };
    // Takes the name, unless another program holds it; the object answers from then on.
    TClaim Claim();

    // Asks the program that holds the name to show its window, passing on the desktop's
    // activation token of this start; false when none holds it or it does not answer.
    static bool ActivateHolder(int timeoutMs = 5000);

signals:
    void ActivationRequested(const QString& activationToken);

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& actionName, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    bool Owned = false;
};
