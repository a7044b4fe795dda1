// The program's side of the helper's channel, against stand-in helpers
// (small python3 programs speaking the frames): a reply to another request
// and bytes nobody asked for both replace the helper instead of being
// believed; a helper that closes its channel but keeps running is ended,
// never waited for. And which helper an installed program may run. The
// stand-ins run unconfined (as where no sandbox can be made): they talk to
// the test through files and signal the program, which the sandbox would
// not let them; the sandbox itself is tested in ScriptSandboxTest.

#include "platform/os/DataRoot.h"
#include "support/TempDir.h"
#include "userreports/CPyHostProcess.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"
#include "userreports/ScriptSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The start of a stand-in helper as the real one starts: not dumpable
// (unless told otherwise), then its own channel sent to the program over
// descriptor 3 and kept on 3.
std::string StandInStart(bool nonDumpable = true)
{
    return std::string("#!/usr/bin/python3\n"
                       "import ctypes, os, socket, struct, time\n") +
           (nonDumpable ? "ctypes.CDLL(None).prctl(4, 0, 0, 0, 0)\n" : "") +
           "mine, theirs = socket.socketpair()\n"
           "socket.send_fds(socket.socket(fileno=3), [b'c'], [theirs.fileno()])\n"
           "theirs.close()\n"
           "channel = mine.detach()\n"
           "os.dup2(channel, 3)\n"
           "os.close(channel)\n";
}

// A stand-in helper that reads each request and answers as behaviour says,
// with a well-formed reply whose bytes the test wrote beside it.
std::string WriteStandIn(const test::TempDir& folder, const std::string& name, const std::string& behaviour,
                         const std::string& start = StandInStart())
{
    test::WriteFileBytes(folder.File("reply"), pywire::EncodeReply(pywire::SReply()));
    const std::string path = folder.File(name);
    test::WriteFileBytes(path, start + "reply = open('" + folder.File("reply") +
                                   "', 'rb').read()\n"
                                   "def answer(n):\n"
                                   "    os.write(3, struct.pack('<IQ', len(reply), n) + reply)\n"
                                   "while True:\n"
                                   "    head = os.read(3, 12)\n"
                                   "    if len(head) < 12:\n"
                                   "        break\n"
                                   "    size, n = struct.unpack('<IQ', head)\n"
                                   "    while size > 0:\n"
                                   "        size -= len(os.read(3, size))\n" +
                                   behaviour);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

CPyHostProcess::EResult Ask(CPyHostProcess& process, std::string& detail)
{
    pywire::SRequest probe;
    std::string reply;
    std::atomic<bool> cancel{false};
    return process.Exchange(pywire::EncodeRequest(probe), reply, 20000, cancel, detail, true);
}

class PyHostChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = CPyHostProcess::GetExecutablePath();
        m_sandbox = udrsandbox::GetSandboxProgram();
        udrsandbox::SetSandboxProgram("");
    }
    void TearDown() override
    {
        CPyHostProcess::SetExecutablePath(m_previous);
        udrsandbox::SetSandboxProgram(m_sandbox);
    }
    test::TempDir m_folder{"udr-standin"};

    std::string m_sandbox;

private:
    std::string m_previous;
};

} // namespace

TEST_F(PyHostChannel, AReplyToAnotherRequestReplacesTheHelper)
{
    CPyHostProcess::SetExecutablePath(WriteStandIn(m_folder, "other", "    answer(n + 1)\n"));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kBadReply);
    EXPECT_EQ(detail, "a reply to another request");
    EXPECT_FALSE(process.IsRunning()) << "the helper is not trusted further";
}

TEST_F(PyHostChannel, BytesWaitingBeforeARequestReplaceTheHelper)
{
    // Each request is answered twice: the second answer waits unread when
    // the next request is due.
    const std::string marker = m_folder.File("second-sent");
    CPyHostProcess::SetExecutablePath(
        WriteStandIn(m_folder, "twice",
                     "    answer(n)\n    time.sleep(0.5)\n    answer(n)\n    open('" + marker + "', 'w').close()\n"));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kOk) << detail;
    while (!std::filesystem::exists(marker))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kOk) << detail;
    EXPECT_EQ(process.GetStartCount(), 2) << "the helper out of step was replaced, not read from";
}

TEST_F(PyHostChannel, AHelperThatClosesItsChannelButRunsOnIsEndedNotWaitedFor)
{
    CPyHostProcess::SetExecutablePath(WriteStandIn(m_folder, "mute", "    os.close(3)\n    time.sleep(30)\n"));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kDied);
    EXPECT_NE(detail.find("closed its channel"), std::string::npos) << detail;
    EXPECT_FALSE(process.IsRunning());
}

