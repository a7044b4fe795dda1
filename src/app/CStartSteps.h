#pragma once
// CStartSteps: what the windowed program does once its main window is up,
// before it runs for the user: the files named on its command line are
// opened as File > Open opens them, then the steps of "--steps" run in
// order. The steps are there for scripted runs of the real program (the
// run under a virtual X server in the tests): wait a while, save a picture
// of the main window, report the named files as File > Report does, quit
// as File > Exit does. A new step is one row of
// the step table (CStartSteps.cpp) and one case of Run.
//
// "--steps" takes a comma-separated list: "wait=MS" serves events for MS
// milliseconds (0 to 600000), "shot=PATH" saves the main window as a PNG
// file, "report" runs the reports of the files named on the command line
// (or of the sample the steps saved) and shows them in report windows,
// "quit" closes the program as File > Exit does. Nobody is there to answer
// its close questions: "quit=save" answers Yes (changed documents are
// saved), "quit=discard" answers No (their changes are dropped); a plain
// "quit" answers No too, names each question it answered and ends the run
// with 1. A close still refused ends the run with 1 and a message.
//
// The steps of a user's first day: "new" is File > New Sample; "type=ID:
// TEXT" types TEXT (no comma) into control ID of the active document's
// view, as the user types; "save" is File > Save (the saved document is
// "the sample" of the later steps); "close" is File > Close; "analyse" is
// Unit 1 > Standard Analysis with the sample on port 1 and Start, waiting
// until the analysis finished (its window stays open, on the review;
// without a saved sample it analyses again the sample of a run the last
// program run left cut short); "start" is the same without the wait, the
// analysis still running;
// "pdf=PATH" writes the reports of the last report window as a PDF file,
// as its Save As does. A step that cannot be carried out is logged and
// makes the run end with 1 (the later steps still run). No box waits for a
// click during the run (CScriptedRun below). Files named without
// "--steps" make no scripted run: the user works with them.

#include "foundation/CStr.h"
#include "foundation/EMessageKind.h"

#include <functional>
#include <string>
#include <vector>

namespace os {
class IEventLoop;
}

// While a scripted run lasts nobody sits at the program: every box and
// notice is named on the error output and in the log instead of being
// shown, a file chooser is cancelled, and a question is answered No (Cancel
// for OK/Cancel) unless a quit step gave the answer (quit=save Yes,
// quit=discard No). An error nobody saw or a question answered for the
// user makes the run end with 1. Made before the program starts, so that
// the start's own boxes (a settings file kept aside as damaged) are
// answered too, and kept until it ends; the innermost one answers.
class CScriptedRun {
public:
    CScriptedRun();
    ~CScriptedRun();
    CScriptedRun(const CScriptedRun&) = delete;
    CScriptedRun& operator=(const CScriptedRun&) = delete;

    static CScriptedRun* Current();
    // Answers one box or notice as described above.
    int Answer(const CStr& text, EMessageKind kind);
    // A quit step closes the program: its questions take its answer and are
    // collected for the step to name (EndQuit).
    void BeginQuit(int answer);
    std::vector<CStr> EndQuit();
    // An error was shown to nobody or a question answered for the user.
    bool Failed() const { return m_failed; }

private:
    void Install();

    CScriptedRun* m_previous;
    std::vector<CStr> m_quitQuestions;
    int m_quitAnswer = kAnswerNo;
    bool m_quitting = false;
    bool m_failed = false;
};

class CStartSteps {
public:
    enum class EKind { Wait, Shot, Report, Quit, New, Type, Save, Close, Analyse, Start, Pdf };
    struct SStep {
        EKind kind = EKind::Wait;
        int milliseconds = 0;
        std::string path; // shot, pdf; the text of type; "save" or "discard" of quit
        unsigned control = 0;
    };
    // The steps the model carries out (the shell reaches neither the
    // analysis nor the report windows): true, or false with why.
    // wait: until the analysis finished ("analyse"), or only until it runs
    // ("start"). An empty sample path analyses again what the analysis
    // window offers after a run that was cut short.
    using FAnalysisRunner =
        std::function<bool(const std::string& samplePath, bool wait, os::IEventLoop& loop, std::string& why)>;
    using FReportPdfWriter = std::function<bool(const std::string& pdfPath, std::string& why)>;
    static void SetAnalysisRunner(FAnalysisRunner runner);
    static void SetReportPdfWriter(FReportPdfWriter writer);

    // Reads a "--steps" list; false (with the offending step in bad) for an
    // unknown step, a wait out of range or a picture without a path.
    bool Parse(const std::string& list, std::string& bad);
    void SetFiles(std::vector<std::string> files) { m_files = std::move(files); }
    const std::vector<SStep>& GetSteps() const { return m_steps; }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    bool IsEmpty() const { return m_files.empty() && m_steps.empty(); }
    // Only steps make a run scripted: files named alone open as File > Open
    // opens them, and the user at the program answers its questions.
    bool IsScripted() const { return !m_steps.empty(); }

    // Opens the named files in the main frame, as File > Open opens them.
    void OpenFiles() const;
    // Opens the files and runs the steps on the loop; then, unless a quit
    // ended the program, runs the loop until the main window closes. Only
    // with steps does nobody answer the program's boxes (CScriptedRun).
    // Answers the exit code: 0, or 1 when a picture could not be saved
    // (the program then still runs to its end).
    int Run(os::IEventLoop& loop);

private:
    // One first-day step; false with why when it could not be carried out.
    bool RunUserStep(const SStep& step, os::IEventLoop& loop, std::string& why);

    std::vector<std::string> m_files;
    std::vector<SStep> m_steps;
    std::string m_sample;
};
