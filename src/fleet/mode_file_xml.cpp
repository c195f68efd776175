#include "mode_file_xml.h"

#include <exception>
#include <utility>

#include "atomic_file.h"
#include "diagnostics.h"
#include "mode_document.h"
#include "mode_file_path.h"
#include "mode_sections.h"

using kweave::ModeDeviceList;
using kweave::ModeFileLoad;

namespace {

// A file that is there but cannot be loaded is replaced by a new document:
// its bytes are kept beside it first, and the save fails if they cannot be.
// Returns where they were kept once the new document is on disk, else "".
std::string save(const pugi::xml_document& doc, const std::string& path, bool keepOld) {
    std::string backup;
    const int result =
        kweave::replaceFileAtomically(path, kweave::modeDocumentText(doc), keepOld ? &backup : nullptr);
    if (!backup.empty())
        kweave::diagPrintf("XMLTEST could not be loaded; its old content is kept in %s\n",
                           backup.c_str());
    return result == 0 ? backup : std::string();
}

ModeFileXml::UnreadableFileListener& unreadableFileListener() {
    static ModeFileXml::UnreadableFileListener listener;
    return listener;
}

// Loads the file for an operation that only reads it (or removes from it);
// false after the diagnostic line when there is nothing to work on.
bool loadForReading(const std::string& path, pugi::xml_document& doc) {
    const ModeFileLoad load = kweave::loadModeDocument(path, doc);
    if (load == ModeFileLoad::Loaded)
        return true;
    kweave::diagPrintf("XMLTEST faild!!");
    if (load == ModeFileLoad::Unloadable && unreadableFileListener())
        unreadableFileListener()(path);
    return false;
}

// Nothing may escape to the pages; running out of memory on a huge file is
// the one way pugixml or std::string can throw here.
template <typename Operation>
void guarded(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
    } catch (const std::exception& e) {
        kweave::diagPrintf("XMLTEST operation failed: %s\n", e.what());
    }
}

}  // namespace

ModeFileXml::ModeFileXml() : m_Path(kweave::modeFilePath()) {}

ModeFileXml::ModeFileXml(std::string path) : m_Path(std::move(path)) {}

ModeFileXml::~ModeFileXml() = default;

void ModeFileXml::readXmlModeList(std::vector<std::string>& names) const {
    guarded([&] {
        pugi::xml_document doc;
        if (!loadForReading(m_Path, doc))
            return;
        for (pugi::xml_node mode : doc.document_element().children()) {
            if (mode.type() != pugi::node_element) continue;
            for (pugi::xml_attribute attr : mode.attributes()) names.emplace_back(attr.value());
        }
    });
}

void ModeFileXml::readXmlModeNode(const std::string& name, ModeDeviceList& txList,
                                   ModeDeviceList& rxList) const {
    guarded([&] {
        pugi::xml_document doc;
        if (!loadForReading(m_Path, doc))
            return;
        pugi::xml_node mode = kweave::findMode(doc.document_element(), name);
        if (!mode) return;
        kweave::readModeSections(mode, txList, rxList);
    });
}

void ModeFileXml::addXmlModeNode(const std::string& name, const ModeDeviceList& txList,
                                  const ModeDeviceList& rxList, std::string* keptOldFile) const {
    if (keptOldFile)
        keptOldFile->clear();
    guarded([&] {
        pugi::xml_document doc;
        ModeFileLoad load = kweave::loadModeDocument(m_Path, doc);
        if (load != ModeFileLoad::Loaded) {
            kweave::diagPrintf("XMLTEST faild!!");
            pugi::xml_node root = doc.append_child("ROOT");
            root.append_attribute("ID") = "12345";
        }
        kweave::appendModeElement(doc.document_element(), name, txList, rxList);
        const std::string kept = save(doc, m_Path, load == ModeFileLoad::Unloadable);
        if (keptOldFile)
            *keptOldFile = kept;
    });
}

void ModeFileXml::setUnreadableFileListener(UnreadableFileListener listener) {
    unreadableFileListener() = std::move(listener);
}

void ModeFileXml::removeXmlModeNode(const std::string& name) const {
    kweave::diagPrintf("removeXmlModeNode\n");
    guarded([&] {
        pugi::xml_document doc;
        if (!loadForReading(m_Path, doc))
            return;
        pugi::xml_node root = doc.document_element();
        kweave::removeModes(root, name, kweave::ModeCopies::First);
        save(doc, m_Path, false);
    });
}
