#pragma once
// CInstanceLock: the single-instance lock of the program. One instance runs
// per data root: the lock is an advisory lock on a file in the data root
// named after the instance name (the characters that cannot stand in a file
// name replaced by '_', then ".lock"). The operating system drops the lock
// when its holder ends, however it ends, so a crash leaves no stale lock.
// Two locks of one process on the same name refuse each other too.
//
// The lock file is this account's alone (mode 0600, never opened through a
// link): a file another account could open would let it hold a lock that
// keeps every start away. One that an earlier program left readable, or
// that is not this account's, is replaced by a private file (renamed over
// it) before it is locked.

#include <string>

namespace os {

class CInstanceLock {
public:
    enum EResult { kAcquired = 0, kAlreadyRunning = 1, kFailed = 2 };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock named name in the folder (the data root when empty).
    EResult Acquire(const std::string& name, const std::string& folder = std::string());
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& GetPath() const { return m_path; }

    // The lock file's name for an instance name.
    static std::string FileNameFor(const std::string& name);

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace os
