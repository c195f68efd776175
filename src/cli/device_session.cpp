#include "device_session.h"

#include <string>

#include "devicelink.h"
#include "diagnostics.h"
#include "transport_config.h"

namespace kweave::cli {
namespace {

constexpr int kReassemblyTimeoutMs = 2000;

}  // namespace

int DeviceSession::open(bool verbose, std::FILE* err) {
    NetworkSettings settings;
    std::string error;
    if (!loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(err, "kweave: %s\n", error.c_str());
        return 2;
    }
    setTransportSettings(settings);
    // The sink may point at the caller's err stream; the destructor turns it
    // off again, since the caller may close that stream afterwards.
    if (verbose) setDiagnosticStream(err);
    else setDiagnosticsOff();
    diagnosticsSet_ = true;
    transportStarted_ = true;
    if (IptvNetInit() != 0) {
        std::fprintf(err, "kweave: cannot listen on TCP port %u / UDP port %u (is another copy running?)\n",
                     static_cast<unsigned>(settings.pcTcpPort), static_cast<unsigned>(settings.pcUdpPort));
        return 1;
    }
    IptvInitReplyParsers(kReassemblyTimeoutMs);
    return 0;
}

DeviceSession::~DeviceSession() {
    if (transportStarted_) IptvNetDeinit();
    if (diagnosticsSet_) setDiagnosticsOff();
}

}  // namespace kweave::cli
