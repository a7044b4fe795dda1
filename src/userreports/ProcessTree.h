#pragma once
// The processes below a process, found by their parent links in /proc, and
// their end.
//
// A process a report script starts may leave its process group and its
// session (setsid) and lose its parent (a double fork), so neither a group
// kill nor the parent's death reaches it. It stays below the Python helper
// only because the helper is a child subreaper: orphans below it are handed
// to it instead of to init. Ending a tree therefore follows parent links.
//
// Standard C++ and POSIX only: the helper process compiles this file too.

#include <string>
#include <sys/types.h>
#include <vector>

namespace proctree {

// Processes whose chain of parents reaches root (root excluded) and that
// have not ended (zombies are left out), in no particular order.
std::vector<pid_t> LiveDescendants(pid_t root);

// Kills every live descendant of root with SIGKILL, looking again after each
// round (a process forked between a look and the kill is found by the next
// look, and a killed process's children pass to the nearest subreaper) until
// none is left or the rounds are used up; false then.
bool KillDescendants(pid_t root, int rounds = 2000);

// Whether the process exists and has not ended (a zombie has ended).
bool IsAlive(pid_t pid);

// The mark a helper's start puts on its process (a seccomp filter that
// allows every call, and no new privileges): inherited by every process
// below the helper, never taken off, and readable in /proc by anyone. Put
// between fork and exec (async-signal-safe); false when the kernel refused.
bool PutHelperMark();

// Whether pid carries the mark this process does not (more seccomp filters
// than this process, or no new privileges where this process has them).
bool CarriesHelperMark(pid_t pid);

// Ends the processes a script left when its helper ended: every child of
// this process that carries the helper's mark, except the helpers in keep,
// with everything below it; each is killed and reaped (a process that
// ended already is only reaped). The program is a child subreaper, so what
// a helper leaves is handed to it and not to init. Looks again until none
// is left or the rounds are used up; the number ended.
int EndLeftovers(const std::vector<pid_t>& keep, int rounds = 200);

// How a process ended, from its wait status: "exit code N" or "signal N
// (name)"; empty for a status that says neither.
std::string DescribeEnd(int status);

} // namespace proctree
