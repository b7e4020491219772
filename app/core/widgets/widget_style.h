#pragma once

#include <QRgb>
#include <QString>

class QPushButton;
class QScrollArea;
class QWidget;

namespace zorbel {

// The text colour of a label or button through its palette. Cheaper than a style sheet, which
// gives every widget below it a style object of its own: a board of hundreds of rows adds up.
void setTextColor(QWidget& widget, QRgb color);

// The app's secondary button: a rounded outline on the dark background, 40 px high.
void makeOutlinedButton(QPushButton& button);
// A name shown as written on a button, menu entry or action, where "&" would otherwise mark a
// shortcut letter and vanish.
QString literalText(const QString& text);

// A frameless scroll area that shows what lies behind it, with a slim vertical bar.
void makeTransparent(QScrollArea& scroll);

}  // namespace zorbel
