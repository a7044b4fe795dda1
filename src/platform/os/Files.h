#pragma once
// File helpers over POSIX and the standard library. Paths are UTF-8.

#include <cstdint>
#include <string>

namespace os {

// Replaces (or creates) a whole file safely: writes the bytes to a temporary
// file in the same folder, flushes it to disk and renames it over the target.
// On failure the old file is untouched and the reason is in *error.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Renames a finished temporary file over a target in the same folder.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error = nullptr);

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

// A unique path beside the target for a temporary file ("<path>.tmp-XXXXXX");
// the file is created empty. Empty on failure.
std::string MakeTempFileBeside(const std::string& path);

} // namespace os
