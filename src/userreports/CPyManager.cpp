/*
 * Runs helper jobs one at a time on a thread of its own and turns a failed exchange into a text
 * for the user. PostJob queues a job and wakes ThreadProc, which hands the job a CHost; that
 * encodes the request, exchanges it through CPyHostProcess and decodes the reply. m_mutex guards
 * the queue, the current job and the stop flag, while the cancel flag and the helper pid are
 * atomics. A poster blocks in WaitForPyJob until the job's signal is set, so it must not be on the
 * interpreter thread itself.
 */
#include "userreports/CPyManager.h"

#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "userreports/CPyHostProcess.h"

#include <chrono>

namespace {

std::atomic<int> g_timeLimitOverride{0};
constexpr int kDefaultTimeLimitSeconds = 60;
// "The report script filled its log folder %s past the %d MiB ..."
constexpr int kTextLogFull = 58200;

std::mutex g_waiterMutex;
PyJobWaiter g_waiter;

std::string DescribeFailure(IPyHost::EResult result, const std::string& detail, int limitMs)
{
    switch (result) {
    case IPyHost::EResult::kOk:
        return {};
    case IPyHost::EResult::kTimedOut:
        return "The report script did not finish within " + std::to_string(limitMs / 1000) +
               " s and was stopped.\r\n";
    case IPyHost::EResult::kCancelled:
        return "The report script was cancelled.\r\n";
    case IPyHost::EResult::kDied:
        return "The Python helper process ended while running the report script" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".\r\n";
    case IPyHost::EResult::kStartFailed:
        return "The Python helper process could not be started" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".\r\n";
    case IPyHost::EResult::kLogFull:
        // Here detail holds the log folder, and the shift turns bytes back into MiB: 268435456 >>
        // 20 is 256.
        return (FormatFromResource(kTextLogFull) % detail % static_cast<int>(CPyManager::GetLogLimitBytes() >> 20))
                   .StrUtf8() +
               "\r\n";
    case IPyHost::EResult::kBadReply:
        return "The Python helper process gave a reply the program cannot use" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".\r\n";
    }
    return {};
}

} // namespace

class CPyManager::CHost : public IPyHost {
public:
    CHost(CPyHostProcess& process, std::atomic<bool>& cancel, std::atomic<pid_t>& helperPid)
        : m_process(process), m_cancel(cancel), m_helperPid(helperPid)
    {
    }
    void SetMayRunUnconfined(bool may) { m_mayRunUnconfined = may; }
    EResult Exchange(const pywire::SRequest& request, pywire::SReply& reply, std::string& failure) override
    {
        std::string bytes, detail;
        const int limit = GetTimeLimitMs();
        m_process.SetLogLimitBytes(GetLogLimitBytes());
        // The cast goes by number, so both EResult enumerations must keep the same enumerators in
        // the same order; a new one goes into both at the same place.
        auto result = static_cast<EResult>(
            m_process.Exchange(pywire::EncodeRequest(request), bytes, limit, m_cancel, detail, m_mayRunUnconfined));
        m_helperPid = m_process.IsRunning() ? m_process.GetPid() : 0;
        if (result == EResult::kOk && !pywire::DecodeReply(bytes, reply, detail)) {
            // A reply beyond the limits or malformed: the helper is not trusted further.
            m_process.Kill();
            result = EResult::kBadReply;
        } else if (result == EResult::kOk && reply.status == pywire::EStatus::kEnded) {
            // The script's worker ended without a reply; the helper goes on.
            detail = reply.errorText;
            result = EResult::kDied;
        }
        failure = DescribeFailure(result, detail, limit);
        return result;
    }

private:
    CPyHostProcess& m_process;
    std::atomic<bool>& m_cancel;
    std::atomic<pid_t>& m_helperPid;
    bool m_mayRunUnconfined = false;
};

CPyManager& CPyManager::Instance()
{
    static CPyManager manager;
    return manager;
}

CPyManager::CPyManager() : m_process(std::make_unique<CPyHostProcess>())
{
    // Started in the body, when the members the thread uses have been constructed.
    m_thread = std::thread([this] { ThreadProc(); });
}

CPyManager::~CPyManager()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    // Set after m_stop: ThreadProc clears m_cancel only when it takes a job, which it no longer
    // does once m_stop is set, so this cancel cannot be lost.
    m_cancel = true;
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, since the thread's CHost refers to this object until ThreadProc
    // returns.
    m_process.reset();
}

