// Putting work on one host of the virtual LAN: a thread of this process that
// joins the host's network namespace (for in-process simulated devices
// whose state a test reads directly), or a program started there through
// `ip netns exec`, which also gives it that host's /sys so the adapter
// listing sees the host's interfaces.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulator.h"

namespace kweave::e2e {

// Runs work on a new thread that has joined the network namespace ns and
// waits for it. Sockets the work opens, and threads it starts, stay in ns.
// False with a reason when the namespace cannot be joined.
bool runInNamespace(const std::string& ns, const std::function<void()>& work, std::string* error);

// A simulator whose sockets and device thread live in the namespace ns, on
// the production ports unless options say otherwise. Throws
// std::runtime_error when it cannot start.
std::unique_ptr<sim::Simulator> startSimulatorOnHost(const std::string& ns, std::vector<sim::SimDevice> devices,
                                                     sim::SimOptions options = {});

struct HostRun {
    int exitCode = -1;  // -1: did not start, crashed or ran past the limit
    std::string out;
    std::string err;
};

// Runs program with args on the host ns to its end. The environment is this
// process's without the loopback override variables, so the program uses
// the production ports and broadcast; extra adds to it.
HostRun runOnHost(const std::string& ns, const std::string& program, const QStringList& args,
                  const QStringList& extra = {}, int limitMs = 120000);

// Udp RcvbufErrors of the host ns: datagrams its kernel dropped because the
// receiving socket's buffer was full. -1 when it cannot be read.
long receiveBufferDrops(const std::string& ns);

// A long-running program on a host (kweave-sim): started, awaited until it
// prints a line, stopped with SIGTERM.
class HostDaemon {
public:
    HostDaemon(const std::string& ns, const std::string& program, const QStringList& args);
    ~HostDaemon();  // stops it
    HostDaemon(const HostDaemon&) = delete;
    HostDaemon& operator=(const HostDaemon&) = delete;

    // Waits until the program has printed the line; false (with what it
    // printed) when it ended or did not within the limit.
    bool waitForLine(const QString& line, std::string* output, int limitMs = 60000);
    // SIGTERM, then its exit code (-1 when it had to be killed).
    int stop();

private:
    QProcess process_;
    QByteArray seen_;
};

}  // namespace kweave::e2e
