#pragma once

// The reminder sound's media backend lives in its own library in the data folder, loaded
// at the first reminder: the media framework and its codecs cost start-up time and megabytes
// that a user without reminders never needs. These are its entry points.
extern "C" {
using ZorbelSoundCreate = void* (*)();
using ZorbelSoundPlay = void (*)(void* player, const char* utf8Path);
using ZorbelSoundDestroy = void (*)(void* player);
}

namespace zorbel {
// The base name: QLibrary adds the platform's prefix and suffix (libzorbel_sound.so, zorbel_sound.dll).
inline constexpr char kSoundModuleName[] = "zorbel_sound";
inline constexpr char kSoundCreateSymbol[] = "zorbel_sound_create";
inline constexpr char kSoundPlaySymbol[] = "zorbel_sound_play";
inline constexpr char kSoundDestroySymbol[] = "zorbel_sound_destroy";
}  // namespace zorbel
