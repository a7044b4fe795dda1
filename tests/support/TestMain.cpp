// Shared test entry point: every suite runs with its data root in a fresh
// temporary folder, so no test touches the user's own files, and with every
// datagram kept on this machine: one addressed elsewhere (the analyzer probe's
// broadcast, for one) lands on a loopback listener opened here instead.
// The desktop session's configuration (its autostart entries) lives in a
// folder of the test's own too.
// Flushes to the disk are counted but not made: no test survives a power cut,
// and a process that is killed leaves what it wrote with the kernel.
#include "support/TempDir.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Sockets.h"
#include "platform/os/WriteFaults.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifdef POROSA_LSAN_SUPPRESSIONS
// The leak checker's defaults for a suite started by hand; an LSAN_OPTIONS of
// the environment is read after them and so wins.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" POROSA_LSAN_SUPPRESSIONS;
}
#endif

namespace {

// A UDP socket on 127.0.0.1 that nobody reads; the kernel drops what does
// not fit its buffer. Returns its port, 0 when none could be opened.
std::uint16_t OpenLoopbackListener(int& fd)
{
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        fd = -1;
        return 0;
    }
    return ntohs(address.sin_port);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    test::TempDir root("porosa-home");
    os::SetDataRootOverride(root.Path());
    test::TempDir config("porosa-config");
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    os::SetDiskFlushes(false);

    int listener = -1;
    const std::uint16_t port = OpenLoopbackListener(listener);
    if (port == 0 || !os::SetDatagramContainment({"127.0.0.1", port})) {
        std::fprintf(stderr, "No loopback listener for stray datagrams; not running tests.\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    os::SetDatagramContainment({});
    close(listener);
    return result;
}
