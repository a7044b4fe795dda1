#include "app/CMainFrame.h"

#include "app/CDefaults.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrameDocumentHost.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CLogUI.h"
#include "foundation/zMenu.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/SoundOutput.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <memory>
#include <string>

namespace {

// Menu texts.
enum : int {
    kTextFile = 38880,
    kTextNewSample,
    kTextOpen,
    kTextSave,
    kTextSaveAs,
    kTextSaveAll,
    kTextClose,
    kTextCloseAll,
    kTextConvert,
    kTextExport,
    kTextReport,
    kTextListFiles,
    kTextOpenReport,
    kTextExit,
    kTextOptions,
    kTextUnits,
    kTextGraphSettings,
    kTextDefaultDocument,
    kTextShowLog,
    kTextLibraryManager,
    kTextCreateFolder,
    kTextAuditTrail,
    kTextUserType,
    kTextRestrictUser,
    kTextShowSplash,
    kTextAlwaysOpenEditView,
    kTextBalance,
    kTextSignals,
    kTextWindow,
    kTextCascade,
    kTextTile,
    kTextArrange,
    kTextHelp,
    kTextManual,
    kTextVideos,
    kTextWebSite,
    kTextHelpFile,
    kTextAbout,
    kTextCloseReports,
    kTextSpcReports,
    kTextServiceMode = 38924,
    kTextStandardUser,
    kTextAdvancedUnrestricted = 46600,
    kTextShowDegasConditions,
    kTextWarnIfNoShield,
    kTextShowCupProperties,
    kTextShowAsphaltOption,
    kTextResumeAtLogon = 48501,
    // File > New Method... opens the method wizard (greyed without full
    // file access).
    kTextNewMethod = 53980,
};

// SPC reports over series of samples (the SPC windows handle it).
constexpr unsigned kCmdSpcReports = 1085;

ui::SMenuNode Item(unsigned id, int text)
{
    ui::SMenuNode n;
    n.id = id;
    n.text = CStr(text);
    return n;
}

ui::SMenuNode Separator()
{
    ui::SMenuNode n;
    n.separator = true;
    return n;
}

ui::SMenuNode Popup(int text, std::vector<ui::SMenuNode> children)
{
    ui::SMenuNode n;
    n.text = CStr(text);
    n.children = std::move(children);
    return n;
}

// The program's own picture beside the executable: the named file, or the
// same name as SVG or PNG.
std::string ProgramPicture(const char* baseName)
{
    for (const char* ext : {".png", ".svg"}) {
        const std::string path = os::GetProgramDir() + "/" + baseName + ext;
        if (os::FileExists(path))
            return path;
    }
    return std::string();
}

} // namespace

using M = CMainFrameBase;
// The heat-of-adsorption report editor (its handler comes with the report
// editors' library): the report over samples at several temperatures.
constexpr unsigned kCmdHeatOfAdsorption = 1178;
constexpr int kTextHeatOfAdsorption = 38927;
// Change service access code... (the accounts' windows handle it).
constexpr int kTextChangeServiceCode = 41780;
// Fill Histograms (checked while histogram bars are drawn solid).
constexpr int kTextFillHistograms = 49800;

