#include "core/platform/linux/x11_global_shortcut_backend.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace zorbel {
namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
// The modifier bits a key event's state may carry; the rest are pointer buttons.
constexpr std::uint16_t kKeyModifierBits = 0xff;

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
    return mask;
}

}  // namespace

std::unique_ptr<X11GlobalShortcutBackend> X11GlobalShortcutBackend::create() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11GlobalShortcutBackend>(new X11GlobalShortcutBackend(connection, screen->root));
}

X11GlobalShortcutBackend::X11GlobalShortcutBackend(xcb_connection_t* connection, std::uint32_t root)
    : _connection(connection), _root(root) {
    // The toolkit listens to the keyboard extension, which then announces a new layout in its own
    // events rather than in the core MappingNotify.
    const char name[] = "XKEYBOARD";
    XcbReply<xcb_query_extension_reply_t> xkb(
        xcb_query_extension_reply(_connection, xcb_query_extension(_connection, sizeof name - 1, name), nullptr));
    if (xkb && xkb->present) _xkbFirstEvent = xkb->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcutBackend::~X11GlobalShortcutBackend() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    unregisterAll();
}

std::uint16_t X11GlobalShortcutBackend::_numLockMask() const {
    // Num Lock is whichever of Mod1..Mod5 the keyboard map gives it (Mod2 almost everywhere).
    std::uint16_t mask = XCB_MOD_MASK_2;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(_connection);
    if (!symbols) return mask;
    XcbReply<xcb_keycode_t> numLockKeys(xcb_key_symbols_get_keycode(symbols, kNumLockKeysym));
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(_connection, xcb_get_modifier_mapping(_connection), nullptr));
    if (numLockKeys && mapping) {
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t key = keys[modifier * perModifier + i];
                for (const xcb_keycode_t* k = numLockKeys.get(); key && *k != XCB_NO_SYMBOL; ++k) {
                    if (*k == key) mask = static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
    }
    xcb_key_symbols_free(symbols);
    return mask;
}

std::vector<std::uint16_t> X11GlobalShortcutBackend::_lockVariants(std::uint16_t numLock) {
    return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
}

void X11GlobalShortcutBackend::registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) {
    if (hotKey.key < Qt::Key_A || hotKey.key > Qt::Key_Z)
        throw GlobalShortcutError("only letter keys can be system-wide shortcuts");
    // Letter keysyms are their lower-case ASCII code.
    Grab grab{static_cast<std::uint32_t>('a' + (hotKey.key - Qt::Key_A)), 0, modifierMask(hotKey.modifiers), 0,
              std::move(onKeyDown)};
    _grab(grab);
    _grabs.push_back(std::move(grab));
}

void X11GlobalShortcutBackend::_grab(Grab& grab) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(_connection);
    if (!symbols) throw GlobalShortcutError("the X server's keyboard map cannot be read");
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, grab.keysym));
    xcb_key_symbols_free(symbols);
    if (!keycodes || *keycodes == XCB_NO_SYMBOL) throw GlobalShortcutError("the keyboard map has no such key");
    grab.keycode = *keycodes;
    grab.numLock = _numLockMask();
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t lock : _lockVariants(grab.numLock)) {
        // Every event of the grab goes to the root window, even while one of our own windows
        // has the focus, so the filter below sees them all.
        cookies.push_back(xcb_grab_key_checked(_connection, /*owner_events=*/0, _root,
                                               static_cast<std::uint16_t>(grab.modifiers | lock), grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    int refused = 0;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(_connection, cookie)) {
            ++refused;
            std::free(error);
        }
    }
    if (refused) {
        // Half a shortcut (working only with Caps Lock off, say) would be worse than none.
        _ungrab(grab);
        throw GlobalShortcutError("another program holds the key combination");
    }
}

void X11GlobalShortcutBackend::_followKeyboardMap() {
    // Another layout may put the letter on another key: the grabs move with it.
    std::vector<Grab> moved;
    for (Grab& grab : _grabs) {
        _ungrab(grab);
        try {
            _grab(grab);
            moved.push_back(std::move(grab));
        } catch (const GlobalShortcutError& e) {
            qWarning("zorbel: the Alt+Shift+A shortcut is lost with the new keyboard map: %s", e.what());
        }
    }
    _grabs = std::move(moved);
}

void X11GlobalShortcutBackend::_ungrab(const Grab& grab) {
    for (std::uint16_t lock : _lockVariants(grab.numLock))
        xcb_ungrab_key(_connection, grab.keycode, _root, static_cast<std::uint16_t>(grab.modifiers | lock));
    xcb_flush(_connection);
}

void X11GlobalShortcutBackend::unregisterAll() {
    for (const Grab& grab : _grabs) _ungrab(grab);
    _grabs.clear();
}

bool X11GlobalShortcutBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || _grabs.empty()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    // XkbNewKeyboardNotify (0) and XkbMapNotify (1), whose kind is the event's second byte.
    if (_xkbFirstEvent != 0 && type == _xkbFirstEvent) {
        if (event->pad0 == 0 || event->pad0 == 1) _followKeyboardMap();
        return false;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
            _followKeyboardMap();
        return false;  // the toolkit updates its own map too
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Press and release events share one layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    for (Grab& grab : _grabs) {
        if (key->detail != grab.keycode || key->event != _root) continue;
        if (type == XCB_KEY_RELEASE) {
            grab.down = false;
            grab.releasedAt = key->time;
            return true;
        }
        const std::uint16_t state = key->state & kKeyModifierBits & ~(XCB_MOD_MASK_LOCK | grab.numLock);
        if (state != grab.modifiers) continue;
        // Held down, the key repeats: either as further presses, or (without detectable
        // auto-repeat) as a release and a press bearing the same time.
        const bool repeat = grab.down || (grab.releasedAt != 0 && key->time == grab.releasedAt);
        grab.down = true;
        if (!repeat) {
            // Not from inside the toolkit's event dispatch: the handler may open or close windows.
            QMetaObject::invokeMethod(qApp, grab.onKeyDown, Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}

}  // namespace zorbel
