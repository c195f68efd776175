// Choice lists the Tx and Rx setup pages share.
#pragma once

#include <string_view>
#include <vector>

namespace kweave::res {

inline const std::vector<std::string_view> kBaudRateChoices{"115200", "57600", "38400", "28800",
                                                            "19200",  "9600",  "4800",  "2400"};
inline const std::vector<std::string_view> kStreamingModeChoices{"Unicast", "Multicast"};

}  // namespace kweave::res
