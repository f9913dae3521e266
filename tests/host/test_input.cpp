/*
 * Checks how keys, stick and buttons become the bits of the controller register at 0x6F82. There
 * is no separate poll function: a CPU read of that address polls the devices, but only when 25 ms
 * have passed since the last poll, so the tests move the tick count before they read. The bits are
 * Up 0x01, Down 0x02, Left 0x04, Right 0x08, A 0x10, B 0x20 and Option 0x40. What a poll returns
 * depends on changes seen by earlier polls, so the order of the steps in a test matters.
 */
#include "tests/host/desktop_fixture.h"

#include "host/input.h"
#include "memory/memory.h"

namespace {

// The desktop with a keyboard and a 10-button controller, the poll timer started.
class Input : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // The controller is attached between stop() and restart(), so that the new start finds it.
        stop();
        headless::attach_controller(10);
        ASSERT_TRUE(restart());
        headless::set_tick_count(tick_);
        poll(); // the first read starts the timer
    }
    // A CPU read of the controller register 25 ms after the last.
    uint8_t poll()
    {
        tick_ += 25;
        headless::set_tick_count(tick_);
        return read_byte(0x6F82);
    }
    void stick(int x, int y)
    {
        state_.x = x;
        state_.y = y;
        headless::set_controller_state(state_);
    }
    void button(int index, bool pressed)
    {
        state_.buttons[index] = pressed ? 0x80 : 0;
        headless::set_controller_state(state_);
    }

    uint32_t tick_ = 1000;
    platform::ControllerState state_;
};

TEST_F(Input, TheFirstReadAndReadsWithin25msLeaveTheRegister)
{
    stop();
    // The fixture has already started the poll timer; a fresh start is needed to see a first read.
    headless::reset_all();
    ASSERT_TRUE(restart());
    internal_ram[0x6F82] = 0x5A;
    headless::set_tick_count(500);
    headless::press_key(200);
    EXPECT_EQ(read_byte(0x6F82), 0x5A);
    // 24 ms after the first read the register is still left alone; at 525 the wait is over, and
    // the key pressed at 500 shows.
    headless::set_tick_count(524);
    EXPECT_EQ(read_byte(0x6F82), 0x5A);
    headless::set_tick_count(525);
    EXPECT_EQ(read_byte(0x6F82), 0x01);
    // The difference is taken unsigned, so the tick may wrap.
    headless::set_tick_count(0xFFFFFFF0u);
    headless::release_key(200);
    EXPECT_EQ(read_byte(0x6F82), 0x00);
    // 0x00000010 - 0xFFFFFFF0 is 0x20 unsigned, which is 32 ms and enough for a poll.
    headless::set_tick_count(0x00000010u);
    headless::press_key(44);
    EXPECT_EQ(read_byte(0x6F82), 0x10);
}

TEST_F(Input, KeysMapToTheirBits)
{
    headless::press_key(200); // Up
    headless::press_key(44);  // Z: A
    EXPECT_EQ(poll(), 0x11);
    headless::press_key(45);  // X: B
    headless::press_key(15);  // Tab: Option
    EXPECT_EQ(poll(), 0x71);
    headless::release_key(200);
    headless::release_key(44);
    headless::release_key(45);
    headless::release_key(15);
    headless::press_key(208); // Down
    EXPECT_EQ(poll(), 0x02);
    headless::press_key(30); // unbound
    EXPECT_EQ(poll(), 0x02);
}

TEST_F(Input, ALaterDirectionReleasesItsOpposite)
{
    headless::press_key(203); // Left
    EXPECT_EQ(poll(), 0x04);
    headless::press_key(205); // Right
    EXPECT_EQ(poll(), 0x08);
    // Right is still held, but the release of Left clears its opposite too.
    headless::release_key(203);
    EXPECT_EQ(poll(), 0x00);
}

TEST_F(Input, OneBatchIsMergedInBindingOrder)
{
    headless::press_key(200);
    // Down's release is merged after Up's press and clears it.
    headless::release_key(208);
    EXPECT_EQ(poll(), 0x00);
}

TEST_F(Input, KeyAndStickTogetherLetUpAndRightWin)
{
    headless::press_key(200);
    EXPECT_EQ(poll(), 0x01);
    // Up from the key and Down from the stick are both set here, and Up is reported.
    stick(0, 400);
    EXPECT_EQ(poll(), 0x01);
    headless::release_key(200);
    stick(0, 0);
    EXPECT_EQ(poll(), 0x00);
    headless::press_key(203);
    EXPECT_EQ(poll(), 0x04);
    stick(400, 0);
    EXPECT_EQ(poll(), 0x08);
    // In one poll the keyboard is merged after the stick, so its change wins.
    stick(0, 0);
    headless::release_key(203);
    EXPECT_EQ(poll(), 0x00);
    headless::press_key(203);
    stick(400, 0);
    EXPECT_EQ(poll(), 0x04);
}

