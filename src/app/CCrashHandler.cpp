#include "app/CCrashHandler.h"

#include "app/VersionConstants.inc"
#include "platform/os/DataRoot.h"
#include "platform/os/Clock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPathMax = 4096;

// Prepared at installation, read by the handlers.
char g_folder[kPathMax] = {};
// The folder above the report folder: the note for the next start goes
// there when the report folder takes no file at all.
char g_noteFallback[kPathMax] = {};
std::int32_t g_utcOffset = 0;
int g_dumpType = 2;
volatile std::sig_atomic_t g_stopSignal = 0;
std::atomic<int> g_crashing{0};
alignas(16) char g_altStack[64 * 1024];

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

struct SDumpType {
    const char* name;
    int value;
};
const SDumpType kDumpTypes[] = {
    {"MiniDumpNormal", 0},
    {"MiniDumpWithDataSegs", 1},
    {"MiniDumpWithFullMemory", 2},
    {"MiniDumpWithHandleData", 4},
    {"MiniDumpFilterMemory", 8},
    {"MiniDumpScanMemory", 16},
    {"MiniDumpWithUnloadedModules", 32},
    {"MiniDumpWithIndirectlyReferencedMemory", 64},
    {"MiniDumpFilterModulePaths", 128},
    {"MiniDumpWithProcessThreadData", 256},
    {"MiniDumpWithPrivateReadWriteMemory", 512},
    {"MiniDumpWithoutOptionalData", 1024},
    {"MiniDumpWithFullMemoryInfo", 2048},
    {"MiniDumpWithThreadInfo", 4096},
    {"MiniDumpWithCodeSegs", 8192},
    {"MiniDumpWithoutAuxiliaryState", 16384},
    {"MiniDumpWithFullAuxiliaryState", 32768},
    {"MiniDumpWithPrivateWriteCopyMemory", 65536},
    {"MiniDumpIgnoreInaccessibleMemory", 131072},
    {"MiniDumpWithTokenInformation", 262144},
    {"MiniDumpValidTypeFlags", 2097151},
};

// ---- async-signal-safe text building into a fixed buffer

struct SBuffer {
    char text[kPathMax];
    std::size_t length = 0;

    void Add(const char* s)
    {
        while (s && *s && length + 1 < sizeof text)
            text[length++] = *s++;
        text[length] = '\0';
    }
    void AddNumber(std::int64_t value, int width = 0)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        std::uint64_t v = negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 23);
        while (n < width && n < 23)
            digits[n++] = '0';
        if (negative)
            Add("-");
        char out[24];
        for (int i = 0; i < n; ++i)
            out[i] = digits[n - 1 - i];
        out[n] = '\0';
        Add(out);
    }
    void AddHex(std::uintptr_t value)
    {
        char out[2 * sizeof value + 1];
        for (std::size_t i = 0; i < 2 * sizeof value; ++i) {
            const unsigned digit = static_cast<unsigned>(value >> (4 * (2 * sizeof value - 1 - i))) & 0xFu;
            out[i] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        }
        out[2 * sizeof value] = '\0';
        Add(out);
    }
};

void WriteAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Days since 1970-01-01 to a civil date (H. Hinnant's days-to-civil algorithm).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

void BuildReportName(SBuffer& name, std::int64_t unixTime, std::int32_t offset)
{
    const std::int64_t local = unixTime + offset;
    std::int64_t days = local / 86400;
    std::int64_t seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 1;
    int day = 1;
    CivilFromDays(days, year, month, day);
    name.Add("log_");
    name.AddNumber(seconds / 3600, 2);
    name.Add(".");
    name.AddNumber(seconds % 3600 / 60, 2);
    name.Add("_");
    name.Add(kMonths[month - 1]);
    name.Add("-");
    name.AddNumber(day, 2);
    name.Add("-");
    name.AddNumber(year, 4);
    name.Add(".txt");
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "segment violation";
    case SIGBUS:
        return "bus error";
    case SIGILL:
        return "illegal instruction";
    case SIGFPE:
        return "floating-point exception";
    case SIGABRT:
        return "abort";
    default:
        return "signal";
    }
}

