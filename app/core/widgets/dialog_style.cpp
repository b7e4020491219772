#include "core/widgets/dialog_style.h"

#include <QDialog>
#include <QLabel>

#include "core/theme/app_theme.h"

namespace zorbel {

void styleDialog(QDialog& dialog) {
    dialog.setStyleSheet(AppTheme::sheet(
        u"QDialog { background: {raisedSurface}; }"
        "QLabel { color: {onSurface}; }"
        "QLineEdit, QComboBox, QDateEdit, QTimeEdit { background: {fieldFill}; color: {onSurface}; "
        "border: 1px solid transparent; border-radius: {radius.field}; padding: 6px 10px; min-height: 22px; }"
        "QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 1px solid {focusRing}; }"
        // A list of hundreds of projects opens as a scrolled list of a few, under the box, rather
        // than as a column the height of the screen over the whole window.
        "QComboBox { combobox-popup: 0; }"
        "QComboBox QAbstractItemView { background: {popupSurface}; color: {onSurface}; "
        "selection-background-color: {selectionFill}; selection-color: {onSurface}; border: none; outline: none; }"
        "QComboBox QAbstractItemView::item { min-height: 28px; padding: 0 8px; }"
        "QPushButton { background: {fieldFill}; color: {onSurface}; border: 1px solid transparent; "
        "border-radius: {radius.card}; padding: 8px 18px; min-width: 64px; }"
        "QPushButton:focus { border: 1px solid {focusRing}; }"
        "QPushButton:default { background: {primary}; color: {onPrimary}; }"));
}

QLabel* dialogHeading(const QString& text, QDialog& dialog) {
    // The dialog owns the label through the parent link. The label is in no layout yet, so the
    // caller has to place it.
    auto* heading = new QLabel(text, &dialog);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setFont(AppTheme::font(TextRole::titleMedium));
    heading->setWordWrap(true);
    return heading;
}

}  // namespace zorbel
