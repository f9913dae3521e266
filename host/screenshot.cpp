/*
 * Saves the current frame as a PNG named after the loaded game and the local time. take_screenshot
 * finds the folder, creates it if needed, picks a free name and writes the file; a problem with
 * the folder or the write brings its own error box and ends the attempt, so screenshot_command
 * reports saved files only.
 */
#include "host/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cartridge/rom.h"
#include "debugger/message_log.h"
#include "host/main_window.h"
#include "host/paths.h"
#include "host/png_writer.h"
#include "platform/platform.h"
#include "video/renderer.h"

std::string screenshot_file_name(const std::string& title, const std::tm& when)
{
    std::string name;
    bool gap = false;
    for (char c : title) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.';
        if (!kept) {
            gap = true;
            continue;
        }
        // The '_' is added only once another kept character follows, so runs shrink to one and the
        // ends get none: " A / B! " becomes "A_B".
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += c;
    }
    while (!name.empty() && name.front() == '.') name.erase(0, 1); // no hidden files
    if (name.empty()) name = "Varnel";
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 are written as 2026 and 12.
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.png", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return name + stamp;
}

bool take_screenshot(std::string& path)
{
    const std::string folder = screenshot_folder();
    if (folder.empty()) {
        platform::message_box(main_window, "No folder for screenshots: set one in Options > Paths...", APP_TITLE,
                              platform::MESSAGE_ERROR);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        platform::message_box(main_window, "Cannot make the screenshot folder " + folder + ": " + error.message(),
                              APP_TITLE, platform::MESSAGE_ERROR);
        return false;
    }
    std::tm now{};
    // Without a clock reading the picture is still saved, stamped "-19000100-000000" from the
    // zeroed fields.
    if (!platform::local_time(now)) now = std::tm{};
    const std::string name = screenshot_file_name(rom_image ? rom_header.title : "", now);
    std::filesystem::path file = std::filesystem::path(folder) / name;
    // Drops the four characters of ".png" so that a number can go before them.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; std::filesystem::exists(file, error) && n < 1000; ++n)
        file = std::filesystem::path(folder) / (stem + "-" + std::to_string(n) + ".png");
    // Set before the write, so after a failed write path holds the name that was tried.
    path = file.string();
    if (!write_png(path.c_str(), frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT)) {
        platform::message_box(main_window, "Cannot write the screenshot " + path, APP_TITLE, platform::MESSAGE_ERROR);
        return false;
    }
    return true;
}

void screenshot_command()
{
    std::string path;
    if (!take_screenshot(path)) return;
    debug_log("Screenshot saved: %s", path.c_str());
    std::fprintf(stderr, "varnel: screenshot saved: %s\n", path.c_str());
}
