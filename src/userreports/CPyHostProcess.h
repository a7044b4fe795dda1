#pragma once
// CPyHostProcess: the Python helper process (porosa_pyhost) as the program
// sees it. Started on the first exchange and kept; a kill (time limit,
// cancel) or a crash ends it, and the next exchange starts a new one.
//
// The helper runs in a sandbox of its own (ScriptSandbox.h): it and
// whatever a script starts cannot see or signal the program or anything
// outside, write only a private /tmp and the module's log folder, and all
// end when the program ends, however it ends. Where this computer cannot
// make the sandbox, a helper runs unconfined only for a job allowed to.
//
// The helper gets no more than it needs: a start socket (its descriptor 3,
// over which it hands in the channel it made once it cannot be traced) and
// /dev/null for standard input, output and error; no other descriptor of
// the program; a small fixed environment (no PYTHON* variables, one BLAS
// thread, the log folder); a fixed working folder (the data root); an
// address-space limit and no core files; it is not allowed new privileges
// and dies with the program. It runs each script in a worker process of its
// own and keeps whatever a script starts below itself (a child subreaper),
// so a kill here ends every process below it first, then the helper.
//
// Every request carries a number its reply must echo: a reply to another
// request, or bytes waiting before a request is sent, mean the channel is
// out of step, and the helper is replaced rather than believed. The
// helper's own process is watched too, before each request, while a reply
// is awaited and after it: a helper that ended is replaced, and a reply
// that came after its end is not believed, since only a process that took
// a copy of its channel could have sent it. The helper makes itself
// non-dumpable before it makes its channel, so that a process of the same
// user (a script it ran) cannot take such a copy without the right to trace
// any process. The program is a child subreaper: what a script leaves when
// its helper ends is handed to the program, which ends it.
//
// While a job runs the log folder, the one folder of the user's disk the
// helper may write, is watched (CScriptLogWatch): a job that fills it past
// its cap is stopped as at a time limit, and what it wrote stays.
//
// Used only on the interpreter thread.

#include "userreports/CScriptLogWatch.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>

class CPyHostProcess {
public:
    enum class EResult { kOk, kTimedOut, kCancelled, kDied, kStartFailed, kBadReply, kLogFull };

    CPyHostProcess() = default;
    ~CPyHostProcess();
    CPyHostProcess(const CPyHostProcess&) = delete;
    CPyHostProcess& operator=(const CPyHostProcess&) = delete;

    // Sends one request frame and waits for the reply frame, at most
    // timeLimitMs (wall clock) and until cancel is set. On a time-out or
    // cancel the helper is killed; when it dies, closes its channel or
    // answers out of step it is ended. detail tells what happened for a
    // failure (for example the signal that ended the helper).
    // A helper starts in the sandbox (ScriptSandbox.h); where none can be
    // made, only with mayRunUnconfined (the user agreed, or no script runs),
    // else the exchange fails with kStartFailed and the reason.
    // A job that writes the log folder past the cap (SetLogLimitBytes) gets
    // kLogFull, with the folder in detail: its helper is killed when it was
    // still running.
    EResult Exchange(const std::string& request, std::string& reply, int timeLimitMs, const std::atomic<bool>& cancel,
                     std::string& detail, bool mayRunUnconfined = false);
    bool IsRunning() const { return m_pid > 0; }
    // The helper's own process (inside the sandbox, bwrap's child).
    pid_t GetPid() const { return m_helper; }
    // Whether the running helper is in the sandbox.
    bool IsConfined() const { return m_pid > 0 && m_confined; }
    // The most the log folder may hold before a job that adds to it is
    // stopped (0: no cap).
    void SetLogLimitBytes(long long bytes) { m_logLimit = bytes; }
    // How many helpers this object started.
    int GetStartCount() const { return m_starts; }
    // Kills every process below the helper, then the helper, and reaps it.
    void Kill();

    // The helper executable: a test may point elsewhere; empty: the one
    // ChooseExecutablePath finds for the running program.
    static void SetExecutablePath(const std::string& path);
    static std::string GetExecutablePath();
    // The helper beside the program at programPath; else, for a program that
    // lies inside the build folder, the one the build made; else none
    // (empty). An installed program never runs a helper from a build folder.
    static std::string ChooseExecutablePath(const std::string& programPath);
    // Address-space limit of the helper in MiB (0: none).
    static void SetMemoryLimitMiB(long mib);

private:
    bool Start(std::string& detail, bool mayRunUnconfined);
    // How the helper ended, from the wait status of the process started.
    std::string DescribeHelperEnd(int status) const;
    // Ends the helper: waits up to graceMs for it to end by itself, then
    // kills everything below it and it; reaps it and describes how it ended.
    std::string End(int graceMs);
    // True when the helper has ended (by itself or killed by something it
    // ran): it is reaped without waiting, its channel closed, and how it
    // ended described in how. False while it runs or when none was started.
    bool ReapIfEnded(std::string& how);

    // The process started (bwrap, or the helper itself when unconfined).
    pid_t m_pid = -1;
    pid_t m_helper = -1;
    bool m_confined = false;
    std::string m_root; // the data root it started with
    std::string m_logFolder; // the folder it may write, besides its /tmp
    long long m_logLimit = 0;
    CScriptLogWatch m_watch;
    int m_socket = -1;
    int m_starts = 0;
    std::uint64_t m_lastId = 0;
};
