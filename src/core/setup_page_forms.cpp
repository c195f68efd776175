/*
 * Maps a setting's reported value to a position in its setup page's list, and a position back to a
 * value. Both directions build the same list through pageList, so the position pagePosition finds
 * gives back that meaning from valueAtPagePosition. A value or position the list does not hold
 * falls to the first entry.
 */
#include "setup_page_forms.h"

#include <vector>

namespace kweave::core {
namespace {

// The list takes pageOrder first, then allowed, then the values of words in table order; a setting
// with none of these gives an empty list.
std::vector<long> pageList(const Setting& setting) {
    if (!setting.pageOrder.empty()) return {setting.pageOrder.begin(), setting.pageOrder.end()};
    if (!setting.allowed.empty()) return {setting.allowed.begin(), setting.allowed.end()};
    std::vector<long> list;
    for (const ChoiceWord& word : setting.words) list.push_back(word.value);
    return list;
}

}  // namespace

int pagePosition(const Setting& setting, long reported) {
    const std::vector<long> list = pageList(setting);
    // Compares the meaning, not the reported number, so a Choice number without a word lands on
    // the position of its otherwise value.
    const long meaning = meaningOf(setting, reported);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == meaning) return static_cast<int>(i);
    }
    return 0;
}

long valueAtPagePosition(const Setting& setting, int position) {
    const std::vector<long> list = pageList(setting);
    // An empty list has no first entry to fall back to, so 0 is returned.
    if (list.empty()) return 0;
    return position >= 0 && static_cast<size_t>(position) < list.size() ? list[static_cast<size_t>(position)]
                                                                        : list.front();
}

}  // namespace kweave::core
