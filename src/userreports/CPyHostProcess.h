#pragma once
// CPyHostProcess: the Python helper process (porosa_pyhost) as the program
// sees it. Started on the first exchange and kept; a kill (time limit,
// cancel) or a crash ends it, and the next exchange starts a new one.
//
// The helper gets no more than it needs: one socket (its descriptor 3) and
// /dev/null for standard input, output and error; no other descriptor of
// the program; a small fixed environment (no PYTHON* variables, one BLAS
// thread, the log folder); an address-space limit and no core files; it
// is not allowed new privileges and dies with the program. It runs in a
// process group of its own, so a kill also ends anything a script started.
//
// Used only on the interpreter thread.

#include <atomic>
#include <string>
#include <sys/types.h>

class CPyHostProcess {
public:
    enum class EResult { kOk, kTimedOut, kCancelled, kDied, kStartFailed, kBadReply };

    CPyHostProcess() = default;
    ~CPyHostProcess();
    CPyHostProcess(const CPyHostProcess&) = delete;
    CPyHostProcess& operator=(const CPyHostProcess&) = delete;

    // Sends one request frame and waits for the reply frame, at most
    // timeLimitMs (wall clock) and until cancel is set. On a time-out or
    // cancel the helper is killed; when it dies or answers nonsense it is
    // reaped. detail tells what happened for a failure (for example the
    // signal that ended the helper).
    EResult Exchange(const std::string& request, std::string& reply, int timeLimitMs,
                     const std::atomic<bool>& cancel, std::string& detail);
    bool IsRunning() const { return m_pid > 0; }
    pid_t GetPid() const { return m_pid; }
    // How many helpers this object started.
    int GetStartCount() const { return m_starts; }
    // Kills the helper (its whole process group) and reaps it.
    void Kill();

    // The helper executable: a test or the settings may point elsewhere;
    // empty: beside the running program, else the one the build made.
    static void SetExecutablePath(const std::string& path);
    static std::string GetExecutablePath();
    // Address-space limit of the helper in MiB (0: none).
    static void SetMemoryLimitMiB(long mib);

private:
    bool Start(std::string& detail);
    // Reaps the helper after it died or was killed; describes how it ended.
    std::string Reap();

    pid_t m_pid = -1;
    int m_socket = -1;
    int m_starts = 0;
};
