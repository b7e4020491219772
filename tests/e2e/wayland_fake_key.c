/* Presses and releases a key through KDE's fake input protocol, as a remote input tool does, on
 * the compositor of WAYLAND_DISPLAY. KWin offers the protocol only to programs whose desktop entry
 * asks for it (X-KDE-Wayland-Interfaces). Exit code 1 when it is not offered. */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wayland_fake_key: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr,
                "wayland_fake_key: the compositor offers no org_kde_kwin_fake_input (version 4) to this program\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "zorbel tests", "input as a user gives it");
    /* A modifier alone: input that triggers nothing. */
    org_kde_kwin_fake_input_keyboard_key(fake_input, KEY_LEFTSHIFT, 1);
    org_kde_kwin_fake_input_keyboard_key(fake_input, KEY_LEFTSHIFT, 0);
    const int ok = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
