#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/widgets/segmented_control.h"

namespace zorbel {
namespace {

QList<bool> filled(const SegmentedControl& control) {
    QList<bool> states;
    for (const QPushButton* segment : control.findChildren<QPushButton*>()) states.append(segment->isChecked());
    return states;
}

// A pick is only asked for: what the segments show changes when they are told, so a pick that
// is refused, or one on the filled segment, leaves the current one filled.
TEST(SegmentedControlTest, APickIsReportedAndTheSegmentsShowOnlyWhatTheyAreTold) {
    for (const auto frame : {SegmentedControl::Frame::glass, SegmentedControl::Frame::field}) {
        SegmentedControl control({{QStringLiteral("One"), QStringLiteral("one")},
                                  {QStringLiteral("Two"), QStringLiteral("two"), QStringLiteral("Mode: Two")},
                                  {QStringLiteral("Three"), QStringLiteral("three")}},
                                 frame);
        control.setCurrentIndex(0);
        control.resize(300, 50);
        control.show();
        QSignalSpy picks(&control, &SegmentedControl::picked);
        auto* two = control.findChild<QPushButton*>(QStringLiteral("two"));
        auto* one = control.findChild<QPushButton*>(QStringLiteral("one"));
        ASSERT_TRUE(two && one);
        EXPECT_EQ(two->accessibleName(), QStringLiteral("Mode: Two"));
        EXPECT_TRUE(one->accessibleName().isEmpty()) << "the label is the name";

        QTest::mouseClick(two, Qt::LeftButton);
        ASSERT_EQ(picks.size(), 1);
        EXPECT_EQ(picks.takeFirst().at(0).toInt(), 1);
        EXPECT_EQ(filled(control), (QList<bool>{true, false, false}));

        // An assistive technology toggles rather than clicks; the filled segment stays filled.
        one->toggle();
        ASSERT_EQ(picks.size(), 1);
        EXPECT_EQ(picks.takeFirst().at(0).toInt(), 0);
        EXPECT_EQ(filled(control), (QList<bool>{true, false, false}));

        control.setCurrentIndex(2);
        EXPECT_EQ(control.currentIndex(), 2);
        EXPECT_EQ(filled(control), (QList<bool>{false, false, true}));
        EXPECT_TRUE(picks.isEmpty()) << "showing a choice is not making one";
    }
}

}  // namespace
}  // namespace zorbel
