/*
 * Binds each DeviceLinkCalls slot to the device link's real function, in the struct's field order,
 * and works out which reply ports failed to open.
 */
#include "device_link_calls.h"

#include "devicelink.h"
#include "transport_config.h"

namespace kweave::app {
namespace {

// The port numbers come from the current transport settings, so an override's ports are the ones
// named. Each closed socket adds one entry, TCP before UDP.
std::vector<std::string> closedReplyPorts() {
    const NetworkSettings settings = transportSettings();
    std::vector<std::string> closed;
    if (!replySocketOpen(SocketTcp)) closed.push_back("TCP port " + std::to_string(settings.pcTcpPort));
    if (!replySocketOpen(SocketUdp)) closed.push_back("UDP port " + std::to_string(settings.pcUdpPort));
    return closed;
}

}  // namespace

DeviceLinkCalls realDeviceLinkCalls() {
    return DeviceLinkCalls{IptvNetInitWithIp, IptvNetInit,   IptvInitReplyParsers, IptvInitDeviceInfoDb,
                           IptvGetLocalIp,    IptvNetDeinit, closedReplyPorts,     sendingSourceProblem};
}

}  // namespace kweave::app
