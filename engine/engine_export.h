#pragma once

// ZORBEL_EXPORT marks a symbol that another binary looks up by name at run time: the
// application library's entry point and the sound module's functions. Our libraries hide
// everything else.
//
// ZORBEL_ENGINE_EXPORT marks the engine library's own classes: exported while the engine is
// built, imported by the host, the application library and the tests that link it.
#if defined(_WIN32)
#define ZORBEL_EXPORT __declspec(dllexport)
#if defined(ZORBEL_ENGINE_BUILD)
#define ZORBEL_ENGINE_EXPORT __declspec(dllexport)
#else
#define ZORBEL_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define ZORBEL_EXPORT __attribute__((visibility("default")))
#define ZORBEL_ENGINE_EXPORT ZORBEL_EXPORT
#endif
