// porosa: the program's entry point.
#include "app/CMainJob.h"
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/MainWindow.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMsgStarted = 1390;
constexpr int kTextUsage = 38323;
constexpr int kTextUnknownOption = 38324;
constexpr int kTextNoDataRoot = 38360;
constexpr int kTextSelfTestPassed = 38362;
constexpr int kMainTextOutputFailed = 38363;
constexpr int kTextNoDisplay = 38920;
constexpr int kTextNoOffscreen = 38354;
constexpr int kTextFilesNeedWindow = 38357;
constexpr int kTextUnknownStep = 38358;
constexpr int kExitUsage = 2;

// Writes a line to the standard output; a write that fails (a closed pipe, a
// full device) is told on the error output and ends the program with 1.
int PrintToStdout(const std::string& line)
{
    errno = 0;
    const bool written = std::fputs((line + "\n").c_str(), stdout) >= 0;
    if (written && std::fflush(stdout) == 0)
        return CMainJob::kSuccess;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s\n", (FormatFromResource(kMainTextOutputFailed) % std::strerror(error)).StrUtf8().c_str());
    return CMainJob::kFailed;
}

// Not dumpable before any library's initialisation runs (the executable's
// pre-initialisation array comes first): from then on a process of the same
// user can neither trace the program nor copy a descriptor it opens. The
// system call itself, since no library is ready yet.
void BecomeNonDumpable(int, char**, char**)
{
    ::syscall(SYS_prctl, PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace

__attribute__((section(".preinit_array"), used)) static void (*const g_beforeLibraries)(int, char**,
                                                                                        char**) = &BecomeNonDumpable;

int main(int argc, char** argv)
{
    // A reader that goes away (porosa | head) makes writes fail with EPIPE,
    // which the program reports, instead of killing it with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Not dumpable (made so before the libraries started, and again here):
    // the report scripts and other helpers run as the same user, and a
    // dumpable program could be traced by them or have its descriptors (the
    // analyzer link, the secrets it read) copied. Only a process with the
    // right to trace any process can reach it now.
    ::prctl(PR_SET_DUMPABLE, 0);

    bool selfTest = false;
    bool demo = false;
    CStartSteps startSteps;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--self-test") == 0) {
            selfTest = true;
        } else if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return PrintToStdout(CStr(kTextUsage).GetNarrow());
        } else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
            std::string bad;
            if (!startSteps.Parse(argv[++i], bad)) {
                std::fprintf(stderr, "%s\n", (FormatFromResource(kTextUnknownStep) % bad).StrUtf8().c_str());
                return kExitUsage;
            }
        } else if (argv[i][0] != '-') {
            // A file to open: taken against the folder porosa starts in.
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(argv[i], error);
            files.push_back(error ? std::string(argv[i]) : absolute.lexically_normal().string());
        } else {
            std::fprintf(stderr, "%s\n", (FormatFromResource(kTextUnknownOption) % argv[i]).StrUtf8().c_str());
            return kExitUsage;
        }
    }
    if ((selfTest || demo) && (!files.empty() || !startSteps.GetSteps().empty())) {
        std::fprintf(stderr, "%s\n", CStr(kTextFilesNeedWindow).ToUtf8().c_str());
        return kExitUsage;
    }
    startSteps.SetFiles(files);

    // The data root is created on first use; the program log lives there.
    const std::string root = os::GetDataRoot();
    if (const std::string why = os::GetDataRootError(); !why.empty()) {
        std::fprintf(stderr, "%s\n", (FormatFromResource(kTextNoDataRoot) % why).StrUtf8().c_str());
        return CMainJob::kFailed;
    }
    // Start-up (single instance, settings, defaults, file subsystem) runs in
    // both modes; the self-test then checks nothing more and says so.
    const ERunMode mode = selfTest ? ERunMode::SelfTest : (demo ? ERunMode::Demo : ERunMode::Windowed);
    // A log that cannot be opened ends the start: told on the error output,
    // and on a desktop start in a box as well, since no terminal may be read.
    if (!OpenProgramLog(mode))
        return CMainJob::kFailed;
    CUserMessage::LogText(CStr(kMsgStarted));
    if (mode == ERunMode::Windowed && !ui::CreateApplication()) {
        std::fprintf(stderr, "%s\n", CStr(kTextNoDisplay).ToUtf8().c_str());
        return CMainJob::kFailed;
    }
    if (mode == ERunMode::Demo) {
        // The demonstration job shows no window, but it draws its report
        // pages for the PDF file with the window layer's painting: it runs
        // on the offscreen platform, with or without a display, unless the
        // caller chose a platform.
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!ui::CreateApplication()) {
            std::fprintf(stderr, "%s\n", CStr(kTextNoOffscreen).ToUtf8().c_str());
            return CMainJob::kFailed;
        }
    }
    const int code = RunPorosaApplication(mode, startSteps);
    if (selfTest && code == CMainJob::kSuccess) {
        const CStr passed = (FormatFromResource(kTextSelfTestPassed) % root % CUserMessage::GetLogFileSpec()).Str();
        CUserMessage::LogText(passed);
        return PrintToStdout(passed.ToUtf8());
    }
    return code;
}
