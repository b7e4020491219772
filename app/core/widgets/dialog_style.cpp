/*
 * Styles a dialog with one style sheet that reaches its child widgets, and creates heading labels
 * to match.
 */
#include "core/widgets/dialog_style.h"

#include <QDialog>
#include <QLabel>

#include "core/theme/app_theme.h"

namespace zorbel {

void styleDialog(QDialog& dialog) {
    // Eight-digit colours put alpha first: #1FFFFFFF is white at about 12 %. Fields and buttons
    // have a transparent border even without focus, so gaining focus only recolours it and moves
    // nothing.
    dialog.setStyleSheet(QStringLiteral(
        "QDialog { background: #1C1C1F; }"
        "QLabel { color: #F5F5F7; }"
        "QLineEdit, QComboBox, QDateEdit, QTimeEdit { background: #1FFFFFFF; color: #F5F5F7; "
        "border: 1px solid transparent; border-radius: 10px; padding: 6px 10px; min-height: 22px; }"
        "QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 1px solid #99FFFFFF; }"
        "QComboBox QAbstractItemView { background: #1E1E22; color: #F5F5F7; "
        "selection-background-color: #33FFFFFF; border: none; outline: none; }"
        "QPushButton { background: #1FFFFFFF; color: #F5F5F7; border: 1px solid transparent; border-radius: 12px; "
        "padding: 8px 18px; min-width: 64px; }"
        "QPushButton:focus { border: 1px solid #99FFFFFF; }"
        "QPushButton:default { background: #FFFFFF; color: #0B0B0D; }"));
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
