#include "mode_file_xml.h"

#include <exception>
#include <utility>

#include "diagnostics.h"
#include "mode_file_path.h"
#include "mode_store.h"

namespace kweave::fleet {
namespace {

ModeFileXml::UnreadableFileListener& unreadableFileListener() {
    static ModeFileXml::UnreadableFileListener listener;
    return listener;
}

// Opens the store for an action that only reads it (or removes from it);
// false after the diagnostic line when there is nothing to work on.
bool openForReading(ModeStore& store) {
    std::string error;
    store.open(UnreadableFile::StartAfresh, error);
    if (store.state() == ModeFileLoad::Loaded) return true;
    diagPrintf("XMLTEST faild!!");
    if (store.state() == ModeFileLoad::Unloadable && unreadableFileListener()) unreadableFileListener()(store.path());
    return false;
}

// Returns where an unloadable file's bytes were kept, or "".
std::string save(ModeStore& store) {
    std::string error;
    std::string kept;
    if (!store.save(error, &kept)) {
        diagPrintf("%s\n", error.c_str());
        return {};
    }
    if (!kept.empty()) diagPrintf("XMLTEST could not be loaded; its old content is kept in %s\n", kept.c_str());
    return kept;
}

// Nothing may escape to the pages; running out of memory on a huge file is
// the one way pugixml or std::string can throw here.
template <typename Operation>
void guarded(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
    } catch (const std::exception& e) {
        diagPrintf("XMLTEST operation failed: %s\n", e.what());
    }
}

}  // namespace

ModeFileXml::ModeFileXml() : m_Path(modeFilePath()) {}

ModeFileXml::ModeFileXml(std::string path) : m_Path(std::move(path)) {}

ModeFileXml::~ModeFileXml() = default;

void ModeFileXml::readXmlModeList(std::vector<std::string>& names) const {
    guarded([&] {
        ModeStore store(m_Path);
        if (!openForReading(store)) return;
        for (const ModeListing& mode : store.list()) names.push_back(mode.name);
    });
}

void ModeFileXml::readXmlModeNode(const std::string& name, ModeDeviceList& txList, ModeDeviceList& rxList) const {
    guarded([&] {
        ModeStore store(m_Path);
        if (!openForReading(store)) return;
        store.read(name, txList, rxList);
    });
}

void ModeFileXml::addXmlModeNode(const std::string& name, const ModeDeviceList& txList, const ModeDeviceList& rxList,
                                 std::string* keptOldFile) const {
    if (keptOldFile) keptOldFile->clear();
    guarded([&] {
        ModeStore store(m_Path);
        std::string error;
        store.open(UnreadableFile::StartAfresh, error);
        if (store.state() != ModeFileLoad::Loaded) diagPrintf("XMLTEST faild!!");
        store.append(name, txList, rxList);
        const std::string kept = save(store);
        if (keptOldFile) *keptOldFile = kept;
    });
}

void ModeFileXml::setUnreadableFileListener(UnreadableFileListener listener) {
    unreadableFileListener() = std::move(listener);
}

void ModeFileXml::removeXmlModeNode(const std::string& name) const {
    diagPrintf("removeXmlModeNode\n");
    guarded([&] {
        ModeStore store(m_Path);
        if (!openForReading(store)) return;
        store.remove(name, ModeCopies::First);
        save(store);
    });
}

}  // namespace kweave::fleet
