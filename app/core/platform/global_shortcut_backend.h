#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include <QString>
#include <Qt>

namespace zorbel {

// The system refused a shortcut (another program holds it, the key does not exist in the
// keyboard map) or cannot be asked.
class GlobalShortcutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A system-wide shortcut: a letter key with its modifiers, known to this program by an
// identifier.
struct GlobalHotKey {
    QString identifier;
    Qt::Key key = Qt::Key_A;  // Qt::Key_A .. Qt::Key_Z
    Qt::KeyboardModifiers modifiers;
};

// The operating system's system-wide shortcuts for this program. Each call reaches the system at
// once and reports a refusal by throwing GlobalShortcutError.
class GlobalShortcutBackend {
public:
    virtual ~GlobalShortcutBackend() = default;

    // Releases every shortcut this program holds.
    virtual void unregisterAll() = 0;
    // Holds the shortcut; onKeyDown runs on the UI event loop once per press, never for the
    // key's auto-repeat, whichever program has the focus.
    virtual void registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) = 0;

    // The backend of the running system: the X server's key grabs, or Windows' hot keys; none
    // where this program cannot hold a system-wide shortcut (a Wayland session, no display).
    static std::unique_ptr<GlobalShortcutBackend> forCurrentPlatform();
};

}  // namespace zorbel
