/*
 * Lets the player edit three folder settings in one modal dialog, driven by a table that ties each
 * setting to its controls. Opening the dialog fills the boxes from the settings, Browse changes
 * only the text in a box, and OK copies all the boxes back together, so Cancel has nothing to
 * undo. A box left blank stores an empty string, which stands for the default folder.
 */
#include "host/paths.h"

#include <cstdlib>

#include "resources/player_dialogs.h"

std::string screenshot_dir;

namespace {

// The folder an empty box stands for (saves_folder and states_folder answer
// for the setting, so it is emptied while they are asked).
std::string default_folder(std::string* setting)
{
    // This default does not depend on the setting, so nothing has to be emptied for it.
    if (setting == &screenshot_dir) return default_screenshot_folder();
    const std::string kept = *setting;
    // While it is empty, anything else reading the setting would see the default too, so it is put
    // back before returning.
    setting->clear();
    const std::string folder = setting == &save_dir ? saves_folder() : states_folder();
    *setting = kept;
    return folder;
}

// One row of the dialog: its box, Browse button and default label, and the global string they
// edit. A new row in path_edits is picked up by every loop in paths_proc.
struct PathEdit {
    int id;
    int browse_id;
    int default_id;
    std::string* folder;
    const char* chooser_title;
};
const PathEdit path_edits[] = {
    {IDC_PATH_SAVES, IDC_PATH_SAVES_BROWSE, IDC_PATH_SAVES_DEFAULT, &save_dir, "Folder for Battery Saves"},
    {IDC_PATH_STATES, IDC_PATH_STATES_BROWSE, IDC_PATH_STATES_DEFAULT, &state_dir, "Folder for Saved States"},
    {IDC_PATH_SCREENSHOTS, IDC_PATH_SCREENSHOTS_BROWSE, IDC_PATH_SCREENSHOTS_DEFAULT, &screenshot_dir,
     "Folder for Screenshots"},
};

// Surrounding blanks typed by accident are dropped.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone ends here. Otherwise both ends are found: "  /a b " has its first kept
    // character at 2 and its last at 5, giving the 4 characters "/a b".
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The chooser starts in the folder the box names, else in the default one.
void browse(platform::Window dialog, const PathEdit& e)
{
    std::string start = trimmed(platform::control_text(dialog, e.id));
    if (start.empty()) start = default_folder(e.folder);
    std::string chosen;
    if (platform::choose_folder_dialog(dialog, e.chooser_title, start, chosen))
        platform::set_control_text(dialog, e.id, chosen);
}

void paths_proc(platform::Window dialog, int id, int notification)
{
    if (notification == platform::NOTIFY_INIT) {
        for (const PathEdit& e : path_edits) {
            platform::set_control_text(dialog, e.id, *e.folder);
            platform::set_control_text(dialog, e.default_id, "Empty: " + default_folder(e.folder));
        }
        return;
    }
    if (notification == platform::NOTIFY_CLOSE || (id == IDC_PATHS_CANCEL && notification == platform::NOTIFY_CLICKED)) {
        platform::end_dialog(dialog, 0);
        return;
    }
    if (notification != platform::NOTIFY_CLICKED) return;
    if (id == IDC_PATHS_OK) {
        for (const PathEdit& e : path_edits) *e.folder = trimmed(platform::control_text(dialog, e.id));
        platform::end_dialog(dialog, 1);
        return;
    }
    // OK and Cancel have returned by now, so only the Browse buttons can match.
    for (const PathEdit& e : path_edits)
        if (id == e.browse_id) browse(dialog, e);
}

} // namespace

std::string default_screenshot_folder()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // A variable that is set but empty counts as unset, else the folder would become "/Varnel" at
    // the root.
    if (pictures && *pictures) return std::string(pictures) + "/Varnel";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/Pictures/Varnel";
    return std::string();
}

std::string screenshot_folder() { return screenshot_dir.empty() ? default_screenshot_folder() : screenshot_dir; }

void show_paths_dialog(platform::Window owner) { platform::run_modal_dialog(DIALOG_PATHS, owner, paths_proc); }
