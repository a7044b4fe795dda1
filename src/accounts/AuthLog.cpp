/*
 * Adds a time-stamped entry to a log in the data root with each call, or starts the log anew once
 * it has reached its size limit. Without a data root nothing is written.
 */
#include "accounts/AuthLog.h"

#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cstdio>
#include <ctime>

std::string GetAuthLogPath()
{
    const std::string root = os::GetDataRoot();
    return root.empty() ? std::string() : root + "/auth.log";
}

bool WriteAuthLog(const CStr& message)
{
    const std::string path = GetAuthLogPath();
    if (path.empty())
        return false;
    // A missing file counts as size -1: it is created by the append.
    const std::int64_t size = os::FileSize(path);
    // At 50000 bytes the file is still appended to; at 50001 the open empties it.
    const char* mode = size >= kAuthLogRestartSize ? "wb" : "ab";
    const std::time_t now = static_cast<std::time_t>(os::GetClock().NowUnix());
    std::tm local{};
    char stamp[64] = {};
    if (!localtime_r(&now, &local) || std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local) == 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return false;
    const std::string text = std::string(stamp) + "  " + message.ToUtf8();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    // fclose stands first so that the file is closed even after a failed write.
    return std::fclose(file) == 0 && written && flushed;
}
