#include "core/utils/csv_field.h"

namespace zorbel {
namespace {

QByteArray utf8Of(const QString& text) {
    QString sound = text;
    for (qsizetype i = 0; i < sound.size(); ++i) {
        const QChar c = sound.at(i);
        if (c.isHighSurrogate() && i + 1 < sound.size() && sound.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            sound[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return sound.toUtf8();
}

}  // namespace

QByteArray csvField(const QString& text) {
    // A carriage return too: readers of RFC 4180 end a record at one that stands alone.
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quoted) return utf8Of(text);
    QString field = text;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + utf8Of(field) + '"';
}

}  // namespace zorbel
