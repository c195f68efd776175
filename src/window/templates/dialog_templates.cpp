/*
 * Collects the eleven dialog templates into one list sorted by dialog ID, and looks up a dialog by
 * its ID or a control within a dialog by its ID, both by a linear search.
 */
#include <algorithm>

#include "dialog_template.h"
#include "template_tables.h"

namespace kweave::res {

const std::vector<const DialogTemplate*>& allDialogTemplates() {
    // Built on the first call only; a function-local static is initialised once even if several
    // threads call at the same time, and later calls return the same list.
    static const std::vector<const DialogTemplate*> all = [] {
        std::vector<const DialogTemplate*> list{&scanPageTemplate(),  &txSetupTemplate(),   &rxSetupTemplate(),
                                                &txUpgradeTemplate(), &rxUpgradeTemplate(), &changeNameTemplate(),
                                                &modePageTemplate(),  &saveModeTemplate(),  &okCancelTemplate(),
                                                &okTemplate(),        &setupIpTemplate()};
        // The list above is written in no particular order, so sorting by ID is what makes the
        // returned list ascending.
        std::sort(list.begin(), list.end(), [](auto a, auto b) { return a->id < b->id; });
        return list;
    }();
    return all;
}

const DialogTemplate* findDialogTemplate(int dialogId) {
    for (const DialogTemplate* dialog : allDialogTemplates())
        if (dialog->id == dialogId) return dialog;
    return nullptr;
}

// Returns the first match in creation order, so an ID used by several controls, such as IDC_STATIC
// (-1), finds only the first of them.
const ControlTemplate* findControl(const DialogTemplate& dialog, int controlId) {
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == controlId) return &control;
    return nullptr;
}

}  // namespace kweave::res
