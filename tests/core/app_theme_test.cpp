/*
 * Checks how AppTheme fills named tokens into Qt style sheet templates. A table of cases runs
 * through one parameterised test that compares the whole filled text, and a separate test looks at
 * the ready-made scroll bar sheets in both orientations. Colours and sizes are written out as
 * literals, so changing one of these theme values means changing the expectations here too.
 */
#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

namespace zorbel {
namespace {

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct SheetCase {
    const char* name;
    const char* templateText;
    const char* filled;
};

class SheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetTest, FillsTheTokensNamed) {
    EXPECT_EQ(AppTheme::sheet(QString::fromUtf8(GetParam().templateText)), QString::fromUtf8(GetParam().filled));
}

INSTANTIATE_TEST_SUITE_P(
    Theme, SheetTest,
    ::testing::Values(
        // The tests of the screens look for these spellings: an opaque colour without its alpha.
        SheetCase{"opaqueColour", "color: {onPrimary}", "color: #0B0B0D"},
        SheetCase{"translucentColourKeepsItsAlpha", "background: {faintFill}", "background: #14FFFFFF"},
        SheetCase{"radiusInPixels", "border-radius: {radius.card};", "border-radius: 12px;"},
        SheetCase{"aFractionalRadius", "{radius.shareBar}", "1.5px"},
        SheetCase{"rulesAroundThePlaceholdersStayAsWritten",
                  "QPushButton { background: {primary}; }QPushButton:focus { border: 2px solid {warning}; }",
                  "QPushButton { background: #FFFFFF; }QPushButton:focus { border: 2px solid #FF9F0A; }"},
        SheetCase{"theSameNameTwice", "{error}{error}", "#FF453A#FF453A"},
        SheetCase{"anUnknownNameIsLeftAsWritten", "color: {noSuchColour}; {radius.none}",
                  "color: {noSuchColour}; {radius.none}"},
        SheetCase{"noPlaceholder", "QScrollArea { background: transparent; }",
                  "QScrollArea { background: transparent; }"}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

TEST(Theme, ScrollBarSheetsFollowTheirOrientation) {
    const QString vertical = AppTheme::scrollBarSheet(Qt::Vertical);
    // The width is pinned at the start of the sheet because a vertical bar is sized across its
    // direction, while its handle takes a minimum height along it.
    EXPECT_TRUE(vertical.startsWith(QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px;")));
    EXPECT_TRUE(vertical.contains(QStringLiteral(
        "QScrollBar::handle:vertical { background: #24FFFFFF; border-radius: 3px; min-height: 24px; }")));
    const QString horizontal = AppTheme::scrollBarSheet(Qt::Horizontal);
    EXPECT_TRUE(horizontal.contains(QStringLiteral(
        "QScrollBar::handle:horizontal { background: #24FFFFFF; border-radius: 3px; min-width: 24px; }")));
    // An unknown token stays in the sheet as written, so a placeholder still present here would
    // mean its name was not filled.
    EXPECT_FALSE(horizontal.contains(QLatin1Char('{') + QStringLiteral("scrollHandle}")));
}

}  // namespace
}  // namespace zorbel
