#include <gtest/gtest.h>

#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "core/widgets/tabular_label.h"

namespace zorbel {
namespace {

class RecordingLabel : public TabularLabel {
public:
    using TabularLabel::TabularLabel;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        TabularLabel::paintEvent(event);
    }
};

// A top-level window holding one label, so the screen grab reads what was really painted
// into the window, partial repaints included.
struct Shown {
    explicit Shown(const QString& text) {
        window.setStyleSheet(QStringLiteral("background: #101014"));
        auto* layout = new QVBoxLayout(&window);
        label = new RecordingLabel(&window);
        QFont font = window.font();
        font.setPixelSize(40);
        label->setTextFont(font);
        label->setTextColor(Qt::white);
        label->setText(text);
        layout->addWidget(label);
        window.resize(320, 90);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
    }
    QImage image() const { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
    RecordingLabel* label = nullptr;
};

TEST(TabularLabelTest, RepaintsOnlyTheChangedCellsAndEndsAsAFullPaintWould) {
    Shown ticking(QStringLiteral("00:00:58"));
    for (const char* text : {"00:00:59", "00:01:00"}) {
        ticking.label->painted = QRegion();
        const QString previous = ticking.label->text();
        ticking.label->setText(QString::fromLatin1(text));
        QTest::qWait(20);
        const QRect repainted = ticking.label->painted.boundingRect();
        ASSERT_FALSE(repainted.isEmpty()) << text;
        EXPECT_LT(repainted.width(), ticking.label->width() / 2)
            << "from " << previous.toStdString() << " to " << text << ": only the changed seconds and minutes";
        EXPECT_GT(repainted.left(), ticking.label->width() / 3) << "the hours are left alone";
    }
    Shown fresh(QStringLiteral("00:01:00"));
    EXPECT_EQ(ticking.image(), fresh.image()) << "the partial repaints add up to the whole text";

    // A text of another length moves every cell: the whole label repaints.
    ticking.label->painted = QRegion();
    ticking.label->setText(QStringLiteral("100:01:00"));
    QTest::qWait(20);
    EXPECT_EQ(ticking.label->painted.boundingRect(), ticking.label->rect());
}

TEST(TabularLabelTest, AScreenReaderReadsTheCurrentTextAsItsName) {
    TabularLabel label;
    label.setAccessibleDescription(QStringLiteral("Today"));
    label.setText(QStringLiteral("01:02:03"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("01:02:03"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Today"));
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    label.setText(QStringLiteral("01:02:04"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("01:02:04"));
}

}  // namespace
}  // namespace zorbel
