// The real event loop over Qt Core. Qt stays inside this file.
#include "platform/os/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <map>

namespace os {
namespace {

QCoreApplication* EnsureApplication()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return app;
    // Kept for the life of the process: Qt needs argc/argv to outlive it.
    static int argc = 1;
    static char name[] = "porosa";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

class CQtEventLoop : public IEventLoop {
public:
    CQtEventLoop() : m_app(EnsureApplication()), m_context(new QObject)
    {
        // Idle calls: a zero-interval single-shot timer fires once the queue
        // of pending events has been served, which is when the loop idles.
        m_idleTimer = new QTimer(m_context);
        m_idleTimer->setSingleShot(true);
        m_idleTimer->setInterval(0);
        QObject::connect(m_idleTimer, &QTimer::timeout, m_context, [this]() { OnIdleTimer(); });
    }
    ~CQtEventLoop() override
    {
        for (auto& [id, timer] : m_timers)
            delete timer;
        delete m_context; // drops posted callbacks that have not run yet
        // Objects (sockets) whose deletion was deferred go now, not at some
        // later loop run that may never come.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Post(Callback callback) override
    {
        if (!callback)
            return;
        QMetaObject::invokeMethod(
            m_context,
            [this, cb = std::move(callback)]() {
                cb();
                NoteWork();
            },
            Qt::QueuedConnection);
    }

    int StartRepeating(int periodMs, Callback callback) override
    {
        auto* timer = new QTimer(m_context);
        timer->setInterval(periodMs < 1 ? 1 : periodMs);
        timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(timer, &QTimer::timeout, m_context, [this, cb = std::move(callback)]() {
            if (cb)
                cb();
            NoteWork();
        });
        const int id = m_nextId++;
        m_timers[id] = timer;
        timer->start();
        return id;
    }

    void StopRepeating(int timerId) override
    {
        auto it = m_timers.find(timerId);
        if (it == m_timers.end())
            return;
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }

    int Run() override
    {
        QEventLoop loop;
        m_running = &loop;
        NoteWork();
        const int code = loop.exec();
        m_running = nullptr;
        return code;
    }

    void Quit(int code) override
    {
        if (m_running)
            m_running->exit(code);
    }

    bool RunUntil(const std::function<bool()>& done, int maxMs) override
    {
        QElapsedTimer elapsed;
        elapsed.start();
        if (done())
            return true;
        // Wakes the wait below when the time is up and no event comes.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(maxMs < 0 ? 0 : maxMs);
        // Serve events as they come (waiting for them, not spinning) and look
        // at the condition after each batch, so a wait ends as soon as what
        // it waits for has happened.
        QEventLoop wait;
        while (!done()) {
            if (elapsed.elapsed() >= maxMs)
                return false;
            wait.processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    // Other work ran: idle calls start again from count 0.
    void NoteWork()
    {
        m_idleCount = 0;
        if (HasIdleHandler() && !m_idleTimer->isActive())
            m_idleTimer->start();
    }

    void OnIdleTimer()
    {
        const int count = m_idleCount;
        if (m_idleCount < 0x7FFFFFFF)
            ++m_idleCount;
        if (CallIdleHandler(count))
            m_idleTimer->start();
    }

    QCoreApplication* m_app;
    QObject* m_context;
    std::map<int, QTimer*> m_timers;
    int m_nextId = 1;
    QEventLoop* m_running = nullptr;
    QTimer* m_idleTimer = nullptr;
    int m_idleCount = 0;
};

} // namespace

std::unique_ptr<IEventLoop> CreateQtEventLoop()
{
    return std::make_unique<CQtEventLoop>();
}

} // namespace os
