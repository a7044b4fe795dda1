#pragma once
// CInstanceBell: how a second start on a data root reaches the program
// already running there. The running program (the holder of the instance
// lock) listens on a local socket in its data root; a later start rings it
// before it ends, and the running program brings its main window forward.
// The socket is a file of the data root (closed to other accounts), so only
// this account's starts reach it. A socket file left by a program that
// ended is removed by the next holder of the lock, which alone listens.
// Where the system gives no such socket (a path too long for one, a file
// system without sockets) nothing listens and a ring reaches nobody.

#include <functional>
#include <memory>
#include <string>

namespace os {

class CInstanceBell {
public:
    CInstanceBell();
    ~CInstanceBell();
    CInstanceBell(const CInstanceBell&) = delete;
    CInstanceBell& operator=(const CInstanceBell&) = delete;

    // Listens at path (call only while holding the instance lock); each ring
    // runs onRing on the thread of the event loop. False when the socket
    // could not be made.
    bool Listen(const std::string& path, std::function<void()> onRing);
    void Close();
    bool IsListening() const;

    // The bell's path in a data root.
    static std::string PathIn(const std::string& dataRoot);
    // Rings the bell at path: true when a listener took the ring within
    // timeoutMs.
    static bool Ring(const std::string& path, int timeoutMs = 1000);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

} // namespace os
