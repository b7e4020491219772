/* Prints an xdg-activation token from the compositor of WAYLAND_DISPLAY, as a launcher asks for
 * one before starting a program. Exit code 1 when the compositor offers no xdg-activation.
 *
 * With --from-window it asks as a launcher window does: it maps a small window, prints "focused"
 * once that window has the keyboard focus, waits for a key press (which the caller sends) and asks
 * for the token with that key's serial and its own surface, the proof of user intent that mutter
 * and KWin require. The window stays until standard input closes: a token whose surface is gone
 * no longer activates anything. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

/* Filled in by global() during the first roundtrip in main, and left null when the compositor does
   not announce the interface. A token needs activation in either mode; the four objects below it
   are checked only with --from-window. */
static struct xdg_activation_v1* activation;
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct xdg_wm_base* wm_base;
/* Set by the listeners, which run inside the wl_display_dispatch calls of main, so its wait loops
   see the change as soon as a dispatch returns. */
static int done;
static int configured;
static int focused;
/* Zero stands for "no key pressed yet": the wait in main and the test in key() both rely on that. */
static uint32_t key_serial;
static struct wl_keyboard* keyboard;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    /* Binding above the offered version is a protocol error, so the seat takes the lower of the
       offer and 5: an offer of 8 binds 5, an offer of 3 binds 3. Up to version 5 the keyboard
       listener has an entry for every event. Only the first seat is bound, so focus and key serial
       belong to the same one. */
    if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
    else if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void token_done(void* data, struct xdg_activation_token_v1* token, const char* text) {
    (void)data;
    (void)token;
    printf("%s\n", text);
    /* Standard output is fully buffered when it goes to a pipe, and with --from-window the process
       lives on after this, so without the flush the caller would wait for a token it never sees. */
    fflush(stdout);
    done = 1;
}

static const struct xdg_activation_token_v1_listener token_listener = {token_done};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    /* The serial must go back unchanged; a compositor may treat a client that does not answer as
       hung. */
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {ping};

static void surface_configure(void* data, struct xdg_surface* surface, uint32_t serial) {
    (void)data;
    /* The acknowledgement has to come before the commit that attaches the first buffer, and main
       makes that commit only once configured is set. */
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}

static const struct xdg_surface_listener surface_listener = {surface_configure};

static void keymap(void* data, struct wl_keyboard* wl_keyboard, uint32_t format, int32_t fd, uint32_t size) {
    (void)data;
    (void)wl_keyboard;
    (void)format;
    (void)size;
    /* The descriptor belongs to the receiver, so it is closed even though the key map is not used:
       only the serial of a press matters here. */
    close(fd);
}

static void enter(void* data, struct wl_keyboard* wl_keyboard, uint32_t serial, struct wl_surface* surface,
                  struct wl_array* keys) {
    (void)data;
    (void)wl_keyboard;
    (void)serial;
    (void)surface;
    (void)keys;
    focused = 1;
}

static void leave(void* data, struct wl_keyboard* wl_keyboard, uint32_t serial, struct wl_surface* surface) {
    (void)data;
    (void)wl_keyboard;
    (void)serial;
    (void)surface;
    /* If focus goes again before main has looked, its loop keeps waiting for the next enter. */
    focused = 0;
}

static void key(void* data, struct wl_keyboard* wl_keyboard, uint32_t serial, uint32_t time, uint32_t key,
                uint32_t state) {
    (void)data;
    (void)wl_keyboard;
    (void)time;
    (void)key;
    /* The first press wins. With a press of serial 41 and its release of serial 42, key_serial
       stays 41; a release alone never ends the wait. */
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && !key_serial) key_serial = serial;
}

static void modifiers(void* data, struct wl_keyboard* wl_keyboard, uint32_t serial, uint32_t depressed,
                      uint32_t latched, uint32_t locked, uint32_t group) {
    (void)data;
    (void)wl_keyboard;
    (void)serial;
    (void)depressed;
    (void)latched;
    (void)locked;
    (void)group;
}

static void repeat_info(void* data, struct wl_keyboard* wl_keyboard, int32_t rate, int32_t delay) {
    (void)data;
    (void)wl_keyboard;
    (void)rate;
    (void)delay;
}

/* The entries follow the order of the protocol's events. The empty handlers are needed too,
   because libwayland aborts when an event arrives whose entry is null. */
