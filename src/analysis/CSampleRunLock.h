#pragma once
// CSampleRunLock: the mark that a run of this program measures a sample
// file, seen by every instance of the program (a second data root, another
// program working on a shared folder): an exclusive lock on a hidden file
// beside the sample, ".<name>.porosa-run", held for as long as the run
// lasts and given up with the process, however it ends. The lock is a
// write lock on a file only its owner may open, and only for writing
// (platform/os/LockFiles.h): whoever may only read the folder (another
// account, a report script) can neither hold it nor make a run wait; other
// instances see it held in /proc/locks. The sample's own status ("being analysed") says that a run began; the lock
// says whether one still measures it. A file marked as being analysed whose
// lock nobody holds was left by a run that ended where it ran (a crash, a
// copy) and may be taken as ended; one whose lock is held is refused.
//
// The holder removes the file when it lets go, still holding it; a run that
// opened the name just before counts its lock only when the name still
// names the file it locked (else it opens the name again), so two runs
// never both hold "the" lock of a sample.

#include <string>

class CSampleRunLock {
public:
    CSampleRunLock() = default;
    ~CSampleRunLock();
    CSampleRunLock(const CSampleRunLock&) = delete;
    CSampleRunLock& operator=(const CSampleRunLock&) = delete;

    // Holds the lock of the sample at samplePath (UTF-8), giving up the one
    // held before; false when the lock file could not be made or used (error
    // gets the cause: the errno of the open, ELOOP for a link, EISDIR or
    // EINVAL for what is no regular file) or another run holds it (error
    // EWOULDBLOCK). A lock file it made and could not lock is removed.
    bool Hold(const std::string& samplePath, int* error = nullptr);
    // Gives the lock up and removes its file (nothing when none is held).
    void Release();
    // The sample whose lock is held (empty: none).
    const std::string& GetSamplePath() const { return m_sample; }

    static std::string LockPathOf(const std::string& samplePath);
    // Whether a run holds the lock of the sample: of another instance, or
    // of this process (a lock here conflicts with every other holder).
    static bool IsHeld(const std::string& samplePath);
    // Who holds the lock of the sample ("process 1234 (porosa) of account
    // ann"); empty when nobody does or it cannot be told.
    static std::string HolderOf(const std::string& samplePath);

private:
    int m_fd = -1;
    std::string m_sample;
    std::string m_lockPath;
};
