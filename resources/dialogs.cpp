#include "resources/dialogs.h"

#include <iterator>

#include "resources/debugger_dialog.h"

namespace {

const DialogTemplate* const all_dialogs[] = {
    &debugger_dialog_template,
};

} // namespace

const DialogTemplate* find_dialog_template(int dialog_id)
{
    for (const DialogTemplate* t : all_dialogs)
        if (t->id == dialog_id) return t;
    return nullptr;
}
