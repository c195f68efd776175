/*
 * Builds and tears down network namespaces by running the `ip` command as a child process through
 * runCommand. A fixed-size static registry of namespace paths lets a signal handler unmount and
 * unlink them without allocating: newNamespace records a name before creating it, and deleteAll
 * forgets it after deleting. Each VirtualLan constructor first removes namespaces whose owning
 * process is gone, then creates a switch namespace holding bridge 0. Hosts and extra adapters are
 * veth pairs from a numbered switch port into the host namespace.
 */
#include "virtual_lan.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace kweave::e2e {
namespace {

constexpr const char* kNetnsDir = "/run/netns/";
constexpr const char* kNamePrefix = "kw-e2e-";
// Applied separately to starting and to finishing a command, so one run can take up to twice this.
constexpr int kCommandLimitMs = 60000;

// Namespaces of this process, kept where a signal handler can reach them
// without allocating: deleting a namespace is unmounting and unlinking its
// file, which the kernel then tears down with every interface in it.
constexpr int kMaxNamespaces = 64;
// snprintf cuts any longer path to 127 characters plus the terminator.
constexpr size_t kPathSize = 128;
char g_paths[kMaxNamespaces][kPathSize];
// Atomic, so the signal handler can read the flags without taking the mutex.
std::atomic<bool> g_used[kMaxNamespaces];
std::mutex g_registryMutex;

// Clears every slot holding the path, so a name recorded twice is fully forgotten.
void forgetNamespace(const std::string& ns) {
    const std::string path = kNetnsDir + ns;
    std::lock_guard lock(g_registryMutex);
    for (int i = 0; i < kMaxNamespaces; ++i)
        if (g_used[i] && path == g_paths[i]) g_used[i] = false;
}

// Runs inside a signal handler, so it only calls umount2, unlink, signal and raise. MNT_DETACH
// lets the unmount go through even while the namespace is busy. Restoring the default action and
// raising again makes the process end with the same signal.
extern "C" void deleteNamespacesAndDie(int signal) {
    for (int i = 0; i < kMaxNamespaces; ++i) {
        if (!g_used[i]) continue;
        umount2(g_paths[i], MNT_DETACH);
        unlink(g_paths[i]);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// call_once installs the handlers once per process, when the first namespace is recorded; the
// empty mask and zero flags block no other signals during cleanup.
void installSignalCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = deleteNamespacesAndDie;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) sigaction(signal, &action, nullptr);
    });
}

// Takes the first free slot without checking for duplicates, and throws once all 64 slots are in
// use.
void rememberNamespace(const std::string& ns) {
    installSignalCleanup();
    const std::string path = kNetnsDir + ns;
    std::lock_guard lock(g_registryMutex);
    for (int i = 0; i < kMaxNamespaces; ++i) {
        if (g_used[i]) continue;
        std::snprintf(g_paths[i], kPathSize, "%s", path.c_str());
        g_used[i] = true;
        return;
    }
    throw std::runtime_error("too many namespaces in one test process");
}

// Signal 0 only tests whether the process exists. EPERM means it exists under another user, so it
// counts as alive. A pid of 0 or less, which strtol gives for an unparsable name, counts as dead.
bool processAlive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

// Namespaces are named kw-e2e-<pid>-<n>-<role>; those whose process is gone
// were left by a run that was killed before it could clean up.
void deleteStaleNamespaces() {
    DIR* dir = opendir(kNetnsDir);
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kNamePrefix, 0) != 0) continue;
        // For "kw-e2e-4321-0-switch", strtol reads 4321 and stops at the next '-'.
        const long pid = std::strtol(name.c_str() + std::strlen(kNamePrefix), nullptr, 10);
        if (!processAlive(pid)) stale.push_back(name);
    }
    closedir(dir);
    // Failures are ignored; a namespace that cannot be deleted is retried on the next run.
    for (const std::string& name : stale) runCommand({"ip", "netns", "delete", name});
}

