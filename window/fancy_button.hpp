// The window's buttons: black face in a rounded gray gradient frame, maroon while
// the mouse is over it, caption drawn engraved.
#pragma once

#include <QAbstractButton>

class TFancyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TFancyButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
