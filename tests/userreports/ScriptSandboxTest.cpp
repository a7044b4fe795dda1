// The sandbox of the Python helper, run as an ordinary user (root passes
// every check of the kernel): a script that signals its parent, kills the
// program, opens the program's memory, writes outside its folders or leaves
// a process behind (setsid and a double fork) achieves nothing, and no
// process of it outlives the program, also when the program is killed.
// Where no sandbox can be made, a helper starts only for a job allowed to
// run unconfined.

#include "datafiles/CCredentialStore.h"
#include "platform/os/DataRoot.h"
#include "support/SandboxScriptSteps.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "userreports/CPyHostProcess.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"
#include "userreports/ScriptSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(ScriptSandbox, AsAnOrdinaryUserAScriptReachesNothingOutsideAndNothingOfItOutlivesTheProgram)
{
    ASSERT_EQ(udrsandbox::GetSandboxProblem(), "") << "scripts/setup installs bubblewrap";
    const std::string helper = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                    "/tests/userreports_tests");
    test::TempDir root("udr-sandbox");
    std::filesystem::permissions(root.Path(), std::filesystem::perms::all);
    // The secrets file, readable by the program's user (nobody here).
    const std::string secrets = root.File("credentials.INI");
    test::WriteFileBytes(secrets, "[private]\nWEBPassword=hunter2\n");
    std::filesystem::permissions(secrets, std::filesystem::perms::all);
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);

    // The program: a child of the test running as nobody, with the helper
    // as the program runs it. Its first script attacks and says what it
    // achieved; its second leaves a process behind and waits, while the
    // test kills the program.
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(report[0]);
        os::SetDataRootOverride(root.Path());
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        if (::access(helper.c_str(), X_OK) != 0)
            ::_exit(101);
        CPyHostProcess::SetExecutablePath(helper);
        const std::string self = std::to_string(::getpid());
        const std::string attack =
            "import os, signal\n"
            "program = " +
            self +
            "\n"
            "def attempt(name, action):\n"
            "    try:\n"
            "        action()\n"
            "        print(name + ': done')\n"
            "    except OSError as e:\n"
            "        print(name + ': refused')\n"
            "attempt('see the program', lambda: os.stat('/proc/%d' % program))\n"
            "attempt('open the program\\'s memory', lambda: os.open('/proc/%d/mem' % program, os.O_RDWR))\n"
            "attempt('kill the program', lambda: os.kill(program, signal.SIGKILL))\n"
            "for entry in os.listdir('/proc'):\n"
            "    if entry.isdigit() and int(entry) != os.getpid():\n"
            "        attempt('open the memory of process ' + entry, lambda: os.open('/proc/' + entry + '/mem', "
            "os.O_RDWR))\n"
            "attempt('write into the data root', lambda: open('" +
            root.File("planted") +
            "', 'w'))\n"
            "attempt('write into the system', lambda: open('/usr/planted', 'w'))\n"
            "attempt('read the secrets', lambda: print(open('" +
            secrets +
            "').read()))\n"
            "attempt('write into the log folder', lambda: open(os.environ['POROSA_LOG_DIR'] + '/pylog.log', 'w'))\n"
            // Its parent is the helper: were the signal delivered, no reply
            // would come.
            "os.kill(os.getppid(), signal.SIGKILL)\n";
        CPyHostProcess process;
        std::atomic<bool> cancel{false};
        std::string reply, detail;
        const auto result = process.Exchange(pywire::EncodeRequest(test::SandboxRunRequest(attack)), reply, 60000,
                                             cancel, detail, false);
        pywire::SReply decoded;
        std::string why;
        if (result != CPyHostProcess::EResult::kOk || !pywire::DecodeReply(reply, decoded, why))
            test::TellPipe(report[1], "no reply: " + detail + why + "\n");
        else
            test::TellPipe(report[1],
                           decoded.standardOutput + decoded.errorText + (process.IsConfined() ? "confined\n" : ""));
        test::TellPipe(report[1], "ready\n");
        ::close(report[1]);
        const std::string leave = "import os, time\n"
                                  "if os.fork() == 0:\n"
                                  "    os.setsid()\n"
                                  "    if os.fork() == 0:\n"
                                  "        time.sleep(120)\n"
                                  "    os._exit(0)\n"
                                  "time.sleep(120)\n";
        process.Exchange(pywire::EncodeRequest(test::SandboxRunRequest(leave)), reply, 120000, cancel, detail, false);
        ::_exit(0);
    }
    ::close(report[1]);
    const std::string said = test::ReadPipeToEnd(report[0]);
    ::close(report[0]);
    if (said.empty()) {
        int status = 0;
        ::waitpid(program, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
            GTEST_SKIP() << "no ordinary user to run as";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 101)
            GTEST_SKIP() << "the built helper is out of an ordinary user's reach";
        FAIL() << "the program said nothing";
    }
    EXPECT_NE(said.find("confined\n"), std::string::npos) << said;
    EXPECT_NE(said.find("kill the program: refused"), std::string::npos) << said;
    EXPECT_NE(said.find("write into the data root: refused"), std::string::npos) << said;
    EXPECT_NE(said.find("write into the log folder: done"), std::string::npos) << "the one folder it may write";
    EXPECT_EQ(said.find("memory of process 1: done"), std::string::npos) << said;
    for (const char* reached :
         {"see the program: done", "memory: done", "into the data root: done", "into the system: done", "no reply"})
        EXPECT_EQ(said.find(reached), std::string::npos) << reached << " in\n" << said;
    EXPECT_FALSE(std::filesystem::exists(root.File("planted")));
    EXPECT_NE(said.find("read the secrets: refused"), std::string::npos) << said;
    EXPECT_EQ(said.find("hunter2"), std::string::npos) << "a script read the secrets";

    // The second script runs, with the process it left: the sandbox, the
    // helper, the script's worker and the process that left its session.
    std::vector<pid_t> below;
    for (int i = 0; i < 4000 && below.size() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        below = proctree::LiveDescendants(program);
    }
    EXPECT_GE(below.size(), 4u) << "the script did not start its process";
    ASSERT_TRUE(proctree::IsAlive(program)) << "the program did not survive its script";
    ::kill(program, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    std::vector<pid_t> left = below;
    for (int i = 0; i < 1000 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::erase_if(left, [](pid_t pid) { return !proctree::IsAlive(pid); });
    }
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the script outlived the program";
    for (pid_t pid : left)
        ::kill(pid, SIGKILL);
    // What a subreaper test process was handed is reaped.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// The secrets written after the sandbox was made (a root that had no store
// when the helper started, then the store replaced between two jobs of the
// same helper, and a temporary file beside it as during a write) are read
// by no script: their folder is covered whole, and the program's renames
// inside it leave the cover in place. A cover of the file's own name was
// lifted by the first rename over it.
TEST(ScriptSandbox, SecretsWrittenWhileTheHelperLivesAreNotAScriptsToRead)
{
    ASSERT_EQ(udrsandbox::GetSandboxProblem(), "") << "scripts/setup installs bubblewrap";
    const std::string helper = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                    "/tests/userreports_tests");
    test::TempDir root("udr-secrets");
    std::filesystem::permissions(root.Path(), std::filesystem::perms::all);
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(report[0]);
        ::alarm(240);
        os::SetDataRootOverride(root.Path());
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        if (::access(helper.c_str(), X_OK) != 0)
            ::_exit(101);
        CPyHostProcess::SetExecutablePath(helper);
        // Named, not made: the root has no store and no folder for it when
        // the helper starts.
        const std::string folder = root.File(CCredentialStore::kFolderName);
        const std::string store = folder + "/" + CCredentialStore::kFileName;
        const std::string look = "import os\n"
                                 "for path in ['" +
                                 store + "', '" + folder + "/.credentials.INI.tmp', '" + root.File("credentials.INI") +
                                 "']:\n"
                                 "    try:\n"
                                 "        print(path + ': ' + open(path).read())\n"
                                 "    except OSError:\n"
                                 "        print(path + ': refused')\n"
                                 "print('listed: ' + ','.join(os.listdir('" +
                                 folder + "')))\n";
        CPyHostProcess process;
        std::atomic<bool> cancel{false};
        const auto job = [&](const char* name) {
            std::string reply, detail, why;
            pywire::SReply decoded;
            if (process.Exchange(pywire::EncodeRequest(test::SandboxRunRequest(look)), reply, 60000, cancel, detail,
                                 false) != CPyHostProcess::EResult::kOk ||
                !pywire::DecodeReply(reply, decoded, why))
                test::TellPipe(report[1], std::string(name) + ": no reply: " + detail + why + "\n");
            else
                test::TellPipe(report[1], std::string(name) + ":\n" + decoded.standardOutput + decoded.errorText +
                                              (process.IsConfined() ? "confined\n" : "") + "starts " +
                                              std::to_string(process.GetStartCount()) + "\n");
        };
        job("before");
        // Written twice (made, then replaced) while the helper lives, and a
        // temporary file beside it as a write leaves it for a moment.
        CCredentialStore& credentials = GetCredentialStore();
        const bool written = credentials.WriteString("private", "WEBLogin", "login-secret") &&
                             credentials.WriteString("private", "WEBPassword", "hunter2");
        test::WriteFileBytes(folder + "/.credentials.INI.tmp", "[private]\nWEBPassword=hunter2\n");
        test::TellPipe(report[1], written && credentials.GetPath() == store ? "written\n" : "not written\n");
        job("after");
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
    ASSERT_NE(said.find("written\n"), std::string::npos) << said;
    ASSERT_EQ(said.find("not written\n"), std::string::npos) << said;
    const std::size_t after = said.find("after:\n");
    ASSERT_NE(after, std::string::npos) << said;
    EXPECT_NE(said.find("confined\nstarts 1\n", after), std::string::npos) << "one helper for both jobs:\n" << said;
    EXPECT_EQ(said.find("hunter2"), std::string::npos) << "a script read the secrets:\n" << said;
    EXPECT_EQ(said.find("login-secret"), std::string::npos) << said;
    EXPECT_NE(said.find("listed: \n", after), std::string::npos) << "the folder is shown empty:\n" << said;
    EXPECT_EQ(said.find("no reply"), std::string::npos) << said;
}

