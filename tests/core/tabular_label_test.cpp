#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "core/widgets/glass_panel.h"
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

// White digits 40 pixels high.
RecordingLabel* bigLabel(const QString& text, const QFont& base) {
    auto* label = new RecordingLabel;
    QFont font = base;
    font.setPixelSize(40);
    label->setTextFont(font);
    label->setTextColor(Qt::white);
    label->setText(text);
    return label;
}

void showExposed(QWidget& window, QSize size) {
    window.resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
}

// A top-level window holding one label, so the screen grab reads what was really painted
// into the window, partial repaints included.
struct Shown {
    explicit Shown(const QString& text) {
        window.setStyleSheet(QStringLiteral("background: #101014"));
        auto* layout = new QVBoxLayout(&window);
        label = bigLabel(text, window.font());
        layout->addWidget(label);
        showExposed(window, QSize(320, 90));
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

// A window painting a gradient under a frosted panel, with a label inside the panel that keeps
// its background or not.
class GradientWindow : public QWidget {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        // Drawn once per size: a gradient filled into part of the window may differ by a shade
        // from the same part of a whole fill.
        if (_gradient.size() != size()) {
            _gradient = QImage(size(), QImage::Format_RGB32);
            QPainter painter(&_gradient);
            QLinearGradient gradient(0, 0, width(), height());
            gradient.setColorAt(0, QColor(0x30, 0x10, 0x60));
            gradient.setColorAt(1, QColor(0x05, 0x40, 0x30));
            painter.fillRect(rect(), gradient);
        }
        QPainter painter(this);
        painter.drawImage(event->rect(), _gradient, event->rect());
    }

private:
    QImage _gradient;
};

struct OverPanel {
    OverPanel(const QString& text, bool keeps) {
        auto* layout = new QVBoxLayout(&window);
        label = bigLabel(text, window.font());
        label->setKeepsBackground(keeps);
        layout->addWidget(new GlassPanel(label, 12, 16));
        showExposed(window, QSize(320, 120));
    }
    QImage image() const { return window.screen()->grabWindow(window.winId()).toImage(); }

    GradientWindow window;
    RecordingLabel* label = nullptr;
};

// A label that keeps its background ticks without its window or panel repainting, and looks
// exactly like one painted over them, after a tick and after its window is resized.
TEST(TabularLabelTest, ALabelKeepingItsBackgroundTicksAloneAndLooksTheSame) {
    OverPanel kept(QStringLiteral("00:00:58"), true);
    kept.window.painted = QRegion();
    for (const char* text : {"00:00:59", "00:01:00"}) {
        kept.label->painted = QRegion();
        kept.label->setText(QString::fromLatin1(text));
        QTest::qWait(20);
        EXPECT_FALSE(kept.label->painted.isEmpty()) << text;
    }
    EXPECT_TRUE(kept.window.painted.isEmpty()) << "the window repainted under a tick";
    OverPanel painted(QStringLiteral("00:01:00"), false);
    EXPECT_EQ(kept.image(), painted.image());

    kept.window.resize(360, 140);
    painted.window.resize(360, 140);
    QTest::qWait(50);
    kept.label->setText(QStringLiteral("00:01:01"));
    painted.label->setText(QStringLiteral("00:01:01"));
    QTest::qWait(20);
    EXPECT_EQ(kept.image(), painted.image()) << "after a resize";
}

// Each label lays its text out in its own font, whatever other labels draw the same characters
// in: every digit as wide as the font's widest, everything else its own width.
TEST(TabularLabelTest, EachLabelMeasuresInItsOwnFont) {
    QFont base = QApplication::font();
    const auto widthIn = [](const QFont& font, const QString& text) {
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
        int width = 0;
        for (QChar c : text) width += c.isDigit() ? qCeil(widest) : qCeil(metrics.horizontalAdvance(c));
        return width;
    };
    const QString text = QStringLiteral("10:42:07");
    std::vector<std::unique_ptr<TabularLabel>> labels;
    for (const auto& [pixels, bold] : {std::pair{40, false}, {20, false}, {40, true}, {20, false}}) {
        QFont font = base;
        font.setPixelSize(pixels);
        font.setBold(bold);
        auto& label = labels.emplace_back(std::make_unique<TabularLabel>());
        label->setTextFont(font);
        label->setText(text);
        EXPECT_EQ(label->sizeHint().width(), widthIn(font, text)) << pixels << " px, bold " << bold;
    }
    EXPECT_LT(labels[1]->sizeHint().width(), labels[0]->sizeHint().width());

    // A label moved to another font measures in that one from then on.
    QFont small = base;
    small.setPixelSize(20);
    labels[0]->setTextFont(small);
    EXPECT_EQ(labels[0]->sizeHint().width(), labels[1]->sizeHint().width());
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
