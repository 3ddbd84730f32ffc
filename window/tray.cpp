/*
 * Builds the tray icon with its menu and turns clicks on them into a shown window or a signal. The
 * constructor makes the items without captions, so SetCaptions and SetLessons have to follow
 * before the menu reads properly. Showing the window is done here by ShowAndRaise; the login
 * setting and the exit are only passed on as signals.
 */
#include "tray.hpp"

#include "plain_text.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

bool TTray::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TTray::TTray(QWidget* window, QObject* parent)
    : QObject(parent), Window(window), TrayMenu(new QMenu), TrayIcon(new QSystemTrayIcon(this)) {
    TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    ShowItem = TrayMenu->addAction(QString());
    ShowItem->setObjectName(QStringLiteral("TrayShow"));
    NextItem = TrayMenu->addAction(QString());
    NextItem->setObjectName(QStringLiteral("TrayNext"));
    TrayMenu->addSeparator();
    LoginItem = TrayMenu->addAction(QString());
    LoginItem->setObjectName(QStringLiteral("TrayStartAtLogin"));
    LoginItem->setCheckable(true);
    TrayMenu->addSeparator();
    ExitItem = TrayMenu->addAction(QString());
    ExitItem->setObjectName(QStringLiteral("TrayExit"));
    connect(ShowItem, &QAction::triggered, this, [this] { ShowAndRaise(Window); });
    // The next lesson is news, not a command: choosing it shows the whole day.
    connect(NextItem, &QAction::triggered, this, [this] { ShowAndRaise(Window); });
    // triggered comes from the user's choice only, while setChecked emits toggled: SetStartAtLogin
    // can therefore set the tick without StartAtLoginChanged being sent back.
    connect(LoginItem, &QAction::triggered, this, &TTray::StartAtLoginChanged);
    connect(ExitItem, &QAction::triggered, this, &TTray::ExitRequested);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) ShowAndRaise(Window);
    });
    TrayIcon->setIcon(QApplication::windowIcon());
    TrayIcon->setContextMenu(TrayMenu);
    TrayIcon->show();
}

// The menu has no parent and must be deleted here. The icon has one, but left to it would go only
// after this body, when the menu is already gone.
TTray::~TTray() {
    delete TrayIcon; // before the menu it refers to
    TrayIcon = nullptr;
    delete TrayMenu;
}

void TTray::SetCaptions(const QString& showWindow, const QString& startAtLogin, const QString& exit) {
    ShowItem->setText(showWindow);
    LoginItem->setText(startAtLogin);
    ExitItem->setText(exit);
}

void TTray::SetLessons(const QString& toolTip, const QString& nextLesson) {
    TrayIcon->setToolTip(PlainToolTip(toolTip));
    NextItem->setText(nextLesson);
}

void TTray::SetStartAtLogin(bool on) { LoginItem->setChecked(on); }

void ShowAndRaise(QWidget* window, const QString& activationToken) {
    // Set before activateWindow, as Qt's Wayland side takes the token from the environment when it
    // asks for the focus.
    if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    // Clears the minimized bit alone, so a window minimized from maximized comes back maximized.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
