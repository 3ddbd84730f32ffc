// The window's buttons: black face in a rounded gray gradient frame, maroon while
// the mouse is over it, caption drawn engraved. Tab reaches them and Space or Enter
// presses them; an '&' in the caption makes the next letter its Alt key.
#pragma once

#include <QAbstractButton>

class TFancyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TFancyButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
