/*
 * Shows a row of checkable buttons of which the one at the current index is checked, inside a
 * glass panel or a plain styled field. A press does not move the choice by itself: the control
 * restores the current segment and emits picked, and the listener calls setCurrentIndex if the
 * choice should change.
 */
#include "core/widgets/segmented_control.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/theme/app_theme.h"
#include "core/widgets/glass_panel.h"

namespace zorbel {
namespace {

constexpr int kPadding = 4;
constexpr int kGlassRadius = 16;
constexpr int kFieldRadius = 14;

// The segments' corners follow the frame's, inset by the padding between them.
QString segmentStyle(int frameRadius, bool focusRing) {
    // A frame radius of 16 gives segments a radius of 12, and 14 gives 10, so the curves run
    // parallel.
    QString style = QStringLiteral("QPushButton { background: transparent; color: #8CFFFFFF; border: none; "
                                   "border-radius: %1px; }"
                                   "QPushButton:checked { background: #FFFFFF; color: #0B0B0D; }")
                        .arg(frameRadius - kPadding);
    if (focusRing) style += QStringLiteral("QPushButton:focus { border: 1px solid #99FFFFFF; }");
    return style;
}

}  // namespace

SegmentedControl::SegmentedControl(const QList<Segment>& segments, Frame frame, QWidget* parent) : QWidget(parent) {
    QWidget* row = this;
    if (frame == Frame::glass) {
        row = new QWidget;
        auto* frameLayout = new QHBoxLayout(this);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        // The panel's layout takes the row as a child, so the row is owned through the panel even
        // though it was created without a parent.
        frameLayout->addWidget(new GlassPanel(row, kPadding, kGlassRadius, 24, this));
    } else {
        // Style sheets write the :: of a namespaced class as two dashes.
        setStyleSheet(QStringLiteral("zorbel--SegmentedControl { background: #14FFFFFF; border: 1px solid #1FFFFFFF; "
                                     "border-radius: %1px; }")
                          .arg(kFieldRadius));
        // A QWidget subclass does not draw a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground, true);
    }
    auto* layout = new QHBoxLayout(row);
    // The glass panel already pads the row, so a margin here would double the gap.
    const int margin = frame == Frame::glass ? 0 : kPadding;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(kPadding);
    const QString style = frame == Frame::glass ? segmentStyle(kGlassRadius, false) : segmentStyle(kFieldRadius, true);
    for (const Segment& segment : segments) {
        // Taken before the button is appended, so it is the button's own position in the list.
        const auto index = static_cast<int>(_segments.size());
        auto* button = new QPushButton(segment.label, row);
        button->setObjectName(segment.objectName);
        if (!segment.accessibleName.isEmpty()) button->setAccessibleName(segment.accessibleName);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppTheme::font(TextRole::labelLarge));
        button->setMinimumHeight(36);
        button->setStyleSheet(style);
        // The pick goes out after the current segment is shown again: whoever hears it then
        // decides what the segments show.
        connect(button, &QPushButton::toggled, this, [this, index] {
            // With segment 0 current, a press on 2 checks 2; this call unchecks it and keeps 0,
            // then picked(2) goes out. A press on 0 unchecks it, this checks it again, and
            // picked(0) goes out.
            setCurrentIndex(_current);
            Q_EMIT picked(index);
        });
        layout->addWidget(button, 1);
        _segments.append(button);
    }
}

// Never emits picked: with the buttons' signals live, each changed check state would run the
// toggled handler and come back here. An index outside the list leaves no segment checked.
void SegmentedControl::setCurrentIndex(int index) {
    _current = index;
    for (qsizetype i = 0; i < _segments.size(); ++i) {
        // Showing a choice is not making one.
        const QSignalBlocker quiet(_segments[i]);
        _segments[i]->setChecked(i == index);
    }
}

}  // namespace zorbel
