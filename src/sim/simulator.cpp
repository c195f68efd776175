/*
 * Simulator keeps its state in Impl: the DeviceTable shared with the device thread, the wake
 * signal, and the DeviceLoop that runs on that thread. start and stop hold the lifecycle mutex, so
 * concurrent calls never both create or both join the thread. The accessors and setters take only
 * the table mutex, so they work whether or not the thread runs. setDevice also wakes the loop so
 * it can follow a changed address.
 */
#include "simulator.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "device_loop.h"
#include "sim_shared_state.h"
#include "wake_signal.h"

namespace kweave::sim {

struct Simulator::Impl {
    SimOptions options;
    DeviceTable table;
    platform::WakeSignal wake;  // lives as long as the simulator so a wake never hits a closed handle
    std::mutex lifecycle;
    std::unique_ptr<DeviceLoop> loop;
    std::thread thread;
    std::atomic<bool> stopping{false};

    Impl(SimOptions o, std::vector<SimDevice> devices) : options(o), table(std::move(devices)) {
        // Every device starts with the options' latency; setLatency later gives one device its
        // own.
        std::fill(table.latency.begin(), table.latency.end(), options.latency);
        table.recordRequests = options.recordRequests;
    }

    void wakeLoop() const { wake.signal(); }
};

Simulator::Simulator(SimOptions options, std::vector<SimDevice> devices)
    : impl_(std::make_unique<Impl>(options, std::move(devices))) {}

Simulator::~Simulator() { stop(); }

bool Simulator::start(std::string* error) {
    std::lock_guard lifecycle(impl_->lifecycle);
    // A second start while running does nothing and reports success.
    if (impl_->loop) return true;
    if (!impl_->wake.valid()) {
        if (error) *error = "cannot create the wake-up descriptor";
        return false;
    }
    auto loop = std::make_unique<DeviceLoop>(impl_->options, impl_->table, impl_->wake);
    // On failure the new loop is discarded and no thread starts, so start can be tried again.
    if (!loop->open(error)) return false;
    // Reset so a simulator that was stopped can be started again.
    impl_->stopping = false;
    impl_->loop = std::move(loop);
    // The thread holds a raw Impl pointer. This works because the destructor calls stop, which
    // joins the thread before impl_ is destroyed.
    impl_->thread = std::thread([impl = impl_.get()] { impl->loop->run(impl->stopping); });
    return true;
}

void Simulator::stop() {
    std::lock_guard lifecycle(impl_->lifecycle);
    if (!impl_->loop) return;
    // The flag is set before the wake so the woken loop sees it. The join comes before the reset
    // so the thread never uses a destroyed loop.
    impl_->stopping = true;
    impl_->wakeLoop();
    impl_->thread.join();
    impl_->loop.reset();  // closes every socket
}

int Simulator::deviceCount() const {
    std::lock_guard lock(impl_->table.mutex);
    return static_cast<int>(impl_->table.devices.size());
}

SimDevice Simulator::device(int index) const {
    std::lock_guard lock(impl_->table.mutex);
    // An out-of-range index gives a default SimDevice rather than failing.
    return impl_->table.validIndex(index) ? impl_->table.devices[index] : SimDevice{};
}

void Simulator::setDevice(int index, const SimDevice& device) {
    {
        std::lock_guard lock(impl_->table.mutex);
        if (!impl_->table.validIndex(index)) return;
        impl_->table.devices[index] = device;
        // The factory copy changes too, so a later factory reset returns to this device.
        impl_->table.factory[index] = device;
    }
    impl_->wakeLoop();  // the address may have changed: the listener follows it
}

void Simulator::setFault(int index, const Fault& fault) {
    std::lock_guard lock(impl_->table.mutex);
    // Only the all-replies fault changes; per-code and chunk faults stay.
    if (impl_->table.validIndex(index)) impl_->table.faults[index].allReplies = fault;
}

void Simulator::clearFaults() {
    std::lock_guard lock(impl_->table.mutex);
    // Resets every fault of every device, including a Vanish.
    std::fill(impl_->table.faults.begin(), impl_->table.faults.end(), DeviceFaults{});
}

void Simulator::setLatency(int index, const ReplyLatency& latency) {
    std::lock_guard lock(impl_->table.mutex);
    if (impl_->table.validIndex(index)) impl_->table.latency[index] = latency;
}

void Simulator::setReplyPayload(int index, int requestCode, std::vector<uint8_t> payload) {
    std::lock_guard lock(impl_->table.mutex);
    if (impl_->table.validIndex(index)) impl_->table.replyOverrides[index][requestCode] = std::move(payload);
}

void Simulator::setFirmwareBehaviour(int index, const FirmwareBehaviour& behaviour) {
    std::lock_guard lock(impl_->table.mutex);
    if (impl_->table.validIndex(index)) impl_->table.firmware[index].setBehaviour(behaviour);
}

std::vector<uint8_t> Simulator::uploadedImage(int index) const {
    std::lock_guard lock(impl_->table.mutex);
    return impl_->table.validIndex(index) ? impl_->table.firmware[index].lastImage() : std::vector<uint8_t>{};
}

void Simulator::setCommandFault(int index, int requestCode, const Fault& fault) {
    std::lock_guard lock(impl_->table.mutex);
    if (!impl_->table.validIndex(index)) return;
    auto& byCode = impl_->table.faults[index].byCode;
    // Removing the entry lets the device's all-replies fault apply to this code again.
    if (fault.kind == FaultKind::None) {
        byCode.erase(requestCode);
    } else {
        byCode[requestCode] = fault;
    }
}

void Simulator::setChunkFault(int index, const ChunkFault& fault) {
    std::lock_guard lock(impl_->table.mutex);
    if (impl_->table.validIndex(index)) impl_->table.faults[index].setChunkFault(fault);
}

std::vector<RecordedRequest> Simulator::requests() const {
    std::lock_guard lock(impl_->table.mutex);
    return impl_->table.requests;
}

int Simulator::requestCount(int code) const {
    std::lock_guard lock(impl_->table.mutex);
    // answerRequest records a request before checking its frame, so invalid frames are counted
    // too. Nothing is counted while recordRequests is off.
    return static_cast<int>(std::count_if(impl_->table.requests.begin(), impl_->table.requests.end(),
                                          [code](const RecordedRequest& r) { return r.code == code; }));
}

void Simulator::clearRequests() {
    std::lock_guard lock(impl_->table.mutex);
    impl_->table.requests.clear();
}

}  // namespace kweave::sim
