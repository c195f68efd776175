// Prints N distinct port numbers, each free for TCP and UDP, for the scripted
// process test (bash cannot bind a socket to port 0 by itself).
#include <cstdio>
#include <cstdlib>
#include <set>

#include "free_port.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    std::set<unsigned> ports;
    while (static_cast<int>(ports.size()) < count) ports.insert(kweave::sim::freePortPair());
    const char* separator = "";
    for (const unsigned port : ports) {
        std::printf("%s%u", separator, port);
        separator = " ";
    }
    std::printf("\n");
    return 0;
}
