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
    // A reminder during the previous sound starts it over. Rewinding the running pipeline (or
    // stop() then play()) sometimes leaves it silent: the sink's clock slaving goes astray after
    // the flush. A pipeline built afresh for each reminder always plays from the start.
    sound->player.stop();
    sound->player.setSource(QUrl());
    sound->player.setSource(source);
    sound->player.play();
}

ZORBEL_EXPORT void zorbel_sound_destroy(void* handle) {
    delete static_cast<MediaSound*>(handle);
}
}
