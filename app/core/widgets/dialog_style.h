#pragma once

#include <QString>

class QDialog;
class QLabel;

namespace zorbel {

// The app's look for a dialog: the dark surface, rounded fields, and rounded buttons wide
// enough for their longest label, the default one white.
void styleDialog(QDialog& dialog);

// The dialog's heading, inside it, above its fields.
QLabel* dialogHeading(const QString& text, QDialog& dialog);

}  // namespace zorbel
