#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractNativeEventFilter>

#include "core/platform/global_shortcut_backend.h"

struct xcb_connection_t;

namespace zorbel {

// System-wide shortcuts on an X server: a passive grab of the key on the root window, made
// through the toolkit's own connection, for the plain combination and for each state of Caps
// Lock and Num Lock (both are modifiers to the X server, so a grab without them would not fire
// while either is on). The key is the one that types the letter in the current keyboard map,
// as the keyboard's label shows it (on AZERTY too), and the grab follows a change of map. Key presses reach the
// toolkit's native event filter; a press while the key is already down is the auto-repeat and is ignored.
class X11GlobalShortcutBackend final : public GlobalShortcutBackend, public QAbstractNativeEventFilter {
public:
    // None unless the application runs on an X server.
    static std::unique_ptr<X11GlobalShortcutBackend> create();
    ~X11GlobalShortcutBackend() override;

    void unregisterAll() override;
    // Throws GlobalShortcutError when another client holds any of the four grabs (none is kept
    // then) or the keyboard map has no such letter.
    void registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        std::uint32_t keysym = 0;
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
        std::uint16_t numLock = 0;
        std::function<void()> onKeyDown;
        bool down = false;
        std::uint32_t releasedAt = 0;
    };

    X11GlobalShortcutBackend(xcb_connection_t* connection, std::uint32_t root);
    static std::vector<std::uint16_t> _lockVariants(std::uint16_t numLock);
    std::uint16_t _numLockMask() const;
    // Grabs the key that types grab.keysym now, in every lock state; throws when refused.
    void _grab(Grab& grab);
    void _ungrab(const Grab& grab);
    void _followKeyboardMap();

    xcb_connection_t* _connection;
    std::uint32_t _root;
    std::uint8_t _xkbFirstEvent = 0;
    std::vector<Grab> _grabs;
};

}  // namespace zorbel
