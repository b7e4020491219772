/*
 * Draws glyphs of an icon font into pixmaps and wraps them as icons and flat tool buttons. A
 * button gets its icon from materialIcon, which draws only what its cache lacks, with the font
 * from materialIconFont. The font family and the cache are function statics kept for the whole
 * run; the cache has no lock, so icons are to be asked for on the GUI thread only.
 */
#include "core/widgets/material_icon.h"
#include "core/theme/app_theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace zorbel {
namespace {

QString loadFamily() {
    // Installed by the distribution; registered explicitly so it is found even where fontconfig
    // has not indexed it.
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    // addApplicationFont answers -1 when the file cannot be loaded; the family is then asked for
    // by name, in case the system knows it.
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.front();
}

QPixmap glyph(MaterialIcon icon, const QColor& color, int pixelSize, qreal ratio) {
    // Sized in device pixels but painted in logical ones: size 24 at ratio 2 gives a 48 by 48
    // pixmap, drawn on as 24 by 24.
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(materialIconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, QString(QChar(static_cast<char16_t>(icon))));
    return pixmap;
}

}  // namespace

QFont materialIconFont(int pixelSize) {
    static const QString family = loadFamily();
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Without merging, a glyph this font lacks is not borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon materialIcon(MaterialIcon icon, const QColor& color, int pixelSize) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // A board of hundreds of rows asks for the same few glyphs again and again: they share one
    // pixmap each.
    static QHash<QString, QIcon> cache;
    // The key holds everything that changes the pixels; a new drawing parameter must join it, or
    // icons that differ would share one entry.
    const QString key =
        QStringLiteral("%1/%2/%3/%4").arg(static_cast<int>(icon)).arg(color.rgba()).arg(pixelSize).arg(ratio);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QColor disabled = color;
    // Disabled icons keep a third of the opacity: 0.9 becomes 0.3.
    disabled.setAlphaF(color.alphaF() / 3);
    QIcon result;
    result.addPixmap(glyph(icon, color, pixelSize, ratio), QIcon::Normal);
    result.addPixmap(glyph(icon, disabled, pixelSize, ratio), QIcon::Disabled);
    cache.insert(key, result);
    return result;
}

QToolButton* materialIconButton(MaterialIcon icon, const QString& name, const char* objectName, const QColor& color,
                                int pixelSize, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(materialIcon(icon, color, pixelSize));
    button->setIconSize(QSize(pixelSize, pixelSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

QToolButton* materialIconButton(MaterialIcon icon, const QString& name, const QString& objectName, QWidget* parent) {
    return materialIconButton(icon, name, objectName.toLatin1().constData(), QColor::fromRgba(AppTheme::Color::icon),
                              24, parent);
}

}  // namespace zorbel
