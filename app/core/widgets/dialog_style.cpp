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
        "QComboBox QAbstractItemView { background: {popupSurface}; color: {onSurface}; "
        "selection-background-color: {selectionFill}; border: none; outline: none; }"
        "QPushButton { background: {fieldFill}; color: {onSurface}; border: 1px solid transparent; "
        "border-radius: {radius.card}; padding: 8px 18px; min-width: 64px; }"
        "QPushButton:focus { border: 1px solid {focusRing}; }"
        "QPushButton:default { background: {primary}; color: {onPrimary}; }"));
}

QLabel* dialogHeading(const QString& text, QDialog& dialog) {
    auto* heading = new QLabel(text, &dialog);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setFont(AppTheme::font(TextRole::titleMedium));
    heading->setWordWrap(true);
    return heading;
}

}  // namespace zorbel
