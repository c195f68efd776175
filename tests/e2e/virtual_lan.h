// A virtual LAN of network namespaces, so the tool can be run with its
// production ports and the limited broadcast exactly as on a customer's LAN
// without a single packet reaching the machine's own network.
//
// The switch is a namespace of its own holding one bridge per LAN segment
// (bridge 0 from the start, more with addBridge); every host is a namespace
// joined to a bridge by a veth pair whose host end is called eth0, with a
// default route through eth0 so 255.255.255.255 is routable. A host can get
// more adapters (eth1, …) on other bridges, as a PC with one adapter per
// VLAN has. Nothing is
// created in, or changed about, the namespace this process runs in.
// Everything is deleted when the VirtualLan is destroyed or the process gets
// SIGINT, SIGTERM, SIGHUP or SIGABRT; namespaces left behind by a run that
// was killed outright are deleted by the next run.
#pragma once

#include <string>
#include <vector>

namespace kweave::e2e {

// Why a virtual LAN cannot be built on this machine (not root, no `ip`
// command, network namespaces refused); empty when it can.
std::string lanUnavailableReason();

struct CommandResult {
    int exitCode = -1;   // -1 when the program could not be started or ran too long
    std::string output;  // standard output and standard error, merged
};

// Runs a program (found on PATH) to its end and returns its exit code and
// output; input, when given, is written to its standard input.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = {});

class VirtualLan {
public:
    // Creates the switch. Throws std::runtime_error with the failing
    // command's output when the system refuses.
    VirtualLan();
    ~VirtualLan();
    VirtualLan(const VirtualLan&) = delete;
    VirtualLan& operator=(const VirtualLan&) = delete;

    // Adds a host with the address (CIDR, e.g. "198.18.0.116/24") on its
    // eth0, joined to the bridge, and returns the name of its namespace.
    std::string addHost(const std::string& role, const std::string& cidr, int bridge = 0);

    // Adds a bridge, a LAN segment no other bridge hears, and returns its
    // number.
    int addBridge();

    // Gives the host ns another adapter called name with the address (CIDR)
    // on the bridge. Its default route stays on eth0.
    void addAdapter(const std::string& ns, const std::string& name, const std::string& cidr, int bridge);

private:
    std::string newNamespace(const std::string& role);
    void deleteAll();
    // A veth pair from the bridge to the host ns, the host end called name.
    void plug(const std::string& ns, const std::string& name, const std::string& cidr, int bridge);

    std::string prefix_;
    std::string switchNs_;
    std::vector<std::string> namespaces_;
    int ports_ = 0;
    int bridges_ = 0;
};

// Gives the eth0 of the host ns more addresses (CIDR each), all in one `ip`
// run; one simulator serves many devices from the addresses of its host.
// Throws std::runtime_error when the system refuses.
void addHostAddresses(const std::string& ns, const std::vector<std::string>& cidrs);

// Runs `ip` with the arguments; throws std::runtime_error naming the command
// and its output when it fails.
void ipCommand(const std::vector<std::string>& args);

}  // namespace kweave::e2e
