#pragma once
// CScriptLogWatch: keeps what report scripts write into their log folder
// (ScriptLog in the data root) under a cap, while a job runs.
//
// The folder lies on the user's own disk (the samples disk), which the
// sandbox cannot size as it sizes the private /tmp (memory); each file is
// bounded, but a script could write file after file. So the program
// measures the folder while a job runs: at a steady pace, and soon after
// the kernel tells (inotify) that something in it changed. Once the folder
// holds more than the cap, and more than it held when the job began, the
// job is stopped; nothing in the folder is removed, so what the script wrote
// before stays.
//
// How the folder is counted, so that a script cannot hide what it wrote:
// every entry by its length or what it takes on disk, whichever is larger,
// and at least one block (so a flood of empty files counts); each file
// once, by its inode, with the most it held during the job (a file moved
// between folders ahead of the measure, or removed, still counts); links are
// not followed. A folder the script made unreadable is made readable again
// (the folder is the account's own); anything that still cannot be looked
// into, or a tree deeper than kMaxDepth, counts as past the cap.
//
// Used on the interpreter thread only.

#include <map>
#include <string>
#include <sys/types.h>
#include <utility>

class CScriptLogWatch {
public:
    static constexpr int kMaxDepth = 32;
    // The least an entry counts for.
    static constexpr long long kEntryBytes = 4096;

    CScriptLogWatch() = default;
    ~CScriptLogWatch();
    CScriptLogWatch(const CScriptLogWatch&) = delete;
    CScriptLogWatch& operator=(const CScriptLogWatch&) = delete;

    // Starts watching folder (empty: nothing is watched) for one job and
    // measures it; capBytes <= 0 watches nothing.
    void Begin(const std::string& folder, long long capBytes);
    // Forgets the job's folder.
    void End();
    // The descriptor that becomes readable when something in the folder
    // changed (-1: none, or a change is already waiting for its measure):
    // a waiter polls it beside its own.
    int GetNotifyFd() const { return m_changed ? -1 : m_notify; }
    // How long a waiter may sleep before the next Check is due, in ms
    // (capped by atMostMs).
    int GetWaitMs(int atMostMs) const;
    // Measures when due (changes were told, or the steady pace is up);
    // false once the job wrote the folder past its cap.
    bool Check();
    // Measures now; false once the job wrote the folder past its cap.
    bool Measure();
    long long GetBytes() const { return m_bytes; }
    const std::string& GetFolder() const { return m_folder; }

private:
    // Adds the entries below the open folder fd at depth; false when
    // something could not be measured or the count passed the cap.
    bool Walk(int fd, int depth);
    // Counts one entry (the most it held during the job).
    void Count(const struct stat& st);
    void Drain();
    // How long after the last measure the next is due.
    long long Gap() const;

    std::string m_folder;
    long long m_cap = 0;
    long long m_bytes = 0;
    long long m_atBegin = 0;
    long long m_names = 0;
    bool m_over = false;
    bool m_changed = false;
    long long m_lastMs = 0;
    long long m_tookMs = 0;
    int m_notify = -1;
    std::map<std::pair<dev_t, ino_t>, long long> m_seen;
};
