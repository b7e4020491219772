#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A preferences file in a fresh temporary directory, with raw access to its text so tests can
// plant hand-edited content and see exactly what reached the disk.
class TempPrefs {
public:
    QString path() const { return _dir.filePath(QStringLiteral("zorbel/preferences.ini")); }
    QString dirPath() const { return _dir.path(); }

    void writeRaw(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot plant the file");
        file.write(text);
    }

    QByteArray readRaw() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every save replaces the file whole, so a changed inode means the file was written.
    ino_t inode() const {
        struct stat info {};
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_ino : 0;
    }

private:
    QTemporaryDir _dir;
};
