/*
 * Runs a worker thread that ends by deleting its own object, and wraps a timed mutex and a
 * counting semaphore behind integer codes. Start creates the thread, ResumeWithPriority releases
 * it, and ThreadProc waits for that release before it calls Run and OnExit. Object and thread
 * communicate through a shared record, which stays valid after the object is gone.
 */
#include "app/NThread.h"

#include <chrono>
#include <climits>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NThread {

// Shared by the object and its thread; outlives the object when the thread
// deletes it.
struct CDetachedThread::SRecord {
    CDetachedThread* owner = nullptr;
    // The one reference is given up by the thread at its end; reaching 0 is what triggers the
    // deletion.
    int references = 1;
    bool haveThread = false;
    int state = kCreated;
    int priority = 2;
    bool released = false;       // the held-back thread may run
    std::mutex guard;            // starting and the change to finished
    std::condition_variable resumed;
};

CDetachedThread::CDetachedThread() : m_record(std::make_shared<SRecord>())
{
    m_record->owner = this;
}

CDetachedThread::~CDetachedThread()
{
    std::lock_guard<std::mutex> lock(m_record->guard);
    // With the owner cleared, the thread's final check finds no object to delete.
    m_record->owner = nullptr;
}

int CDetachedThread::GetState() const
{
    std::lock_guard<std::mutex> lock(m_record->guard);
    return m_record->state;
}

int CDetachedThread::GetPriority() const
{
    std::lock_guard<std::mutex> lock(m_record->guard);
    return m_record->priority;
}

int CDetachedThread::Start(int priority, std::size_t stackSize)
{
    std::shared_ptr<SRecord> record = m_record;
    {
        std::unique_lock<std::mutex> lock(record->guard);
        if (record->haveThread)
            return kCreateFailed;
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return kCreateFailed;
        // Nobody joins the thread, so the system must free its resources when it ends.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        if (stackSize > 0) {
            // pthread_attr_setstacksize refuses sizes below this minimum, so smaller requests are
            // raised to it.
            const std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
            pthread_attr_setstacksize(&attr, stackSize < minimum ? minimum : stackSize);
        }
        // The thread gets its own shared pointer on the heap, since only a plain pointer passes
        // through pthread_create. The thread frees it, or the failure branch below does when no
        // thread was made.
        auto* arg = new std::shared_ptr<SRecord>(record);
        pthread_t thread;
        const int rc = pthread_create(
            &thread, &attr,
            [](void* p) -> void* {
                std::unique_ptr<std::shared_ptr<SRecord>> rec(static_cast<std::shared_ptr<SRecord>*>(p));
                ThreadProc(*rec);
                return nullptr;
            },
            arg);
        pthread_attr_destroy(&attr);
        if (rc != 0) {
            delete arg;
            return kCreateFailed;
        }
        record->haveThread = true;
    }
    return ResumeWithPriority(priority) ? kStarted : kResumeFailed;
}

bool CDetachedThread::ResumeWithPriority(int priority)
{
    std::lock_guard<std::mutex> lock(m_record->guard);
    if (!m_record->haveThread)
        return false;
    m_record->priority = priority;
    m_record->released = true;
    // Only a created thread becomes running, so a late call cannot turn a finished state back.
    if (m_record->state == kCreated)
        m_record->state = kRunning;
    m_record->resumed.notify_all();
    return true;
}

int CDetachedThread::ThreadProc(std::shared_ptr<SRecord> record)
{
    int priority = 2;
    {
        std::unique_lock<std::mutex> lock(record->guard);
        // Testing the flag means a release given before this wait is not lost and a spurious
        // wake-up does not start the body.
        record->resumed.wait(lock, [&] { return record->released; });
        priority = record->priority;
    }
    // Lower priorities become a higher nice value of this thread; raising
    // one needs privileges an ordinary user lacks, so above-normal codes run
    // at normal priority.
    const int nice = priority == 0 ? 10 : priority == 1 ? 5 : 0;
    // Linux applies the nice value to the single thread named by its id: code 0 gives 10, code 1
    // gives 5.
    if (nice != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);

    CDetachedThread* self = record->owner;
    int code = -1;
    bool finishedBefore = false;
    {
        std::lock_guard<std::mutex> lock(record->guard);
        finishedBefore = record->state == kFinished;
    }
    if (self) {
        if (!finishedBefore) {
            // An exception leaving the thread function would end the whole program, so it becomes
            // exit code -1 and OnExit still follows.
            try {
                code = self->Run();
            } catch (...) {
                code = -1;
            }
        }
        try {
            self->OnExit();
        } catch (...) {
        }
    }
    bool deleteOwner = false;
    {
        std::lock_guard<std::mutex> lock(record->guard);
        record->state = kFinished;
        --record->references;
        deleteOwner = record->references < 1 && record->owner != nullptr;
    }
    // The guard must be released by now, because the destructor locks it again. The record
    // parameter keeps that guard alive through the deletion.
    if (deleteOwner)
        delete self;
    return code;
}

// ---------------------------------------------------------------- mutex

bool CMutex::IsOwnedByCaller() const
{
    return m_owner.load() == std::this_thread::get_id();
}

int CMutex::Lock(std::int64_t timeoutMs)
{
    // Locking a std::timed_mutex twice from one thread is undefined, so the owner is checked
    // first.
    if (IsOwnedByCaller())
        return kAlreadyOwned;
    bool taken;
    if (timeoutMs < 0) {
        m_mutex.lock();
        taken = true;
    } else {
        taken = m_mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
    }
    if (!taken)
        return kTimedOutOrFull;
    m_owner.store(std::this_thread::get_id());
    return kOk;
}

void CMutex::Unlock()
{
    if (!IsOwnedByCaller())
        return;
    // The owner is cleared while the mutex is still held; done after the unlock, it could wipe out
    // the id of the next holder.
    m_owner.store(std::thread::id());
    m_mutex.unlock();
}

CMutexLock::CMutexLock(CMutex& mutex) : m_mutex(mutex), m_result(mutex.Lock(kInfinite)) {}

CMutexLock::~CMutexLock()
{
    Unlock();
}

void CMutexLock::Unlock()
{
    // A lock that got kAlreadyOwned releases nothing, so the outer holder in the same thread keeps
    // the mutex.
    if (m_result != kOk || m_released)
        return;
    m_released = true;
    m_mutex.Unlock();
}

// ---------------------------------------------------------------- semaphore

CSemaphore::CSemaphore(std::int32_t initial, std::int32_t maximum)
    : m_count(initial < 0 ? 0 : initial), m_maximum(maximum <= 0 ? INT32_MAX : maximum)
{
    // Together with the initialisers this keeps the count between 0 and the maximum: initial 5
    // with maximum 3 starts at 3.
    if (m_count > m_maximum)
        m_count = m_maximum;
}

int CSemaphore::Wait(std::int64_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (timeoutMs < 0) {
        m_signal.wait(lock, [this] { return m_count > 0; });
    } else if (!m_signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_count > 0; })) {
        return kWaitTimedOut;
    }
    // Still under the lock that saw a positive count, so two waiters cannot take the same one.
    --m_count;
    return kOk;
}

int CSemaphore::Post()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_count >= m_maximum)
        return kTimedOutOrFull;
    ++m_count;
    // One new count can satisfy only one waiter, so waking one is enough.
    m_signal.notify_one();
    return kOk;
}

std::int32_t CSemaphore::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

} // namespace NThread