TEST_F(PyHostChannel, AHelperThatEndedIsReplacedEvenWhenAnotherProcessHoldsItsChannel)
{
    // The helper answers its first request, then a process it started
    // (which shares its channel) kills it and answers every later request
    // with a forged reply of the right number: only the helper's own end
    // tells the program that the channel is no longer the helper's. The
    // kill waits until the program has taken the first answer, so a slow
    // machine cannot make that answer arrive after the helper's end. The
    // helper that replaces it runs the same script but starts no such
    // process (the first one has left its mark), so its answer is not cut
    // short by a kill racing the program's look at its end.
    pywire::SReply forged;
    forged.summaries.push_back(pywire::SSummary{"forged", {pywire::SSection{"s", {{"l", "forged"}}}}});
    test::WriteFileBytes(m_folder.File("forged"), pywire::EncodeReply(forged));
    const std::string marker = m_folder.File("killed");
    const std::string answered = m_folder.File("answered");
    CPyHostProcess::SetExecutablePath(
        WriteStandIn(m_folder, "taken",
                     "    answer(n)\n"
                     "    forged = open('" +
                         m_folder.File("forged") +
                         "', 'rb').read()\n"
                         "    helper = os.getpid()\n"
                         "    if not os.path.exists('" +
                         marker +
                         "') and os.fork() == 0:\n"
                         "        os.setsid()\n"
                         "        end = time.time() + 30\n"
                         "        while not os.path.exists('" +
                         answered +
                         "') and time.time() < end:\n"
                         "            time.sleep(0.005)\n"
                         "        os.kill(helper, 9)\n"
                         "        open('" +
                         marker +
                         "', 'w').close()\n"
                         "        end = time.time() + 10\n"
                         "        while time.time() < end:\n"
                         "            head = os.read(3, 12)\n"
                         "            if len(head) < 12:\n"
                         "                break\n"
                         "            size, m = struct.unpack('<IQ', head)\n"
                         "            while size > 0:\n"
                         "                size -= len(os.read(3, size))\n"
                         "            os.write(3, struct.pack('<IQ', len(forged), m) + forged)\n"
                         "        os._exit(0)\n"
                         "    time.sleep(30)\n"));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kOk) << detail;
    const pid_t first = process.GetPid();
    test::WriteFileBytes(answered, "");
    while (!std::filesystem::exists(marker) || proctree::IsAlive(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    pywire::SRequest probe;
    std::string reply;
    std::atomic<bool> cancel{false};
    EXPECT_EQ(process.Exchange(pywire::EncodeRequest(probe), reply, 20000, cancel, detail, true),
              CPyHostProcess::EResult::kOk)
        << detail;
    EXPECT_EQ(reply, pywire::EncodeReply(pywire::SReply())) << "the forged reply was believed";
    EXPECT_EQ(process.GetStartCount(), 2) << "the helper that ended was replaced";
}

// A reply of the right number that completes after the helper ended came
// from a process it left, not from the helper. The process the helper
// starts holds the program still (a stop signal) while it ends the helper
// and sends the whole reply, so the program meets both at once.
TEST_F(PyHostChannel, AReplyThatArrivesAfterTheHelperEndedIsRefused)
{
    test::WriteFileBytes(m_folder.File("program"), std::to_string(::getpid()));
    CPyHostProcess::SetExecutablePath(WriteStandIn(m_folder, "late",
                                                   "    program = int(open('" + m_folder.File("program") +
                                                       "').read())\n"
                                                       "    helper = os.getpid()\n"
                                                       "    def state(pid):\n"
                                                       "        try:\n"
                                                       "            stat = open('/proc/%d/stat' % pid).read()\n"
                                                       "        except OSError:\n"
                                                       "            return 'X'\n"
                                                       "        return stat.rsplit(')', 1)[1].split()[0]\n"
                                                       "    if os.fork() == 0:\n"
                                                       "        os.kill(program, 19)\n"
                                                       "        while state(program) != 'T':\n"
                                                       "            time.sleep(0.001)\n"
                                                       "        os.kill(helper, 9)\n"
                                                       "        while state(helper) != 'Z':\n"
                                                       "            time.sleep(0.001)\n"
                                                       "        answer(n)\n"
                                                       "        os.kill(program, 18)\n"
                                                       "        os._exit(0)\n"
                                                       "    time.sleep(30)\n"));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kBadReply) << detail;
    EXPECT_EQ(detail.rfind("a reply after the helper had ended", 0), 0u) << detail;
    EXPECT_FALSE(process.IsRunning());
}

// A helper that dies in the middle of a request while a process it left
// holds the channel open: the program sees the helper's end at once, not
// after the whole time limit.
TEST_F(PyHostChannel, AHelperThatDiesMidRequestIsSeenEndedAtOnceThoughItsChannelStaysOpen)
{
    const std::string pidFile = m_folder.File("leftover");
    CPyHostProcess::SetExecutablePath(WriteStandIn(m_folder, "dying",
                                                   "    if os.fork() == 0:\n"
                                                   "        os.setsid()\n"
                                                   "        open('" +
                                                       pidFile +
                                                       ".part', 'w').write(str(os.getpid()))\n"
                                                       "        os.rename('" +
                                                       pidFile + ".part', '" + pidFile +
                                                       "')\n"
                                                       "        time.sleep(30)\n"
                                                       "        os._exit(0)\n"
                                                       "    while not os.path.exists('" +
                                                       pidFile +
                                                       "'):\n"
                                                       "        time.sleep(0.001)\n"
                                                       "    os._exit(3)\n"));
    CPyHostProcess process;
    std::string detail;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kDied) << detail;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(waited.count(), 10000) << "waited for the time limit, not for the helper's end";
    EXPECT_FALSE(process.IsRunning());
    const std::string leftover = test::ReadFileBytes(pidFile);
    if (!leftover.empty())
        ::kill(static_cast<pid_t>(std::stol(leftover)), SIGKILL);
}