ui::SMenuNode CMainFrame::BuildProgramMenu()
{
    ui::SMenuNode bar;
    bar.children.push_back(
        Popup(kTextFile, {Item(M::kCmdNewSample, kTextNewSample), Item(M::kCmdCustomFrame, kTextNewMethod),
                          Item(M::kCmdOpen, kTextOpen), Item(M::kCmdSave, kTextSave), Item(M::kCmdSaveAs, kTextSaveAs),
                          Item(M::kCmdSaveAll, kTextSaveAll), Item(M::kCmdClose, kTextClose),
                          Item(M::kCmdCloseAll, kTextCloseAll), Separator(), Item(M::kCmdConvert, kTextConvert),
                          Item(M::kCmdExport, kTextExport), Item(M::kCmdReport, kTextReport),
                          Item(kCmdHeatOfAdsorption, kTextHeatOfAdsorption), Item(kCmdSpcReports, kTextSpcReports),
                          Item(M::kCmdListFiles, kTextListFiles), Item(M::kCmdOpenReport, kTextOpenReport),
                          Item(M::kCmdCloseReports, kTextCloseReports), Separator(), Item(M::kCmdExit, kTextExit)}));
    // Of Standard User, Advanced User without Restriction and Restrict User
    // one is checked; Advanced User is a switch of its own (it holds while
    // restricted too), so it stands apart from them.
    bar.children.push_back(Popup(kTextOptions, {Item(M::kCmdUnits, kTextUnits),
                                                Item(M::kCmdGraphSettings, kTextGraphSettings),
                                                Item(CDefaults::kCmdFillHistogram, kTextFillHistograms),
                                                Item(M::kCmdDefaultDocument, kTextDefaultDocument),
                                                Separator(),
                                                Item(1094, kTextStandardUser),
                                                Item(1095, kTextAdvancedUnrestricted),
                                                Item(1093, kTextRestrictUser),
                                                Separator(),
                                                Item(1092, kTextUserType),
                                                Item(M::kCmdServiceMode, kTextServiceMode),
                                                Item(1096, kTextShowSplash),
                                                Item(CDefaults::kCmdResumeAtLogon, kTextResumeAtLogon),
                                                Item(1102, kTextAlwaysOpenEditView),
                                                Item(1183, kTextShowDegasConditions),
                                                Item(1184, kTextWarnIfNoShield),
                                                Item(1103, kTextShowCupProperties),
                                                Item(1104, kTextShowAsphaltOption),
                                                Item(1105, kTextBalance),
                                                Item(1106, kTextSignals),
                                                Item(CDefaults::kCmdChangeServiceCode, kTextChangeServiceCode),
                                                Separator(),
                                                Item(M::kCmdShowLog, kTextShowLog),
                                                Item(M::kCmdAuditTrail, kTextAuditTrail),
                                                Item(M::kCmdCreateFolder, kTextCreateFolder),
                                                Item(M::kCmdLibraryManager, kTextLibraryManager)}));
    bar.children.push_back(Popup(kTextWindow, {Item(M::kCmdCascade, kTextCascade), Item(M::kCmdTile, kTextTile),
                                               Item(M::kCmdArrange, kTextArrange)}));
    bar.children.push_back(Popup(kTextHelp, {Item(M::kCmdManual, kTextManual), Item(M::kCmdVideos, kTextVideos),
                                             Item(M::kCmdWebSite, kTextWebSite), Item(M::kCmdHelp, kTextHelpFile),
                                             Item(M::kCmdAbout, kTextAbout)}));
    return bar;
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The document host the program installed answers from this frame: the
    // file subsystem's own host takes over again.
    UninstallMainFrameDocumentHost();
    // The log's windows live in the main window: they go first.
    m_log.reset();
    SetWindow(nullptr);
    m_ownWindow.reset();
}

bool CMainFrame::Load(int)
{
    m_ownWindow = ui::CreateMainWindow(m_title);
    if (!m_ownWindow)
        return false;
    SetProgramFolder(CStr::FromUtf8(os::GetDataRoot()) + u"/");
    SetMenuBar(BuildProgramMenu());
    SetWindow(m_ownWindow.get());
    if (const std::string background = ProgramPicture("Bkgnd"); !background.empty())
        m_ownWindow->LoadBackground(background);
    if (const std::string centre = ProgramPicture("ZulCenterIcon"); !centre.empty())
        m_ownWindow->LoadCentrePicture(centre);
    // Messages are shown over the main window from now on. The one seam the
    // shell sets itself rather than the program's wiring: the start-up's own
    // failures before the wiring (a refused file subsystem, damaged settings
    // files) are shown over this window too.
    m_log = std::make_unique<CMainFrameLogPresenter>();
    m_log->SetMainWindow(ui::NativeWidget(m_ownWindow.get()));
    SetLogUIPresenter(m_log.get());
    ListenToNumberedMessages();
    return true;
}

void CMainFrame::OnClosed()
{
    if (m_window)
        m_window->Destroy();
    if (os::IEventLoop* loop = os::GetEventLoop())
        loop->Quit(0);
}

bool ShowSplashPicture(const CStr& folder)
{
    CFileSpec gif(folder + u"splash.gif");
    CFileSpec wav(folder + u"splash.wav");
    if (!gif.FileExists() || !wav.FileExists())
        return false;
    std::unique_ptr<os::ISoundPlayback> playing;
    ui::SSplashSound sound;
    const std::string wavPath = wav.GetNarrowPath();
    sound.start = [&playing, wavPath]() { playing = os::GetSoundOutput().Play(wavPath); };
    sound.stop = [&playing]() {
        if (playing)
            playing->Stop();
        playing.reset();
    };
    return ui::RunSplashPicture(gif.GetNarrowPath(), ui::GetMainWindow(), sound);
}
