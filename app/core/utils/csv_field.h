#pragma once

#include <QByteArray>
#include <QString>

namespace zorbel {

// One CSV field in UTF-8, quoted as RFC 4180 asks only when it must be. A lone surrogate, which
// UTF-8 cannot hold, becomes U+FFFD rather than a byte sequence no reader accepts.
QByteArray csvField(const QString& text);

}  // namespace zorbel
