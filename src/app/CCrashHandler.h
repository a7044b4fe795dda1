#pragma once
// CCrashHandler: what happens when the program meets a fault it cannot
// recover from (a fault signal, std::terminate, a failed allocation). The
// handler writes a text crash report (what happened, the thread, the
// program's version and a backtrace) into the data root's "Log" folder,
// named "log_HH.MM_Month-DD-YYYY.txt" from the local time of the crash (a
// report of the same minute is replaced), leaves a note for the next start
// and ends the process with exit code 1. Nothing is shown from the handler:
// the next start shows message 3034 with the report's path and logs it.
//
// The report is written with async-signal-safe calls only (open, write,
// mkdir, the backtrace writer primed at installation); every path and the
// local-time offset are prepared when the handlers are installed. No image
// of process memory is ever written: it would carry the process's secrets.
//
// Interrupt and termination requests (SIGINT, SIGTERM) do not crash: they
// are noted (GetStopSignal) for the event loop to end the program in order;
// a second request while one is pending ends the process at once.

#include <cstdint>
#include <string>

class CCrashHandler {
public:
    static constexpr int kExitCode = 1;

    CCrashHandler() = default;
    virtual ~CCrashHandler() = default;

    // Fault signals (abort, illegal instruction, floating-point, segment and
    // bus errors) and the stop requests. The report folder is the data
    // root's "Log" unless given.
    void InstallHandlers(const std::string& logFolder = std::string());
    // std::terminate and the allocation-failure handler.
    void InstallMoreHandlers();

    // The pending stop request's signal number, 0 when none.
    static int GetStopSignal();
    static void ClearStopSignal();

    // The report of an earlier crash left for this start: true and its path
    // when there was one; the note is removed.
    static bool TakePendingReport(std::string& reportPath, const std::string& logFolder = std::string());

    // The report's file name for a Unix time and a local-time offset (s east of UTC).
    static std::string ReportFileName(std::int64_t unixTime, std::int32_t utcOffsetSeconds);
    // The name of the note a crash leaves for the next start.
    static const char* PendingNoteName() { return "crash-pending"; }

    // Writes the report for the reason and signal (0: none) now; the same
    // writer the handlers use. False when it could not be written.
    static bool WriteReport(const char* reason, int signal);
};

// The detail level asked for through the environment variable
// "ZUL_MINI_DUMP_TYPE", one name of the table of memory-image kinds compared
// exactly; 2 when it is unset or not in the table. It is recorded in the
// report; no memory image is written whatever its value.
int GetMiniDumpType();
