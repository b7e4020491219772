#include "features/break_reminder/data/sound_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "core/utils/assets.h"

namespace zorbel {

SoundPlayer::SoundPlayer(const QString& assetsPath)
    : _soundPath(assetFilePath(assetsPath, kReminderAsset)) {}

SoundPlayer::~SoundPlayer() {
    // The player refers to the output; release it first.
    _player.reset();
}

void SoundPlayer::play() {
    if (_disposed || !QFileInfo::exists(_soundPath)) return;
    if (!_player) {
        // The media backend is loaded at the first reminder, not at start-up: it costs tens of
        // milliseconds and megabytes that a user without reminders never needs.
        _output = std::make_unique<QAudioOutput>();
        _player = std::make_unique<QMediaPlayer>();
        _player->setAudioOutput(_output.get());
    }
    const QUrl source = QUrl::fromLocalFile(_soundPath);
    if (_player->source() != source) _player->setSource(source);
    // stop() rewinds, so a reminder during the previous sound starts it over.
    _player->stop();
    _player->play();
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
    _player.reset();
    _output.reset();
    co_return;
}

}  // namespace zorbel
