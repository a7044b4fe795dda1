#pragma once
// The interpreter thread and its jobs.
//
// All Python of the program runs in one helper process (CPyHostProcess),
// driven from one thread of its own, the interpreter thread, owned by the
// process-wide CPyManager. The thread is started by the first job, runs the
// posted jobs one at a time in posting order, and tells each job whether it
// succeeded (OnSucceeded) or failed (OnFailed); every job gets exactly one
// of the two, also when its run throws. The queue holds its own reference,
// so a job its poster dropped still runs.
//
// Why a process and not the thread itself: a script that loops (also inside
// NumPy's C code) cannot be stopped on a thread, and an extension's crash
// would end the program with its samples and instrument link. Each job has
// a time limit (settings "UserReports", "ScriptTimeLimit", seconds, default
// 60); at the limit, or when the poster cancels, the helper is killed and
// the job fails with a text of ours; the next job starts a fresh helper.
// So does a job that writes the scripts' log folder past its cap (settings
// "UserReports", "ScriptLogLimit", MiB, default 256): what it wrote stays.
//
// A poster waits for its job through WaitForPyJob: the installed waiter
// (the window layer's shows a progress dialog with Cancel after a second)
// keeps the event loop serving timers and sockets meanwhile, so the
// instrument link's retransmits and keep-alives go on.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <sys/types.h>

#include "userreports/PyWire.h"

class CPyHostProcess;

// What a job hands the helper and gets back.
class IPyHost {
public:
    enum class EResult { kOk, kTimedOut, kCancelled, kDied, kStartFailed, kBadReply, kLogFull };
    virtual ~IPyHost() = default;
    // One request and its reply; failure tells what went wrong in a text
    // for the user (empty on kOk).
    virtual EResult Exchange(const pywire::SRequest& request, pywire::SReply& reply, std::string& failure) = 0;
};

class CPyScriptBase {
public:
    virtual ~CPyScriptBase() = default;
    // Runs on the interpreter thread; true on success.
    virtual bool Run(IPyHost& host) = 0;
    virtual void OnSucceeded() {}
    virtual void OnFailed() {}
    // Whether the job may run in a helper outside the sandbox where none
    // can be made: the user agreed to run its script so, or it runs none.
    bool MayRunUnconfined() const { return m_mayRunUnconfined; }
    void SetMayRunUnconfined(bool may) { m_mayRunUnconfined = may; }

private:
    bool m_mayRunUnconfined = false;
};

class CPyManager {
public:
    static CPyManager& Instance();
    ~CPyManager();
    CPyManager(const CPyManager&) = delete;
    CPyManager& operator=(const CPyManager&) = delete;

    void PostJob(std::shared_ptr<CPyScriptBase> job);
    // Ends the running job now (its helper is killed); the job fails.
    void CancelCurrent();
    // How many helper processes were started so far.
    int GetHelperStartCount() const;
    // The running helper's own process (0: none).
    pid_t GetHelperPid() const { return m_helperPid.load(); }
    // The job time limit in milliseconds: a test's override, else the setting.
    static void SetTimeLimitOverrideMs(int ms);
    static int GetTimeLimitMs();
    // The most the scripts' log folder may hold, in bytes: the setting, in
    // MiB from 1 to kMaxLogLimitMiB; anything else is the default.
    static constexpr long long kDefaultLogLimitMiB = 256;
    static constexpr long long kMaxLogLimitMiB = 1LL << 20;
    static long long GetLogLimitBytes();

private:
    class CHost;
    CPyManager();
    void ThreadProc();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<CPyScriptBase>> m_jobs;
    std::shared_ptr<CPyScriptBase> m_current;
    bool m_stop = false;
    std::atomic<bool> m_cancel{false};
    std::atomic<pid_t> m_helperPid{0};
    std::unique_ptr<CPyHostProcess> m_process;
    std::thread m_thread;
};

// Whether the helper starts and both numpy and scipy import in it (a broken
// install counts as missing). A positive answer is kept for the process.
bool HasPythonPackages();
// Forgets a positive answer (after the helper's path changed).
void ForgetPythonPackagesAnswer();

// A job's completion signal: set once, by OnSucceeded or OnFailed.
class CPyJobSignal {
public:
    void Set();
    bool IsSet() const;
    // Blocks the calling thread (no event serving) until set.
    void WaitBlocking();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

// The poster's wait for a job: done tells when the job has signalled;
// cancel ends the running job. The default serves the current event loop
// in short slices (or sleeps without one).
using PyJobWaiter = std::function<void(const std::function<bool()>& done, const std::function<void()>& cancel)>;
void SetPyJobWaiter(PyJobWaiter waiter);
void WaitForPyJob(CPyJobSignal& signal);
