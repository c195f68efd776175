/*
 * Puts test work on one host of the virtual LAN, a named network namespace, in one of two ways: a
 * thread of this process that joins it with setns, or a child program started through `ip netns
 * exec`. Every child gets this process's environment with the override variables removed, so it
 * uses the production ports and broadcast. runOnHost runs a program to its end and collects its
 * output and exit code. HostDaemon keeps a program running, gathers its merged output in seen_
 * across calls, and stops it with SIGTERM. receiveBufferDrops reads the host's UDP counters by
 * running cat there through runOnHost.
 */
#include "lan_host.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kweave::e2e {
namespace {

// Removed from every child's environment, so it cannot inherit a loopback override from whoever
// runs the tests.
constexpr const char* kOverrideVariables[] = {"KWEAVE_LOCAL_IP", "KWEAVE_PC_PORTS", "KWEAVE_DEVICE_PORTS",
                                              "KWEAVE_BROADCAST"};
// How long stop() waits after SIGTERM before it kills the program.
constexpr int kStopLimitMs = 10000;

QProcessEnvironment productionEnvironment(const QStringList& extra) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kOverrideVariables) environment.remove(QString::fromLatin1(name));
    for (const QString& assignment : extra) {
        // Splits at the first '=' only, so the value may contain '='. For example, "A=b=c" sets A
        // to "b=c".
        const qsizetype equals = assignment.indexOf('=');
        environment.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    return environment;
}

void prepare(QProcess& process, const std::string& ns, const std::string& program, const QStringList& args,
             const QStringList& extra) {
    // The program and its arguments follow `ip netns exec <ns>`, so the process really started
    // here is ip.
    process.setProgram(QStringLiteral("ip"));
    process.setArguments(QStringList{"netns", "exec", QString::fromStdString(ns), QString::fromStdString(program)} +
                         args);
    process.setProcessEnvironment(productionEnvironment(extra));
    // Nothing of a test may outlive it on the LAN.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace

bool runInNamespace(const std::string& ns, const std::function<void()>& work, std::string* error) {
    std::string failure;
    // setns changes only the calling thread's namespace, so a throwaway thread joins it and the
    // caller stays where it was. failure is written by that thread and read only after join.
    std::thread thread([&] {
        const int fd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) {
            failure = "cannot join network namespace " + ns + ": " + std::strerror(errno);
            if (fd >= 0) close(fd);
            return;
        }
        // Membership lasts after the descriptor is closed, so work still runs inside ns.
        close(fd);
        work();
    });
    thread.join();
    // The reason is written even on success, where it is empty.
    if (error != nullptr) *error = failure;
    return failure.empty();
}

std::unique_ptr<sim::Simulator> startSimulatorOnHost(const std::string& ns, std::vector<sim::SimDevice> devices,
                                                     sim::SimOptions options) {
    auto simulator = std::make_unique<sim::Simulator>(options, std::move(devices));
    std::string error;
    bool started = false;
    // The device thread is started from the joined thread and so runs in ns
    // too, as does every socket it opens later.
    if (!runInNamespace(
            ns, [&] { started = simulator->start(&error); }, &error) ||
        !started)
        throw std::runtime_error("simulator on " + ns + ": " + error);
    return simulator;
}

HostRun runOnHost(const std::string& ns, const std::string& program, const QStringList& args, const QStringList& extra,
                  int limitMs) {
    HostRun run;
    QProcess process;
    prepare(process, ns, program, args, extra);
    process.start();
    // A program that never starts leaves exitCode at -1, and err holds Qt's reason.
    if (!process.waitForStarted()) {
        run.err = process.errorString().toStdString();
        return run;
    }
    // Closing stdin gives a program that reads it an end of file instead of a wait until the
    // limit.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(limitMs);
    if (!finished) {
        process.kill();
        // Waiting after the kill lets the output read below include everything the program printed
        // before it died.
        process.waitForFinished();
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    // Only a normal exit within the limit sets exitCode. A crash or a timeout leaves it at -1.
    if (finished && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    // The limit is shown in whole seconds, so 120000 ms prints "120 s".
    if (!finished) run.err += "\n(killed after " + std::to_string(limitMs / 1000) + " s)";
    return run;
}

long receiveBufferDrops(const std::string& ns) {
    // /proc/net belongs to the network namespace of whoever reads it.
    const HostRun run = runOnHost(ns, "cat", {"/proc/net/snmp"});
    std::istringstream lines(run.out);
    std::string header, values, line;
    while (std::getline(lines, line)) {
        // /proc/net/snmp has two lines that begin with "Udp: ": the first holds the column names
        // and the second holds the values.
        if (line.rfind("Udp: ", 0) != 0) continue;
        if (header.empty()) {
            header = line;
        } else {
            values = line;
            break;
        }
    }
    std::istringstream names(header), numbers(values);
    std::string name, number;
    // Names and values are read in step, so the value taken is the one in the RcvbufErrors column.
    // If the column or the file is missing, the result is -1.
    while (names >> name && numbers >> number)
        if (name == "RcvbufErrors") return std::atol(number.c_str());
    return -1;
}

HostDaemon::HostDaemon(const std::string& ns, const std::string& program, const QStringList& args) {
    prepare(process_, ns, program, args, {});
    // stdout and stderr are merged, so waitForLine also matches what the program writes to stderr.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
}

HostDaemon::~HostDaemon() { stop(); }

bool HostDaemon::waitForLine(const QString& line, std::string* output, int limitMs) {
    // The trailing newline means only a completed line counts, never a line still being written.
    const QByteArray wanted = line.toUtf8() + '\n';
    QElapsedTimer timer;
    timer.start();
    // seen_ keeps everything read so far, so a line printed before this call, or during an earlier
    // one, still matches.
    while (!seen_.contains(wanted)) {
        const int left = limitMs - static_cast<int>(timer.elapsed());
        // If time is up, the program has ended, or no data arrived, one last read catches anything
        // still buffered before giving up.
        if (left <= 0 || process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(left)) {
            seen_ += process_.readAll();
            if (seen_.contains(wanted)) break;
            if (output != nullptr) *output = seen_.toStdString() + process_.errorString().toStdString();
            return false;
        }
        seen_ += process_.readAll();
    }
    if (output != nullptr) *output = seen_.toStdString();
    return true;
}

int HostDaemon::stop() {
    // A program that has already ended returns the exit code it ended with.
    if (process_.state() == QProcess::NotRunning) return process_.exitCode();
    process_.terminate();
    if (!process_.waitForFinished(kStopLimitMs)) {
        process_.kill();
        process_.waitForFinished();
        return -1;
    }
    // An exit by signal or crash counts as -1, the same as a kill.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

}  // namespace kweave::e2e
