#include "host/linux/x11_idle_source.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/screensaver.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

namespace zorbel::host {
namespace {

xcb_sync_int64_t int64Of(std::int64_t value) {
    return {static_cast<std::int32_t>(value >> 32), static_cast<std::uint32_t>(value & 0xffffffff)};
}

double secondsOf(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The IDLETIME system counter, or 0 when the server has none.
xcb_sync_counter_t idleTimeCounter(xcb_connection_t* connection) {
    xcb_sync_list_system_counters_reply_t* counters = xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr);
    if (!counters) return 0;
    // Read by hand: libxcb's accessors take each entry's name from two bytes too far on. An entry
    // is the counter (4 bytes), its resolution (8), the name's length (2) and the name, padded to
    // a multiple of four bytes.
    xcb_sync_counter_t found = 0;
    const auto* entry = reinterpret_cast<const std::uint8_t*>(counters + 1);
    const auto* replyEnd = reinterpret_cast<const std::uint8_t*>(counters) + 32 + std::size_t{counters->length} * 4;
    for (std::uint32_t i = 0; i < counters->counters_len && entry + 14 <= replyEnd; ++i) {
        std::uint32_t counter = 0;
        std::uint16_t length = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&length, entry + 12, sizeof length);
        if (entry + 14 + length > replyEnd) break;
        if (length == 8 && std::memcmp(entry + 14, "IDLETIME", 8) == 0) {
            found = counter;
            break;
        }
        entry += (14 + length + 3) & ~3;
    }
    std::free(counters);
    return found;
}

}  // namespace

std::unique_ptr<X11IdleSource> X11IdleSource::create() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
    // Only where Qt itself runs on an X server (the offscreen platform may offer the interface
    // without a connection).
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    const auto refuse = [connection] {
        xcb_disconnect(connection);
        return nullptr;
    };
    if (xcb_connection_has_error(connection)) return refuse();
    xcb_prefetch_extension_data(connection, &xcb_screensaver_id);
    xcb_prefetch_extension_data(connection, &xcb_sync_id);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) return refuse();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem || !screens.data) return refuse();
    auto source = std::unique_ptr<X11IdleSource>(new X11IdleSource(connection, screens.data->root));
    source->_watchIdleCounter();
    return source;
}

X11IdleSource::X11IdleSource(xcb_connection_t* connection, unsigned root) : _connection(connection), _root(root) {}

X11IdleSource::~X11IdleSource() {
    if (_alarm) xcb_sync_destroy_alarm(_connection, _alarm);
    xcb_disconnect(_connection);
}

void X11IdleSource::_watchIdleCounter() {
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(_connection, &xcb_sync_id);
    if (!sync || !sync->present) return;
    xcb_sync_initialize_reply_t* version = xcb_sync_initialize_reply(
        _connection, xcb_sync_initialize(_connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr);
    if (!version) return;
    std::free(version);
    const xcb_sync_counter_t counter = idleTimeCounter(_connection);
    if (!counter) return;

    _alarmNotify = sync->first_event + XCB_SYNC_ALARM_NOTIFY;
    _alarm = xcb_generate_id(_connection);
    xcb_sync_create_alarm_value_list_t values{};
    values.counter = counter;
    values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    values.value = int64Of(kInputWindow.count());
    values.testType = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    values.delta = int64Of(0);
    values.events = 1;
    xcb_sync_create_alarm_aux(_connection, _alarm,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE |
                                  XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &values);
    xcb_flush(_connection);
    // A comparison alarm fires at once when its test already holds, so a user who is away at
    // start-up is noticed by the first question.
    _watchingForPause = true;
}

// With a delta of zero the alarm fires once; each firing sets up the opposite one.
void X11IdleSource::_arm(bool forPause) {
    xcb_sync_change_alarm_value_list_t values{};
    values.value = int64Of(kInputWindow.count());
    values.testType = forPause ? XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON : XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON;
    xcb_sync_change_alarm_aux(_connection, _alarm, XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE, &values);
    xcb_flush(_connection);
    _watchingForPause = forPause;
    _lastInput.reset();
    _inputSince = false;
}

// Nothing listens to the socket between questions: what the alarm said since the last one is
// read now, without waiting.
void X11IdleSource::_readAlarms() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
        if ((event->response_type & 0x7f) == _alarmNotify) {
            const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
            if (notify->alarm == _alarm && notify->state != XCB_SYNC_ALARMSTATE_DESTROYED) _arm(!_watchingForPause);
        }
        std::free(event);
    }
}

double X11IdleSource::_ask() {
    ++_requests;
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        _connection, xcb_screensaver_query_info(_connection, _root), &error);
    if (!info) {
        if (!_warned)
            qWarning("zorbel: the X server did not report the idle time (error %d); counting the user as active",
                     error ? error->error_code : 0);
        _warned = true;
        std::free(error);
        return -1.0;
    }
    if (!_reported) reportIdleSource("the X server's MIT-SCREEN-SAVER extension");
    _reported = true;
    const double seconds = info->ms_since_user_input / 1000.0;
    std::free(info);
    return seconds;
}

void X11IdleSource::idleSeconds(std::function<void(double)> done) {
    _readAlarms();
    const auto now = Clock::now();
    const double window = secondsOf(kInputWindow);
    if (_watchingForPause && _lastInput) {
        // No alarm: input has not stopped for the whole window since the last input timed.
        const auto since = now - *_lastInput;
        if (since < kInputWindow) return done(secondsOf(since));
        if (_inputSince) return done(window);
        // The alarm may only be late: ask once, and the answer tells which.
    }
    const double seconds = _ask();
    if (seconds < 0) return done(0.0);
    if (_watchingForPause && seconds < window) {
        _inputSince = _lastInput.has_value();
        _lastInput = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    done(seconds);
}

}  // namespace zorbel::host
