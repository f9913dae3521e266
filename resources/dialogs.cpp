/*
 * Looks up a dialog template by id with a linear scan over pointers to constant templates defined
 * elsewhere; callers get a pointer to that static data and don't own it.
 */
#include "resources/dialogs.h"

#include <iterator>

#include "resources/debugger_dialog.h"
#include "resources/viewer_dialogs.h"
#include "resources/host_dialogs.h"
#include "resources/player_dialogs.h"
#include "resources/video_dialog.h"

namespace {

// A template missing from this list can't be found by id.
const DialogTemplate* const all_dialogs[] = {
    &controls_dialog_template,
    &about_dialog_template,
    &debugger_dialog_template,
    &register_viewer_template,
    &memory_viewer_template,
    &code_viewer_template,
    &paths_dialog_template,
    &cheats_dialog_template,
    &cheat_search_dialog_template,
    &video_viewer_template,
};

} // namespace

const DialogTemplate* find_dialog_template(int dialog_id)
{
    for (const DialogTemplate* t : all_dialogs)
        if (t->id == dialog_id) return t;
    return nullptr;
}
