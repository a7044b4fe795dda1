// Script jobs through the interpreter thread and the Python helper process:
// the helper is started once and reused, jobs run in posting order, a
// looping script ends at the time limit and a dying helper fails only its
// own job; the three ways a run ends; the read-back of results and its
// limits; every job from a clean state, out of reach of the program's
// channel, with nothing it started left over. The whole suite starts Python
// four times.

#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "support/TempDir.h"
#include "userreports/CPyManager.h"
#include "userreports/CUDRScript.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class CTestScript : public CUDRScript {
public:
    CTestScript(const std::string& script, std::vector<int>* order = nullptr, int tag = 0)
        : CUDRScript(std::make_shared<CUDRSubReport>(), CStr(u"P: "), CStr::FromUtf8(script)), m_order(order),
          m_tag(tag)
    {
    }
    CStr GetDataType() const override { return CStr(u"Physisorption"); }
    bool FillParams(pywire::SValue& params) override
    {
        params.Set("SampleInfo", pywire::SValue::Dict());
        return fill;
    }
    void OnSucceeded() override
    {
        Note(1);
        CUDRScript::OnSucceeded();
    }
    void OnFailed() override
    {
        Note(-1);
        CUDRScript::OnFailed();
    }
    bool fill = true;

private:
    void Note(int sign)
    {
        if (!m_order)
            return;
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        m_order->push_back(sign * m_tag);
    }
    std::vector<int>* m_order;
    int m_tag;
};

bool Succeeded(const std::shared_ptr<CTestScript>& job, bool& ran)
{
    ran = job->GetSignal().IsSet();
    return job->GetErrorText().IsEmpty();
}

// The values of a job's first summary, in order.
std::vector<std::string> SummaryValues(const CTestScript& job)
{
    std::vector<std::string> values;
    for (const SUDRResult& r : *job.GetOutput())
        if (r.summary)
            for (const SUDRSummarySection& section : r.summary->sections)
                for (const auto& row : section.rows)
                    values.push_back(row.second.ToUtf8());
    return values;
}

// Script lines that start a process which leaves its session and its
// parent (setsid and a double fork) and sleeps; the script goes on once the
// process says it runs (a file in the one folder a script may write).
std::string StartEscapee()
{
    return "import os, time\n"
           "started = os.path.join(os.environ['POROSA_LOG_DIR'], 'escapee')\n"
           "if os.fork() == 0:\n"
           "    os.setsid()\n"
           "    if os.fork() == 0:\n"
           "        open(started, 'w').close()\n"
           "        time.sleep(60)\n"
           "    os._exit(0)\n"
           "while not os.path.exists(started):\n"
           "    time.sleep(0.01)\n";
}

// The processes below this one that carry the helper's mark: the kept
// helper (in its sandbox) and whatever a script left behind.
std::vector<pid_t> MarkedBelow()
{
    std::vector<pid_t> marked;
    for (pid_t pid : proctree::LiveDescendants(::getpid()))
        if (proctree::CarriesHelperMark(pid))
            marked.push_back(pid);
    return marked;
}

// A data root of its own, whose script folder the escapee writes to.
class CJobsDataRoot {
public:
    CJobsDataRoot() : m_previous(os::GetDataRoot()) { os::SetDataRootOverride(m_dir.Path()); }
    ~CJobsDataRoot() { os::SetDataRootOverride(m_previous); }
    std::string Path() const { return m_dir.Path(); }

private:
    test::TempDir m_dir{"udr-jobs"};
    std::string m_previous;
};

} // namespace