TEST_F(PyHostChannel, AChannelHandedInByAnotherProcessIsRefusedAndNoRequestIsSent)
{
    // What a process that copied the helper's descriptor 3 during its start
    // can do: send a channel of its own (made in another process) and read
    // what comes on descriptor 3. Neither gets it a request.
    const std::string seen = m_folder.File("seen");
    const std::string start = "#!/usr/bin/python3\n"
                              "import os, socket, struct, time\n"
                              "if os.fork() == 0:\n"
                              "    mine, theirs = socket.socketpair()\n"
                              "    socket.send_fds(socket.socket(fileno=3), [b'c'], [theirs.fileno()])\n"
                              "    os._exit(0)\n"
                              "os.wait()\n"
                              "open('" +
                              seen + "', 'wb').write(os.read(3, 4096))\n";
    CPyHostProcess::SetExecutablePath(WriteStandIn(m_folder, "forger", "    answer(n)\n", start));
    CPyHostProcess process;
    std::string detail;
    EXPECT_EQ(Ask(process, detail), CPyHostProcess::EResult::kStartFailed);
    EXPECT_NE(detail.find("made by another process"), std::string::npos) << detail;
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(test::ReadFileBytes(seen), "") << "a request reached the process holding the start socket";
}

TEST_F(PyHostChannel, AsAnOrdinaryUserOnlyAChannelHandedInWhenTheHelperIsNotDumpableIsTaken)
{
    // Run as nobody, where dumpability means what it says (root may trace
    // any process): a helper that hands in its channel while it could still
    // be traced is refused; one that made itself non-dumpable is taken.
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::all);
    // (The real helper too: it is non-dumpable before its libraries start.)
    const std::string real = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                  "/tests/userreports_tests");
    const struct {
        const char* helper;
        CPyHostProcess::EResult expected;
    } cases[] = {
        {"non-dumpable", CPyHostProcess::EResult::kOk},
        {"dumpable", CPyHostProcess::EResult::kStartFailed},
        {"real", CPyHostProcess::EResult::kOk},
    };
    for (const auto& c : cases) {
        const std::string name = c.helper;
        const std::string path = name == "real" ? real
                                                : WriteStandIn(m_folder, name, "    answer(n)\n",
                                                               StandInStart(name == "non-dumpable"));
        if (name != "real")
            std::filesystem::permissions(path, std::filesystem::perms::all);
        std::filesystem::permissions(m_folder.File("reply"), std::filesystem::perms::all);
        const pid_t child = ::fork();
        if (child == 0) {
            // Every helper starts in the data root: one nobody may enter.
            os::SetDataRootOverride(m_folder.Path());
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            // A build folder under root's own home is out of an ordinary
            // user's reach: the built helper cannot be started as one there.
            if (name == "real" && ::access(path.c_str(), X_OK) != 0)
                ::_exit(101);
            CPyHostProcess::SetExecutablePath(path);
            // The real helper in its sandbox, as the program runs it.
            if (name == "real")
                udrsandbox::SetSandboxProgram(m_sandbox);
            std::string detail;
            int result = 0;
            {
                CPyHostProcess process;
                result = static_cast<int>(Ask(process, detail));
            }
            ::_exit(result);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100)
            GTEST_SKIP() << "no ordinary user to run as";
        if (WEXITSTATUS(status) == 101) {
            std::cout << "[ SKIPPED  ] the built helper: its folder is out of an ordinary user's reach\n";
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.expected)) << c.helper;
    }
}

TEST(PyHostPath, AnInstalledProgramRunsOnlyTheHelperBesideIt)
{
    test::TempDir folder("udr-install");
    std::filesystem::create_directories(folder.File("with"));
    std::filesystem::create_directories(folder.File("without"));
    test::WriteFileBytes(folder.File("with/porosa_pyhost"), "");
    const std::string built = CPyHostProcess::ChooseExecutablePath(std::string(porosa_test::BuildDir()) +
                                                                   "/tests/userreports_tests");
    const struct {
        std::string program;
        std::string helper;
    } cases[] = {
        {folder.File("with/porosa"), folder.File("with/porosa_pyhost")},
        {folder.File("without/porosa"), ""},
        {"/usr/bin/../bin/porosa", std::filesystem::exists("/usr/bin/porosa_pyhost") ? "/usr/bin/porosa_pyhost" : ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPyHostProcess::ChooseExecutablePath(c.program), c.helper) << c.program;
    EXPECT_FALSE(built.empty()) << "a program inside the build folder runs the helper the build made";
    EXPECT_TRUE(std::filesystem::exists(built)) << built;
}
