#pragma once

#include <QRgb>
#include <QString>

class QScrollArea;
class QWidget;

namespace zorbel {

// The text colour of a label or button through its palette. Cheaper than a style sheet, which
// gives every widget below it a style object of its own: a board of hundreds of rows adds up.
void setTextColor(QWidget& widget, QRgb color);

// A name shown as written on a button, menu entry or action, where "&" would otherwise mark a
// shortcut letter and vanish.
QString literalText(const QString& text);

// A frameless scroll area that shows what lies behind it, with a slim vertical bar.
void makeTransparent(QScrollArea& scroll);

}  // namespace zorbel
