/*
 * Lays out one checkable button per segment and reports a pick without adopting it. A toggled
 * button makes the handler restore the checks to _current and then emit picked(); the filled
 * segment moves when setCurrentIndex() is called with another index. The constructor checks no
 * button, so a segment is first filled by that call, even for index 0.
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

// The segments' corners follow the frame's, inset by the padding between them.
QString segmentStyle(int frameRadius, bool focusRing) {
    // The %1 is left for arg() to fill: a frame radius of 12 gives the segments 12 - 4 = 8.
    QString style = AppTheme::sheet(u"QPushButton { background: transparent; color: {segmentText}; border: none; "
                                    "border-radius: %1px; }"
                                    "QPushButton:checked { background: {primary}; color: {onPrimary}; }")
                        .arg(frameRadius - kPadding);
    if (focusRing) style += AppTheme::sheet(u"QPushButton:focus { border: 1px solid {focusRing}; }");
    return style;
}

}  // namespace

SegmentedControl::SegmentedControl(const QList<Segment>& segments, Frame frame, QWidget* parent) : QWidget(parent) {
    QWidget* row = this;
    if (frame == Frame::glass) {
        // On glass the buttons sit in a widget of their own, which the panel wraps; this widget
        // only holds the panel.
        row = new QWidget;
        auto* frameLayout = new QHBoxLayout(this);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addWidget(new GlassPanel(row, kPadding, AppTheme::Radius::segmentedGlass, 24, this));
    } else {
        // Qt style sheets write the :: of a namespace as two dashes in a type selector.
        setStyleSheet(
            AppTheme::sheet(u"zorbel--SegmentedControl { background: {faintFill}; border: 1px solid {hairline}; "
                            "border-radius: {radius.segmentedField}; }"));
        // A QWidget subclass does not paint its style sheet's background without this attribute.
        setAttribute(Qt::WA_StyledBackground, true);
    }
    auto* layout = new QHBoxLayout(row);
    // The glass panel was already given kPadding, so a margin here would inset the segments twice.
    const int margin = frame == Frame::glass ? 0 : kPadding;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(kPadding);
    const QString style = frame == Frame::glass ? segmentStyle(AppTheme::Radius::segmentedGlass, false)
                                                : segmentStyle(AppTheme::Radius::segmentedField, true);
    for (const Segment& segment : segments) {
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
            // The toggle has already changed this button, and a press on the filled one has
            // unchecked it; this puts both cases right.
            setCurrentIndex(_current);
            Q_EMIT picked(index);
        });
        layout->addWidget(button, 1);
        _segments.append(button);
    }
}

void SegmentedControl::setCurrentIndex(int index) {
    _current = index;
    for (qsizetype i = 0; i < _segments.size(); ++i) {
        // Showing a choice is not making one.
        const QSignalBlocker quiet(_segments[i]);
        // With signals on, setChecked() would emit toggled and so report a pick nobody made. An
        // index outside the list leaves every segment unchecked.
        _segments[i]->setChecked(i == index);
    }
}

}  // namespace zorbel
