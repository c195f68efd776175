/*
 * Pure helpers over SimDevice values: one rebuilds a device after a factory reset, the other finds
 * a group's transmitter in a fleet.
 */
#include "device_state.h"

namespace kweave::sim {

SimDevice factoryRestored(const SimDevice& factory, const SimDevice& current) {
    SimDevice d = factory;
    d.mac = current.mac;
    d.ip = current.ip;
    d.netmask = current.netmask;
    d.gateway = current.gateway;
    d.txFirmwareVersion = current.txFirmwareVersion;
    d.encoderFirmwareVersion = current.encoderFirmwareVersion;
    d.rxFirmwareVersion = current.rxFirmwareVersion;
    return d;
}

Ipv4 transmitterOfGroup(const std::vector<SimDevice>& fleet, uint16_t groupId) {
    for (const SimDevice& d : fleet) {
        // Kind 1 marks a transmitter. If several share the group, the earliest one in the fleet
        // wins.
        if (d.kind == 1 && d.groupId == groupId) return d.ip;
    }
    return {};
}

}  // namespace kweave::sim
