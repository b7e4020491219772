#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace zorbel {

// A row of equal segments, the current one filled white. Picking a segment (a click, a key, or an
// assistive technology's toggle action, on the filled one too) emits picked(); the segments go on
// showing the current index until they are told another, so the filled one never goes blank.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString label;
        QString objectName;
        // What a screen reader says instead of the label, when the label alone is not enough.
        QString accessibleName = {};
    };
    // What the segments sit on: the frosted panel of the screens drawn on glass, or the plain
    // translucent field of a list of setting tiles.
    enum class Frame { glass, field };

    SegmentedControl(const QList<Segment>& segments, Frame frame, QWidget* parent = nullptr);

    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);

Q_SIGNALS:
    void picked(int index);

private:
    QList<QPushButton*> _segments;
    int _current = 0;
};

}  // namespace zorbel
