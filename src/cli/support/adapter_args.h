// Which of the PC's adapters a command talks through: --all-adapters, or
// --interface NAME (repeatable where the command scans). Without either the
// command uses the one address the PC announces, as it always did.
#pragma once

#include <string>
#include <vector>

#include "adapter_request.h"
#include "arg_list.h"
#include "command.h"

namespace kweave::cli {

using fleet::AdapterRequest;

// The option rows, worded once: the fleet commands and the scan take both,
// the single-device commands one --interface.
inline constexpr OptionHelp kAllAdaptersOption = {
    "--all-adapters",
    "scan on every adapter that is up with an IPv4 address (loopback left\n"
    "out), all at once, each announcing its own address; each device is then\n"
    "reached through the adapter that found it (one VLAN interface per VLAN)"};
inline constexpr OptionHelp kInterfacesOption = {
    "--interface NAME",
    "the same on the adapter NAME only (e.g. eth0.20); give it again for more\n"
    "adapters; not together with --all-adapters",
    true};
inline constexpr OptionHelp kInterfaceOption = {
    "--interface NAME",
    "talk through the adapter NAME (e.g. eth0.20): its address is announced\n"
    "and the commands leave through it; for a device on another VLAN"};

// Reads --all-adapters and every --interface; false with a reason when both
// are given or a name is empty.
bool parseAdapterRequest(const ArgList& args, AdapterRequest& out, std::string& error);
// A single-device command: at most one --interface.
bool parseOneInterface(const ArgList& args, AdapterRequest& out, std::string& error);

}  // namespace kweave::cli
