/*
 * Builds, checks and sends IPv4 configuration changes with the receiver-family commands, addressed
 * by MAC to the limited broadcast address. An edit becomes an IpChange that holds only what
 * differs. applyIpChange sends its parts in a fixed order and records each step as confirmed or
 * failed. newFixedAddress reads that result to tell where the device answers next.
 */
#include "ip_change.h"

#include <algorithm>

#include "devicelink.h"
#include "network_settings.h"

namespace kweave::core {

namespace {

bool contains(const std::vector<IpStep>& steps, IpStep step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

IpConfigByMac readIpConfigByMac(const std::array<uint8_t, 6>& mac, const std::function<bool()>& keepGoing) {
    const uint8_t* dest = kLimitedBroadcast.data();
    IpConfigByMac read;
    IpConfig addresses{};
    // A part is kept only when its command returns 0, so an unanswered request leaves it empty.
    if (IptvRxGetIpAddress(dest, addresses.data(), mac.data()) == 0) read.addresses = addresses;
    // A caller can cancel between the two requests; the addresses already read are still returned.
    if (keepGoing && !keepGoing()) return read;
    int dhcp = 0;
    if (IptvRxGetDhcpMode(dest, &dhcp, mac.data()) == 0) read.dhcp = dhcp;
    return read;
}

IpChange ipChangeFromEdit(const std::array<uint8_t, 6>& mac, const IpConfig& shownAddresses, bool shownDhcp,
                          const IpConfig& addresses, bool dhcp) {
    IpChange change;
    change.mac = mac;
    if (addresses != shownAddresses) {
        change.addresses = addresses;
        change.reboot = true;
    }
    // A DHCP change alone does not set reboot; only changed addresses do.
    if (dhcp != shownDhcp) change.dhcp = dhcp;
    return change;
}

IpChangeProblem checkIpChange(const IpChange& change) {
    if (!change.addresses && !change.dhcp) return IpChangeProblem::NothingToChange;
    // The optional compares true only when dhcp holds true, so fixed addresses with DHCP turned
    // off pass.
    if (change.addresses && change.dhcp == true) return IpChangeProblem::FixedAddressesWithDhcp;
    return IpChangeProblem::None;
}

bool IpChangeResult::wasConfirmed(IpStep step) const { return contains(confirmed, step); }
bool IpChangeResult::wasFailed(IpStep step) const { return contains(failed, step); }

IpChangeResult applyIpChange(const IpChange& change, AfterFailure afterFailure, const IpChangeReport& report) {
    const uint8_t* dest = kLimitedBroadcast.data();
    const uint8_t* mac = change.mac.data();
    IpChangeResult result;
    // Runs one step; false when nothing may follow it.
    const auto step = [&](IpStep which, const std::function<int()>& send) {
        if (report.sending) report.sending(which);
        const bool ok = send() == 0;
        (ok ? result.confirmed : result.failed).push_back(which);
        if (!ok && report.failed) report.failed(which);
        // Under Continue a failure never stops the sequence; under Stop only a success lets the
        // next step run.
        return ok || afterFailure == AfterFailure::Continue;
    };
    if (change.addresses &&
        !step(IpStep::Addresses, [&] { return IptvRxSetIpAddress(dest, change.addresses->data(), mac); }))
        return result;
    if (change.dhcp && !step(IpStep::Dhcp, [&] { return IptvRxSetDhcpMode(dest, *change.dhcp ? 1 : 0, mac); }))
        return result;
    // Even under Continue, a failed address step suppresses the reboot.
    if (change.reboot && !result.wasFailed(IpStep::Addresses))
        step(IpStep::Reboot, [&] { return IptvRxReboot(dest, mac); });
    return result;
}

std::optional<std::array<uint8_t, 4>> newFixedAddress(const IpChange& change, const IpChangeResult& result,
                                                      bool dhcpOnAfter) {
    if (!change.addresses || !result.wasConfirmed(IpStep::Addresses) || dhcpOnAfter) return std::nullopt;
    std::array<uint8_t, 4> address{};
    // The first four of the twelve bytes are the address part.
    std::copy_n(change.addresses->begin(), 4, address.begin());
    return address;
}

}  // namespace kweave::core
