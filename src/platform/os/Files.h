#pragma once
// File helpers over POSIX and the standard library. Paths are UTF-8.

#include <cstdint>
#include <string>

namespace os {

// Replaces (or creates) a whole file safely: writes the bytes to a temporary
// file in the same folder, flushes it to disk and renames it over the target.
// On failure the old file is untouched and the reason is in *error.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Renames a finished temporary file over a target in the same folder, then
// flushes the folder. The caller has flushed the file itself (fsync) first:
// otherwise a power cut can leave the target's name on a file whose bytes
// never reached the disk.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error = nullptr);

// Flushes a finished file, size included, to the disk (fsync), opening it by
// name: for a file whose writer closed its descriptor before the rename.
bool SyncFileByName(const std::string& path, std::string* error = nullptr);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
bool RemoveFile(const std::string& path, std::string* error = nullptr);
// Size in bytes, or -1 when the file does not exist or cannot be read.
std::int64_t FileSize(const std::string& path);
// Last write time in seconds since 1970 (UTC), or -1.
std::int64_t FileModifiedTime(const std::string& path);

// Temporary files beside a target are named ".<name>.porosa-tmp.XXXXXX"
// (hidden, and never matching a file kind's pattern), so that one left by a
// crash is recognised as ours and nothing else is.
std::string TempPatternBeside(const std::string& path);
bool IsOwnTempName(const std::string& fileName);

// Creates a temporary file beside the target with exclusive creation (a
// symbolic link is never followed), with the target's permission bits when
// it exists, and takes an exclusive lock on it for as long as the descriptor
// stays open (RemoveStaleTempFiles leaves locked files alone). Returns the
// open descriptor (close-on-exec) and its path, or -1 with errno set.
int CreateTempFileBeside(const std::string& path, std::string& tempPath);

// A unique path beside the target for a temporary file; the file is created
// empty (exclusively) and closed. Empty on failure.
std::string MakeTempFileBeside(const std::string& path);

// Removes the temporary files of our own pattern in a folder that no live
// process holds (left by a crash); returns how many were removed.
int RemoveStaleTempFiles(const std::string& folder);

// Takes an exclusive lock (flock) on an open file without waiting; a call a
// signal interrupts is made again. Busy: another open of the file holds a
// lock (flock locks belong to the open file description, so a second open
// in this process counts as another holder).
enum class ELockAttempt { kLocked, kBusy, kFailed };
ELockAttempt TryLockExclusive(int fd);

} // namespace os
