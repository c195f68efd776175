#include "save_mode_name.h"

#include <utility>
#include <vector>

#include "confirm_dialog.h"
#include "diagnostics.h"
#include "modal.h"
#include "mode_file_xml.h"
#include "resource_ids.h"

namespace kweave::modes {

namespace {

// True when name is new, or an existing mode of that name was removed after
// the operator agreed.
bool confirmName(dialogs::NameDialog& dialog, const std::string& modeFilePath, const QString& text) {
    const fleet::ModeFileXml store(modeFilePath);
    std::vector<std::string> names;
    store.readXmlModeList(names);
    diagPrintf("initCmbModeList modeSize:%d \n", static_cast<int>(names.size()));
    const std::string wanted = text.toStdString();
    for (const std::string& name : names) {
        if (name != wanted) continue;
        dialogs::ConfirmDialog confirm(&dialog);
        confirm.setCaption(QStringLiteral("warning"));
        confirm.setMessage(QStringLiteral("are you sure change ") + text);
        if (ui::runModal(confirm) != ui::IDOK) {
            diagPrintf("okCancleMessage cancle\n");
            return false;
        }
        diagPrintf("okCancleMessage ok\n");
        store.removeXmlModeNode(wanted);
        return true;
    }
    return true;
}

}  // namespace

// A paste that would pass the limit is refused, not cut to a name the
// operator never saw; the empty name is refused twice over, as ever.
const dialogs::NameForm kSaveModeNameForm{
    res::IDD_SAVE_MODE, res::IDC_SAVE_MODE_NAME, ui::TextMeasure::Characters, 32, true, nullptr};

void checkAgainstModeFile(dialogs::NameDialog& dialog, std::string modeFilePath) {
    dialog.setCheck([path = std::move(modeFilePath)](dialogs::NameDialog& shown, const QString& name) {
        const bool confirmed = confirmName(shown, path, name);
        diagPrintf("QX_MODE_SAVE_NAME end\n");
        return confirmed;
    });
}

}  // namespace kweave::modes
