/*
 * Maps between a MODE element's TX and RX sections of NODE elements and a pair of ModeDeviceList.
 * Column i of a list is the attribute kNodeAttributes[i] of a NODE, for reading and writing alike.
 */
#include "mode_sections.h"

#include "mode_document.h"

namespace kweave::fleet {
namespace {

// Attribute names of a row, by list column.
constexpr const char* kNodeAttributes[] = {"id", "name", "chanel", "mac"};
constexpr int kNodeColumns = 4;

// Every element child counts as a row whatever its name; text and comments are skipped. A null
// section has no children, so a missing TX or RX adds nothing. The row index is taken before
// appending so the cells go to the new row.
void readSection(pugi::xml_node section, ModeDeviceList& list) {
    for (pugi::xml_node node : section.children()) {
        if (node.type() != pugi::node_element) continue;
        int row = list.rowCount();
        list.appendRow(node.attribute(kNodeAttributes[0]).value());
        for (int col = 1; col < kNodeColumns; ++col)
            list.setCellText(row, col, node.attribute(kNodeAttributes[col]).value());
    }
}

void appendSection(pugi::xml_node mode, const char* name, const ModeDeviceList& list) {
    pugi::xml_node section = mode.append_child(name);
    const int columns = list.columnCount();
    for (int row = 0; row < list.rowCount(); ++row) {
        pugi::xml_node node = section.append_child("NODE");
        // Writes as many attributes as the list has columns, up to four; a three-column list
        // writes no mac.
        for (int col = 0; col < columns && col < kNodeColumns; ++col)
            node.append_attribute(kNodeAttributes[col]) = list.cellText(row, col).c_str();
    }
}

}  // namespace

void readModeSections(pugi::xml_node mode, ModeDeviceList& txList, ModeDeviceList& rxList) {
    // Both start null; a later TX or RX replaces an earlier one.
    pugi::xml_node tx, rx;  // where a section repeats, the last one counts
    for (pugi::xml_node child : mode.children()) {
        if (child.type() != pugi::node_element) continue;
        // Sections are matched by localName, not by the element's full name.
        const std::string local = localName(child);
        if (local == "TX") tx = child;
        if (local == "RX") rx = child;
    }
    readSection(tx, txList);
    readSection(rx, rxList);
}

pugi::xml_node appendModeElement(pugi::xml_node root, const std::string& name, const ModeDeviceList& txList,
                                 const ModeDeviceList& rxList) {
    pugi::xml_node mode = root.append_child("MODE");
    // The mode's name is kept in the NAME attribute.
    mode.append_attribute("NAME") = name.c_str();
    appendSection(mode, "TX", txList);
    appendSection(mode, "RX", rxList);
    return mode;
}

}  // namespace kweave::fleet
