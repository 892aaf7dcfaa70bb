/* Types keys into KWin's Wayland session as a keyboard would, through KWin's fake-input
 * protocol (the one KWin's own remote-input tools use; it has no virtual-keyboard protocol).
 * Reads lines "CODE STATE" (a Linux evdev key code, 1 pressed, 0 let go) from standard input and
 * answers "ok" once KWin has taken each, so the caller knows the key is in before it listens. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fake_input;
static uint32_t offered_version;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        offered_version = version;
        /* Keys came to the protocol in its fourth version. */
        if (version >= 4)
            fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input_keys: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_input_keys: the compositor offers no fake input with keys (version %u)\n",
                offered_version);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "brindel tests", "types the player's keys");
    setvbuf(stdout, NULL, _IOLBF, 0);
    unsigned code, state;
    while (scanf("%u %u", &code, &state) == 2) {
        org_kde_kwin_fake_input_keyboard_key(fake_input, code, state);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "fake_input_keys: the compositor went away\n");
            return 1;
        }
        printf("ok\n");
    }
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_display_disconnect(display);
    return 0;
}
