/*
 * Carries out a comma-separated list of steps in place of a user. Parse turns the list into steps;
 * Run opens the files, performs the steps in order and then ends at a quit step or enters the
 * event loop, reporting failures by a non-zero result. Steps that imitate the user go through
 * RunUserStep. While a CScriptedRun is installed, it answers message boxes and cancels file
 * choosers, and it notes a failure that Run turns into code 1. The runners for the analysis and
 * the PDF report have to be set before a step needs them.
 */
#include "app/CStartSteps.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/Editor.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/ScriptedAnswerer.h"
#include "foundation/CUserMessage.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr int kMaxWaitMs = 600000;
constexpr int kTextShotFailed = 38355;
constexpr int kTextShotSaved = 38356;
constexpr int kTextStepFailed = 41525;
constexpr int kTextQuitAnswered = 41960;
constexpr int kTextQuitRefused = 41961;
constexpr int kTextAnsweredNo = 41965;
constexpr int kTextNotShown = 41966;
constexpr int kTextNoticeSkipped = 41967;

bool ReadMilliseconds(const std::string& text, int& ms)
{
    // The whole text must be a number from 0 to 600000: "250" passes, while "250ms", "-1" and an
    // empty text fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    return error == std::errc() && end == text.data() + text.size() && ms >= 0 && ms <= kMaxWaitMs;
}

// "ID:TEXT" of a type step.
bool ReadControl(const std::string& text, unsigned& control, std::string& typed)
{
    const std::size_t colon = text.find(':');
    // Only the first colon divides: "600:a:b" gives control 600 and the text "a:b". The text may
    // be empty, but a missing, partly numeric or zero control number is refused.
    if (colon == std::string::npos || colon == 0)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, control);
    typed = text.substr(colon + 1);
    return error == std::errc() && end == text.data() + colon && control != 0;
}

// Logs and prints one line of a scripted run.
void TellScriptedRun(const CStr& text)
{
    CUserMessage::LogText(text);
    std::fprintf(stderr, "porosa: %s\n", text.ToUtf8().c_str());
}

CStartSteps::FAnalysisRunner& AnalysisRunner()
{
    // The static is made at its first use, so the runner can be set at any point of the program's
    // start. While it is empty, the steps that need it fail with a reason.
    static CStartSteps::FAnalysisRunner runner;
    return runner;
}

CStartSteps::FReportPdfWriter& ReportPdfWriter()
{
    static CStartSteps::FReportPdfWriter writer;
    return writer;
}

CScriptedRun* g_scriptedRun = nullptr;

} // namespace

// The run installed before is remembered before Install replaces it, so runs nest. They must be
// destroyed in reverse order, because both handlers capture the object's address.
CScriptedRun::CScriptedRun() : m_previous(g_scriptedRun)
{
    Install();
}

CScriptedRun::~CScriptedRun()
{
    g_scriptedRun = m_previous;
    if (m_previous) {
        // Installing the earlier run again points both handlers back to it. Without one they are
        // emptied, since they would otherwise keep the address of a destroyed object.
        m_previous->Install();
    } else {
        SetScriptedAnswerer({});
        CFileSelector::SetDialogRunner({});
    }
}

void CScriptedRun::Install()
{
    g_scriptedRun = this;
    SetScriptedAnswerer([this](const CStr& text, EMessageKind kind) { return Answer(text, kind); });
    // A file chooser has nobody to choose: cancelled (a document without a
    // file then has no name to be saved under, and its close is refused).
    CFileSelector::SetDialogRunner([this](CFileSelector& selector, std::vector<CStr>&) {
        // The call is made for its message and its failure mark; the answer is ignored, so the
        // chooser is cancelled even during a quit, when Answer would say OK.
        Answer(selector.GetParams().title, EMessageKind::OkCancel);
        return CFileSelector::kCancelled;
    });
}

CScriptedRun* CScriptedRun::Current()
{
    return g_scriptedRun;
}

