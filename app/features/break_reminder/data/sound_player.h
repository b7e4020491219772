#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>


namespace zorbel {

// Plays the reminder sound. Nothing it does can fail its caller: a missing file, an audio device
// error or a released player are all swallowed.
class SoundPlayer {
public:
    static constexpr const char* kReminderAsset = "sound/notification-sound.mp3";

    // `assetsPath`: the "assets" folder beside the executable.
    explicit SoundPlayer(const QString& assetsPath);
    virtual ~SoundPlayer();

    // Completes once playback has started (not when the sound ends). A reminder that comes while
    // the sound still plays starts it over.
    virtual QCoro::Task<void> playReminder();
    virtual QCoro::Task<void> dispose();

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
