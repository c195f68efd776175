// kweave serve: the device table kept fresh by scans, the HTTP/JSON API
// over it, live events and the routing page.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "serve_options.h"

namespace httplib {
class Server;
}

namespace kweave::fleet {
class DeviceSession;
}

namespace kweave::serve {

struct ServiceState;

class Service {
public:
    // Audit lines go to out; the device link's complaints to err.
    Service(ServeOptions options, std::FILE* out, std::FILE* err);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Reads or creates the token, binds the address and starts serving and
    // scanning. False with a reason (nothing keeps running then).
    bool start(std::string& error);
    int port() const { return port_; }
    // Stops taking requests, lets a running change finish, ends every event
    // stream and closes the device link.
    void stop();

private:
    void scanLoop();
    void openDeviceLink();

    std::unique_ptr<ServiceState> state_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<fleet::DeviceSession> session_;
    std::FILE* err_;
    int port_ = 0;
    std::thread listener_;
    std::thread scanner_;
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    bool stopping_ = false;
    bool started_ = false;
};

// Runs the service until SIGINT or SIGTERM; the exit code.
int runService(const ServeOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::serve