// The faulting address of the signal being handled (0 when none).
std::uintptr_t g_faultAddress = 0;

[[noreturn]] void Crash(const char* reason, int signal)
{
    // A fault inside the handler (or a second thread crashing) must not
    // write again: end at once.
    if (g_crashing.exchange(1) != 0)
        ::_exit(CCrashHandler::kExitCode);
    CCrashHandler::WriteReport(reason, signal);
    ::_exit(CCrashHandler::kExitCode);
}

void OnFaultSignal(int signal, siginfo_t* info, void*)
{
    const bool hasAddress = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    if (info && hasAddress && info->si_code > 0) // raised by the system, not sent
        g_faultAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
    Crash(SignalName(signal), signal);
}

void OnStopSignal(int signal)
{
    if (g_stopSignal != 0)
        ::_exit(128 + signal); // asked twice: end now
    g_stopSignal = signal;
}

void OnTerminate()
{
    Crash("unhandled exception or std::terminate", 0);
}

void OnAllocationFailure()
{
    Crash("memory allocation failed", 0);
}

std::string ParentFolder(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Reads and removes the note at notePath; true when a note was there.
bool TakeNote(const std::string& note, std::string& reportPath)
{
    // Only a regular file of that name is a note, and opening it never
    // waits: a FIFO, a device or a symbolic link in its place would stop
    // every start or read something else. Whatever it is, it is taken away,
    // so that it is met once.
    const int fd = ::open(note.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            ::unlink(note.c_str());
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char text[kPathMax];
    const ssize_t n = regular ? ::read(fd, text, sizeof text - 1) : -1;
    ::close(fd);
    ::unlink(note.c_str());
    if (!regular)
        return false;
    // The note names the report; a character below space in it is shown
    // as its code, so that it cannot start a line of its own in the log.
    reportPath.clear();
    for (ssize_t k = 0; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            reportPath += code;
        } else {
            reportPath += static_cast<char>(c);
        }
    }
    return true;
}

// Opens path to replace its content, as the reader opens the note: a
// regular file of its own (one link) only, never through a symbolic link
// and never waiting (a FIFO without a reader fails at once, one with a
// reader is not taken). Anything else in its place is removed and a new
// file made once. Async-signal-safe; -1 when no file could be had.
int OpenForReplacing(const char* path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (attempt > 0 ? O_EXCL : 0);
        const int fd = ::open(path, flags, 0600);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0)
                return fd;
            ::close(fd);
        } else if (errno != ELOOP && errno != ENXIO && errno != EEXIST && errno != EWOULDBLOCK) {
            return -1;
        }
        // A link, a FIFO, a device or a second name of another file: gone,
        // and the next open makes a file of its own.
        ::unlink(path);
    }
    return -1;
}

void PrepareFolder(const std::string& folder)
{
    const std::string path = folder.empty() ? os::GetDataRoot() + "/Log" : folder;
    std::strncpy(g_folder, path.c_str(), sizeof g_folder - 1);
    g_folder[sizeof g_folder - 1] = '\0';
    const std::string parent = ParentFolder(path);
    std::strncpy(g_noteFallback, parent.c_str(), sizeof g_noteFallback - 1);
    g_noteFallback[sizeof g_noteFallback - 1] = '\0';
}

void PrepareTime()
{
    std::tm local{};
    if (os::ToLocalTime(os::GetClock().NowUnix(), local))
        g_utcOffset = static_cast<std::int32_t>(local.tm_gmtoff);
}

} // namespace

int GetMiniDumpType()
{
    const char* value = std::getenv("ZUL_MINI_DUMP_TYPE");
    if (value)
        for (const SDumpType& t : kDumpTypes)
            if (std::strcmp(value, t.name) == 0)
                return t.value;
    return 2;
}

