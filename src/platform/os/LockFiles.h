#pragma once
// Lock files that keep this program's writers apart: a write lock (an open
// file description lock, F_OFD_SETLK with F_WRLCK, over the whole file) on
// a small file that names what is locked.
//
// Why not flock: flock takes an exclusive lock through any descriptor, one
// opened for reading too, so whoever may only read a lock file (another
// account in a shared folder, a report script in its read-only sandbox)
// could hold it and keep every writer out. A write lock needs a descriptor
// open for writing, and the lock files are made write-only for their owner
// (mode 0200): nobody else can open them at all, and the owner only for
// writing, so a process that may only read a folder holds none of its
// locks. A lock file another program left with a read lock on it (an older
// file, opened for reading before its rights were narrowed) is no writer's:
// its name is taken over by a new file.
//
// The holder removes the file while it still holds it (ReleaseLockFile);
// one that opened the name just before counts its lock only when the name
// still names the file it locked, else it opens the name again, so two
// holders never both hold "the" lock of a name.
//
// Open file description locks and flock locks do not see each other: an
// older build of the program, which flocks these names, is not kept out.

#include <string>
#include <sys/types.h>

namespace os {

enum class ELockFileTry {
    kHeld,     // fd holds the lock
    kBusy,     // another writer holds it
    kUnusable, // the name cannot be used (error: errno of the open, ELOOP for a link, EISDIR or EINVAL
               // for what is no regular file, or of the lock: ENOLCK where the file system has no locks)
};

// One attempt at the lock file at path, without waiting: made when missing
// (never through a link, mode 0200), else opened for writing and narrowed
// to 0200 when it is this account's. A file this attempt made and could not
// lock is removed again. On kHeld, fd is the lock file's descriptor
// (close-on-exec) for ReleaseLockFile; otherwise fd is -1.
ELockFileTry TryLockFile(const std::string& path, int& fd, int* error = nullptr);

// Removes the file at path while fd still holds its lock, then closes fd.
void ReleaseLockFile(const std::string& path, int fd);

// Whether a write lock is held on the file at path (by any process, this
// one included), from /proc/locks, which anyone may read; where this
// account may open the file for writing, also as the file system answers
// (a holder on another computer sharing the folder). A read lock, and a
// flock lock (any reader takes one), are no holder's. False for a missing
// name or what is no regular file.
bool IsLockFileHeld(const std::string& path);

// Who holds a write lock on the file at path: "process 1234 (porosa) of
// account ann", from /proc/locks and, for an open file description lock
// (whose process /proc/locks does not name), the lock lines of the
// processes' /proc/<pid>/fdinfo this account may read; "account ann" when
// only the file's owner is known (a holder this account cannot see); empty
// when nobody holds one.
std::string DescribeLockHolder(const std::string& path);

// This account's folder for lock files keyed by a file's device and inode
// (for a file whose own lock name cannot be used): "/tmp/porosa-locks-<uid>",
// made mode 0700; used only when it is a real folder of this account that
// nobody else may enter. A report script's sandbox has a /tmp of its own and
// sees none of it. Empty when it cannot be had.
std::string PrivateLockFolder();
// The lock file of the file with (device, inode) in that folder; empty
// without the folder.
std::string PrivateLockPathOf(dev_t device, ino_t inode);

} // namespace os
