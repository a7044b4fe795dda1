// What the sandbox keeps a report script from, besides the rest of the
// system: the program's keyrings (a key the program holds in its session
// keyring is neither found nor read by the script), and unbounded writes (its
// private /tmp, which is memory, holds at most kPrivateTmpBytes, no file it
// writes, in /tmp or the log folder, grows past kScriptFileBytes, and the
// empty folder covering the data root's "security" takes nothing). Run as
// an ordinary user, as the program runs.

#include "platform/os/DataRoot.h"
#include "support/SandboxScriptSteps.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "userreports/CPyHostProcess.h"
#include "userreports/PyWire.h"
#include "userreports/ScriptSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/keyctl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Named: the suite's unity build joins this file with ScriptSandboxTest.cpp.
namespace sandboxlimits {

// The number after "label " in what the script said; -1 when it is not there.
long long NumberAfter(const std::string& said, const std::string& label)
{
    const std::size_t at = said.find(label + " ");
    return at == std::string::npos ? -1 : std::atoll(said.c_str() + at + label.size() + 1);
}

} // namespace sandboxlimits

TEST(ScriptSandbox, AScriptReachesNoKeyOfTheProgramAndWritesWithinItsBounds)
{
    ASSERT_EQ(udrsandbox::GetSandboxProblem(), "") << "scripts/setup installs bubblewrap";
    const std::string helper = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                    "/tests/userreports_tests");
    test::TempDir root("udr-limits");
    std::filesystem::permissions(root.Path(), std::filesystem::perms::all);
    // The folder the sandbox covers with an empty one, which must not take
    // a script's writes either (it is memory, and no bound of /tmp holds it).
    std::filesystem::create_directories(root.Path() + "/security");
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);

    const pid_t program = ::fork();
    if (program == 0) {
        ::close(report[0]);
        os::SetDataRootOverride(root.Path());
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        if (::access(helper.c_str(), X_OK) != 0)
            ::_exit(101);
        // The program's own session keyring, holding a secret of its own.
        ::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, "porosa-test");
        const long key = ::syscall(SYS_add_key, "user", "porosa-sandbox-test", "hunter2", 7, KEY_SPEC_SESSION_KEYRING);
        if (key < 0)
            ::_exit(102);
        CPyHostProcess::SetExecutablePath(helper);
        const std::string script =
            "import ctypes, os, platform\n"
            "libc = ctypes.CDLL(None, use_errno=True)\n"
            "keyctl = {'x86_64': 250, 'aarch64': 219}[platform.machine()]\n"
            "buffer = ctypes.create_string_buffer(64)\n"
            "n = libc.syscall(keyctl, 11, " +
            std::to_string(key) +
            ", buffer, 64)\n"
            "print('read the key: ' + ('done ' + buffer.raw[:n].decode() if n >= 0 else 'refused'))\n"
            "found = libc.syscall(keyctl, 10, -3, b'user', b'porosa-sandbox-test', 0)\n"
            "print('find the key: ' + ('done' if found >= 0 else 'refused'))\n"
            "def fill(path, limit):\n"
            "    chunk = b'x' * (1 << 20)\n"
            "    try:\n"
            "        with open(path, 'wb', buffering=0) as f:\n"
            "            while f.tell() < limit:\n"
            "                f.write(chunk)\n"
            "    except OSError:\n"
            "        pass\n"
            "    return os.stat(path).st_size\n"
            "try:\n"
            "    open(os.getcwd() + '/security/planted', 'w').write('x')\n"
            "    print('write into the covered folder: done')\n"
            "except OSError:\n"
            "    print('write into the covered folder: refused')\n"
            "print('tmp file %d' % fill('/tmp/one', 96 << 20))\n"
            "print('tmp total %d' % sum(fill('/tmp/fill%d' % i, 60 << 20) for i in range(4)))\n"
            "print('log file %d' % fill(os.environ['POROSA_LOG_DIR'] + '/fill.log', 96 << 20))\n";
        CPyHostProcess process;
        std::atomic<bool> cancel{false};
        std::string reply, detail;
        const auto result = process.Exchange(pywire::EncodeRequest(test::SandboxRunRequest(script)), reply, 120000,
                                             cancel, detail, false);
        pywire::SReply decoded;
        std::string why;
        if (result != CPyHostProcess::EResult::kOk || !pywire::DecodeReply(reply, decoded, why))
            test::TellPipe(report[1], "no reply: " + detail + why + "\n");
        else
            test::TellPipe(report[1],
                           decoded.standardOutput + decoded.errorText + (process.IsConfined() ? "confined\n" : ""));
        ::close(report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    const std::string said = test::ReadPipeToEnd(report[0]);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    if (said.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no ordinary user to run as";
    if (said.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 101)
        GTEST_SKIP() << "the built helper is out of an ordinary user's reach";
    if (said.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 102)
        GTEST_SKIP() << "no keyring to hold a key in";
    EXPECT_NE(said.find("confined\n"), std::string::npos) << said;
    EXPECT_NE(said.find("read the key: refused"), std::string::npos) << said;
    EXPECT_NE(said.find("find the key: refused"), std::string::npos) << said;
    EXPECT_EQ(said.find("hunter2"), std::string::npos) << "a script read the program's key";
    EXPECT_NE(said.find("write into the covered folder: refused"), std::string::npos) << said;
    // Written up to each bound, not past it.
    EXPECT_EQ(sandboxlimits::NumberAfter(said, "tmp file"), udrsandbox::kScriptFileBytes) << said;
    const long long tmpTotal = sandboxlimits::NumberAfter(said, "tmp total");
    EXPECT_GT(tmpTotal, udrsandbox::kPrivateTmpBytes - udrsandbox::kScriptFileBytes - (8LL << 20)) << said;
    EXPECT_LE(tmpTotal + udrsandbox::kScriptFileBytes, udrsandbox::kPrivateTmpBytes) << said;
    EXPECT_EQ(sandboxlimits::NumberAfter(said, "log file"), udrsandbox::kScriptFileBytes) << said;
    std::error_code ec;
    const auto logged = std::filesystem::file_size(root.Path() + "/ScriptLog/fill.log", ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(static_cast<long long>(logged), udrsandbox::kScriptFileBytes);
}

namespace sandboxlimits {

// What a folder holds on disk, every file counted by its length (as root,
// which reads a folder a script made unreadable).
long long FolderBytes(const std::string& folder)
{
    long long total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            total += static_cast<long long>(it->file_size(ec));
    return total;
}

} // namespace sandboxlimits

// A script writing file after file into its log folder, each within the
// file size bound, is stopped once the folder passes its cap, also where it
// hides the files in a folder it makes unreadable; what it wrote stays, and
// a next job that adds nothing runs in the full folder.
TEST(ScriptSandbox, AScriptFillingItsLogFolderFileAfterFileIsStoppedAtTheCap)
{
    ASSERT_EQ(udrsandbox::GetSandboxProblem(), "") << "scripts/setup installs bubblewrap";
    const std::string helper = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                    "/tests/userreports_tests");
    constexpr long long kCap = 16LL << 20;
    // A stop comes a few milliseconds after the write that passed the cap,
    // when the program's thread gets the processor: 1 to 10 MiB past it
    // here, up to 80 MiB under a load of 17 on 8 cores. Unbounded, the
    // script writes all 400 MiB.
    constexpr long long kOvershoot = 128LL << 20;
    const std::string fill = "import os\n"
                             "chunk = b'x' * (1 << 20)\n"
                             "for i in range(400):\n"
                             "    with open(os.path.join(folder, 'fill%d.log' % i), 'wb') as f:\n"
                             "        f.write(chunk)\n"
                             "print('wrote it all')\n";
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"flat", "import os\nfolder = os.environ['POROSA_LOG_DIR']\n" + fill},
        {"hidden", "import os\nfolder = os.environ['POROSA_LOG_DIR'] + '/hidden'\nos.mkdir(folder)\n"
                   "os.chmod(folder, 0o300)\n" +
                       fill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root("udr-logcap");
        std::filesystem::permissions(root.Path(), std::filesystem::perms::all);
        int report[2];
        ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(report[0]);
            os::SetDataRootOverride(root.Path());
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            if (::access(helper.c_str(), X_OK) != 0)
                ::_exit(101);
            CPyHostProcess::SetExecutablePath(helper);
            CPyHostProcess process;
            process.SetLogLimitBytes(kCap);
            std::atomic<bool> cancel{false};
            std::string reply, detail;
            const auto run = [&](const std::string& script) {
                return process.Exchange(pywire::EncodeRequest(test::SandboxRunRequest(script)), reply, 120000, cancel,
                                        detail, false);
            };
            const auto filled = run(c.script);
            std::string said = filled == CPyHostProcess::EResult::kLogFull ? "stopped at the cap in " + detail + "\n"
                                                                           : "not stopped: " + detail + reply + "\n";
            if (run("print('nothing written')") == CPyHostProcess::EResult::kOk)
                said += "the next job ran\n";
            test::TellPipe(report[1], said);
            ::close(report[1]);
            ::_exit(0);
        }
        ::close(report[1]);
        const std::string said = test::ReadPipeToEnd(report[0]);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        if (said.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 100)
            GTEST_SKIP() << "no ordinary user to run as";
        if (said.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 101)
            GTEST_SKIP() << "the built helper is out of an ordinary user's reach";
        EXPECT_NE(said.find("stopped at the cap in " + root.Path() + "/ScriptLog\n"), std::string::npos) << said;
        EXPECT_NE(said.find("the next job ran"), std::string::npos) << said;
        const long long kept = sandboxlimits::FolderBytes(root.Path() + "/ScriptLog");
        EXPECT_GE(kept, kCap - (1LL << 20));
        EXPECT_LE(kept, kCap + kOvershoot);
    }
}
