#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

namespace zorbel {

// Glyphs of the Material icon font by code point.
enum class MaterialIcon : char16_t {
    add = 0xE145,
    arrowBack = 0xE5C4,
    barChart = 0xE26B,
    chevronLeft = 0xE5CB,
    chevronRight = 0xE5CC,
    expand = 0xE94F,
    expandMore = 0xE5CF,
    filterList = 0xE152,
    moreVert = 0xE5D4,
    playArrow = 0xE037,
    stop = 0xE047,
    subdirectoryArrowRight = 0xE5DA,
    tune = 0xE429,
};

// The Material icon font (Debian's fonts-material-design-icons-iconfont), loaded on first use.
QFont materialIconFont(int pixelSize);
// One glyph drawn in `color`, for buttons; a disabled button gets the glyph at a third of its
// alpha.
QIcon materialIcon(MaterialIcon icon, const QColor& color, int pixelSize = 24);

}  // namespace zorbel