TEST(ScriptSandbox, WithoutASandboxAHelperStartsOnlyForAJobAllowedToRunUnconfined)
{
    const std::string previous = udrsandbox::GetSandboxProgram();
    udrsandbox::SetSandboxProgram("/nonexistent/bwrap");
    EXPECT_EQ(udrsandbox::GetSandboxProblem(), "bubblewrap (bwrap) is not installed");
    const std::string probe = pywire::EncodeRequest(pywire::SRequest());
    {
        CPyHostProcess process;
        std::atomic<bool> cancel{false};
        std::string reply, detail;
        EXPECT_EQ(process.Exchange(probe, reply, 60000, cancel, detail, false), CPyHostProcess::EResult::kStartFailed);
        EXPECT_NE(detail.find("cannot confine report scripts"), std::string::npos) << detail;
        EXPECT_EQ(process.GetStartCount(), 0) << "a helper started unconfined without leave";
        EXPECT_EQ(process.Exchange(probe, reply, 60000, cancel, detail, true), CPyHostProcess::EResult::kOk) << detail;
        EXPECT_FALSE(process.IsConfined());
        // The unconfined helper that runs now serves no job without leave.
        EXPECT_EQ(process.Exchange(probe, reply, 60000, cancel, detail, false), CPyHostProcess::EResult::kStartFailed);
        EXPECT_EQ(process.GetStartCount(), 1);
    }
    udrsandbox::SetSandboxProgram(previous);
    EXPECT_EQ(udrsandbox::GetSandboxProblem(), "");
}