int CScriptedRun::Answer(const CStr& text, EMessageKind kind)
{
    const bool question = kind == EMessageKind::YesNo || kind == EMessageKind::YesNoCancel ||
                          kind == EMessageKind::OkCancel;
    // A notice asks for no decision, so it is printed without marking the run as failed.
    if (kind == EMessageKind::Notice || kind == EMessageKind::NoticeOnce) {
        TellScriptedRun((FormatFromResource(kTextNoticeSkipped) % text).Str());
        return kAnswerYes;
    }
    if (!question) {
        // An error nobody saw: told here, and the run ends as failed.
        TellScriptedRun((FormatFromResource(kTextNotShown) % text).Str());
        m_failed = true;
        return kAnswerYes;
    }
    // Questions during a quit are collected and do not mark the run as failed here; Run judges
    // them by the form of the quit step. Errors were handled above and count as failures even now.
    if (m_quitting) {
        // Said by the quit step, with the answer its form chose.
        m_quitQuestions.push_back(text);
        // An OK/Cancel question has no No: OK goes on with the close.
        return kind == EMessageKind::OkCancel ? kAnswerYes : m_quitAnswer;
    }
    // Any other question: No (Cancel where that is the way back), as a
    // plain quit answers, and the run ends as failed.
    TellScriptedRun((FormatFromResource(kTextAnsweredNo) % text).Str());
    m_failed = true;
    return kind == EMessageKind::OkCancel ? kAnswerCancel : kAnswerNo;
}

void CScriptedRun::BeginQuit(int answer)
{
    m_quitting = true;
    m_quitAnswer = answer;
    m_quitQuestions.clear();
}

std::vector<CStr> CScriptedRun::EndQuit()
{
    // From here on questions are answered No or Cancel again and mark the run as failed. The
    // exchange hands the collected list over and leaves an empty one.
    m_quitting = false;
    return std::exchange(m_quitQuestions, {});
}

void CStartSteps::SetAnalysisRunner(FAnalysisRunner runner)
{
    AnalysisRunner() = std::move(runner);
}

void CStartSteps::SetReportPdfWriter(FReportPdfWriter writer)
{
    ReportPdfWriter() = std::move(writer);
}

bool CStartSteps::RunUserStep(const SStep& step, os::IEventLoop& loop, std::string& why)
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame) {
        why = "no main window";
        return false;
    }
    CContainer* active = frame->GetActiveContainer();
    switch (step.kind) {
    case EKind::New: frame->OnCommand(CMainFrameBase::kCmdNewSample, 0); break;
    case EKind::Type: {
        Editor* view = active ? active->GetCurrentView() : nullptr;
        ui::IControl* control = view && view->GetWnd() ? view->GetWnd()->FindControl(step.control) : nullptr;
        if (!control) {
            why = "no control " + std::to_string(step.control) + " in the active document's view";
            return false;
        }
        // The control gets the focus before the text and loses it afterwards, as when a user
        // enters and leaves the field.
        control->SendFocus(true);
        control->ReplaceTextAsUser(CStr::FromUtf8(step.path));
        control->SendFocus(false);
        break;
    }
    case EKind::Save:
        // The path is noted before the command runs, whatever the save's outcome. Later analyse
        // and start steps prefer it to the first opened file, and a report step adds it to the
        // opened files.
        if (const CCoordSubset* document = active ? frame->GetDocumentOf(active) : nullptr)
            m_sample = document->GetFileSpec().GetFullPath().ToUtf8();
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        break;
    case EKind::Close: frame->OnCommand(CMainFrameBase::kCmdClose, 0); break;
    case EKind::Analyse:
    case EKind::Start: {
        // Without a sample the runner takes what the analysis window offers.
        const std::string sample = !m_sample.empty() ? m_sample : (m_files.empty() ? std::string() : m_files.front());
        if (!AnalysisRunner()) {
            why = "the analysis is not built into this program";
            return false;
        }
        if (!AnalysisRunner()(sample, step.kind == EKind::Analyse, loop, why))
            return false;
        break;
    }
    case EKind::Pdf:
        if (!ReportPdfWriter()) {
            why = "the report windows are not built into this program";
            return false;
        }
        if (!ReportPdfWriter()(step.path, why))
            return false;
        break;
    default: break;
    }
    // Waiting events are handled before the next step, so that it meets the results of this one.
    ui::ProcessEvents();
    return true;
}

