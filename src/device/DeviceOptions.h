#pragma once
// What makes one simulated device: its identity and its hardware (its network faults are
// DeviceFaults).

#include <cstdint>
#include <string>

namespace zax::device {

struct DeviceOptions {
    std::string ip = "127.0.0.2";
    std::string name = "ZAX-SIM";
    std::string device = "ZAX1616";
    std::string sn = "SIM0001";
    std::string mac = "02:5A:58:00:00:01";
    std::uint32_t version = 0x04000001; // firmware "4.0.0.1"
    int inputs = 16;
    int outputs = 16;
    bool compressor = true;
    bool phantom = true;
    bool monitor = true;
    std::string password;    // administrator password in clear; empty: none
    std::string passwordKey = "TAVO_ZAX";
    int extraLinks = 0;      // hosts linked from elsewhere, counted in "Links"
    // A change is reported in a batch with the changes kept before it (up to twenty), as some
    // firmware does, instead of in a batch of its own.
    bool historyInBatches = false;
    double signalDb = -20.0; // test signal of every input, dB below full scale
    std::uint32_t cpuId[3] = {0x0031A5C3, 0x34385107, 0x20363646};
};

} // namespace zax::device