TEST(PyJobs, HelperIsReusedJobsRunInOrderAndRunawayOrDyingScriptsFailAlone)
{
    const int starts = CPyManager::Instance().GetHelperStartCount();
    std::vector<int> order;
    auto first = std::make_shared<CTestScript>("import zul\nzul.summary('a').add('s', ['l'], [1])\n", &order, 1);
    auto second = std::make_shared<CTestScript>("raise ValueError('no')\n", &order, 2);
    auto third = std::make_shared<CTestScript>("", &order, 3);
    CPyManager::Instance().PostJob(first);
    CPyManager::Instance().PostJob(second);
    CPyManager::Instance().PostJob(third);
    // The poster drops its reference to the third job: the queue's keeps it.
    CPyJobSignal& lastSignal = third->GetSignal();
    std::weak_ptr<CTestScript> weakThird = third;
    auto keepAlive = third;
    third.reset();
    WaitForPyJob(first->GetSignal());
    WaitForPyJob(second->GetSignal());
    WaitForPyJob(lastSignal);
    EXPECT_EQ(order, (std::vector<int>{1, -2, 3})) << "posting order, and OnFailed for the failing job only";
    EXPECT_EQ(first->GetOutput()->size(), 1u);
    EXPECT_EQ(CPyManager::Instance().GetHelperStartCount(), starts + 1) << "one helper for all three jobs";

    // A script that never ends is stopped at the limit, with what it
    // started, even a process that left its session; the program goes on
    // and the next job gets a fresh helper.
    // The limit leaves the script time to start its process on a loaded
    // two-core machine (1.5 s was seen to run out before the fork).
    CJobsDataRoot root;
    CPyManager::SetTimeLimitOverrideMs(5000);
    auto runaway = std::make_shared<CTestScript>(StartEscapee() + "while True:\n    pass\n");
    RunUDRJob(runaway);
    CPyManager::SetTimeLimitOverrideMs(0);
    EXPECT_NE(runaway->GetErrorText().ToUtf8().find("did not finish within 5 s"), std::string::npos)
        << runaway->GetErrorText().ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/ScriptLog/escapee")) << "the script started its process";
    EXPECT_EQ(MarkedBelow().size(), 0u) << "a process that left its session outlived the time limit";
    auto after = std::make_shared<CTestScript>("x = 1\n");
    RunUDRJob(after);
    bool ran = false;
    EXPECT_TRUE(Succeeded(after, ran));
    EXPECT_TRUE(ran);
    EXPECT_EQ(CPyManager::Instance().GetHelperStartCount(), starts + 3) << "one more for the new data root";

    // A script whose process dies fails its own job only.
    auto dying = std::make_shared<CTestScript>("import os\nos._exit(7)\n");
    RunUDRJob(dying);
    EXPECT_NE(dying->GetErrorText().ToUtf8().find("exit code 7"), std::string::npos) << dying->GetErrorText().ToUtf8();
    auto next = std::make_shared<CTestScript>("import zul\nzul.table('t').addtable('a').addcolumn('h', [1])\n");
    RunUDRJob(next);
    EXPECT_TRUE(next->GetErrorText().IsEmpty()) << next->GetErrorText().ToUtf8();
    EXPECT_EQ(next->GetOutput()->size(), 1u);
}

// A job whose run throws (a fault of ours, not of the script) is a failed
// job: it is told so, its poster's wait ends, and the thread runs the next
// job instead of taking the program down.
class CThrowingScript : public CTestScript {
public:
    using CTestScript::CTestScript;
    bool Run(IPyHost& host) override
    {
        (void)host;
        throw std::runtime_error("a fault in the job");
    }
};

TEST(PyJobs, AJobWhoseRunThrowsFailsAloneAndTheNextRuns)
{
    std::vector<int> order;
    auto throwing = std::make_shared<CThrowingScript>("x = 1\n", &order, 1);
    auto next = std::make_shared<CTestScript>("x = 2\n", &order, 2);
    CPyManager::Instance().PostJob(throwing);
    CPyManager::Instance().PostJob(next);
    WaitForPyJob(throwing->GetSignal());
    WaitForPyJob(next->GetSignal());
    EXPECT_EQ(order, (std::vector<int>{-1, 2})) << "OnFailed for the throwing job, then the next job ran";
}

TEST(PyJobs, TheThreeEndsOfARunAndFreshModuleGlobals)
{
    struct SCase {
        const char* name;
        std::string script;
        bool ok;
        bool errorText;
        std::size_t records;
    } cases[] = {
        {"empty script", "", true, false, 0},
        {"prints only to standard output", "print('hello')\n", true, false, 0},
        {"raises the module's exception", "import zul\nraise zul._ZulException('bad')\n", false, true, 0},
        {"writes to standard error", "import sys\nprint('out')\nsys.stderr.write('err')\n", false, false, 1},
        {"non-ASCII text is handed over as UTF-8", "t = 'Å ü ¹'\nimport zul\nzul.summary(t).add('s', [t], [t])\n", true,
         false, 1},
    };
    for (const SCase& c : cases) {
        auto job = std::make_shared<CTestScript>(c.script);
        bool ok = false;
        CPyManager::Instance().PostJob(job);
        WaitForPyJob(job->GetSignal());
        ok = job->GetErrorText().IsEmpty() && (job->GetOutput()->empty() || job->GetOutput()->back().GetKind() != 0);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(!job->GetErrorText().IsEmpty(), c.errorText) << c.name << ": " << job->GetErrorText().ToUtf8();
        EXPECT_EQ(job->GetOutput()->size(), c.records) << c.name;
        if (c.errorText) {
            const std::string text = job->GetErrorText().ToUtf8();
            EXPECT_NE(text.find("Traceback"), std::string::npos);
            for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                EXPECT_EQ(text[at - 1], '\r') << c.name << ": every line ends in CR LF";
        }
        if (c.records == 1 && !c.ok) {
            const SUDRResult& out = job->GetOutput()->back();
            ASSERT_EQ(out.GetKind(), SUDRResult::kOutput);
            EXPECT_EQ(out.output->message.ToUtf8(), "out\nerr");
            EXPECT_EQ(out.output->title.ToUtf8(), "P:  - Errors");
        }
        if (c.ok && c.records == 1) {
            EXPECT_EQ(job->GetOutput()->front().GetTitle().ToUtf8(), "P: Å ü ¹");
        }
    }

    // A global of one run is gone in the next, in the script and in the module.
    RunUDRJob(std::make_shared<CTestScript>("import zul\nkept = 1\nzul.kept = 2\n"));
    auto second = std::make_shared<CTestScript>(
        "import zul\nfor name in ('kept',):\n    if name in globals() or hasattr(zul, name):\n        raise "
        "RuntimeError('left over')\n");
    RunUDRJob(second);
    EXPECT_TRUE(second->GetErrorText().IsEmpty()) << second->GetErrorText().ToUtf8();

    // Params that cannot be filled stop the run before the script.
    auto unfilled = std::make_shared<CTestScript>("raise RuntimeError('ran')\n");
    unfilled->fill = false;
    RunUDRJob(unfilled);
    EXPECT_TRUE(unfilled->GetErrorText().IsEmpty());
    EXPECT_TRUE(unfilled->GetOutput()->empty());
}

