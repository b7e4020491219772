#include <QAudioOutput>
#include <QMediaPlayer>
#include <QString>
#include <QUrl>

#include "engine/engine_export.h"
#include "features/break_reminder/sound_module/sound_module.h"

namespace {

struct MediaSound {
    QAudioOutput output;
    QMediaPlayer player;
    MediaSound() { player.setAudioOutput(&output); }
};

}  // namespace

extern "C" {

ZORBEL_EXPORT void* zorbel_sound_create() { return new MediaSound; }

ZORBEL_EXPORT void zorbel_sound_play(void* handle, const char* utf8Path) {
    auto* sound = static_cast<MediaSound*>(handle);
    const QUrl source = QUrl::fromLocalFile(QString::fromUtf8(utf8Path));
    if (sound->player.source() != source) sound->player.setSource(source);
    // stop() rewinds, so a reminder during the previous sound starts it over.
    sound->player.stop();
    sound->player.play();
}

ZORBEL_EXPORT void zorbel_sound_destroy(void* handle) {
    delete static_cast<MediaSound*>(handle);
}
}
