/*
 * Looks up an atom by name on a private X connection, reads that property from the root window and
 * returns its bytes; a step that fails gives nothing. The unique_ptrs free the replies and close
 * the connection on each way out.
 */
#include "AtSpiBus.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

std::optional<std::string> publishedAccessibilityBus()
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                   &xcb_disconnect);
    // xcb_connect() returns an object even when it fails, so the error is asked for here and the
    // object is still disconnected.
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    if (!screen)
        return std::nullopt;
    static constexpr char name[] = "AT_SPI_BUS";
    // The 1 asks for an existing atom only, so a missing name gives XCB_ATOM_NONE instead of being
    // created.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 4-byte units: 1024 of them read at most 4096 bytes.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0, screen->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY,
                                                0, 1024),
                               nullptr),
        &std::free);
    if (!property || property->format != 8 || xcb_get_property_value_length(property.get()) <= 0)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       std::size_t(xcb_get_property_value_length(property.get())));
}
