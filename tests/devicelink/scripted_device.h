// A device played by the test: it answers by-IP commands from its own
// loopback address like a real one, but writes what happens into an event
// log and, when told to, holds each reply until the test lets it go. Tests
// of how exchanges interleave assert on the order of the log.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network_settings.h"
#include "socket.h"

namespace kweave::test {

class EventLog {
public:
    void add(std::string event);
    // Waits (a bounded while, so a fault cannot hang the suite) until the
    // event is in the log.
    bool waitFor(const std::string& event);
    std::vector<std::string> events() const;
    // Position of the event, or -1.
    int indexOf(const std::string& event) const;

private:
    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> events_;
};

class ScriptedDevice {
public:
    // Listens on ip:tcpPort; logs "<name> request <code>" and
    // "<name> reply <code>" for what it receives and sends.
    ScriptedDevice(std::string name, Ipv4 ip, uint16_t tcpPort, EventLog& log);
    ~ScriptedDevice();
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    const Ipv4& ip() const { return ip_; }
    // The payload of the reply to requestCode (the reply's code is requestCode + 1).
    void setReply(int requestCode, std::vector<uint8_t> payload);
    // From now on every reply waits for a release().
    void holdReplies();
    // Lets one held reply go.
    void release();

private:
    void serve();
    void answer(platform::Socket connection);

    std::string name_;
    Ipv4 ip_;
    EventLog& log_;
    platform::Socket listener_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    int releases_ = 0;
    bool stopping_ = false;
    std::map<int, std::vector<uint8_t>> replies_;
    std::thread thread_;
    std::vector<std::thread> answering_;  // touched by the serving thread only, until it is joined
};

}  // namespace kweave::test
