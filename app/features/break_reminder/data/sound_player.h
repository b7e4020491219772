#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/platform/reminder_sound.h"

namespace zorbel {

// Plays the reminder sound. Nothing it does can fail its caller: a missing file, an audio device
// error or a released player are all swallowed.
class SoundPlayer final : public ReminderSound {
public:
    static constexpr const char* kReminderAsset = "sound/notification-sound.mp3";

    // `assetsPath`: the "assets" folder beside the executable.
    explicit SoundPlayer(const QString& assetsPath);
    ~SoundPlayer() override;

    // Completes once playback has started (not when the sound ends). A reminder that comes while
    // the sound still plays starts it over.
    QCoro::Task<void> playReminder() override;
    QCoro::Task<void> dispose() override;

private:
    struct Backend;
    void play();
    bool loadBackend();

    QString _soundPath;
    QString _modulePath;
    std::unique_ptr<Backend> _backend;
    bool _backendUnavailable = false;
    bool _disposed = false;
};

}  // namespace zorbel
