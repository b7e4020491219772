#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

class QToolButton;
class QWidget;

namespace zorbel {

// Glyphs of the Material icon font by code point.
enum class MaterialIcon : char16_t {
    add = 0xE145,
    arrowBack = 0xE5C4,
    arrowDropDown = 0xE5C5,
    barChart = 0xE26B,
    check = 0xE5CA,
    chevronLeft = 0xE5CB,
    chevronRight = 0xE5CC,
    close = 0xE5CD,
    errorOutline = 0xE001,
    expand = 0xE94F,
    expandMore = 0xE5CF,
    filterList = 0xE152,
    folder = 0xE2C7,
    list = 0xE896,
    moreVert = 0xE5D4,
    playArrow = 0xE037,
    remove = 0xE15B,
    search = 0xE8B6,
    settings = 0xE8B8,
    stop = 0xE047,
    storage = 0xE1DB,
    subdirectoryArrowRight = 0xE5DA,
    tune = 0xE429,
};

// The Material icon font (Debian's fonts-material-design-icons-iconfont), loaded on first use.
QFont materialIconFont(int pixelSize);
// One glyph drawn in `color`, for buttons; a disabled button gets the glyph at a third of its
// alpha.
QIcon materialIcon(MaterialIcon icon, const QColor& color, int pixelSize = 24);
// A flat button showing one glyph, named (tooltip and accessible name) by `name`.
QToolButton* materialIconButton(MaterialIcon icon, const QString& name, const char* objectName, const QColor& color,
                                int pixelSize, QWidget* parent);
// The same in the usual size and colour of the screens' header icons.
QToolButton* materialIconButton(MaterialIcon icon, const QString& name, const QString& objectName, QWidget* parent);

}  // namespace zorbel
