#include "app/CStartSteps.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr int kMaxWaitMs = 600000;
constexpr int kTextShotFailed = 38355;
constexpr int kTextShotSaved = 38356;

bool ReadMilliseconds(const std::string& text, int& ms)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    return error == std::errc() && end == text.data() + text.size() && ms >= 0 && ms <= kMaxWaitMs;
}

} // namespace

bool CStartSteps::Parse(const std::string& list, std::string& bad)
{
    m_steps.clear();
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = list.find(',', from);
        const std::string step = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? list.size() + 1 : comma + 1;
        SStep parsed;
        if (step.rfind("wait=", 0) == 0 && ReadMilliseconds(step.substr(5), parsed.milliseconds)) {
            parsed.kind = EKind::Wait;
        } else if (step.rfind("shot=", 0) == 0 && step.size() > 5) {
            parsed.kind = EKind::Shot;
            parsed.path = step.substr(5);
        } else if (step == "report") {
            parsed.kind = EKind::Report;
        } else if (step == "quit") {
            parsed.kind = EKind::Quit;
        } else {
            bad = step;
            m_steps.clear();
            return false;
        }
        m_steps.push_back(parsed);
    }
    return true;
}

void CStartSteps::OpenFiles() const
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame || m_files.empty())
        return;
    std::vector<CFileSpec> paths;
    for (const std::string& file : m_files)
        paths.emplace_back(CStr::FromUtf8(file));
    frame->OpenFiles(paths, false);
}

int CStartSteps::Run(os::IEventLoop& loop)
{
    OpenFiles();
    int code = 0;
    for (const SStep& step : m_steps) {
        switch (step.kind) {
        case EKind::Wait:
            loop.RunUntil([] { return false; }, step.milliseconds);
            break;
        case EKind::Shot: {
            ui::ProcessEvents();
            ui::IMainWindow* window = ui::GetMainWindow();
            if (window && window->SaveImage(step.path)) {
                CUserMessage::LogText((FormatFromResource(kTextShotSaved) % CStr::FromUtf8(step.path)).Str());
            } else {
                const CStr why = (FormatFromResource(kTextShotFailed) % CStr::FromUtf8(step.path)).Str();
                CUserMessage::LogText(why);
                std::fprintf(stderr, "porosa: %s\n", why.ToUtf8().c_str());
                code = 1;
            }
            break;
        }
        case EKind::Report:
            if (CMainFrameBase* frame = GetMainFrameBase(); frame && !m_files.empty()) {
                std::vector<CFileSpec> paths;
                for (const std::string& file : m_files)
                    paths.emplace_back(CStr::FromUtf8(file));
                frame->GetServices().ReportFiles(paths, paths.size() == 1);
            }
            break;
        case EKind::Quit:
            if (CMainFrameBase* frame = GetMainFrameBase(); !frame || frame->OnClose())
                return code;
            break;
        }
    }
    const int ran = loop.Run();
    return code != 0 ? code : ran;
}
