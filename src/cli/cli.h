// The command-line front end over the device link, as a library so the tests
// run it in-process against a simulated LAN.
#pragma once

#include <cstdio>

namespace kweave {

// Runs one kweave invocation. Exit codes: 0 success, 1 a device did not
// answer or refused (or the ports were busy, the output failed), 2 usage or
// configuration error (nothing is sent then).
int runCli(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace kweave
