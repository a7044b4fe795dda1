#pragma once
// NThread: the self-deleting worker thread base and small synchronisation
// classes that report results as integer codes instead of exceptions.
//
// A CDetachedThread object belongs to its thread once started: when the body
// (Run) and the exit hook (OnExit) have returned, the thread marks itself
// finished and deletes its own object. The owner must not delete it after
// starting it.
//
// Result codes of the synchronisation classes: kOk 0; kNoHandle 1;
// kAlreadyOwned 2 (a mutex locked again by its owner: locks do not nest);
// kWaitTimedOut 3 (semaphore); kTimedOutOrFull 4 (mutex wait timed out, or
// the semaphore is at its maximum); kFailed 5.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace NThread {

enum EResult : int {
    kOk = 0,
    kNoHandle = 1,
    kAlreadyOwned = 2,
    kWaitTimedOut = 3,
    kTimedOutOrFull = 4,
    kFailed = 5,
};

// A wait without a time limit.
constexpr std::int64_t kInfinite = -1;

class CDetachedThread {
public:
    // States of the thread.
    enum EState : int { kCreated = 0, kRunning = 1, kFinished = 3 };
    // Results of Start.
    enum EStart : int { kStarted = 0, kCreateFailed = 1, kResumeFailed = 2 };

    CDetachedThread();
    virtual ~CDetachedThread();
    CDetachedThread(const CDetachedThread&) = delete;
    CDetachedThread& operator=(const CDetachedThread&) = delete;

    // Creates the thread held back, then lets it run with the priority
    // (0 lowest, 1 below normal, 3 above normal, 4 highest, any other code
    // normal). Stack size in bytes, 0 for the default.
    int Start(int priority, std::size_t stackSize = 0);
    // Lets a created thread run; false without a thread.
    bool ResumeWithPriority(int priority);
    int GetState() const;
    // The priority code the thread was given (the operating system may
    // refuse a raised priority to an ordinary user; the thread then runs at
    // normal priority).
    int GetPriority() const;

protected:
    // The thread's body; its result is the thread's exit code.
    virtual int Run() = 0;
    virtual void OnHook() {}
    // Called after the body, also when it threw.
    virtual void OnExit() {}

private:
    struct SRecord;
    static int ThreadProc(std::shared_ptr<SRecord> record);

    std::shared_ptr<SRecord> m_record;
};

class CMutex {
public:
    CMutex() = default;
    ~CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Waits at most timeoutMs (kInfinite: no limit). kAlreadyOwned at once
    // when the calling thread holds it.
    int Lock(std::int64_t timeoutMs = kInfinite);
    // Releases it when the calling thread holds it.
    void Unlock();
    bool IsOwnedByCaller() const;

private:
    std::timed_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

// Locks a mutex without a time limit for its own life.
class CMutexLock {
public:
    explicit CMutexLock(CMutex& mutex);
    ~CMutexLock();
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    int GetResult() const { return m_result; }
    // Releases the mutex only when this lock took it (result 0), once.
    void Unlock();

private:
    CMutex& m_mutex;
    int m_result;
    bool m_released = false;
};

class CSemaphore {
public:
    // A maximum of 0 stands for the largest positive 32-bit count.
    CSemaphore(std::int32_t initial, std::int32_t maximum);
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // kOk when a count was taken, kWaitTimedOut after timeoutMs.
    int Wait(std::int64_t timeoutMs = kInfinite);
    // kOk, or kTimedOutOrFull when already at the maximum.
    int Post();
    std::int32_t GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    std::int32_t m_count;
    std::int32_t m_maximum;
};

} // namespace NThread