std::string joined(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) text += (text.empty() ? "" : " ") + arg;
    return text;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input) {
    CommandResult result;
    // An empty argv returns exitCode -1 with no output.
    if (argv.empty()) return result;
    QStringList arguments;
    for (size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A helper must not outlive a test that was killed.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(QString::fromStdString(argv[0]), arguments);
    if (!process.waitForStarted(kCommandLimitMs)) {
        result.output = argv[0] + ": " + process.errorString().toStdString();
        return result;
    }
    // Closing the write channel gives the child end-of-file, which `ip -batch -` needs before it
    // finishes.
    if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(kCommandLimitMs);
    result.output = process.readAll().toStdString();
    // A timed-out run keeps exitCode -1, and its output ends with "(killed after 60 s)".
    if (!finished) {
        process.kill();
        process.waitForFinished();
        result.output += "\n(killed after " + std::to_string(kCommandLimitMs / 1000) + " s)";
        return result;
    }
    // A crashed child reports -1, the same as one that never started.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

void ipCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult result = runCommand(argv);
    if (result.exitCode != 0) throw std::runtime_error(joined(argv) + " failed: " + result.output);
}

std::string lanUnavailableReason() {
    if (geteuid() != 0) return "not root: network namespaces need root";
    const std::string probe = kNamePrefix + std::to_string(getpid()) + "-probe";
    const CommandResult added = runCommand({"ip", "netns", "add", probe});
    // A negative code covers a failed start, a timeout and a crash alike.
    if (added.exitCode < 0) return "no working `ip` command (iproute2): " + added.output;
    if (added.exitCode != 0) return "`ip netns add` refused: " + added.output;
    runCommand({"ip", "netns", "delete", probe});
    return {};
}

VirtualLan::VirtualLan() {
    static std::atomic<int> lans{0};
    deleteStaleNamespaces();
    // With pid 4321, the second VirtualLan in the process gets "kw-e2e-4321-1", and its switch is
    // "kw-e2e-4321-1-switch".
    prefix_ = kNamePrefix + std::to_string(getpid()) + "-" + std::to_string(lans++);
    try {
        switchNs_ = newNamespace("switch");
        addBridge();
    } catch (...) {
        deleteAll();  // no destructor runs for an object that was never made
        throw;
    }
}

VirtualLan::~VirtualLan() { deleteAll(); }

void VirtualLan::deleteAll() {
    // Hosts first, the switch last: a veth pair goes with either end.
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
        // The name is forgotten even when the delete fails.
        runCommand({"ip", "netns", "delete", *it});
        forgetNamespace(*it);
    }
    namespaces_.clear();
}

std::string VirtualLan::newNamespace(const std::string& role) {
    const std::string ns = prefix_ + "-" + role;
    rememberNamespace(ns);  // before it exists, so a signal right after still finds it
    // Listed before `ip netns add` runs, so deleteAll still cleans up if the add throws.
    namespaces_.push_back(ns);
    ipCommand({"netns", "add", ns});
    return ns;
}

int VirtualLan::addBridge() {
    const std::string bridge = "br" + std::to_string(bridges_);
    ipCommand({"-n", switchNs_, "link", "add", bridge, "type", "bridge"});
    ipCommand({"-n", switchNs_, "link", "set", bridge, "up"});
    // Returns the number from before the increment, so the constructor's call yields bridge 0
    // (br0).
    return bridges_++;
}

void VirtualLan::plug(const std::string& ns, const std::string& name, const std::string& cidr, int bridge) {
    if (bridge < 0 || bridge >= bridges_) throw std::runtime_error("no bridge " + std::to_string(bridge));
    // Ports are numbered from 1 across all bridges. The veth pair is created in the switch
    // namespace, and its peer is moved into ns under the given name.
    const std::string port = "port" + std::to_string(++ports_);
    ipCommand({"-n", switchNs_, "link", "add", port, "type", "veth", "peer", "name", name, "netns", ns});
    ipCommand({"-n", switchNs_, "link", "set", port, "master", "br" + std::to_string(bridge), "up"});
    ipCommand({"-n", ns, "address", "add", cidr, "dev", name});
    ipCommand({"-n", ns, "link", "set", name, "up"});
}

std::string VirtualLan::addHost(const std::string& role, const std::string& cidr, int bridge) {
    const std::string ns = newNamespace(role);
    ipCommand({"-n", ns, "link", "set", "lo", "up"});
    plug(ns, "eth0", cidr, bridge);
    // A default route through the device with no gateway makes every destination on-link,
    // including the limited broadcast.
    ipCommand({"-n", ns, "route", "add", "default", "dev", "eth0"});
    return ns;
}

void VirtualLan::addAdapter(const std::string& ns, const std::string& name, const std::string& cidr, int bridge) {
    plug(ns, name, cidr, bridge);
}

void addHostAddresses(const std::string& ns, const std::vector<std::string>& cidrs) {
    std::string batch;
    for (const std::string& cidr : cidrs) batch += "address add " + cidr + " dev eth0\n";
    const CommandResult result = runCommand({"ip", "-n", ns, "-batch", "-"}, batch);
    if (result.exitCode != 0) throw std::runtime_error("adding addresses in " + ns + " failed: " + result.output);
}

}  // namespace kweave::e2e
