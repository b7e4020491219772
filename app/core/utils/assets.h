#pragma once

#include <QDir>
#include <QString>

namespace zorbel {

// The application's icon, inside the "assets" folder.
inline constexpr char kAppIconAsset[] = "logo/logo.png";

// A file given relative to the "assets" folder, inside the folder at `assetsPath`.
inline QString assetFilePath(const QString& assetsPath, const char* asset) {
    return QDir(assetsPath).filePath(QString::fromLatin1(asset));
}

}  // namespace zorbel