void CPyManager::PostJob(std::shared_ptr<CPyScriptBase> job)
{
    if (!job)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void CPyManager::CancelCurrent()
{
    // The lock ties the flag to the job now running. With none running nothing is set, and a job
    // still in the queue is not touched.
    std::lock_guard lock(m_mutex);
    if (m_current)
        m_cancel = true;
}

int CPyManager::GetHelperStartCount() const
{
    std::lock_guard lock(m_mutex);
    return m_process ? m_process->GetStartCount() : 0;
}

void CPyManager::SetTimeLimitOverrideMs(int ms) { g_timeLimitOverride = ms; }

int CPyManager::GetTimeLimitMs()
{
    if (const int ms = g_timeLimitOverride.load(); ms > 0)
        return ms;
    std::int64_t seconds = os::GetSettingsFile().GetInt("UserReports", "ScriptTimeLimit", kDefaultTimeLimitSeconds);
    // A value outside 1 to 86400 is replaced by the default, not clamped: 0 gives 60 s, so 60000
    // ms. The largest, 86400 s, is 86400000 ms and fits an int.
    if (seconds < 1 || seconds > 24 * 3600)
        seconds = kDefaultTimeLimitSeconds;
    return static_cast<int>(seconds * 1000);
}

long long CPyManager::GetLogLimitBytes()
{
    std::int64_t mib = os::GetSettingsFile().GetInt("UserReports", "ScriptLogLimit", kDefaultLogLimitMiB);
    if (mib < 1 || mib > kMaxLogLimitMiB)
        mib = kDefaultLogLimitMiB;
    return static_cast<long long>(mib) << 20;
}

void CPyManager::ThreadProc()
{
    CHost host(*m_process, m_cancel, m_helperPid);
    for (;;) {
        std::shared_ptr<CPyScriptBase> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
            m_current = job;
            // Cleared under the same lock that sets m_current, so a flag left from the job before
            // cannot stop this one, and a cancel that finds this job current is not wiped out.
            m_cancel = false;
        }
        bool ok = false;
        host.SetMayRunUnconfined(job->MayRunUnconfined());
        try {
            ok = job->Run(host);
        } catch (...) {
            // Nothing escapes a job: a throw is a failed job, and the thread
            // goes on with the next one.
            ok = false;
        }
        {
            // The callbacks run with m_mutex held, which is not recursive: they must not call
            // PostJob, CancelCurrent or GetHelperStartCount, which lock it again.
            std::lock_guard lock(m_mutex);
            try {
                if (ok)
                    job->OnSucceeded();
                else
                    job->OnFailed();
            } catch (...) {
            }
            m_current.reset();
        }
        job.reset();
    }
}

// ---------------------------------------------------------------- packages

namespace {

class CProbeJob : public CPyScriptBase {
public:
    // It runs no script: where no sandbox can be made it may ask an
    // unconfined helper.
    CProbeJob() { SetMayRunUnconfined(true); }
    bool Run(IPyHost& host) override
    {
        pywire::SRequest request;
        request.kind = pywire::ERequest::kProbe;
        pywire::SReply reply;
        std::string failure;
        if (host.Exchange(request, reply, failure) != IPyHost::EResult::kOk)
            return false;
        // Success means only that the helper answered; missing packages still give true here, with
        // present left false.
        present = reply.hasNumpy && reply.hasScipy;
        return true;
    }
    void OnSucceeded() override { signal.Set(); }
    void OnFailed() override { signal.Set(); }
    bool present = false;
    CPyJobSignal signal;
};

std::atomic<bool> g_packagesPresent{false};

} // namespace

bool HasPythonPackages()
{
    if (g_packagesPresent)
        return true;
    auto probe = std::make_shared<CProbeJob>();
    CPyManager::Instance().PostJob(probe);
    WaitForPyJob(probe->signal);
    // Only a positive answer is kept, so after a negative one the next call probes again and can
    // find packages installed meanwhile.
    if (probe->present)
        g_packagesPresent = true;
    return probe->present;
}

void ForgetPythonPackagesAnswer() { g_packagesPresent = false; }

// ---------------------------------------------------------------- waiting

void CPyJobSignal::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    // A waiter may see m_set and drop its job before this call; the interpreter thread's own
    // reference to the job keeps the signal alive until it returns.
    m_cv.notify_all();
}

bool CPyJobSignal::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

void CPyJobSignal::WaitBlocking()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_set; });
}

void SetPyJobWaiter(PyJobWaiter waiter)
{
    std::lock_guard lock(g_waiterMutex);
    g_waiter = std::move(waiter);
}

void WaitForPyJob(CPyJobSignal& signal)
{
    PyJobWaiter waiter;
    {
        std::lock_guard lock(g_waiterMutex);
        waiter = g_waiter;
    }
    const auto done = [&signal] { return signal.IsSet(); };
    const auto cancel = [] { CPyManager::Instance().CancelCurrent(); };
    if (waiter) {
        waiter(done, cancel);
        // The waiter may return early, for instance right after a cancel; the caller reads the
        // job's results next, so the job must have signalled first.
        signal.WaitBlocking();
        return;
    }
    // Serve the loop's timers and sockets in short slices; the helper's own
    // time limit bounds the wait.
    while (!done()) {
        if (os::IEventLoop* loop = os::GetEventLoop())
            loop->RunUntil(done, 1);
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