void CCrashHandler::InstallHandlers(const std::string& logFolder)
{
    PrepareFolder(logFolder);
    PrepareTime();
    g_dumpType = GetMiniDumpType();
    // The backtrace writer loads its unwinder on first use: do that now,
    // not inside a signal handler.
    void* frames[4];
    ::backtrace(frames, 4);

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr); // a stack overflow is reported too

    struct sigaction fault {};
    fault.sa_sigaction = OnFaultSignal;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&fault.sa_mask);
    for (int signal : {SIGABRT, SIGILL, SIGFPE, SIGSEGV, SIGBUS})
        ::sigaction(signal, &fault, nullptr);

    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &stop, nullptr);
}

void CCrashHandler::InstallMoreHandlers()
{
    std::set_terminate(OnTerminate);
    std::set_new_handler(OnAllocationFailure);
}

int CCrashHandler::GetStopSignal()
{
    return g_stopSignal;
}

void CCrashHandler::ClearStopSignal()
{
    g_stopSignal = 0;
}

std::string CCrashHandler::ReportFileName(std::int64_t unixTime, std::int32_t utcOffsetSeconds)
{
    SBuffer name;
    BuildReportName(name, unixTime, utcOffsetSeconds);
    return name.text;
}

bool CCrashHandler::WriteReport(const char* reason, int signal)
{
    if (g_folder[0] == '\0')
        return false;
    ::mkdir(g_folder, 0755);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);

    SBuffer name;
    BuildReportName(name, now.tv_sec, g_utcOffset);
    SBuffer path;
    path.Add(g_folder);
    path.Add("/");
    path.Add(name.text);
    // The note for the next start, the report's path, is left first: a
    // report that cannot be written is then said too (the next start finds
    // no report at the path the note names).
    SBuffer notePath;
    notePath.Add(g_folder);
    notePath.Add("/");
    notePath.Add(PendingNoteName());
    int note = OpenForReplacing(notePath.text);
    if (note < 0 && g_noteFallback[0] != '\0') {
        // A report folder that takes no file (made read-only, or a file in
        // its place): the note goes one folder up, so that the next start
        // can still say that the report could not be written.
        SBuffer fallback;
        fallback.Add(g_noteFallback);
        fallback.Add("/");
        fallback.Add(PendingNoteName());
        note = OpenForReplacing(fallback.text);
    }
    if (note >= 0) {
        WriteAll(note, path.text, path.length);
        ::close(note);
    }
    const int fd = OpenForReplacing(path.text);
    if (fd < 0)
        return false;

    SBuffer head;
    head.Add("Porosa crash report\nProgram version: ");
    head.Add(POROSA_VERSION_TEXT);
    head.Add("\nReason: ");
    head.Add(reason);
    if (signal != 0) {
        head.Add(" (signal ");
        head.AddNumber(signal);
        head.Add(")");
    }
    if (g_faultAddress != 0) {
        head.Add("\nFault address: 0x");
        head.AddHex(g_faultAddress);
    }
    head.Add("\nProcess: ");
    head.AddNumber(::getpid());
    head.Add("\nThread: ");
    head.AddNumber(static_cast<std::int64_t>(::syscall(SYS_gettid)));
    head.Add("\nTime (s since 1970 UTC): ");
    head.AddNumber(now.tv_sec);
    head.Add("\nDetail level asked for: ");
    head.AddNumber(g_dumpType);
    head.Add(" (no memory image is written)\nBacktrace:\n");
    WriteAll(fd, head.text, head.length);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    return true;
}

bool CCrashHandler::TakePendingReport(std::string& reportPath, const std::string& logFolder)
{
    const std::string folder = logFolder.empty() ? os::GetDataRoot() + "/Log" : logFolder;
    // The note is in the report folder, or one folder up when the report
    // folder took no file; either is met once.
    if (TakeNote(folder + "/" + PendingNoteName(), reportPath))
        return true;
    const std::string parent = ParentFolder(folder);
    return !parent.empty() && TakeNote(parent + "/" + PendingNoteName(), reportPath);
}
