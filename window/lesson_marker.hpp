// The mark beside a lesson number: a bar in the colour of today's marker, filled for
// the lesson going on (whose number takes that colour too) and drawn as an outline for
// the one that comes next.
#pragma once

#include <QWidget>

class TLessonMarker : public QWidget {
    Q_OBJECT
public:
    explicit TLessonMarker(QWidget* parent = nullptr);
    // Beside the lesson number's label; filled unless next.
    void Mark(const QWidget* lessonNumber, bool next);
    bool Next() const { return IsNext; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsNext = false;
};
