// Routing and addressing problems of a scanned fleet, each with the devices
// involved. Works on the scan alone: nothing is sent.
#pragma once

#include <string>
#include <vector>

#include "devicelink.h"
#include "pc_subnet.h"

namespace kweave::fleet {

enum class ProblemKind {
    SharedTxGroup,      // two or more transmitters in one group: receivers there show only one of them
    RxGroupWithoutTx,   // receivers in a group no transmitter has: their screens stay dark
    DuplicateAddress,   // one IPv4 address, several devices: commands by IP reach only one
    DuplicateDeviceId,  // one device ID twice among the transmitters, or among the receivers
    OutsideSubnet,      // only commands by MAC reach these
};

struct FleetProblem {
    ProblemKind kind = ProblemKind::SharedTxGroup;
    std::string message;  // "2 transmitters share group ID 7"
    // What the devices share: the group ID or device ID, or the address
    // ("192.168.1.20"), the PC's subnet, or the kind ("Tx") of a device ID.
    int sharedNumber = 0;
    std::string sharedText;
    std::vector<DeviceEntry> devices;
};

// In the order of ProblemKind, each kind by its value.
std::vector<FleetProblem> findFleetProblems(const std::vector<DeviceEntry>& devices, const PcSubnet& subnet);

// "shared-tx-group", "rx-group-without-tx", "duplicate-ip", "duplicate-device-id", "outside-subnet"
const char* problemWord(ProblemKind kind);

}  // namespace kweave::fleet
