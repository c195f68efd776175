/*
 * Finds routing and addressing problems in a scanned device list without sending anything. Five
 * detectors each group the devices by one key in a std::map and append one FleetProblem per
 * offending group to a shared output vector. findFleetProblems runs them in a fixed order, so
 * problems come out grouped by kind and, within a kind, in ascending key order. Each problem
 * carries a counted message, the shared number or text, and copies of the devices involved.
 */
#include "fleet_problems.h"

#include <map>

#include "fleet_scan.h"
#include "network_settings.h"

namespace kweave::fleet {
namespace {

// Picks the singular only for exactly one: counted(1, "device", "devices") gives "1 device",
// counted(3, ...) gives "3 devices", and zero takes the plural.
std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Groups only transmitters by group ID; a group becomes a problem only with two or more members,
// so each report lists at least two devices.
void sharedTxGroups(const std::vector<DeviceEntry>& devices, std::vector<FleetProblem>& out) {
    std::map<int, std::vector<DeviceEntry>> byGroup;
    for (const DeviceEntry& d : devices) {
        if (isTransmitter(d)) byGroup[d.groupId].push_back(d);
    }
    // members is moved out of the local map, which is discarded afterwards, so the device list is
    // not copied a second time.
    for (auto& [group, members] : byGroup) {
        if (members.size() < 2) continue;
        out.push_back(
            {ProblemKind::SharedTxGroup,
             counted(members.size(), "transmitter", "transmitters") + " share group ID " + std::to_string(group),
             group,
             {},
             std::move(members)});
    }
}

// A receiver is an orphan when no transmitter in the scan has its group ID, and even a single
// orphan forms a problem. For example, transmitters in groups 1 and 2 with receivers in groups 2
// and 5 yield one problem, for group 5. txGroups serves only as a set of transmitter groups.
void receiversWithoutTransmitter(const std::vector<DeviceEntry>& devices, std::vector<FleetProblem>& out) {
    std::map<int, bool> txGroups;
    for (const DeviceEntry& d : devices) {
        if (isTransmitter(d)) txGroups[d.groupId] = true;
    }
    std::map<int, std::vector<DeviceEntry>> orphans;
    for (const DeviceEntry& d : devices) {
        if (!isTransmitter(d) && !txGroups.contains(d.groupId)) orphans[d.groupId].push_back(d);
    }
    for (auto& [group, members] : orphans) {
        out.push_back({ProblemKind::RxGroupWithoutTx,
                       counted(members.size(), "receiver", "receivers") + " in group ID " + std::to_string(group) +
                           ", which no transmitter has",
                       group,
                       {},
                       std::move(members)});
    }
}

// Packs the four address bytes big-endian into one key, so byte-identical addresses collide and
// keys sort like addresses. Exactly four bytes are read.
uint32_t asNumber(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

void duplicateAddresses(const std::vector<DeviceEntry>& devices, std::vector<FleetProblem>& out) {
    std::map<uint32_t, std::vector<DeviceEntry>> byAddress;
    for (const DeviceEntry& d : devices) byAddress[asNumber(d.ipAddress)].push_back(d);
    for (auto& [number, members] : byAddress) {
        if (members.size() < 2) continue;
        // All members share the same four bytes, so the first one's text stands for the group;
        // sharedNumber stays 0 and the address goes into sharedText.
        const std::string address = formatIpv4(members.front().ipAddress);
        out.push_back({ProblemKind::DuplicateAddress,
                       counted(members.size(), "device", "devices") + " share IPv4 address " + address, 0, address,
                       std::move(members)});
    }
}

void duplicateDeviceIds(const std::vector<DeviceEntry>& devices, std::vector<FleetProblem>& out) {
    // Device IDs are compared among transmitters and among receivers separately, transmitters
    // first, so a transmitter and a receiver with the same ID are not a problem; sharedText
    // records which kind clashed.
    for (const bool tx : {true, false}) {
        std::map<int, std::vector<DeviceEntry>> byId;
        for (const DeviceEntry& d : devices) {
            if (isTransmitter(d) == tx) byId[d.deviceId].push_back(d);
        }
        for (auto& [id, members] : byId) {
            if (members.size() < 2) continue;
            out.push_back({ProblemKind::DuplicateDeviceId,
                           counted(members.size(), tx ? "transmitter" : "receiver", tx ? "transmitters" : "receivers") +
                               " share device ID " + std::to_string(id),
                           id, tx ? "Tx" : "Rx", std::move(members)});
        }
    }
}

// Every device outside the subnet goes into one single problem rather than one per device, and
// nothing is appended when all are inside; the pronoun in the message follows the count.
void outsideSubnet(const std::vector<DeviceEntry>& devices, const PcSubnet& subnet, std::vector<FleetProblem>& out) {
    std::vector<DeviceEntry> members;
    for (const DeviceEntry& d : devices) {
        if (!inSubnet(subnet, d.ipAddress)) members.push_back(d);
    }
    if (members.empty()) return;
    const bool one = members.size() == 1;
    const std::string where = describeSubnet(subnet);
    out.push_back({ProblemKind::OutsideSubnet,
                   counted(members.size(), "device", "devices") + " outside the PC's subnet " + where +
                       ": only commands by MAC reach " + (one ? "it" : "them"),
                   0, where, std::move(members)});
}

}  // namespace

// Devices are copied into each problem they take part in, so one device can appear in several
// problems, such as a transmitter that both shares a group and shares an address.
std::vector<FleetProblem> findFleetProblems(const std::vector<DeviceEntry>& devices, const PcSubnet& subnet) {
    std::vector<FleetProblem> problems;
    sharedTxGroups(devices, problems);
    receiversWithoutTransmitter(devices, problems);
    duplicateAddresses(devices, problems);
    duplicateDeviceIds(devices, problems);
    outsideSubnet(devices, subnet, problems);
    return problems;
}

const char* problemWord(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::SharedTxGroup: return "shared-tx-group";
        case ProblemKind::RxGroupWithoutTx: return "rx-group-without-tx";
        case ProblemKind::DuplicateAddress: return "duplicate-ip";
        case ProblemKind::DuplicateDeviceId: return "duplicate-device-id";
        case ProblemKind::OutsideSubnet: return "outside-subnet";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace kweave::fleet