TEST_F(Input, TheStickHasADeadZoneOf100)
{
    struct Case { int x, y; uint8_t bits; };
    const Case cases[] = {
        {-100, 0, 0x00}, {100, 0, 0x00}, {-101, 0, 0x04}, {101, 0, 0x08},
        {0, -100, 0x00}, {0, 100, 0x00}, {0, -101, 0x01}, {0, 101, 0x02},
        {-500, -500, 0x05}, {500, 500, 0x0A},
    };
    for (const Case& c : cases) {
        // The stick is centred and polled between cases, because a direct jump to the other side
        // would keep the old direction.
        stick(0, 0);
        poll();
        stick(c.x, c.y);
        EXPECT_EQ(poll(), c.bits) << c.x << "," << c.y;
    }
}

TEST_F(Input, StickJumpingAcrossTheDeadZoneKeepsTheOldDirectionUntilCentred)
{
    stick(400, 0);
    EXPECT_EQ(poll(), 0x08);
    stick(-400, 0);
    EXPECT_EQ(poll(), 0x08); // RIGHT kept, LEFT set, Right wins
    stick(0, 0);
    EXPECT_EQ(poll(), 0x00);
    stick(-400, 0);
    EXPECT_EQ(poll(), 0x04);
}

TEST_F(Input, ButtonsFollowTheirBindings)
{
    button(0, true);
    EXPECT_EQ(poll(), 0x10);
    button(1, true);
    button(5, true);
    EXPECT_EQ(poll(), 0x70);
    button(0, false);
    button(1, false);
    button(5, false);
    EXPECT_EQ(poll(), 0x00);
    // A changed binding counts from the next poll, without a restart.
    button_a = 9;
    button(9, true);
    EXPECT_EQ(poll(), 0x10);
}

TEST_F(Input, TheDeviceThatChangedLastDecides)
{
    button(0, true);
    EXPECT_EQ(poll(), 0x10);
    headless::press_key(44);
    EXPECT_EQ(poll(), 0x10);
    headless::release_key(44);
    // The button has not changed since it was last merged, so it does not set A again; it has to
    // be let go and pressed once more.
    EXPECT_EQ(poll(), 0x00); // the button is still held
    EXPECT_EQ(poll(), 0x00);
    button(0, false);
    EXPECT_EQ(poll(), 0x00);
    button(0, true);
    EXPECT_EQ(poll(), 0x10);
}

TEST_F(Input, OneKeyBoundTwiceDrivesBoth)
{
    key_b = key_a;
    headless::press_key(uint8_t(key_a));
    EXPECT_EQ(poll(), 0x30);
}

TEST_F(Input, AFailedReadReacquiresAndWritesNothing)
{
    internal_ram[0x6F82] = 0x7F;
    const int keyboard_acquires = headless::keyboard_acquire_count();
    headless::fail_key_reads(1);
    headless::press_key(200);
    EXPECT_EQ(poll(), 0x7F);
    EXPECT_EQ(headless::keyboard_acquire_count(), keyboard_acquires + 1);
    EXPECT_EQ(poll(), 0x01); // the event waited in the buffer

    const int controller_acquires = headless::controller_acquire_count();
    // The planted value must not leak into the next good poll: the register is written whole from
    // the held directions and buttons, giving 0x01 and not 0x7F.
    internal_ram[0x6F82] = 0x7F;
    headless::fail_controller_polls(1);
    EXPECT_EQ(poll(), 0x7F);
    headless::fail_controller_reads(1);
    EXPECT_EQ(poll(), 0x7F);
    EXPECT_EQ(headless::controller_acquire_count(), controller_acquires + 2);
    EXPECT_EQ(poll(), 0x01);
}

TEST_F(Input, ButtonCountComesFromTheController)
{
    EXPECT_EQ(joystick_button_count(), 10);
    stop();
    headless::attach_controller(-1);
    ASSERT_TRUE(restart());
    EXPECT_EQ(joystick_button_count(), -1);
}

TEST_F(Input, WithoutDevicesAPollReportsTheScriptedBits)
{
    stop();
    scripted_input = 0x21;
    // The tick has not moved since the last poll, so the scripted bits are not held back by the 25
    // ms wait.
    EXPECT_EQ(read_byte(0x6F82), 0x21);
    scripted_input = 0;
}

} // namespace
