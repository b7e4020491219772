/*
 * Keeps a program's login start as a small desktop file and answers by reading that file back on
 * each call, with no result cached in memory. Writing passes the executable path through the Exec
 * quoting and then the string escaping; reading undoes them in reverse, first in readDesktopEntry
 * and then in parseExec. The file path is fixed in the constructor, so enable, isEnabled and
 * disable work on the same file and may be called in any order.
 */
#include "core/platform/autostart_entry_xdg.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace zorbel {

namespace {

// Characters that force an Exec argument into double quotes.
const QString kReservedInExec = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters that must carry a backslash inside a double-quoted Exec argument.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

// The escapes that every string value of a desktop file goes through (applied before the Exec
// quoting when reading, after it when writing).
QString escapeStringValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    // Values are trimmed on reading, so a leading space would be lost unless written as \s: " a b"
    // becomes "\sa b".
    if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString unescapeStringValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to pair with and is kept as text.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        // An unknown escape keeps its backslash, because it may belong to the Exec quoting: \"
        // passes through unchanged and parseExec turns it into a plain quote.
        default: out += u'\\'; out += next;
        }
    }
    return out;
}

QString quoteExecArgument(const QString& argument) {
    // An empty argument needs quotes too, or nothing would be left of it for parseExec to find.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                                               [](QChar c) { return kReservedInExec.contains(c); });
    QString out;
    if (needsQuotes) out += u'"';
    for (const QChar c : argument) {
        // The characters of kEscapedInQuotes are all in kReservedInExec as well, so one that needs
        // a backslash has already put the argument in quotes.
        if (needsQuotes && kEscapedInQuotes.contains(c)) out += u'\\';
        // A lone percent sign would read as a field code.
        if (c == u'%') out += u'%';
        out += c;
    }
    if (needsQuotes) out += u'"';
    return out;
}

bool isExecSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

struct DesktopEntryKeys {
    std::optional<QString> exec;
    bool hidden = false;
    bool gnomeDisabled = false;
};

// Only the main group counts; actions and other groups may repeat these keys.
DesktopEntryKeys readDesktopEntry(QIODevice& file) {
    DesktopEntryKeys keys;
    QTextStream in(&file);
    bool inMainGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
        if (trimmed.startsWith(u'[')) {
            inMainGroup = trimmed == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0) continue;
        const QString key = trimmed.left(equals).trimmed();
        const QString value = trimmed.mid(equals + 1).trimmed();
        // A repeated key overwrites the earlier one. The two switches react to the exact
        // lower-case words alone; with another value the entry still counts as switched on.
        if (key == QLatin1String("Exec"))
            keys.exec = unescapeStringValue(value);
        else if (key == QLatin1String("Hidden"))
            keys.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            keys.gnomeDisabled = value == QLatin1String("false");
    }
    return keys;
}

// The entry's file name: the application name in lower case, reduced to characters that are
// safe in a file name so that no name can point outside the autostart folder.
QString fileNameFor(const QString& appName) {
    QString base;
    for (const QChar c : appName.toLower()) {
        const bool safe = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        base += safe ? c : QChar(u'-');
    }
    // A leading dot would make a hidden file: ".foo" becomes "app.foo.desktop", and an empty name
    // "app.desktop".
    if (base.isEmpty() || base.startsWith(u'.')) base.prepend(QStringLiteral("app"));
    return base + QStringLiteral(".desktop");
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(const QString& appName, const QString& executablePath, const QString& autostartDir)
    : _appName(appName),
      _executablePath(executablePath),
      _filePath(QDir(autostartDir).filePath(fileNameFor(appName))) {}

QString XdgAutostartEntry::defaultAutostartDir() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules say a relative value is invalid and must be ignored.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(configHome).filePath(QStringLiteral("autostart"));
}

QString XdgAutostartEntry::execValue(const QString& executablePath) {
    // The order matters. For /opt/a $b the quoting gives "/opt/a \$b", and the string escaping
    // then doubles the backslash: "/opt/a \\$b".
    return escapeStringValue(quoteExecArgument(executablePath));
}

// Scans once with two flags: quoted holds between double quotes, inArgument from an argument's
// first character to the space that ends it. Quotes may open in mid-argument, so a"b c"d is the
// single argument ab cd. An empty value gives an empty list, which is still an answer.
std::optional<QStringList> XdgAutostartEntry::parseExec(const QString& value) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            // Inside quotes a backslash is dropped just before the characters of kEscapedInQuotes
            // and stays as text elsewhere. Spaces are ordinary characters here.
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < value.size() && kEscapedInQuotes.contains(value[i + 1])) {
                current += value[++i];
            } else if (c == u'%' && i + 1 < value.size() && value[i + 1] == u'%') {
                current += value[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (isExecSpace(c)) {
            // In a run of spaces just the first one closes an argument, so no empty ones are
            // added.
            if (inArgument) arguments.append(std::exchange(current, QString()));
            inArgument = false;
            continue;
        }
        // Set before the character is examined, so that a bare "" counts as an argument, an empty
        // one.
        inArgument = true;
        if (c == u'"')
            quoted = true;
        else if (c == u'%' && i + 1 < value.size() && value[i + 1] == u'%')
            current += value[++i];
        else
            current += c;
    }
    if (quoted) return std::nullopt;
    if (inArgument) arguments.append(current);
    return arguments;
}

bool XdgAutostartEntry::isEnabled() const {
    QFile file(_filePath);
    if (!file.exists()) return false;
    // A missing file means not enabled, but something that exists and cannot be read as a file is
    // an error.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AutostartPlatformError("cannot read " + _filePath.toStdString());
    const DesktopEntryKeys keys = readDesktopEntry(file);
    if (keys.hidden || keys.gnomeDisabled || !keys.exec) return false;
    const std::optional<QStringList> arguments = parseExec(*keys.exec);
    // The whole list must match: "/opt/app %U" gives two items and so does not count as this
    // entry. Broken quoting gives false as well.
    return arguments && *arguments == QStringList{_executablePath};
}

void XdgAutostartEntry::enable() {
    const QString dir = QFileInfo(_filePath).absolutePath();
    if (!QDir().mkpath(dir)) throw AutostartPlatformError("cannot create " + dir.toStdString());
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failed write
    // leaves the earlier entry intact. A successful one replaces the whole file, including a
    // Hidden=true that was added to it.
    QSaveFile file(_filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << escapeStringValue(_appName) << '\n'
            << "Exec=" << execValue(_executablePath) << '\n'
            << "Terminal=false\n"
            << "X-GNOME-Autostart-enabled=true\n";
        // The stream buffers its text, so it must be flushed before its status means anything and
        // before commit.
        out.flush();
        if (out.status() == QTextStream::Ok && file.commit()) return;
    }
    throw AutostartPlatformError("cannot write " + _filePath.toStdString() + ": " + file.errorString().toStdString());
}

void XdgAutostartEntry::disable() {
    QFile file(_filePath);
    // An absent entry is already disabled, so a repeated call does nothing.
    if (!file.exists()) return;
    if (!file.remove())
        throw AutostartPlatformError("cannot remove " + _filePath.toStdString() + ": " +
                                     file.errorString().toStdString());
}

}  // namespace zorbel
