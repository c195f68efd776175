// What kweave serve is asked for.
#pragma once

#include <string>
#include <string_view>

namespace kweave::serve {

inline constexpr int kDefaultPort = 9080;
inline constexpr int kDefaultRescanSeconds = 60;

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = kDefaultPort;  // 0: any free port (tests)
    std::string tokenFile;    // empty: defaultTokenPath()
    int rescanSeconds = kDefaultRescanSeconds;
    int scanSeconds = 3;
    std::string modeFile;  // empty: the window's mode file
    bool verbose = false;
};

// "ADDR:PORT" with a dotted-quad IPv4 address; false with a reason.
bool parseListen(std::string_view text, std::string& host, int& port, std::string& error);
// 127.0.0.0/8: only programs on this machine can connect.
bool isLoopbackAddress(std::string_view host);

}  // namespace kweave::serve
