#pragma once
// Tests that run zax-devsim need the device's fixed ports, which are below 1024. A user who may
// not bind them gets a private user and network namespace for the test process and its children,
// in which the loopback interface is up and those ports are allowed.

#include <string>

namespace zax::test {

// Makes the device ports usable by this process: nothing to do when they already are (root, a
// capability, a lowered ip_unprivileged_port_start), otherwise enters a new user and network
// namespace. Returns an empty string on success, or why the ports stay closed. Must run before the
// process starts a thread (a multithreaded process cannot enter a user namespace).
std::string openDevicePorts();

// For tests that run a console against zax-devsim: the console also searches by broadcast, which on
// the shared loopback network reaches the simulators of every other test running at the same time,
// and a console that has not found its own device for a while links to any that answers. A private
// network namespace (with the device ports open in it) keeps the test to its own device. Where no
// namespace can be made, the ports are opened as by openDevicePorts and the network stays shared.
std::string openPrivateDeviceNetwork();

} // namespace zax::test