bool CStartSteps::Parse(const std::string& list, std::string& bad)
{
    m_steps.clear();
    std::size_t from = 0;
    // For "new,save", 8 characters long, from goes 0, 4, 9 and the loop ends. Because of the <=,
    // an empty list or a trailing comma yields an empty step, which is refused. Every comma
    // divides, so a path or a typed text cannot contain one.
    while (from <= list.size()) {
        const std::size_t comma = list.find(',', from);
        const std::string step = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? list.size() + 1 : comma + 1;
        SStep parsed;
        // A time that cannot be read makes the condition false, and the step falls through to the
        // last branch as a bad one. The type step works the same way.
        if (step.rfind("wait=", 0) == 0 && ReadMilliseconds(step.substr(5), parsed.milliseconds)) {
            parsed.kind = EKind::Wait;
        } else if (step.rfind("shot=", 0) == 0 && step.size() > 5) {
            parsed.kind = EKind::Shot;
            parsed.path = step.substr(5);
        } else if (step == "report") {
            parsed.kind = EKind::Report;
        } else if (step == "quit" || step == "quit=save" || step == "quit=discard") {
            parsed.kind = EKind::Quit;
            // "quit=save" leaves "save" here, while a plain "quit" leaves an empty path, by which
            // Run tells it from the other two forms.
            parsed.path = step.size() > 5 ? step.substr(5) : std::string();
        } else if (step == "new" || step == "save" || step == "close" || step == "analyse" || step == "start") {
            parsed.kind = step == "new"       ? EKind::New
                          : step == "save"    ? EKind::Save
                          : step == "close"   ? EKind::Close
                          : step == "analyse" ? EKind::Analyse
                                              : EKind::Start;
        } else if (step.rfind("type=", 0) == 0 && ReadControl(step.substr(5), parsed.control, parsed.path)) {
            parsed.kind = EKind::Type;
        } else if (step.rfind("pdf=", 0) == 0 && step.size() > 4) {
            parsed.kind = EKind::Pdf;
            parsed.path = step.substr(4);
        } else {
            // One unknown step empties the whole list, so that a list with a mistake is not
            // carried out in part.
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
    // The program's own start made one when it runs steps; a caller that
    // runs them without gets one for the steps. Files alone are the user's.
    std::optional<CScriptedRun> own;
    // The object made here lives until Run returns, so it also answers during the event loop at
    // the end.
    if (IsScripted() && !CScriptedRun::Current())
        own.emplace();
    CScriptedRun* scripted = IsScripted() ? CScriptedRun::Current() : nullptr;
    OpenFiles();
    int code = 0;
    for (const SStep& step : m_steps) {
        switch (step.kind) {
        case EKind::Wait:
            // The condition is never true, so only the time limit ends the wait.
            loop.RunUntil([] { return false; }, step.milliseconds);
            break;
        case EKind::Shot: {
            // Pending events are handled first, so that the image shows the window after the
            // earlier steps.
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
            // With neither opened files nor a saved sample the step does nothing and the code
            // stays as it is. The second argument of ReportFiles is true for exactly one path.
            if (CMainFrameBase* frame = GetMainFrameBase(); frame && (!m_files.empty() || !m_sample.empty())) {
                std::vector<CFileSpec> paths;
                for (const std::string& file : m_files)
                    paths.emplace_back(CStr::FromUtf8(file));
                if (!m_sample.empty())
                    paths.emplace_back(CStr::FromUtf8(m_sample));
                frame->GetServices().ReportFiles(paths, paths.size() == 1);
            }
            break;
        case EKind::Quit: {
            CMainFrameBase* frame = GetMainFrameBase();
            if (!frame || !scripted)
                return code;
            // Plain quit and quit=discard both answer No; they differ below, where only the plain
            // form fails if there were questions to answer.
            scripted->BeginQuit(step.path == "save" ? kAnswerYes : kAnswerNo);
            const bool closed = frame->OnClose();
            const std::vector<CStr> questions = scripted->EndQuit();
            // A plain quit that had to answer for the user (changes left
            // unsaved) ends the run as failed and says what it answered.
            if (step.path.empty() && !questions.empty()) {
                for (const CStr& question : questions)
                    TellScriptedRun((FormatFromResource(kTextQuitAnswered) % question).Str());
                code = 1;
            }
            // This also takes in failures marked by earlier steps and errors raised while closing.
            if (scripted->Failed())
                code = 1;
            // A quit step ends the run either way: steps after it are not performed and the event
            // loop below is not entered. A refused close gives 1 even when nothing failed before.
            if (closed)
                return code;
            TellScriptedRun(CStr(kTextQuitRefused));
            return 1;
        }
        default: {
            std::string why;
            // A failed step does not stop the run; the following steps are still tried, and the
            // code stays 1.
            if (!RunUserStep(step, loop, why)) {
                const CStr text = (FormatFromResource(kTextStepFailed) % CStr::FromUtf8(why)).Str();
                CUserMessage::LogText(text);
                std::fprintf(stderr, "porosa: %s\n", text.ToUtf8().c_str());
                code = 1;
            }
            break;
        }
        }
    }
    // Without a quit step the program goes on here until its event loop ends. Failures are asked
    // for afterwards, since message boxes can still come up in the loop, and a failure code takes
    // precedence over the loop's own result.
    const int ran = loop.Run();
    if (scripted && scripted->Failed())
        code = 1;
    return code != 0 ? code : ran;
}
