#pragma once

#include <QByteArray>
#include <QString>

namespace zorbel {

// One CSV text field (a name) in UTF-8, quoted as RFC 4180 asks only when it must be. A text that
// starts with "=", "+", "-", "@", a tab or a carriage return gets an apostrophe in front, so a
// spreadsheet shows it as text instead of evaluating it as a formula ("=HYPERLINK(…)"); names
// come from other tools and other computers. Numbers and dates the program writes itself do not
// go through here. A lone surrogate, which UTF-8 cannot hold, becomes U+FFFD rather than a byte
// sequence no reader accepts.
QByteArray csvField(const QString& text);

}  // namespace zorbel
