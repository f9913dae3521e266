/*
 * Measures the emulated speed and builds the main window's title from it. Each sample compares the
 * cycles run with the host time passed since the period began; once a second has gone by, the
 * percentage is stored, a new period starts and the title is composed again to suit the window's
 * width.
 */
#include "host/window_title.h"

#include "host/fast_forward.h"
#include "host/host_loop.h"
#include "host/main_window.h"
#include "platform/platform.h"

int shown_speed_percent = -1;

namespace {

// A rough width of a title character and of the title bar's icon and buttons.
constexpr int TITLE_CHAR_PIXELS = 7;
constexpr int TITLE_BAR_RESERVED_PIXELS = 100;
constexpr uint64_t SPEED_PERIOD_US = 1000000;

// Strips spaces only, not tabs; a string of nothing but spaces comes back empty.
std::string trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool meter_started = false;
uint64_t meter_start_us = 0;
uint64_t meter_start_cycles = 0;

} // namespace

std::string compose_window_title(const std::string& loader_title, int speed_percent, bool fast, int client_width)
{
    const std::string prefix = std::string(APP_TITLE) + " - ";
    // Searching back from position 0 can match only there, so this is a starts-with test.
    const bool game_loaded = loader_title.rfind(prefix, 0) == 0;
    std::string speed;
    if (speed_percent >= 0) speed = (fast ? ">> " : "") + std::to_string(speed_percent) + "%";
    const std::string full = trim(loader_title) + (speed.empty() ? "" : " - " + speed);
    // With "Varnel (Debug) - PUZZLE" at 100%, the full title has 30 characters: 30 * 7 + 100 = 310
    // pixels, too many for a width of 164, so the short form is used. That form is not measured
    // again.
    if (!game_loaded || int(full.size()) * TITLE_CHAR_PIXELS + TITLE_BAR_RESERVED_PIXELS <= client_width) return full;
    const std::string game = trim(loader_title.substr(prefix.size()));
    return (game.empty() ? std::string("Varnel") : game) + (speed.empty() ? "" : " " + speed);
}

void restart_speed_meter() { meter_started = false; }

void sample_speed(uint64_t now_us, uint64_t cycles, bool running)
{
    if (!running) {
        // The next running call starts a new period, so time spent stopped never lowers the
        // figure.
        meter_started = false;
        if (shown_speed_percent >= 0) {
            shown_speed_percent = -1;
            update_window_title();
        }
        return;
    }
    // A reset sets the cycle count back: measure afresh.
    if (!meter_started || cycles < meter_start_cycles) {
        // This call only sets the starting point; the percentage shown stays until a full period
        // has passed.
        meter_started = true;
        meter_start_us = now_us;
        meter_start_cycles = cycles;
        return;
    }
    const uint64_t elapsed = now_us - meter_start_us;
    if (elapsed < SPEED_PERIOD_US) return;
    const uint64_t emulated_us = (cycles - meter_start_cycles) * 1000000 / CONSOLE_CPU_HZ;
    // Adding half of elapsed rounds to the nearest percent: 996000 us emulated in 1000000 gives
    // 100, not 99.
    shown_speed_percent = int((emulated_us * 100 + elapsed / 2) / elapsed);
    meter_start_us = now_us;
    meter_start_cycles = cycles;
    update_window_title();
}

void update_window_title()
{
    if (main_window == platform::NO_WINDOW) return;
    const std::string title =
        compose_window_title(main_window_title(), shown_speed_percent, fast_forwarding, main_client_rect.width());
    if (platform::window_title(main_window) != title) platform::set_window_title(main_window, title);
}