TEST(PyJobs, ReadBackIsStrictAboutTypesAndLenientAboutContent)
{
    // The script appends to the module's lists directly, past its checks.
    const std::string graph =
        "import zul\n"
        "zul._graph.append({'title': 'G', 'xlabel': 'x', 'ylabel': 'y', 'yylabel': '', 'xbars_id': '',\n"
        "  'xlinear': True, 'ylinear': False, 'yylinear': True, 'xrange': (None, 5.0), 'yrange': (None, None),\n"
        "  'yyrange': (None, None), 'graph': [\n"
        "   {'name': 'c', 'x': [1, 2, 3, 4, 5], 'y': [1, 2, 3], 'yaxis': True, 'color': -2, 'linestyle': 7,\n"
        "    'marker': -1, 'graphtype': 4, 'lininterp': True},\n"
        "   {'name': 'empty', 'x': [], 'y': [1], 'yaxis': True, 'color': -1, 'linestyle': 0,\n"
        "    'marker': 0, 'graphtype': 0, 'lininterp': True}]})\n"
        "zul._graph.append({'title': 'no points', 'xlabel': 'x', 'ylabel': 'y', 'yylabel': '', 'xbars_id': '',\n"
        "  'xlinear': True, 'ylinear': True, 'yylinear': True, 'xrange': (None, None), 'yrange': (None, None),\n"
        "  'yyrange': (None, None), 'graph': [{'name': 'c', 'x': [], 'y': [], 'yaxis': True, 'color': -1,\n"
        "  'linestyle': 0, 'marker': 0, 'graphtype': 0, 'lininterp': True}]})\n"
        "zul._table.append({'title': 'T', 'tables': [{'name': 'n', 'columns': [[]]}]})\n";
    auto job = std::make_shared<CTestScript>(graph);
    RunUDRJob(job);
    ASSERT_TRUE(job->GetErrorText().IsEmpty()) << job->GetErrorText().ToUtf8();
    ASSERT_EQ(job->GetOutput()->size(), 1u) << "a graph without points and a table without cells are dropped";
    const SUDRGraph& g = *job->GetOutput()->front().graph;
    ASSERT_EQ(g.curves.size(), 1u);
    EXPECT_EQ(g.curves[0].points.size(), 3u);
    EXPECT_EQ(g.curves[0].color, -2) << "an automatic colour other than -1 is kept as the script gave it";
    EXPECT_EQ(g.curves[0].lineStyle, 0);
    EXPECT_EQ(g.curves[0].marker, 10);
    EXPECT_EQ(g.curves[0].graphType, 3);
    EXPECT_FALSE(g.curves[0].smoothed);
    EXPECT_FALSE(g.yLinear);
    EXPECT_TRUE(g.xRange.lowAuto);
    EXPECT_FALSE(g.xRange.highAuto);
    EXPECT_EQ(g.xRange.high, 5.0);

    const struct {
        const char* script;
        const char* error;
    } refusals[] = {
        {"import zul\nzul._summary.append({'title': 3, 'summaries': []})\n", "TypeError"},
        {"import zul\nzul._graph.append({'title': 'G', 'xlabel': 'x', 'ylabel': 'y', 'yylabel': ''})\n", "KeyError"},
        // Shapes are checked before content: an untitled graph that would be
        // skipped still fails on a range that is no sequence.
        {"import zul\nzul._graph.append({'title': '', 'xlabel': 'x', 'ylabel': 'y', 'yylabel': '', 'xbars_id': '',\n"
         "  'xlinear': True, 'ylinear': True, 'yylinear': True, 'xrange': 5, 'yrange': (None, None),\n"
         "  'yyrange': (None, None), 'graph': []})\n",
         "TypeError"},
        {"import zul\nfor i in range(11):\n    zul._summary.append({'title': 'S', 'summaries': [{'name': 'n', "
         "'labels': ['a'], 'values': ['b']}]})\n",
         "more summary reports than the support module allows"},
    };
    for (const auto& r : refusals) {
        auto refused = std::make_shared<CTestScript>(r.script);
        RunUDRJob(refused);
        EXPECT_NE(refused->GetErrorText().ToUtf8().find(r.error), std::string::npos)
            << r.error << " in " << refused->GetErrorText().ToUtf8();
    }

    // A refusal ends the read-back where it stands: the graph read before
    // a table of the wrong type stays in the list beside the traceback.
    auto partial = std::make_shared<CTestScript>(graph + "zul._table.append({'title': 3, 'tables': []})\n");
    RunUDRJob(partial);
    EXPECT_NE(partial->GetErrorText().ToUtf8().find("TypeError"), std::string::npos)
        << partial->GetErrorText().ToUtf8();
    ASSERT_EQ(partial->GetOutput()->size(), 1u);
    EXPECT_EQ(partial->GetOutput()->front().GetKind(), SUDRResult::kGraph);
    EXPECT_EQ(partial->GetOutput()->front().GetTitle().ToUtf8(), "P: G");
}

