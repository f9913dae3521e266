/*
 * Checks how keys become set-1 codes, first by calling the translations from X11 keycodes, evdev
 * codes and Qt keys directly, then by sending key events to the picture widget and reading the
 * platform's key buffer. The names in key_names link each test table to the code expected. Reading
 * the buffer also empties it, so each keyboard test reads once before it begins.
 */
#include "tests/qt/qt_fixture.h"

#include <QTest>

#include "host/input.h"
#include "host/main_window.h"
#include "platform/qt/qt_platform.h"

namespace {

// X11 keycodes (evdev + 8) of the keys the controls dialog offers.
struct X11Key {
    uint32_t keycode;
    const char* name;
};
// The names must be spelled exactly as in key_names, because code_of finds the expected code by
// name.
const X11Key x11_keys[] = {
    {111, "Up"}, {116, "Down"}, {113, "Left"}, {114, "Right"}, {65, "Space"}, {9, "Escape"}, {23, "Tab"},
    {36, "Return"}, {22, "Backspace"}, {37, "Ctrl (L)"}, {105, "Ctrl (R)"}, {50, "Shift (L)"}, {62, "Shift (R)"},
    {64, "Alt (L)"}, {108, "Alt (R)"}, {38, "A"}, {56, "B"}, {54, "C"}, {40, "D"}, {26, "E"}, {41, "F"},
    {42, "G"}, {43, "H"}, {31, "I"}, {44, "J"}, {45, "K"}, {46, "L"}, {58, "M"}, {57, "N"}, {32, "O"},
    {33, "P"}, {24, "Q"}, {27, "R"}, {39, "S"}, {28, "T"}, {30, "U"}, {55, "V"}, {25, "W"}, {53, "X"},
    {29, "Y"}, {52, "Z"},
};

// Searches key_names up to its end mark, code -1, and returns that same -1 for an unknown name.
int code_of(const char* name)
{
    for (int i = 0; key_names[i].code != -1; ++i)
        if (std::string(key_names[i].name) == name) return key_names[i].code;
    return -1;
}

TEST(QtKeyCodes, X11KeycodesGiveTheSet1CodesOfEveryOfferedKey)
{
    for (const X11Key& k : x11_keys) {
        // Stops on a name missing from key_names, which would otherwise look like a wrong
        // translation.
        ASSERT_NE(code_of(k.name), -1) << k.name;
        EXPECT_EQ(qtplatform::set1_from_x11_keycode(k.keycode), code_of(k.name)) << k.name;
    }
    // Every offered key is covered by the table above.
    int offered = 0;
    while (key_names[offered].code != -1) ++offered;
    // Each name above was found in key_names, so with equal counts and no name listed twice, none
    // is left out.
    EXPECT_EQ(offered, int(std::size(x11_keys)));
    // Keys without a set-1 code here, and keycodes below the evdev offset.
    EXPECT_EQ(qtplatform::set1_from_x11_keycode(0), 0);
    // Taking the offset of 8 from 7 would go below zero.
    EXPECT_EQ(qtplatform::set1_from_x11_keycode(7), 0);
    EXPECT_EQ(qtplatform::set1_from_evdev(84), 0);
    EXPECT_EQ(qtplatform::set1_from_evdev(200), 0);
    // 0xD3 is 0x53 with bit 7 set, the mark of an extended key; the arrow keys have it too, as Up
    // does with 200 (0xC8).
    EXPECT_EQ(qtplatform::set1_from_evdev(111), 0xD3); // Delete
}

TEST(QtKeyCodes, QtKeysGiveTheSameCodesWhenNoNativeCodeIsKnown)
{
    // A Qt key does not tell left from right, so Control, Shift and Alt count as the left ones;
    // only AltGr stands for the right Alt.
    struct Case { int key; const char* name; };
    const Case cases[] = {
        {Qt::Key_Up, "Up"}, {Qt::Key_Down, "Down"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
        {Qt::Key_Space, "Space"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Return, "Return"},
        {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Control, "Ctrl (L)"}, {Qt::Key_Shift, "Shift (L)"},
        {Qt::Key_Alt, "Alt (L)"}, {Qt::Key_AltGr, "Alt (R)"}, {Qt::Key_A, "A"}, {Qt::Key_M, "M"}, {Qt::Key_Z, "Z"},
        {Qt::Key_X, "X"}, {Qt::Key_Q, "Q"},
    };
    for (const Case& c : cases) EXPECT_EQ(qtplatform::set1_from_qt_key(c.key), code_of(c.name)) << c.name;
    EXPECT_EQ(qtplatform::set1_from_qt_key(Qt::Key_unknown), 0);
}

using QtKeyboard = QtDesktop;

TEST_F(QtKeyboard, KeysTypedIntoTheWindowArriveAsSet1Events)
{
    QWidget* client = qtplatform::picture_widget(main_window);
    platform::KeyEvent events[platform::KEY_BUFFER_SIZE];
    platform::read_key_events(events, platform::KEY_BUFFER_SIZE); // empty the buffer
    QTest::keyPress(client, Qt::Key_Z);
    QTest::keyPress(client, Qt::Key_Tab); // a game key, not a focus move
    QTest::keyRelease(client, Qt::Key_Z);
    QTest::keyPress(client, Qt::Key_Up);
    const int n = platform::read_key_events(events, platform::KEY_BUFFER_SIZE);
    // Tab and Up are never released here, so three presses and one release arrive, in the order
    // typed.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(events[0].code, 44);
    // Bit 7 of data is set for a press and clear for a release.
    EXPECT_EQ(events[0].data & 0x80, 0x80);
    EXPECT_EQ(events[1].code, 15);
    EXPECT_EQ(events[2].code, 44);
    EXPECT_EQ(events[2].data & 0x80, 0);
    EXPECT_EQ(events[3].code, 200);
    EXPECT_EQ(platform::read_key_events(events, platform::KEY_BUFFER_SIZE), 0);
}

TEST_F(QtKeyboard, KeysHeldWhenTheWindowLosesTheKeyboardAreReleased)
{
    QWidget* client = qtplatform::picture_widget(main_window);
    platform::KeyEvent events[platform::KEY_BUFFER_SIZE];
    platform::read_key_events(events, platform::KEY_BUFFER_SIZE);
    QTest::keyPress(client, Qt::Key_Right);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // sendEvent delivers at once, so the event can live on the stack and its effect is in the
    // buffer by the next line.
    QCoreApplication::sendEvent(client, &out);
    // The press of Right, and the release that the loss of focus adds although no key was let go.
    ASSERT_EQ(platform::read_key_events(events, platform::KEY_BUFFER_SIZE), 2);
    EXPECT_EQ(events[1].code, 205);
    EXPECT_EQ(events[1].data & 0x80, 0);
}

TEST_F(QtKeyboard, TheBufferHolds32Events)
{
    QWidget* client = qtplatform::picture_widget(main_window);
    platform::KeyEvent events[platform::KEY_BUFFER_SIZE];
    platform::read_key_events(events, platform::KEY_BUFFER_SIZE);
    // Twenty presses and twenty releases make 40 events, eight more than fit. The excess is
    // dropped, not kept for the second read, which finds nothing.
    for (int i = 0; i < 20; ++i) {
        QTest::keyPress(client, Qt::Key_A);
        QTest::keyRelease(client, Qt::Key_A);
    }
    EXPECT_EQ(platform::read_key_events(events, platform::KEY_BUFFER_SIZE), 32);
    EXPECT_EQ(platform::read_key_events(events, platform::KEY_BUFFER_SIZE), 0);
}

} // namespace
