#include "script/c_key_state.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kestrova {

namespace {

constexpr xcb_keysym_t kKeysymC = 0x0063; // lower-case c; the key is the same for C

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_keycode_t keycodeOfC(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(
            connection,
            xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr),
        &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        for (int s = 0; s < perCode; ++s) {
            if (syms[k * perCode + s] == kKeysymC)
                return static_cast<xcb_keycode_t>(first + k);
        }
    }
    return 0;
}

} // namespace

bool cKeyDownNow() {
    auto* app = qGuiApp;
    if (app == nullptr)
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr)
        return false;
    // The keyboard layout rarely changes while a script runs; look the key up once per call
    // anyway, since a loop polls this only as fast as a person can react.
    const xcb_keycode_t key = keycodeOfC(connection);
    if (key == 0)
        return false;
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    if (!keymap)
        return false;
    return (keymap->keys[key / 8] & (1u << (key % 8))) != 0;
}

} // namespace kestrova
