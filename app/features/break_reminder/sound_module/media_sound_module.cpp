#include <memory>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QString>
#include <QUrl>

#include "engine/engine_export.h"
#include "features/break_reminder/sound_module/sound_module.h"

namespace {

// One media player for the reminder sound, rebuilt for each reminder. Restarting a player that
// is playing (stop() then play(), a rewind, or a new source on the same player) sometimes
// leaves it silent with GStreamer; a new player always plays from the start.
class MediaSound {
public:
    void play(const QUrl& source) {
        _player.reset();  // stops the previous sound
        _output = std::make_unique<QAudioOutput>();
        _player = std::make_unique<QMediaPlayer>();
        _player->setAudioOutput(_output.get());
        _player->setSource(source);
        _player->play();
    }

private:
    std::unique_ptr<QAudioOutput> _output;
    std::unique_ptr<QMediaPlayer> _player;
};

}  // namespace

extern "C" {

ZORBEL_EXPORT void* zorbel_sound_create() { return new MediaSound; }

ZORBEL_EXPORT void zorbel_sound_play(void* handle, const char* utf8Path) {
    // A reminder during the previous sound starts it over.
    static_cast<MediaSound*>(handle)->play(QUrl::fromLocalFile(QString::fromUtf8(utf8Path)));
}

ZORBEL_EXPORT void zorbel_sound_destroy(void* handle) { delete static_cast<MediaSound*>(handle); }
}
