#include <QtGlobal>

// Windows only. The guard keeps a build elsewhere working even if this file is picked up.
#if defined(Q_OS_WIN)

#include "core/platform/windows/autostart_entry_windows.h"

#include <string>
#include <vector>

#include <QDir>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace zorbel {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

[[noreturn]] void fail(const char* what, LSTATUS status) {
    throw AutostartPlatformError(std::string(what) + " failed with error " + std::to_string(status));
}

// Reads a value of the given type; an absent key or value gives false.
bool readValue(const wchar_t* key, const std::wstring& name, DWORD typeFlags, std::vector<BYTE>& data) {
    DWORD size = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, key, name.c_str(), typeFlags, nullptr, nullptr, &size);
    // A value of another type than the one asked for was not written by us: treat it as absent.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE) return false;
    if (status != ERROR_SUCCESS) fail("RegGetValueW", status);
    data.assign(size, 0);
    status = RegGetValueW(HKEY_CURRENT_USER, key, name.c_str(), typeFlags, nullptr, data.data(), &size);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS) fail("RegGetValueW", status);
    data.resize(size);
    return true;
}

void deleteValue(const wchar_t* key, const std::wstring& name) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) fail("RegDeleteKeyValueW", status);
}

QString quoted(const QString& path) { return QStringLiteral("\"%1\"").arg(path); }

}  // namespace

WindowsAutostartEntry::WindowsAutostartEntry(const QString& appName, const QString& executablePath)
    : _name(appName.toStdWString()), _executablePath(QDir::toNativeSeparators(executablePath)) {}

bool WindowsAutostartEntry::isEnabled() const {
    std::vector<BYTE> data;
    if (!readValue(kRunKey, _name, RRF_RT_REG_SZ, data)) return false;

    // UTF-16 up to its terminator; compare it without its quotes, ignoring case as Windows
    // paths do.
    QString command = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(data.data()),
                                              static_cast<qsizetype>(data.size() / sizeof(wchar_t)));
    const qsizetype terminator = command.indexOf(QChar(u'\0'));
    if (terminator >= 0) command.truncate(terminator);
    command = command.trimmed();
    if (command.size() >= 2 && command.startsWith(u'"') && command.endsWith(u'"'))
        command = command.mid(1, command.size() - 2);
    if (command.compare(_executablePath, Qt::CaseInsensitive) != 0) return false;

    if (!readValue(kApprovedKey, _name, RRF_RT_REG_BINARY, data) || data.empty()) return true;
    return (data[0] & 1) == 0;
}

void WindowsAutostartEntry::enable() {
    const std::wstring command = quoted(_executablePath).toStdWString();
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, _name.c_str(), REG_SZ, command.c_str(),
                                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) fail("RegSetKeyValueW", status);
    // The user asked for login start in our settings: lift an earlier switch-off in Task Manager,
    // which would otherwise keep the new entry from running.
    deleteValue(kApprovedKey, _name);
}

void WindowsAutostartEntry::disable() {
    deleteValue(kRunKey, _name);
    deleteValue(kApprovedKey, _name);
}

}  // namespace zorbel

#endif  // Q_OS_WIN
