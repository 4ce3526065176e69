#include "script/c_key_state.h"

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

using namespace kestrova;

// Run twice: on an X server (keys pressed through the XTEST extension, as a keyboard would)
// and offscreen, where there is no keyboard to ask.
class CKeyStateTest : public QObject {
    Q_OBJECT

    xcb_connection_t* connection() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        xcb_connection_t* c = connection();
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        xcb_keycode_t found = 0;
        for (int k = 0; k < count && found == 0; ++k)
            if (syms[k * reply->keysyms_per_keycode] == keysym)
                found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        std::free(reply);
        return found;
    }
    void fake(uint8_t type, xcb_keycode_t key) {
        xcb_connection_t* c = connection();
        std::free(xcb_request_check(
            c, xcb_test_fake_input_checked(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0)));
    }

  private slots:
    void followsTheKeyWhileItIsHeld() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            QVERIFY(!cKeyDownNow()); // no X server: never down
            return;
        }
        const xcb_keycode_t c = keycodeOf(0x0063);
        const xcb_keycode_t d = keycodeOf(0x0064);
        QVERIFY(c != 0 && d != 0);
        QVERIFY(!cKeyDownNow());
        fake(XCB_KEY_PRESS, d);
        QVERIFY(!cKeyDownNow()); // another key is not C
        fake(XCB_KEY_PRESS, c);
        QVERIFY(cKeyDownNow());
        fake(XCB_KEY_RELEASE, c);
        fake(XCB_KEY_RELEASE, d);
        QVERIFY(!cKeyDownNow());
    }
};

QTEST_MAIN(CKeyStateTest)
#include "c_key_state_test.moc"
