// A fresh virtual LAN for each test: the PC host at 198.18.0.116/24 and a
// device host at 198.18.0.2/24 that gets the simulated devices' addresses.
// The test is skipped, with the reason, on a machine that cannot build one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lan_host.h"
#include "simulator.h"
#include "virtual_lan.h"

namespace kweave::e2e {

inline std::string addressText(const sim::Ipv4& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

inline std::string macHex(const sim::Mac& mac) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

class LanTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string reason = lanUnavailableReason();
        if (!reason.empty()) GTEST_SKIP() << "no virtual LAN on this machine: " << reason;
        ASSERT_NO_THROW({
            lan_ = std::make_unique<VirtualLan>();
            pc_ = lan_->addHost("pc", "198.18.0.116/24");
            deviceHost_ = lan_->addHost("dev", "198.18.0.2/24");
        });
    }

    // Simulated devices served from the device host, each from its own
    // address there (a /24 around it), on the production ports.
    std::unique_ptr<sim::Simulator> startDevices(const std::vector<sim::SimDevice>& devices) {
        std::vector<std::string> addresses;
        for (const sim::SimDevice& d : devices) addresses.push_back(addressText(d.ip) + "/24");
        addHostAddresses(deviceHost_, addresses);
        return startSimulatorOnHost(deviceHost_, devices);
    }

    std::unique_ptr<VirtualLan> lan_;
    std::string pc_;
    std::string deviceHost_;
};

}  // namespace kweave::e2e
