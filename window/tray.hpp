// The tray icon, where the desktop has a tray: its tool tip says what is on now and
// next, a click shows the window, its menu shows the window, the next lesson, the
// start at login and Exit.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class TTray : public QObject {
    Q_OBJECT
public:
    // Whether the desktop shows tray icons at all.
    static bool Available();
    // window: the one to show; the icon is shown at once.
    explicit TTray(QWidget* window, QObject* parent = nullptr);
    ~TTray() override;

    // The menu's captions, in the language in use.
    void SetCaptions(const QString& showWindow, const QString& startAtLogin, const QString& exit);
    // "Most: 3. Fizika · Következő: 4. Kémia 10:55", and the next lesson alone for the menu.
    void SetLessons(const QString& toolTip, const QString& nextLesson);
    void SetStartAtLogin(bool on);

    QSystemTrayIcon* Icon() const { return TrayIcon; }
    QMenu* Menu() const { return TrayMenu; }

signals:
    void StartAtLoginChanged(bool on);
    void ExitRequested();

private:
    QWidget* Window;
    QMenu* TrayMenu;
    QSystemTrayIcon* TrayIcon;
    QAction* ShowItem;
    QAction* NextItem;
    QAction* LoginItem;
    QAction* ExitItem;
};

// Shows the window, out of the tray or from behind others, and asks for the focus:
// activationToken is the one a second start got from the desktop (Wayland needs it).
void ShowAndRaise(QWidget* window, const QString& activationToken = {});
