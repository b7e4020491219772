#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include "await.h"
#include "core/widgets/glass_panel.h"

namespace zorbel {
namespace {

using testing::waitUntil;

// Black on the left half, white on the right: a hard edge for the panel to soften.
class HalfAndHalf : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

TEST(GlassPanelTest, BlursWhatLiesBehindItUnderItsTranslucentFill) {
    HalfAndHalf background;
    background.resize(400, 200);
    auto* sharp = new GlassPanel(nullptr, 0, 0, 0, &background);  // no blur: the edge stays hard
    sharp->setGeometry(0, 0, 400, 100);
    auto* frosted = new GlassPanel(nullptr, 0, 0, 24, &background);
    frosted->setGeometry(0, 100, 400, 100);
    background.show();
    testing::drainEvents();

    const QImage shot = background.grab().toImage();
    const auto grey = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
    // Without blur, 10 px left of the edge is black under 8 % white; with it, the white half
    // bleeds in, and the black bleeds into the white side.
    EXPECT_LT(grey(190, 50), 40);
    EXPECT_GT(grey(190, 150), 70);
    EXPECT_LT(grey(210, 150), 200);
    EXPECT_GT(grey(210, 50), 230);
    // Far from the edge both panels show the same: the fill over the unchanged background.
    EXPECT_NEAR(grey(20, 150), grey(20, 50), 6);
    EXPECT_NEAR(grey(380, 150), grey(380, 50), 6);
    EXPECT_GT(grey(20, 50), 8) << "the 8 % white fill";
}

// The blur is kept while what lies behind stays the same; a move onto something else shows it.
TEST(GlassPanelTest, AMovedPanelShowsWhatLiesBehindItsNewPlace) {
    HalfAndHalf background;
    background.resize(400, 200);
    auto* frosted = new GlassPanel(nullptr, 0, 0, 24, &background);
    frosted->setGeometry(0, 0, 120, 200);
    background.show();
    testing::drainEvents();
    const auto greyInside = [&] { return qGray(frosted->grab().toImage().pixel(60, 100)); };
    EXPECT_LT(greyInside(), 40) << "over the black half";

    frosted->move(0, 50);  // the same black behind it
    testing::drainEvents();
    EXPECT_LT(greyInside(), 40);
    frosted->move(260, 50);
    testing::drainEvents();
    EXPECT_GT(greyInside(), 230) << "over the white half";
    frosted->move(0, 0);
    testing::drainEvents();
    EXPECT_LT(greyInside(), 40) << "back over the black half";
}

}  // namespace
}  // namespace zorbel
