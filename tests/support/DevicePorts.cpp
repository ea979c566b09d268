#include "support/DevicePorts.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zax::test {

namespace {

constexpr std::uint16_t kLowestDevicePort = 886;

std::string errnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// 0 when this process may bind a device port on loopback, otherwise the errno of the refusal.
// A port already taken proves the permission just as well as a free one.
int devicePortRefusal()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kLowestDevicePort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const int error = rc == 0 ? 0 : errno;
    ::close(fd);
    return error == EACCES || error == EPERM ? error : 0;
}

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

std::string loopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errnoText("socket");
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &ifr) != 0) {
        error = errnoText("reading the flags of lo");
    } else {
        ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &ifr) != 0)
            error = errnoText("bringing lo up");
    }
    ::close(fd);
    return error;
}

} // namespace

std::string openDevicePorts()
{
    if (devicePortRefusal() == 0)
        return {};
    const std::string closed = "the device ports (886 and up) need root, and ";
    // The user and group ids must be read before the namespace: inside it they are unmapped.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return closed + errnoText("a private user and network namespace is not available here (unshare)");
    // Root inside the namespace is this user outside; setgroups must be off before a gid map.
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
        || !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return closed + errnoText("the private namespace refused its id map");
    if (std::string error = loopbackUp(); !error.empty())
        return closed + "in the private namespace, " + error;
    if (const int refusal = devicePortRefusal(); refusal != 0) {
        errno = refusal;
        return closed + errnoText("the private namespace does not allow them either");
    }
    return {};
}

std::string openPrivateDeviceNetwork()
{
    // Root may take a network namespace of its own without a user namespace.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0) {
        if (std::string error = loopbackUp(); !error.empty())
            return "in the private network namespace, " + error;
        return {};
    }
    if (devicePortRefusal() == 0 && ::geteuid() != 0) {
        // The ports are open without root (a capability, a lowered port limit): a user namespace
        // still gives a private network.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && writeFile("/proc/self/setgroups", "deny")
            && writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            && writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") && loopbackUp().empty())
            return {};
    }
    return openDevicePorts();
}

} // namespace zax::test
