/*
 * Turns a text into one CSV field: csvField puts an apostrophe before a text that readAsFormula
 * picks out, then decides on quotes, and utf8Of encodes last.
 */
#include "core/utils/csv_field.h"

namespace zorbel {
namespace {

QByteArray utf8Of(const QString& text) {
    QString sound = text;
    for (qsizetype i = 0; i < sound.size(); ++i) {
        const QChar c = sound.at(i);
        if (c.isHighSurrogate() && i + 1 < sound.size() && sound.at(i + 1).isLowSurrogate()) {
            // Steps over the low half of a valid pair, which the next branch would otherwise
            // replace as a lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            sound[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return sound.toUtf8();
}

bool readAsFormula(const QString& text) {
    if (text.isEmpty()) return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return true;
    default: return false;
    }
}

}  // namespace

QByteArray csvField(const QString& text) {
    const QString guarded = readAsFormula(text) ? QLatin1Char('\'') + text : text;
    // A carriage return too: readers of RFC 4180 end a record at one that stands alone.
    const bool quoted = guarded.contains(u',') || guarded.contains(u'"') || guarded.contains(u'\n') ||
                        guarded.contains(u'\r');
    if (!quoted) return utf8Of(guarded);
    QString field = guarded;
    // Inner quotes are doubled before the outer ones go on, so a"b becomes "a""b".
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + utf8Of(field) + '"';
}

}  // namespace zorbel
