#include "features/break_reminder/data/sound_player.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "core/utils/assets.h"
#include "features/break_reminder/sound_module/sound_module.h"

namespace zorbel {

struct SoundPlayer::Backend {
    ZorbelSoundPlay play = nullptr;
    ZorbelSoundDestroy destroy = nullptr;
    void* player = nullptr;
    ~Backend() {
        if (player && destroy) destroy(player);
    }
};

SoundPlayer::SoundPlayer(const QString& assetsPath)
    : _soundPath(assetFilePath(assetsPath, kReminderAsset)),
      // The module sits in the data folder, beside the assets folder.
      _modulePath(QDir(assetsPath).filePath(QStringLiteral("../") + QLatin1String(kSoundModuleName))) {}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::loadBackend() {
    if (_backend) return true;
    if (_backendUnavailable) return false;
    // Stays loaded for the life of the process: the media framework does not unload cleanly.
    QLibrary module(QDir::cleanPath(_modulePath));
    const auto create = reinterpret_cast<ZorbelSoundCreate>(module.resolve(kSoundCreateSymbol));
    auto backend = std::make_unique<Backend>();
    backend->play = reinterpret_cast<ZorbelSoundPlay>(module.resolve(kSoundPlaySymbol));
    backend->destroy = reinterpret_cast<ZorbelSoundDestroy>(module.resolve(kSoundDestroySymbol));
    if (!create || !backend->play || !backend->destroy) {
        _backendUnavailable = true;
        qWarning("zorbel: no reminder sound: %s", qPrintable(module.errorString()));
        return false;
    }
    backend->player = create();
    _backend = std::move(backend);
    return true;
}

void SoundPlayer::play() {
    if (_disposed || !QFileInfo::exists(_soundPath) || !loadBackend()) return;
    _backend->play(_backend->player, _soundPath.toUtf8().constData());
}

QCoro::Task<void> SoundPlayer::playReminder() {
    try {
        play();
    } catch (...) {
        // The sound is optional; a reminder without it is still a reminder.
    }
    co_return;
}

QCoro::Task<void> SoundPlayer::dispose() {
    _disposed = true;
    _backend.reset();
    co_return;
}

}  // namespace zorbel
