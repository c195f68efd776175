/*
 * Fills DeviceLinkCalls with the real devicelink functions; their order must match its fields.
 */
#include "device_link_calls.h"

#include "devicelink.h"

namespace kweave::app {

DeviceLinkCalls realDeviceLinkCalls() {
    return DeviceLinkCalls{IptvNetInitWithIp, IptvNetInit, IptvInitReplyParsers,
                           IptvInitDeviceInfoDb, IptvGetLocalIp, IptvNetDeinit};
}

}  // namespace kweave::app
