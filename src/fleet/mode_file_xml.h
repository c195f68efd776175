// The window's way into the mode store: one call per page action. Every
// call opens the store, works on it, saves when it changed it and keeps
// nothing between calls, so the file on disk is always the state of record.
// A file that cannot be loaded follows the store's rule (no modes; the
// first save keeps it as a backup). Failures are reported on the diagnostic
// output only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mode_device_list.h"

namespace kweave::fleet {

class ModeFileXml {
public:
    // The store of this computer's mode file (modeFilePath()).
    ModeFileXml();
    // A store on another file; tests use temporary folders.
    explicit ModeFileXml(std::string path);
    virtual ~ModeFileXml();

    const std::string& path() const { return m_Path; }

    // Appends the name of every mode, in file order; names is not emptied.
    void readXmlModeList(std::vector<std::string>& names) const;
    // Appends to the two lists the rows of the first mode with that name
    // (exact, case-sensitive match). Lists are unchanged when there is none.
    void readXmlModeNode(const std::string& name, ModeDeviceList& txList, ModeDeviceList& rxList) const;
    // Appends a new mode built from every row of the two lists and saves. A
    // name already present is not checked for. A file that exists but cannot
    // be loaded is replaced by a new document; its old bytes are kept beside
    // it as XMLTEST.XML.bak (or .bak.1, .bak.2, ...), and keptOldFile, when
    // given, names that copy once the save has succeeded (it is left empty
    // otherwise).
    void addXmlModeNode(const std::string& name, const ModeDeviceList& txList, const ModeDeviceList& rxList,
                        std::string* keptOldFile = nullptr) const;
    // Removes the first mode with that name and saves (also when none was
    // found). Writes nothing when the file cannot be loaded.
    void removeXmlModeNode(const std::string& name) const;

    // Called with the file's path whenever listing, reading or removing finds
    // a mode file that is there but cannot be loaded (a missing file is no
    // news). The window sets one to tell the operator; without one, only the
    // diagnostic line reports it. Set and called on the GUI thread.
    using UnreadableFileListener = std::function<void(const std::string& path)>;
    static void setUnreadableFileListener(UnreadableFileListener listener);

private:
    std::string m_Path;
};

}  // namespace kweave::fleet
