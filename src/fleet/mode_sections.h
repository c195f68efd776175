// A mode element's rows: its TX and RX sections and their NODE rows, read
// into and built from two device lists, for the mode store and the export.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "mode_device_list.h"

namespace kweave::fleet {

// Appends to the two lists the rows of the mode element's TX and RX sections
// (where a section repeats, the last one counts; a missing one adds no rows).
// Attributes are taken by name; a missing one leaves its cell empty.
void readModeSections(pugi::xml_node mode, ModeDeviceList& txList, ModeDeviceList& rxList);

// Appends a MODE element named name to root, with a TX and an RX section
// holding one NODE per list row (columns from 4 on are ignored).
pugi::xml_node appendModeElement(pugi::xml_node root, const std::string& name, const ModeDeviceList& txList,
                                 const ModeDeviceList& rxList);

}  // namespace kweave::fleet
