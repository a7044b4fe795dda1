// The program's side of the helper's channel, against stand-in helpers
// (small python3 programs speaking the frames): a reply to another request
// and bytes nobody asked for both replace the helper instead of being
// believed; a helper that closes its channel but keeps running is ended,
// never waited for. And which helper an installed program may run.

#include "support/TempDir.h"
#include "userreports/CPyHostProcess.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A stand-in helper that reads each request and answers as behaviour says,
// with a well-formed reply whose bytes the test wrote beside it.
std::string WriteStandIn(const test::TempDir& folder, const std::string& name, const std::string& behaviour)
{
    test::WriteFileBytes(folder.File("reply"), pywire::EncodeReply(pywire::SReply()));
    const std::string path = folder.File(name);
    test::WriteFileBytes(path, "#!/usr/bin/python3\n"
                               "import os, struct, time\n"
                               "reply = open('" +
                                   folder.File("reply") +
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
    return process.Exchange(pywire::EncodeRequest(probe), reply, 20000, cancel, detail);
}

class PyHostChannel : public ::testing::Test {
protected:
    void SetUp() override { m_previous = CPyHostProcess::GetExecutablePath(); }
    void TearDown() override { CPyHostProcess::SetExecutablePath(m_previous); }
    test::TempDir m_folder{"udr-standin"};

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
    // tells the program that the channel is no longer the helper's.
    pywire::SReply forged;
    forged.summaries.push_back(pywire::SSummary{"forged", {pywire::SSection{"s", {{"l", "forged"}}}}});
    test::WriteFileBytes(m_folder.File("forged"), pywire::EncodeReply(forged));
    const std::string marker = m_folder.File("killed");
    CPyHostProcess::SetExecutablePath(
        WriteStandIn(m_folder, "taken",
                     "    answer(n)\n"
                     "    forged = open('" +
                         m_folder.File("forged") +
                         "', 'rb').read()\n"
                         "    helper = os.getpid()\n"
                         "    if os.fork() == 0:\n"
                         "        os.setsid()\n"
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
    while (!std::filesystem::exists(marker) || proctree::IsAlive(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    pywire::SRequest probe;
    std::string reply;
    std::atomic<bool> cancel{false};
    EXPECT_EQ(process.Exchange(pywire::EncodeRequest(probe), reply, 20000, cancel, detail),
              CPyHostProcess::EResult::kOk)
        << detail;
    EXPECT_EQ(reply, pywire::EncodeReply(pywire::SReply())) << "the forged reply was believed";
    EXPECT_EQ(process.GetStartCount(), 2) << "the helper that ended was replaced";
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
