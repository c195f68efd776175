// The command-line front end over the device link, as a library so the tests
// run it in-process against a simulated LAN.
#pragma once

#include <cstdio>

namespace kweave {

// Runs one kweave invocation. Exit codes: 0 success, 1 the scan could not
// run (ports busy, output failed), 2 usage or configuration error.
int runCli(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace kweave
