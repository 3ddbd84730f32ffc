// The parity box: a group box drawn as on Windows, the caption on the frame's top line
// over the box's own background, the frame an etched gray line. As on Windows, Tab
// enters its group of radio buttons at the checked one.
#pragma once

#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void SetTabStops();
};
