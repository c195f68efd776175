// How the Tx and Rx setup pages show settings and take them back: a choice
// is a position in a list (a check box: 0 unchecked, 1 checked), a number a
// field of text. The order in which each page reads and sends them is the
// settings table's (pageReadOrder, pageSendOrder).
#pragma once

#include <cstdint>

#include "settings_table.h"

namespace kweave::core {

// Where the meaning of a reported value sits in the page's list; 0 (the
// first entry) when the list does not hold it.
int pagePosition(const Setting& setting, long reported);
// The value at a position of the page's list; the first entry's outside it.
long valueAtPagePosition(const Setting& setting, int position);

}  // namespace kweave::core
