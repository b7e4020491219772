#pragma once

#include <QString>
#include <QStringList>

#include "engine/engine_export.h"

namespace zorbel::engine {

// Where the engine finds the application: everything lives in the data folder beside the executable.
struct ZORBEL_ENGINE_EXPORT Project {
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    QStringList entryPointArguments;

    static Project fromDataFolder(const QString& dataFolder);
};

}  // namespace zorbel::engine