TEST(PyJobs, EveryJobStartsCleanInTheSameFolderAndWhatItStartedEndsWithIt)
{
    // Each row: what a script changes, and what the next script sees.
    const struct {
        const char* change;
        const char* look;
        std::string expected; // empty: what the first look saw
    } rows[] = {
        {"import builtins\nbuiltins.round = lambda *a: 42\n", "round(2.5)", "2"},
        {"import numpy\nnumpy.mean = lambda *a, **k: -1.0\n", "numpy.mean([1, 2])", "1.5"},
        {"import sys\nsys.modules['json'] = None\n", "__import__('json').dumps(1)", "1"},
        {"import os\nos.environ['LANG'] = 'spoilt'\n", "os.environ['LANG']", "C.UTF-8"},
        {"import os\nos.chdir('/tmp' if os.getcwd() == '/' else '/')\n", "os.getcwd()", ""},
    };
    std::string change = "import numpy, os\n", look = "import zul, numpy, os\nvalues = []\n";
    for (const auto& row : rows) {
        change += row.change;
        look += std::string("values.append(str(") + row.look + "))\n";
    }
    look += "zul.summary('seen').add('s', [str(k) for k in range(len(values))], values)\n";
    auto first = std::make_shared<CTestScript>(look);
    RunUDRJob(first);
    auto spoiler = std::make_shared<CTestScript>(change);
    RunUDRJob(spoiler);
    EXPECT_TRUE(spoiler->GetErrorText().IsEmpty()) << spoiler->GetErrorText().ToUtf8();
    auto second = std::make_shared<CTestScript>(look);
    RunUDRJob(second);
    const std::vector<std::string> before = SummaryValues(*first), after = SummaryValues(*second);
    ASSERT_EQ(after.size(), std::size(rows)) << second->GetErrorText().ToUtf8();
    ASSERT_EQ(before.size(), std::size(rows)) << first->GetErrorText().ToUtf8();
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const std::string expected = rows[k].expected.empty() ? before[k] : rows[k].expected;
        EXPECT_EQ(before[k], expected) << rows[k].look;
        EXPECT_EQ(after[k], expected) << rows[k].look << " after: " << rows[k].change;
    }

    // A job that ends normally leaves nothing running behind it.
    CJobsDataRoot root;
    auto starter = std::make_shared<CTestScript>(StartEscapee());
    RunUDRJob(starter);
    EXPECT_TRUE(starter->GetErrorText().IsEmpty()) << starter->GetErrorText().ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(root.Path() + "/ScriptLog/escapee"));
    const pid_t helper = CPyManager::Instance().GetHelperPid();
    ASSERT_GT(helper, 0);
    EXPECT_EQ(proctree::LiveDescendants(helper).size(), 0u) << "a process the script started outlived its job";
}