static const struct wl_keyboard_listener keyboard_listener = {keymap, enter, leave, key, modifiers, repeat_info};

/* The keyboard is asked for only once the seat has one: mutter 43 crashes on focusing a window
 * whose keyboard it gave out without having any. */
static void capabilities(void* data, struct wl_seat* wl_seat, uint32_t caps) {
    (void)data;
    /* Capabilities are sent again whenever they change, so the second condition keeps a later
       event from creating another keyboard. */
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(wl_seat);
        wl_keyboard_add_listener(keyboard, &keyboard_listener, NULL);
    }
}

static void seat_name(void* data, struct wl_seat* wl_seat, const char* name) {
    (void)data;
    (void)wl_seat;
    (void)name;
}

static const struct wl_seat_listener seat_listener = {capabilities, seat_name};

/* A plain 64x64 buffer: a toplevel is mapped only once it has content. */
static struct wl_buffer* make_buffer(void) {
    /* Four bytes a pixel: a stride of 256 and a size of 16384 bytes. */
    const int width = 64, height = 64, stride = width * 4, size = stride * height;
    int fd = memfd_create("launcher", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) < 0) return NULL;
    void* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return NULL;
    /* The same value in every byte gives a mid grey; the X byte of XRGB8888 is ignored. */
    memset(pixels, 0x80, size);
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when it
       queued the request, so both can go here. */
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(int argc, char** argv) {
    const int from_window = argc > 1 && strcmp(argv[1], "--from-window") == 0;
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wayland_activation_token: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The announcements of the globals precede the answer to this roundtrip, so a pointer still
       null afterwards means the interface is not offered. */
    wl_display_roundtrip(display);
    if (!activation) {
        fprintf(stderr, "wayland_activation_token: the compositor offers no xdg_activation_v1\n");
        return 1;
    }
    /* This only creates the object that collects the request. Serial and surface must be set
       before the commit further down, which is what asks for the token. */
    struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(token, &token_listener, NULL);
    struct wl_surface* surface = NULL;
    struct xdg_surface* xdg_surface = NULL;
    struct xdg_toplevel* toplevel = NULL;
    struct wl_buffer* buffer = NULL;
    if (from_window) {
        if (!compositor || !shm || !seat || !wm_base) {
            fprintf(stderr, "wayland_activation_token: the compositor cannot show a window\n");
            return 1;
        }
        /* Both listeners are added before the next dispatch, because libwayland drops events of an
           object that has none. */
        xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
        wl_seat_add_listener(seat, &seat_listener, NULL);
        surface = wl_compositor_create_surface(compositor);
        xdg_surface = xdg_wm_base_get_xdg_surface(wm_base, surface);
        xdg_surface_add_listener(xdg_surface, &surface_listener, NULL);
        toplevel = xdg_surface_get_toplevel(xdg_surface);
        xdg_toplevel_set_title(toplevel, "launcher");
        /* This commit carries no buffer on purpose: it asks for the first configure, and attaching
           content before that is a protocol error. */
        wl_surface_commit(surface);
        /* A negative result means the connection is lost; each wait ends on it instead of
           spinning. */
        while (!configured && wl_display_dispatch(display) >= 0) {}
        buffer = make_buffer();
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_commit(surface);
        while (!focused && wl_display_dispatch(display) >= 0) {}
        printf("focused\n");
        fflush(stdout);
        while (!key_serial && wl_display_dispatch(display) >= 0) {}
        xdg_activation_token_v1_set_serial(token, key_serial, seat);
        xdg_activation_token_v1_set_surface(token, surface);
    }
    xdg_activation_token_v1_commit(token);
    while (!done && wl_display_dispatch(display) >= 0) {}
    if (from_window) {
        char c;
        /* Input bytes are discarded; only end of file or a read error ends the loop. */
        while (read(STDIN_FILENO, &c, 1) > 0) {}
    }
    if (from_window) {
        /* The order is fixed by xdg-shell: the toplevel goes before its xdg_surface, and that
           before the wl_surface. */
        xdg_toplevel_destroy(toplevel);
        xdg_surface_destroy(xdg_surface);
        wl_surface_destroy(surface);
        if (buffer) wl_buffer_destroy(buffer);
        if (keyboard) wl_keyboard_destroy(keyboard);
    }
    xdg_activation_token_v1_destroy(token);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return done ? 0 : 1;
}
