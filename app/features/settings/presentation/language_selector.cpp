/*
 * Offers the interface languages in a combo box whose entries carry a language code as item data,
 * apart from the translated text. A user's choice goes from the activated signal through itemData
 * to the callback; setLanguageCode goes the other way and looks the entry up by its code. Setting
 * the index from code does not send activated, so showing a language never counts as choosing one.
 */
#include "features/settings/presentation/language_selector.h"

#include <QPainter>
#include <QWheelEvent>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

namespace zorbel {
namespace {

constexpr int kArrowSize = 20;

}  // namespace

LanguageSelector::LanguageSelector(const AppLocalizations& l10n, std::function<void(const QString&)> choose,
                                   QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("languageSelector"));
    setAccessibleName(l10n.language());
    setCursor(Qt::PointingHandCursor);
    // Not WheelFocus: a wheel step passing over the box must not give it the focus, and with it
    // the wheel.
    setFocusPolicy(Qt::StrongFocus);
    setFont(AppTheme::font(TextRole::labelLarge));
    // Must stay the first entry: setLanguageCode falls back to index 0.
    addItem(l10n.languageSystem(), QStringLiteral("system"));
    addItem(l10n.languageFrench(), QStringLiteral("fr"));
    addItem(l10n.languageEnglish(), QStringLiteral("en"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setStyleSheet(AppTheme::sheet(
        u"QComboBox { background: {fieldFill}; color: {onSurface}; border: none; border-radius: {radius.field}; "
        "padding: 6px 4px 6px 10px; }"
        "QComboBox:focus { border: 1px solid {focusRing}; }"
        "QComboBox::drop-down { border: none; width: 24px; }"
        "QComboBox::down-arrow { image: none; }"
        "QComboBox QAbstractItemView { background: {popupSurface}; color: {onSurface}; "
        "selection-background-color: {selectionFill}; "
        "border: none; outline: none; }"));
    // activated, not currentIndexChanged: choosing the entry already shown counts too.
    connect(this, &QComboBox::activated, this,
            [this, choose = std::move(choose)](int index) { choose(itemData(index).toString()); });
}

void LanguageSelector::setLanguageCode(const QString& code) {
    const int index = findData(code);
    // findData gives -1 for a code no entry carries, and setCurrentIndex(-1) would leave the box
    // blank.
    setCurrentIndex(index >= 0 ? index : 0);
}

void LanguageSelector::wheelEvent(QWheelEvent* event) {
    // Ignored, the event goes on to the scroll area beneath.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void LanguageSelector::paintEvent(QPaintEvent* event) {
    // The base paints first, so the glyph lands on top of the field.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    // The glyph ends 6 px from the right edge and is centred in the height: in a box 150 by 36 it
    // starts at x = 150 - 20 - 6 = 124 and y = (36 - 20) / 2 = 8.
    const QRect arrow(width() - kArrowSize - 6, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    painter.drawPixmap(arrow,
                       materialIcon(MaterialIcon::arrowDropDown, QColor::fromRgba(AppTheme::Color::icon), kArrowSize)
                           .pixmap(QSize(kArrowSize, kArrowSize), devicePixelRatioF()));
}

}  // namespace zorbel
