#include "host/paths.h"

#include <cstdlib>

#include "resources/player_dialogs.h"

std::string screenshot_dir;

namespace {

struct PathEdit {
    int id;
    std::string* folder;
};
const PathEdit path_edits[] = {
    {IDC_PATH_SAVES, &save_dir}, {IDC_PATH_STATES, &state_dir}, {IDC_PATH_SCREENSHOTS, &screenshot_dir}};

// Surrounding blanks typed by accident are dropped.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void paths_proc(platform::Window dialog, int id, int notification)
{
    if (notification == platform::NOTIFY_INIT) {
        for (const PathEdit& e : path_edits) platform::set_control_text(dialog, e.id, *e.folder);
        // What an empty box stands for.
        const std::string saves = save_dir, states = state_dir;
        save_dir.clear();
        state_dir.clear();
        platform::set_control_text(dialog, IDC_PATH_SAVES_DEFAULT, "Empty: " + saves_folder());
        platform::set_control_text(dialog, IDC_PATH_STATES_DEFAULT, "Empty: " + states_folder());
        save_dir = saves;
        state_dir = states;
        platform::set_control_text(dialog, IDC_PATH_SCREENSHOTS_DEFAULT, "Empty: " + default_screenshot_folder());
        return;
    }
    if (notification == platform::NOTIFY_CLOSE || (id == IDC_PATHS_CANCEL && notification == platform::NOTIFY_CLICKED)) {
        platform::end_dialog(dialog, 0);
        return;
    }
    if (id == IDC_PATHS_OK && notification == platform::NOTIFY_CLICKED) {
        for (const PathEdit& e : path_edits) *e.folder = trimmed(platform::control_text(dialog, e.id));
        platform::end_dialog(dialog, 1);
    }
}

} // namespace

std::string default_screenshot_folder()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && *pictures) return std::string(pictures) + "/Varnel";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/Pictures/Varnel";
    return std::string();
}

std::string screenshot_folder() { return screenshot_dir.empty() ? default_screenshot_folder() : screenshot_dir; }

void show_paths_dialog(platform::Window owner) { platform::run_modal_dialog(DIALOG_PATHS, owner, paths_proc); }