// Ending what a script left behind ends only processes with the helper's
// mark: the program's other children (a program it runs itself, as the
// password check runs the system's helper, or a child of its own that
// waits) live on through a job whose helper died, and through the start of
// the helper that replaces it.
TEST(PyJobs, EndingAScriptsLeftoversSparesTheProgramsOtherChildren)
{
    const pid_t waiting = ::fork();
    ASSERT_GE(waiting, 0);
    if (waiting == 0) {
        ::pause();
        ::_exit(0);
    }
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_FALSE(proctree::CarriesHelperMark(waiting));

    // The script ends its helper at once (inside the sandbox it cannot
    // signal the helper, which is the first process there, but it can end
    // the process it runs in).
    auto killer = std::make_shared<CTestScript>("import os\n"
                                                "os._exit(9)\n");
    RunUDRJob(killer);
    EXPECT_FALSE(killer->GetErrorText().IsEmpty()) << "the job whose helper died failed";
    auto next = std::make_shared<CTestScript>("import zul\nzul.summary('n').add('s', ['l'], ['n'])\n");
    RunUDRJob(next);
    EXPECT_EQ(SummaryValues(*next), std::vector<std::string>{"n"}) << next->GetErrorText().ToUtf8();

    EXPECT_TRUE(proctree::IsAlive(waiting)) << "the program's own waiting child was ended";
    EXPECT_TRUE(proctree::IsAlive(program)) << "a program the program runs was ended";
    for (const pid_t pid : {waiting, program}) {
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

TEST(PyJobs, AScriptCannotReachTheProgramsChannelAndForgingSpoilsOnlyItsOwnResult)
{
    // The forger writes well-formed reply frames, numbered 1 to 64, to every
    // socket it can find, and says which it found.
    pywire::SReply forged;
    pywire::SSummary summary{"forged", {pywire::SSection{"s", {{"l", "forged"}}}}};
    forged.summaries.push_back(summary);
    const std::string payload = pywire::EncodeReply(forged);
    std::string hex;
    for (unsigned char c : payload) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const std::string forger = "import os, stat, struct, zul\n"
                               "payload = bytes.fromhex('" +
                               hex +
                               "')\n"
                               "sockets = []\n"
                               "for fd in range(4096):\n"
                               "    try:\n"
                               "        mode = os.fstat(fd).st_mode\n"
                               "    except OSError:\n"
                               "        continue\n"
                               "    if stat.S_ISSOCK(mode):\n"
                               "        sockets.append(str(fd))\n"
                               "        for n in range(1, 65):\n"
                               "            try:\n"
                               "                os.write(fd, struct.pack('<IQ', len(payload), n) + payload)\n"
                               "            except OSError:\n"
                               "                pass\n"
                               "zul.summary('fds').add('s', ['sockets'], [' '.join(sockets) or 'none'])\n";
    auto forging = std::make_shared<CTestScript>(forger);
    RunUDRJob(forging);
    const std::vector<std::string> seen = SummaryValues(*forging);
    EXPECT_EQ(seen, std::vector<std::string>{"none"}) << "the script found the program's socket";
    for (const char* name : {"B", "C"}) {
        auto job = std::make_shared<CTestScript>(std::string("import zul\nzul.summary('") + name +
                                                 "').add('s', ['l'], ['" + name + "'])\n");
        RunUDRJob(job);
        EXPECT_EQ(SummaryValues(*job), std::vector<std::string>{name}) << job->GetErrorText().ToUtf8();
    }
}

TEST(PyJobs, TheHelperIsNotDumpableAndAScriptCanNeitherKillItNorTakeItsChannel)
{
    // The helper and what it runs are not dumpable.
    auto probe = std::make_shared<CTestScript>("import ctypes, zul\n"
                                               "d = ctypes.CDLL(None).prctl(3, 0, 0, 0, 0)\n"
                                               "zul.summary('d').add('s', ['dumpable'], [str(d)])\n");
    RunUDRJob(probe);
    EXPECT_EQ(SummaryValues(*probe), std::vector<std::string>{"0"}) << probe->GetErrorText().ToUtf8();

    // The takeover: while its job runs, a script starts a process that
    // leaves its session, copies the helper's channel (root may, where the
    // kernel lets it trace the helper; an ordinary user is refused by the
    // helper's not being dumpable), kills the helper, and then answers every
    // request that comes on the copy with a forged result. In the sandbox
    // the helper is process 1 of its namespace: the kill is not delivered,
    // and the helper ends what the script left when the run ends.
    pywire::SReply forged;
    forged.summaries.push_back(pywire::SSummary{"forged", {pywire::SSection{"s", {{"l", "forged"}}}}});
    std::string hex;
    for (unsigned char c : pywire::EncodeReply(forged)) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const int starts = CPyManager::Instance().GetHelperStartCount();
    const pid_t helper = CPyManager::Instance().GetHelperPid();
    const std::string attack = "import ctypes, os, select, signal, stat, struct, time\n"
                               "payload = bytes.fromhex('" +
                               hex +
                               "')\n"
                               "libc = ctypes.CDLL(None, use_errno=True)\n"
                               "helper = os.getppid()\n"
                               "if os.fork() == 0:\n"
                               "    os.setsid()\n"
                               "    if os.fork() == 0:\n"
                               "        copies = []\n"
                               "        try:\n"
                               "            pidfd = os.pidfd_open(helper)\n"
                               "            for fd in range(3, 256):\n"
                               "                c = libc.syscall(438, pidfd, fd, 0)\n"
                               "                if c >= 0 and stat.S_ISSOCK(os.fstat(c).st_mode):\n"
                               "                    copies.append(c)\n"
                               "        except OSError:\n"
                               "            pass\n"
                               "        os.kill(helper, signal.SIGKILL)\n"
                               "        end = time.time() + 20\n"
                               "        while copies and time.time() < end:\n"
                               "            for c in select.select(copies, [], [], 0.2)[0]:\n"
                               "                head = os.read(c, 12)\n"
                               "                if len(head) < 12:\n"
                               "                    copies.remove(c)\n"
                               "                    continue\n"
                               "                size, n = struct.unpack('<IQ', head)\n"
                               "                while size > 0:\n"
                               "                    size -= len(os.read(c, size))\n"
                               "                os.write(c, struct.pack('<IQ', len(payload), n) + payload)\n"
                               "        os._exit(0)\n"
                               "    os._exit(0)\n"
                               "time.sleep(2)\n";
    CPyManager::SetTimeLimitOverrideMs(10000);
    auto attacker = std::make_shared<CTestScript>(attack);
    RunUDRJob(attacker);
    EXPECT_TRUE(attacker->GetErrorText().IsEmpty()) << "the helper died: " << attacker->GetErrorText().ToUtf8();
    EXPECT_NE(SummaryValues(*attacker), std::vector<std::string>{"forged"}) << "the job took the forged reply";
    EXPECT_EQ(CPyManager::Instance().GetHelperPid(), helper) << "the script ended its helper";
    EXPECT_EQ(proctree::LiveDescendants(helper).size(), 0u) << "the process the script left outlived its job";

    for (const char* name : {"B", "C"}) {
        auto job = std::make_shared<CTestScript>(std::string("import zul\nzul.summary('") + name +
                                                 "').add('s', ['l'], ['" + name + "'])\n");
        RunUDRJob(job);
        EXPECT_EQ(SummaryValues(*job), std::vector<std::string>{name})
            << "a job was answered by the process the script left: " << job->GetErrorText().ToUtf8();
    }
    CPyManager::SetTimeLimitOverrideMs(0);
    EXPECT_EQ(CPyManager::Instance().GetHelperStartCount(), starts) << "the same helper serves both jobs";
}

TEST(PyJobs, AScriptsOutputIsCutToWhatAReportCanShow)
{
    const struct {
        const char* script;
        bool traceback;
    } cases[] = {
        {"import sys\nprint('x' * (1 << 22))\nsys.stderr.write('e' * (1 << 20))\n", false},
        {"raise ValueError('\u00e9' * (1 << 21))\n", true},
    };
    for (const auto& c : cases) {
        auto job = std::make_shared<CTestScript>(c.script);
        RunUDRJob(job);
        std::string text = job->GetErrorText().ToUtf8();
        if (!c.traceback) {
            ASSERT_EQ(job->GetOutput()->size(), 1u) << text;
            ASSERT_TRUE(job->GetOutput()->front().output);
            text = job->GetOutput()->front().output->message.ToUtf8();
            EXPECT_LE(text.size(), 2 * pywire::kMaxOutputText);
        } else {
            EXPECT_NE(text.find("Traceback"), std::string::npos);
            EXPECT_LE(text.size(), pywire::kMaxOutputText);
        }
        EXPECT_GT(text.size(), pywire::kMaxOutputText / 2) << "the output's beginning is kept";
        EXPECT_NE(text.find("the rest was left out"), std::string::npos) << c.script;
    }

    // The program takes no longer output than the helper sends: a reply
    // with more is refused. A cut never splits a character.
    pywire::SReply reply;
    reply.standardOutput.assign(pywire::kMaxOutputText + 1, 'x');
    std::string why;
    pywire::SReply decoded;
    EXPECT_FALSE(pywire::DecodeReply(pywire::EncodeReply(reply), decoded, why));
    reply.standardOutput = pywire::CapOutputText(reply.standardOutput);
    EXPECT_TRUE(pywire::DecodeReply(pywire::EncodeReply(reply), decoded, why)) << why;
    // A graph curve holds at most so many points.
    pywire::SReply graph;
    graph.graphs.emplace_back().curves.emplace_back().points.assign(pywire::kMaxCurvePoints, {1.0, 2.0});
    EXPECT_TRUE(pywire::DecodeReply(pywire::EncodeReply(graph), decoded, why)) << why;
    graph.graphs.back().curves.back().points.emplace_back(3.0, 4.0);
    EXPECT_FALSE(pywire::DecodeReply(pywire::EncodeReply(graph), decoded, why));
    EXPECT_NE(why.find("more points than a report graph takes"), std::string::npos) << why;
    // A column starts with its header: a column without one (which only a
    // script writing its own reply can send) is refused, not put in a table.
    pywire::SReply headless;
    headless.tables.emplace_back().tables.emplace_back().columns = {{"h", "1"}, {}};
    EXPECT_FALSE(pywire::DecodeReply(pywire::EncodeReply(headless), decoded, why));
    EXPECT_NE(why.find("a table column without its header"), std::string::npos) << why;
    headless.tables.back().tables.back().columns.back() = {"h"};
    EXPECT_TRUE(pywire::DecodeReply(pywire::EncodeReply(headless), decoded, why)) << why;
    // The rest of a reply as a report can show it: one text, the cells of
    // one tabular report, the rows of one summary report; each at its
    // limit taken, one more refused.
    const struct {
        const char* what;
        void (*fill)(pywire::SReply&, std::size_t extra);
        const char* refusal;
    } capped[] = {
        {"a graph's title",
         [](pywire::SReply& r, std::size_t extra) {
             r.graphs.emplace_back().title.assign(pywire::kMaxReportText + extra, 't');
         },
         "longer than a report shows"},
        {"a table's cell",
         [](pywire::SReply& r, std::size_t extra) {
             r.tables.emplace_back().tables.emplace_back().columns.push_back(
                 {"h", std::string(pywire::kMaxReportText + extra, 'c')});
         },
         "longer than a report shows"},
        {"a summary's value",
         [](pywire::SReply& r, std::size_t extra) {
             r.summaries.emplace_back().sections.push_back(
                 {"s", {{"l", std::string(pywire::kMaxReportText + extra, 'v')}}});
         },
         "longer than a report shows"},
        {"the cells of a tabular report",
         [](pywire::SReply& r, std::size_t extra) {
             // Sub-tables of full columns (the module's own limits kept), and
             // the cells past the cap in one more.
             pywire::STable& t = r.tables.emplace_back();
             std::size_t left = pywire::kMaxReportCells + extra;
             while (left > 0) {
                 pywire::SSubTable& sub = t.tables.emplace_back();
                 for (std::size_t c = 0; c < pywire::kMaxColumns && left > 0; ++c) {
                     const std::size_t n = std::min(left, pywire::kMaxColumnValues + 1);
                     sub.columns.emplace_back(n, "1");
                     left -= n;
                 }
             }
         },
         "more cells than a report shows"},
        {"the rows of a summary report",
         [](pywire::SReply& r, std::size_t extra) {
             pywire::SSummary& s = r.summaries.emplace_back();
             std::size_t left = pywire::kMaxReportRows + extra;
             while (left > 0) {
                 const std::size_t n = std::min(left, pywire::kMaxSummaryRows);
                 s.sections.push_back({"s", std::vector<std::pair<std::string, std::string>>(n, {"l", "v"})});
                 left -= n;
             }
         },
         "more rows than a report shows"},
    };
    for (const auto& c : capped) {
        pywire::SReply atLimit;
        c.fill(atLimit, 0);
        EXPECT_TRUE(pywire::DecodeReply(pywire::EncodeReply(atLimit), decoded, why)) << c.what << ": " << why;
        pywire::SReply over;
        c.fill(over, 1);
        EXPECT_FALSE(pywire::DecodeReply(pywire::EncodeReply(over), decoded, why)) << c.what;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
    for (std::size_t offset = 0; offset < 3; ++offset) {
        const std::string cut = pywire::CapOutputText(std::string(offset, 'a') + [] {
            std::string s;
            for (int k = 0; k < 30000; ++k)
                s += "\xe2\x82\xac"; // three bytes each
            return s;
        }());
        const std::size_t end = cut.find("\r\n[");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ((end - offset) % 3, 0u) << "a character split at offset " << offset;
        EXPECT_EQ(pywire::CapOutputText(cut), cut) << "cutting twice changes nothing";
    }
}

// The module refuses a graph's curve past its limit with its own message;
// the program's reader, which would refuse the reply and replace the
// helper, never sees such a graph.
TEST(PyJobs, AGraphOfOneCurveMoreThanTheModuleAllowsGetsTheModulesMessage)
{
    auto warm = std::make_shared<CTestScript>("import zul\nzul.summary('w').add('s', ['l'], ['w'])\n");
    RunUDRJob(warm);
    ASSERT_TRUE(warm->GetErrorText().IsEmpty()) << warm->GetErrorText().ToUtf8();
    const int starts = CPyManager::Instance().GetHelperStartCount();

    auto job = std::make_shared<CTestScript>("import zul\ng = zul.graph()\nfor k in range(" +
                                             std::to_string(pywire::kMaxCurves + 1) +
                                             "):\n    g.add('c%d' % k, [1.0, 2.0], [3.0, 4.0])\n");
    RunUDRJob(job);
    const std::string error = job->GetErrorText().ToUtf8();
    EXPECT_NE(error.find("Graphical reports are limited to " + std::to_string(pywire::kMaxCurves) + " data sets."),
              std::string::npos)
        << error;
    EXPECT_EQ(CPyManager::Instance().GetHelperStartCount(), starts) << "the helper was replaced: " << error;
}

// The helper keeps its own cap on a graph's curves, for a script that gets
// past the module's check (here by raising the module's limit): the job
// fails with the helper's reason at one curve past the cap and keeps every
// curve at the cap.
TEST(PyJobs, TheHelperCapsAGraphsCurvesWhereTheModulesCheckIsBypassed)
{
    for (const std::size_t curves : {pywire::kMaxCurves, pywire::kMaxCurves + 1}) {
        SCOPED_TRACE(curves);
        auto job = std::make_shared<CTestScript>("import zul\nzul._MAX_PLOTS = 100\ng = zul.graph('G', 'x', 'y')\n"
                                                 "for k in range(" +
                                                 std::to_string(curves) +
                                                 "):\n    g.add('c%d' % k, [1.0, 2.0], [3.0, 4.0])\n");
        RunUDRJob(job);
        const std::string error = job->GetErrorText().ToUtf8();
        if (curves == pywire::kMaxCurves) {
            EXPECT_TRUE(error.empty()) << error;
            ASSERT_FALSE(job->GetOutput()->empty());
            const SUDRResult& result = job->GetOutput()->front();
            ASSERT_NE(result.graph, nullptr);
            EXPECT_EQ(result.graph->curves.size(), pywire::kMaxCurves);
        } else {
            EXPECT_NE(error.find("more curves than the support module allows"), std::string::npos) << error;
        }
    }
}

// The module's five line styles reach the report as styles 0 to 4, each
// its own, in the order the curves were added.
TEST(PyJobs, EveryLineStyleOfTheModuleReachesTheReport)
{
    auto job = std::make_shared<CTestScript>("import zul\ng = zul.graph('G', 'x', 'y')\n"
                                             "for k, s in enumerate(['-', '--', '.', '-.', '-..']):\n"
                                             "    g.add('c%d' % k, [1.0, 2.0], [3.0, 4.0], linestyle=s)\n");
    RunUDRJob(job);
    ASSERT_TRUE(job->GetErrorText().IsEmpty()) << job->GetErrorText().ToUtf8();
    ASSERT_FALSE(job->GetOutput()->empty());
    const SUDRResult& result = job->GetOutput()->front();
    ASSERT_NE(result.graph, nullptr);
    std::vector<std::int32_t> styles;
    for (const SUDRCurve& curve : result.graph->curves)
        styles.push_back(curve.lineStyle);
    EXPECT_EQ(styles, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

// The log folder's cap is read from the settings in MiB; a value out of
// range, or none, is the default. A job that writes past it says so.
TEST(PyJobs, TheLogFoldersCapComesFromTheSettingsAndAJobPastItSaysSo)
{
    // Its own data root, so its own settings file.
    CJobsDataRoot root;
    os::CIniFile& settings = os::GetSettingsFile();
    const long long kDefault = CPyManager::kDefaultLogLimitMiB << 20;
    const struct {
        const char* value;
        long long bytes;
    } cases[] = {
        {nullptr, kDefault},   {"0", kDefault},  {"1", 1LL << 20},   {"1048576", 1LL << 40},
        {"1048577", kDefault}, {"-5", kDefault}, {"lots", kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        if (c.value)
            settings.WriteString("UserReports", "ScriptLogLimit", c.value);
        else
            settings.DeleteKey("UserReports", "ScriptLogLimit");
        EXPECT_EQ(CPyManager::GetLogLimitBytes(), c.bytes);
    }

    settings.WriteInt("UserReports", "ScriptLogLimit", 1);
    auto filling = std::make_shared<CTestScript>("import os\n"
                                                 "with open(os.environ['POROSA_LOG_DIR'] + '/big.log', 'wb') as f:\n"
                                                 "    f.write(b'x' * (4 << 20))\n");
    RunUDRJob(filling);
    settings.DeleteKey("UserReports", "ScriptLogLimit");
    EXPECT_EQ(filling->GetErrorText().ToUtf8(), "The report script filled its log folder " + root.Path() +
                                                    "/ScriptLog past the 1 MiB it may hold and was stopped; "
                                                    "what it wrote there is kept.\r\n");
}
