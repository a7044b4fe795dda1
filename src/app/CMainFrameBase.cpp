#include "app/CMainFrameBase.h"

#include "app/CBaseApp.h"
#include "app/CDefaults.h"
#include "app/CDocFrame.h"
#include "app/CMainFrameDialogs.h"
#include "datafiles/CAttributeCache.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CProfileSettings.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CUnitSelDlg.h"
#include "forms/FileListingBusy.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "link/CCommDataLink.h"
#include "platform/os/CIniFile.h"
#include "platform/os/EventLoop.h"
#include "platform/os/NumberedMessage.h"
#include "platform/os/SettingsSaveBatch.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

CMainFrameBase* g_mainFrame = nullptr;
bool g_closing = false;
CMainFrameBase::FrameFactory g_frameFactory;
std::function<bool()> g_instrumentCloseQuery;

constexpr int kTextShellFailed = 1402;
constexpr int kTextDocumentMissing = 38926;
constexpr int kTextWebFailed = 1953;
constexpr int kTextListFilesNotAvailable = 38967;
constexpr int kTextAuditTrailNotAvailable = 38968;
constexpr int kTextReportsNotAvailable = CDocFrameHost::kTextReportsNotAvailable;
constexpr int kTextExportNotAvailable = 38971;
constexpr int kTextWizardNotAvailable = 38972;
constexpr int kTextOpenReportTitle = 1590;
// The file kind of saved report documents ("*.REP").
constexpr std::int32_t kReportFileKind = 29;
constexpr int kTextMoreWindows = 38871;
constexpr int kCommTimeoutDefault = 10;
constexpr int kMaxMenuLine = 4094;
constexpr std::int32_t kDirReports = 10;
constexpr std::uint32_t kWindowMenuFixedItems = 3;
constexpr std::size_t kWindowMenuEntries = 9;

// The web address Help > Web Site opens: the laboratory's or the
// supplier's, set where the program is installed ("WebSite" in the
// private section of the settings file); the program ships none.
const char16_t* const kWebSiteKey = u"WebSite";
constexpr int kTextNoWebSite = 44300;
constexpr int kTextBadWebSite = 44301;
// The sample's document type: the one kind every account may save.
constexpr std::uint16_t kSampleSubsetType = 300;

CProfileSettings& Settings()
{
    static CProfileSettings settings(CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path())));
    return settings;
}

int ReadPrivateInt(const CStr& key, int def)
{
    std::int32_t value = def;
    Settings().ReadIntInSection(CProfileSettings::kPrivate, key, value, def);
    return value;
}

CStr Upper(CStr text)
{
    return text.MakeUpper();
}

} // namespace

void SetInstrumentCloseQuery(std::function<bool()> query)
{
    g_instrumentCloseQuery = std::move(query);
}

bool CMainFrameServices::QueryCloseInstrumentSystems()
{
    return g_instrumentCloseQuery ? g_instrumentCloseQuery() : true;
}

namespace {
std::function<bool()>& FullFileAccessQuery()
{
    static std::function<bool()> query;
    return query;
}
} // namespace

void SetFullFileAccessQuery(std::function<bool()> query)
{
    FullFileAccessQuery() = std::move(query);
}

bool HasFullFileAccess()
{
    if (FullFileAccessQuery())
        return FullFileAccessQuery()();
    // Outside secure-account mode every account has full file access.
    CFileSubsystem* files = GetFileSubsystem();
    return !IsOptionKeySet(8) || (files && files->HasFullAccess());
}

CMainFrameBase* GetMainFrameBase()
{
    return g_mainFrame;
}

CMainFrameBase::CMainFrameBase(int frameResource) : m_frameResource(frameResource), m_defaultOpenPattern(u"*.SMP")
{
    g_mainFrame = this;
}

void CMainFrameBase::InstallFrameHosts()
{
    // Document frames reach the main frame through its host answers.
    SetDocFrameHost(&m_docFrameHost);
    // Browse combos leave out the files of the other products, by the type
    // of the document the user works on.
    CComboAddBrowseCtrl::SetActiveDocumentTypeTest([](std::uint16_t type) {
        const CMainFrameBase* frame = GetMainFrameBase();
        const CContainer* active = frame ? frame->GetActiveContainer() : nullptr;
        const CCoordSubset* document = active ? frame->GetDocumentOf(active) : nullptr;
        return document != nullptr && document->IsSubsetType(type);
    });
    // A file listing that reads many changed files shows the wait cursor
    // and keeps this window painted.
    InstallFileListingBusyIndicator();
}

CMainFrameBase::~CMainFrameBase()
{
    if (m_messageHandler)
        os::RemoveMessageHandler(m_messageHandler);
    RemoveOwnCommands();
    if (m_window)
        m_window->SetListener(nullptr);
    // The frames deleted below no longer reach this frame's list.
    if (&GetDocFrameHost() == &m_docFrameHost)
        SetDocFrameHost(nullptr);
    ReleaseDocumentFrames();
    if (g_mainFrame == this) {
        g_mainFrame = nullptr;
        CComboAddBrowseCtrl::SetActiveDocumentTypeTest(nullptr);
        CAttributeCache::SetRefreshHooks({});
    }
}

void CMainFrameBase::ReleaseDocumentFrames()
{
    // Frames go before the documents they show; they no longer tell the
    // frame list when they go. (Frames made elsewhere must leave through
    // their close, which takes them off the list.)
    std::vector<SFrameEntry> entries = std::move(m_entries);
    m_entries.clear();
    m_containers.clear();
    for (auto& e : entries)
        if (e.ownedFrame)
            e.ownedFrame->RemoveObserverOf(this, evClosing, kMsgDestroy);
    for (auto& e : entries)
        e.ownedFrame.reset();
    entries.clear();
    ReleaseClosedFrames();
}

// ---------------------------------------------------------------- start-up

bool CMainFrameBase::Load(int)
{
    return true;
}

void CMainFrameBase::SetTitle(const CStr& title)
{
    m_title = title;
    if (m_window)
        m_window->SetTitle(title);
}

void CMainFrameBase::SetWindow(ui::IMainWindow* window)
{
    if (window != m_window)
        m_placement.Release();
    if (m_window)
        m_window->SetListener(nullptr);
    m_window = window;
    if (m_window) {
        m_window->SetListener(this);
        if (!m_title.IsEmpty())
            m_window->SetTitle(m_title);
        if (m_bigIcon != 0)
            m_window->SetIcon(m_bigIcon);
        m_window->SetMenuBar(MenuBarWithStates());
        // F1 opens the manual, as Help > Manual does.
        m_window->SetHelpKeyCommand(kCmdManual);
    }
}

void CMainFrameBase::SetMenuBar(const ui::SMenuNode& bar)
{
    m_menuBar = bar;
    if (m_window)
        m_window->SetMenuBar(MenuBarWithStates());
}

void CMainFrameBase::SetMenuBarLater(const ui::SMenuNode& bar)
{
    m_menuBar = bar;
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop) {
        SetMenuBar(m_menuBar);
        return;
    }
    loop->Post(os::WhileAlive(std::weak_ptr<bool>(m_alive), []() {
        CMainFrameBase* frame = GetMainFrameBase();
        if (frame && frame->m_window)
            frame->m_window->SetMenuBar(frame->MenuBarWithStates());
    }));
}

bool CMainFrameBase::InitFrame()
{
    LoadMenuFile();
    InstallCommands();
    if (m_window)
        m_window->SetMenuBar(MenuBarWithStates());
    SetBigIcon(m_frameResource);
    return true;
}

void CMainFrameBase::SetBigIcon(int iconNumber)
{
    m_bigIcon = iconNumber;
    if (m_window)
        m_window->SetIcon(iconNumber);
}

void CMainFrameBase::RestorePlacementAndShow()
{
    if (!m_window)
        return;
    m_placement.RestoreAndShow(*m_window, CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path())));
}

void CMainFrameBase::ListenToNumberedMessages()
{
    if (m_messageHandler)
        return;
    m_messageHandler = os::AddMessageHandler(0, [this](const os::SNumberedMessage& m) {
        return OnWndMsg(m.number, m.wParam, m.lParam);
    });
}

// ---------------------------------------------------------------- routing

bool CMainFrameBase::IsClosing()
{
    return g_closing;
}

void CMainFrameBase::ResetClosingFlag()
{
    g_closing = false;
}

void CMainFrameBase::OnCommand(unsigned id, int code)
{
    ReleaseClosedFrames();
    if (OnFrameCommand(id))
        return;
    if ((code == 0 || code == 1) && !g_closing && id != 0)
        GetProgramMenu().FireCommand(id, this);
}

bool CMainFrameBase::OnFrameCommand(unsigned id)
{
    if (id >= kCmdWindowFirst && id <= kCmdMoreWindows)
        return OnWindowCommand(id);
    switch (id) {
    case kCmdCascade:
        if (m_window)
            m_window->CascadeChildren();
        return true;
    case kCmdTile:
    case kCmdArrange:
        if (m_window)
            m_window->TileChildren();
        return true;
    case kCmdHelp:
        OpenShellLink(CFileSpec(m_programFolder + CStr(1020)).GetFullPath(), kTextShellFailed,
                      m_programFolder + CStr(1020));
        return true;
    case kCmdExit:
        OnClose();
        return true;
    case kCmdAbout:
        if (ui::HasApplication()) {
            RegisterMainFrameDialogTemplates();
            CAboutDlg about(nullptr);
            about.RunModal();
        }
        return true;
    default:
        return false;
    }
}

bool CMainFrameBase::OnWndMsg(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    bool handled = false;
    const bool userRange = message > kMsgUser && message < 32767;
    const bool registered = message >= kMsgRegisteredFirst && message <= kMsgRegisteredLast;
    if (userRange || registered) {
        if (message >= kMsgLinkFirst && message <= kMsgLinkLast) {
            if (lParam != 0)
                reinterpret_cast<CLinkFrameDelivery*>(lParam)->DeliverIfExpected(message);
            return true;
        }
        // The first parameter travels with the event; the second is the
        // link's delivery record above, a pointer no observer can use.
        handled = FireEvent(this, evFrameMessage, message, static_cast<std::int32_t>(wParam));
    } else if (message == kMsgClose) {
        handled = FireEvent(this, evFrameMessage, kMsgClose, 0);
        OnClose();
    }
    return handled;
}

// ---------------------------------------------------------------- menus

ui::SMenuNode CMainFrameBase::MenuBarWithStates() const
{
    ui::SMenuNode bar = m_menuBar;
    const zMenu& menu = GetProgramMenu();
    std::function<void(ui::SMenuNode&)> apply = [&](ui::SMenuNode& node) {
        if (node.id != 0) {
            node.enabled = menu.IsItemEnabled(node.id);
            // An item renamed while the program runs (a unit's command that
            // its options name differently) shows its name as it is now.
            if (const zMenu::SItem* item = menu.FindItem(node.id); item && !item->text.IsEmpty())
                node.text = item->text;
            if (node.id < kCmdWindowFirst || node.id > kCmdMoreWindows)
                node.checked = menu.IsChecked(node.id);
        }
        for (auto& child : node.children)
            apply(child);
    };
    apply(bar);
    return bar;
}

ui::SMenuNode CMainFrameBase::OnMenuOpening(int)
{
    ReleaseClosedFrames();
    UpdateMenuAccess();
    UpdateWindowList();
    GetProgramMenu().FireMenuOpening(this);
    return MenuBarWithStates();
}

void CMainFrameBase::UpdateMenuAccess()
{
    CFileSubsystem* files = GetFileSubsystem();
    const bool restricted = files && files->IsRestricted();
    zMenu& menu = GetProgramMenu();
    for (unsigned id : {kCmdUnits, kCmdVideos, kCmdGraphSettings, kCmdServiceMode, kCmdConvert})
        menu.EnableItem(id, !restricted);
    // The library manager has work when some library file exists.
    menu.EnableItem(kCmdLibraryManager, !restricted && AnyLibraryAvailable());
    // The file commands follow the open document frames.
    CContainer* active = GetActiveContainer();
    menu.EnableItem(kCmdSave, active != nullptr);
    menu.EnableItem(kCmdClose, active != nullptr);
    menu.EnableItem(kCmdSaveAll, !m_containers.empty());
    menu.EnableItem(kCmdCloseAll, !m_containers.empty());
    menu.EnableItem(kCmdCloseReports, GetServices().HasReportWindows());
    bool saveAs = false;
    if (CCoordSubset* document = active && !restricted ? GetDocumentOf(active) : nullptr)
        for (const auto& [type, record] : m_types)
            saveAs = saveAs || document->IsSubsetType(type) || document->FindChild(type);
    menu.EnableItem(kCmdSaveAs, saveAs);
    // Under secure accounts only the developer role writes files of other
    // names and documents other than samples: any other role keeps Save
    // for a sample in its own file.
    if (active && IsOptionKeySet(kSecureAccountSwitch) && !HasFullFileAccess()) {
        menu.EnableItem(kCmdSaveAs, false);
        const CCoordSubset* document = GetDocumentOf(active);
        if (!document || document->GetSubsetType() != kSampleSubsetType)
            menu.EnableItem(kCmdSave, false);
    }
}

ui::SMenuNode* CMainFrameBase::FindWindowMenu()
{
    for (auto& popup : m_menuBar.children)
        for (const auto& item : popup.children)
            if (item.id == kCmdCascade)
                return &popup;
    return nullptr;
}

void CMainFrameBase::UpdateWindowList()
{
    ui::SMenuNode* windowMenu = FindWindowMenu();
    if (!windowMenu)
        return;
    const std::vector<void*> children = m_window ? m_window->GetChildrenByStacking() : std::vector<void*>();
    // Keep the order in which children were first seen; drop the gone ones.
    std::vector<void*> list;
    for (void* known : m_windowList)
        if (std::find(children.begin(), children.end(), known) != children.end())
            list.push_back(known);
    for (void* child : children)
        if (std::find(list.begin(), list.end(), child) == list.end())
            list.push_back(child);
    m_windowList = list;
    if (windowMenu->children.size() > kWindowMenuFixedItems)
        windowMenu->children.resize(kWindowMenuFixedItems);
    if (children.empty())
        return;
    void* active = children.front();
    std::size_t k = static_cast<std::size_t>(std::find(m_windowList.begin(), m_windowList.end(), active) -
                                             m_windowList.begin());
    if (k >= kWindowMenuEntries) {
        std::rotate(m_windowList.begin(), m_windowList.begin() + 1, m_windowList.end());
        // The frame in front may now be the last one listed: the mark is
        // then its own ("More Windows..." was marked over it); otherwise it
        // goes to "More Windows...".
        k = std::min(k - 1, kWindowMenuEntries);
    }
    ui::SMenuNode separator;
    separator.separator = true;
    windowMenu->children.push_back(separator);
    for (std::size_t i = 0; i < m_windowList.size() && i < kWindowMenuEntries; ++i) {
        ui::SMenuNode item;
        item.id = kCmdWindowFirst + static_cast<unsigned>(i);
        item.text = CFormat("&%d %s") % static_cast<int>(i + 1) % m_window->GetChildTitle(m_windowList[i]);
        windowMenu->children.push_back(item);
    }
    if (m_windowList.size() > kWindowMenuEntries) {
        ui::SMenuNode more;
        more.id = kCmdMoreWindows;
        more.text = CStr(kTextMoreWindows);
        windowMenu->children.push_back(more);
    }
    const std::size_t checkedAt = 4 + k;
    if (checkedAt < windowMenu->children.size())
        windowMenu->children[checkedAt].checked = true;
}

bool CMainFrameBase::OnWindowCommand(unsigned id)
{
    if (!FindWindowMenu() || !m_window)
        return true;
    if (id == kCmdMoreWindows) {
        m_window->RunWindowsDialog();
        return true;
    }
    const std::size_t k = id - kCmdWindowFirst;
    if (k < m_windowList.size())
        m_window->ActivateChild(m_windowList[k]);
    return true;
}

void CMainFrameBase::LoadMenuFile()
{
    m_menuFileItems.clear();
    const CStr folder = m_programFolder;
    const CFileSpec file(folder + u"menu.txt");
    if (!file.FileExists())
        return;
    std::ifstream in(file.GetNarrowPath(), std::ios::binary);
    if (!in || m_menuBar.children.empty())
        return;
    ui::SMenuNode& last = m_menuBar.children.back();
    // Everything goes before the last item of the last menu.
    auto insertBeforeLast = [&last](const ui::SMenuNode& node) {
        const auto at = last.children.empty() ? last.children.end() : last.children.end() - 1;
        last.children.insert(at, node);
    };
    ui::SMenuNode separator;
    separator.separator = true;
    insertBeforeLast(separator);
    ui::SMenuNode popup;
    bool inPopup = false;
    auto closePopup = [&]() {
        if (inPopup)
            insertBeforeLast(popup);
        inPopup = false;
        popup = ui::SMenuNode();
    };
    std::string raw;
    while (std::getline(in, raw)) {
        if (raw.size() > kMaxMenuLine)
            raw.resize(kMaxMenuLine);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty() || raw[0] == '#')
            continue;
        CStr line = CStr::FromAnsi(raw);
        line.Trim();
        const int comma = line.Find(u",");
        if (comma < 0) {
            closePopup();
            if (!line.IsEmpty()) {
                popup.text = line;
                inPopup = true;
            }
            continue;
        }
        CStr label = line.Left(comma);
        label.Trim();
        CStr rest = line.Mid(comma + 1);
        rest.Trim();
        CStr path;
        const int slash = rest.Find(u"\\", 1);
        if (slash > 0)
            path = folder + rest.Left(slash) + u"/" + rest.Mid(slash + 1);
        else
            path = folder + rest;
        const CFileSpec target(path);
        if (!target.FileExists())
            continue;
        ui::SMenuNode item;
        item.text = label;
        item.id = kCmdMenuFileFirst + static_cast<unsigned>(m_menuFileItems.size());
        m_menuFileItems.push_back(target);
        if (inPopup)
            popup.children.push_back(item);
        else
            insertBeforeLast(item);
    }
    closePopup();
    insertBeforeLast(separator);
    if (!m_menuFileItems.empty())
        GetProgramMenu().AddCommandHandler(this, &CMainFrameBase::OnMenuFileItem, kCmdMenuFileFirst,
                                           kCmdMenuFileFirst + static_cast<unsigned>(m_menuFileItems.size()));
}

// ---------------------------------------------------------------- commands

void CMainFrameBase::InstallCommands()
{
    if (m_commandsInstalled)
        return;
    m_commandsInstalled = true;
    zMenu& menu = GetProgramMenu();
    menu.AddCommandHandler(this, &CMainFrameBase::OnSave, kCmdSave);
    menu.AddCommandHandler(this, &CMainFrameBase::OnSaveAll, kCmdSaveAll);
    menu.AddCommandHandler(this, &CMainFrameBase::OnCloseDocument, kCmdClose);
    menu.AddCommandHandler(this, &CMainFrameBase::OnCloseAll, kCmdCloseAll);
    menu.AddCommandHandler(this, &CMainFrameBase::OnCloseWindows, kCmdCloseReports);
    menu.AddCommandHandler(this, &CMainFrameBase::OnOpenReport, kCmdOpenReport);
    menu.AddCommandHandler(this, &CMainFrameBase::OnHelpManual, kCmdManual);
    menu.AddCommandHandler(this, &CMainFrameBase::OnVideos, kCmdVideos);
    menu.AddCommandHandler(this, &CMainFrameBase::OnWebSite, kCmdWebSite);
    menu.AddCommandHandler(this, &CMainFrameBase::OnShowLog, kCmdShowLog);
    menu.AddCommandHandler(this, &CMainFrameBase::OnEditDefaultDocument, kCmdDefaultDocument);
    menu.AddCommandHandler(this, &CMainFrameBase::OnConvertFiles, kCmdConvert);
    menu.AddCommandHandler(this, &CMainFrameBase::OnLibraryManager, kCmdLibraryManager);
    menu.AddCommandHandler(this, &CMainFrameBase::OnSaveAs, kCmdSaveAs);
    AddHandler(evFrameMessage, this, &CMainFrameBase::OnStartInstrument, kMsgInstrumentStart, kMsgInstrumentLast);
}

void CMainFrameBase::RemoveOwnCommands()
{
    GetProgramMenu().RemoveObserverOf(this, evCommand);
    m_commandsInstalled = false;
    m_fileCommandsInstalled = false;
}

int CMainFrameBase::OnSave(zEvent*)
{
    CContainer* active = GetActiveContainer();
    if (!active)
        return 0;
    SaveContainer(*active);
    return 1;
}

int CMainFrameBase::OnSaveAll(zEvent*)
{
    // A value still being typed is part of what the user saves: nothing
    // guarantees its field lost the focus before the command came.
    for (CContainer* c : std::vector<CContainer*>(m_containers)) {
        if (auto* docFrame = dynamic_cast<CDocFrame*>(c))
            docFrame->CommitFocusedEdit();
        SaveContainer(*c);
    }
    return 1;
}

int CMainFrameBase::OnCloseDocument(zEvent*)
{
    CContainer* active = GetActiveContainer();
    if (!active)
        return 0;
    active->Close();
    ReleaseClosedFrames();
    return 1;
}

int CMainFrameBase::OnCloseAll(zEvent*)
{
    CloseAllContainers();
    return 1;
}

int CMainFrameBase::OnCloseWindows(zEvent*)
{
    GetServices().CloseReportWindows();
    return 1;
}

int CMainFrameBase::OnOpenReport(zEvent*)
{
    SFileSelectParams params(1);
    params.LoadTitle(kTextOpenReportTitle);
    params.SetFilePattern(u"*.REP");
    params.SetMustExist(true);
    std::vector<CFileSpec> chosen;
    CFileSpec start;
    if (CFileSubsystem* files = GetFileSubsystem())
        start = CFileSpec(files->GetSelectorInfo(kDirReports).GetFolder() + u"*.REP");
    // Saved reports are what this chooser lists, not the document kinds
    // that File > Open offers.
    if (!ChooseFilesOfKinds(params, start, kDirReports, {kReportFileKind}, chosen))
        return 1;
    for (const CFileSpec& path : chosen)
        GetServices().OpenReportFile(path);
    return 1;
}

bool CMainFrameBase::OpenShellLink(const CStr& target, int failureText, const CStr& failureArgument)
{
    // A document of the program's folder that is not there: the user is
    // told which file is missing and where it belongs, not that a shell
    // failed.
    const CFileSpec local(target);
    const bool web = target.Find(CStr(u"https://")) == 0 || target.Find(CStr(u"http://")) == 0;
    if (!web && !local.FileExists()) {
        CUserMessage::ShowError(FormatFromResource(kTextDocumentMissing) % local.GetFileName() % local.GetFolder());
        return false;
    }
    bool opened = false;
    {
        // The desktop may take a moment to start the program that opens it.
        ui::CWaitCursor wait;
        opened = GetServices().OpenShellTarget(target);
    }
    if (opened)
        return true;
    // The desktop refuses only when nothing on the computer is set up to
    // open the target: the message says so.
    CUserMessage::ShowError(FormatFromResource(failureText) % failureArgument);
    return false;
}

int CMainFrameBase::OnHelpManual(zEvent*)
{
    const CStr path = m_programFolder + u"manual/index.htm";
    OpenShellLink(path, kTextShellFailed, path);
    return 1;
}

int CMainFrameBase::OnVideos(zEvent*)
{
    const CStr path = m_programFolder + u"video/videos.html";
    OpenShellLink(path, kTextShellFailed, path);
    return 1;
}

int CMainFrameBase::OnWebSite(zEvent*)
{
    // Read where the settings file is now (the data root's), each time.
    os::CIniFile& settings = os::GetSettingsFile();
    CStr address = CStr::FromUtf8(settings.GetString("private", CStr(kWebSiteKey).ToUtf8()));
    address.Trim();
    const CStr settingsFile = CStr::FromUtf8(settings.Path());
    if (address.IsEmpty()) {
        CUserMessage::ShowError(FormatFromResource(kTextNoWebSite) % CStr(kWebSiteKey) % settingsFile);
        return 1;
    }
    if (address.Find(CStr(u"https://")) != 0 && address.Find(CStr(u"http://")) != 0) {
        CUserMessage::ShowError(FormatFromResource(kTextBadWebSite) % address % CStr(kWebSiteKey) % settingsFile);
        return 1;
    }
    OpenShellLink(address, kTextWebFailed, address);
    return 1;
}

int CMainFrameBase::OnMenuFileItem(zEvent* e)
{
    const std::size_t i = e->id - kCmdMenuFileFirst;
    if (i < m_menuFileItems.size())
        OpenShellLink(m_menuFileItems[i].GetFullPath(), kTextShellFailed, m_menuFileItems[i].GetFullPath());
    return 1;
}

int CMainFrameBase::OnShowLog(zEvent*)
{
    CUserMessage::ShowLogWindow(true);
    return 0;
}

int CMainFrameBase::OnLibraryManager(zEvent*)
{
    if (!ui::HasApplication())
        return 1;
    RegisterMainFrameDialogTemplates();
    CLibraryManagerDlg dialog(nullptr);
    dialog.RunModal();
    return 1;
}

int CMainFrameBase::OnCreateFolder(zEvent*)
{
    if (!ui::HasApplication())
        return 1;
    RegisterMainFrameDialogTemplates();
    CStr folder = m_programFolder;
    if (const CDefaults* defaults = GetDefaults())
        folder = defaults->GetProgramFolder();
    CreateDirectoryDlg dialog(nullptr, folder);
    dialog.RunModal();
    return 1;
}

int CMainFrameBase::OnAuditTrail(zEvent*)
{
    GetServices().AuditTrail();
    return 1;
}

int CMainFrameBase::OnCustomFrame(zEvent*)
{
    GetServices().OpenCustomFrame(static_cast<int>(kCmdCustomFrame));
    return 1;
}

// ---------------------------------------------------------------- stand-in services

void CMainFrameServices::OpenReportFile(const CFileSpec&)
{
    CUserMessage::ShowErrorId(kTextReportsNotAvailable);
}

bool CMainFrameServices::ExportFiles(int, const std::vector<CFileSpec>&)
{
    CUserMessage::ShowErrorId(kTextExportNotAvailable);
    return false;
}

void CMainFrameServices::ReportFiles(const std::vector<CFileSpec>&, bool, const IFileDestination*)
{
    CUserMessage::ShowErrorId(kTextReportsNotAvailable);
}

void CMainFrameServices::ShowDocumentReport(CCoordSubset&)
{
    CUserMessage::ShowErrorId(kTextReportsNotAvailable);
}

void CMainFrameServices::ListFiles(const std::vector<CFileSpec>&, const IFileDestination*)
{
    CUserMessage::ShowErrorId(kTextListFilesNotAvailable);
}

void CMainFrameServices::AuditTrail()
{
    CUserMessage::ShowErrorId(kTextAuditTrailNotAvailable);
}

bool CMainFrameServices::OpenCustomFrame(int)
{
    CUserMessage::ShowErrorId(kTextWizardNotAvailable);
    return false;
}

int CMainFrameBase::OnStartInstrument(zEvent* e)
{
    // The retransmit time-out is "CommTimeout" seconds once an instrument
    // system starts (two seconds before), by the same rule as the unit
    // start-up's handler: a value outside 1 to 3600 is not taken.
    CCommDataLink::SetRetransmitTimeoutSeconds(ReadPrivateInt(u"CommTimeout", kCommTimeoutDefault));
    GetServices().StartInstrumentSystem(static_cast<int>(e->id - kMsgInstrumentStart));
    return 1;
}

// ---------------------------------------------------------------- frames

CMainFrameBase::SFrameEntry* CMainFrameBase::FindEntry(const CContainer* container)
{
    for (auto& e : m_entries)
        if (e.frame == container)
            return &e;
    return nullptr;
}

const CMainFrameBase::SFrameEntry* CMainFrameBase::FindEntry(const CContainer* container) const
{
    for (const auto& e : m_entries)
        if (e.frame == container)
            return &e;
    return nullptr;
}

void CMainFrameBase::AddContainer(CContainer* container, CCoordSubset* document)
{
    if (!container)
        return;
    if (std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
        m_containers.push_back(container);
    if (SFrameEntry* e = FindEntry(container)) {
        if (document)
            e->document = document;
        return;
    }
    SFrameEntry entry;
    entry.frame = container;
    entry.document = document;
    m_entries.push_back(std::move(entry));
    // A frame that closes leaves the list; what it owns here goes once the
    // close has returned.
    container->AddCallback(
        evClosing, this,
        [this, container](zEvent*) {
            RemoveContainer(container);
            return 0;
        },
        kMsgDestroy);
}

void CMainFrameBase::RemoveContainer(CContainer* container)
{
    if (!container)
        return;
    m_containers.erase(std::remove(m_containers.begin(), m_containers.end(), container), m_containers.end());
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->frame == container) {
            if (it->document)
                it->document->SetShownInFrame(false);
            m_closedFrames.push_back(std::move(*it));
            m_entries.erase(it);
            // The frame goes once its close has returned, and with it the
            // word to its observers: a sample-rows page waiting for the
            // file hears of it now, not at the user's next command.
            ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { ReleaseClosedFrames(); }));
            break;
        }
    }
}

void CMainFrameBase::ReleaseClosedFrames()
{
    std::vector<SFrameEntry> closed = std::move(m_closedFrames);
    m_closedFrames.clear();
    for (auto& e : closed)
        e.ownedFrame.reset();
}

CCoordSubset* CMainFrameBase::GetDocumentOf(const CContainer* container) const
{
    const SFrameEntry* e = FindEntry(container);
    return e ? e->document : nullptr;
}

CContainer* CMainFrameBase::FindContainerByFile(const CFileSpec& path) const
{
    for (CContainer* c : m_containers) {
        const CCoordSubset* document = GetDocumentOf(c);
        if (document && document->GetFileSpec().IsSamePathAs(path))
            return c;
    }
    return nullptr;
}

namespace {

// The frame among container and its child frames, at any depth, whose
// window is the given one; null when none is.
CContainer* FrameOfWindow(CContainer* container, const void* window)
{
    if (const ui::IWindow* w = container->GetWindow(); w && w->GetNativeHandle() == window)
        return container;
    for (int i = 0; CContainer* child = container->GetChildWindow(i); ++i)
        if (CContainer* found = FrameOfWindow(child, window))
            return found;
    return nullptr;
}

} // namespace

CContainer* CMainFrameBase::GetActiveContainer(std::uint16_t typeFilter, bool direct) const
{
    if (m_containers.empty())
        return nullptr;
    void* active = m_window ? m_window->GetActiveChild() : nullptr;
    CContainer* found = nullptr;
    // A page's own window (an adsorptive's editor, a saturation-pressure
    // table) is a child frame of the document's frame, not a frame of the
    // list: it stands for the document whose page opened it.
    for (CContainer* c : m_containers) {
        if (active && (found = FrameOfWindow(c, active)) != nullptr)
            break;
    }
    // Without a window (headless), the newest frame counts as the active one.
    if (!found && !m_window)
        found = m_containers.back();
    if (!found)
        return nullptr;
    if (!direct)
        while (found->GetParentContainer())
            found = found->GetParentContainer();
    if (typeFilter != 0) {
        const CCoordSubset* document = GetDocumentOf(found);
        if (!document || !document->IsSubsetType(typeFilter))
            return nullptr;
    }
    return found;
}

bool CMainFrameBase::CloseAllContainers(int)
{
    bool all = true;
    const std::vector<CContainer*> list = m_containers;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (std::find(m_containers.begin(), m_containers.end(), *it) == m_containers.end())
            continue;
        if (!(*it)->Close()) {
            ActivateContainer(**it);
            all = false;
        }
    }
    ReleaseClosedFrames();
    return all;
}

ui::SSize CMainFrameBase::GetStatusStripSize() const
{
    const ui::SSize area = m_window ? m_window->GetClientAreaSize() : ui::SSize{};
    return ui::SSize{area.cx, kStatusStripHeight};
}

void CMainFrameBase::SetDocumentFrameFactory(FrameFactory factory)
{
    g_frameFactory = std::move(factory);
}

CContainer* CMainFrameBase::CreateDocumentFrame(CCoordSubset& part, int flags)
{
    std::unique_ptr<CContainer> frame;
    if (g_frameFactory) {
        frame = g_frameFactory(part, flags);
    } else if (m_window) {
        // A document frame with its tabs and buttons inside the main window.
        // It registers itself here while it builds its views; a frame that
        // failed to build has already deleted itself.
        frame.reset(CDocFrame::OpenDocument(&part, false));
    } else {
        frame = std::make_unique<CContainer>(part.GetFileSpec().GetFileName());
    }
    if (!frame)
        return nullptr;
    CContainer* raw = frame.get();
    AddContainer(raw, &part);
    SFrameEntry* entry = FindEntry(raw);
    if (!entry) // closed while it was built: it went with its close
        return nullptr;
    entry->ownedFrame = std::move(frame);
    part.SetShownInFrame(true);
    if (ui::IWindow* w = raw->GetWindow())
        w->Show(true);
    return raw;
}

void CMainFrameBase::AdoptDocument(CContainer* container, std::unique_ptr<CCoordSubset> document)
{
    if (SFrameEntry* e = FindEntry(container)) {
        e->document = document.get();
        e->ownedDocument = std::move(document);
    }
}

bool CMainFrameBase::SaveContainer(CContainer& container)
{
    // A document frame saves through its own protocol (field errors, a
    // document without a file, its editors' modified state); saving only
    // the document left the editors modified, and closing the frame then
    // asked to save what had just been saved.
    if (auto* docFrame = dynamic_cast<CDocFrame*>(&container)) {
        if (docFrame->Save(true) == 0)
            return false;
        ForgetNewFile(docFrame->GetSubset() ? docFrame->GetSubset()->GetFileSpec() : CFileSpec());
        return true;
    }
    CCoordSubset* document = GetDocumentOf(&container);
    if (!document)
        return false;
    if (!document->SaveAs(CFileSpec()))
        return false;
    container.SetDataModified(false);
    ForgetNewFile(document->GetFileSpec());
    return true;
}

void CMainFrameBase::ActivateContainer(CContainer& container)
{
    if (m_window && container.GetWindow())
        m_window->ActivateChild(container.GetWindow()->GetNativeHandle());
}

std::int32_t CMainFrameBase::GetActiveDocumentFamily() const
{
    const CContainer* active = GetActiveContainer();
    const CCoordSubset* document = active ? GetDocumentOf(active) : nullptr;
    CFileManager* manager = GetDocumentFileManager();
    if (!document || !manager)
        return 0;
    const CFileSpec path = document->GetFileSpec();
    for (std::int32_t family : {1, 2})
        if (manager->IsFileInGroup(path, family))
            return family;
    return 0;
}

bool CMainFrameBase::IsDocumentFrameModified(const CFileSpec& path) const
{
    const CContainer* c = FindContainerByFile(path);
    return c && c->IsModified();
}

// ---------------------------------------------------------------- registries

void CMainFrameBase::RegisterDocumentType(std::uint16_t templateNumber, std::uint16_t type, const CStr& pattern,
                                          bool holdsParts, bool groupRenewed)
{
    STypeRecord& record = m_types[type];
    record.pattern = pattern;
    record.holdsParts = holdsParts;
    record.groupRenewed = groupRenewed;
    m_templates[templateNumber].emplace(Upper(pattern), type);
    if (m_types.size() == 1 && !m_fileCommandsInstalled) {
        m_fileCommandsInstalled = true;
        zMenu& menu = GetProgramMenu();
        menu.AddCommandHandler(this, &CMainFrameBase::OnNewSample, kCmdNewSample);
        menu.AddCommandHandler(this, &CMainFrameBase::OnCustomFrame, kCmdCustomFrame);
        menu.AddCommandHandler(this, &CMainFrameBase::OnOpenFiles, kCmdOpen);
        menu.AddCommandHandler(this, &CMainFrameBase::OnCreateFolder, kCmdCreateFolder);
        menu.AddCommandHandler(this, &CMainFrameBase::OnAuditTrail, kCmdAuditTrail);
        menu.AddCommandHandler(this, &CMainFrameBase::OnListFiles, kCmdListFiles);
        // Set both ways: the program menu outlives a main frame, and a
        // state left by an earlier frame must not decide this one's.
        menu.EnableItem(kCmdCustomFrame, HasFullFileAccess());
    }
}

void CMainFrameBase::SetDocumentPattern(std::uint16_t type, const CStr& pattern)
{
    STypeRecord& record = m_types[type];
    record.pattern = pattern;
    record.holdsParts = false;
    record.groupRenewed = false;
}

void CMainFrameBase::SetReportStatusMask(std::uint16_t templateNumber, std::uint32_t mask)
{
    if (m_statusMasks.empty())
        GetProgramMenu().AddCommandHandler(this, &CMainFrameBase::OnReport, kCmdReport);
    m_statusUnion |= mask;
    m_statusMasks[templateNumber] = mask;
}

std::uint32_t CMainFrameBase::GetReportStatusMask(std::uint16_t templateNumber) const
{
    const auto it = m_statusMasks.find(templateNumber);
    return it == m_statusMasks.end() ? 0 : it->second;
}

void CMainFrameBase::AddExportEntry(std::uint16_t fileGroup, int textNumber)
{
    // The command is registered with the first entry. (Taking an earlier
    // registration off by id is not possible: the menu removes an owner's
    // command observers all at once, which took every command of the frame.)
    const bool first = m_exportEntries.empty();
    m_exportEntries[fileGroup] = textNumber;
    if (first)
        GetProgramMenu().AddCommandHandler(this, &CMainFrameBase::OnExport, kCmdExport);
}

int CMainFrameBase::GetFamilyIcon(int familyCode)
{
    switch (familyCode) {
    case 1: return 202;
    case 2: return 201;
    case 4: return 210;
    case 5: return 219;
    case 6: return 220;
    case 7: return 222;
    default: return 200;
    }
}

// ---------------------------------------------------------------- sample saved

void CMainFrameBase::OnEvent(const CFileSpec&, const CFileSpec& filePath)
{
    OnSampleChanged(filePath);
}

void CMainFrameBase::OnSampleChanged(const CFileSpec& savedPath)
{
    // The default document's own save below tells every subscriber again;
    // once the close has passed its last refusal the default documents are
    // going away.
    if (m_saveGuard || g_closing)
        return;
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return;
    std::vector<CCoordSubset*> done;
    for (const auto& [templateNumber, patterns] : m_templates) {
        CCoordSubset* document = files->GetDefaultDocument(templateNumber);
        // A template without a default document of its own is answered
        // with the main one: it is saved once.
        if (!document || std::find(done.begin(), done.end(), document) != done.end())
            continue;
        if (!document->GetFileSpec().IsSamePathAs(savedPath))
            continue;
        done.push_back(document);
        if (auto* sample = dynamic_cast<CSampleBase*>(document))
            sample->InitSampleIdControl();
        m_saveGuard = true;
        document->SaveAs(CFileSpec());
        m_saveGuard = false;
    }
}

// ---------------------------------------------------------------- new files

void CMainFrameBase::RememberNewFile(const CFileSpec& path, const CFAttrGroup& attributes)
{
    if (path.FileExists())
        return;
    const CStr key = Upper(path.GetFullPath());
    m_newFiles.emplace(key, attributes);
}

void CMainFrameBase::ForgetNewFile(const CFileSpec& path)
{
    m_newFiles.erase(Upper(path.GetFullPath()));
}

CStr CMainFrameBase::GetNewFileAttribute(const CFileSpec& path, int attributeId) const
{
    const auto it = m_newFiles.find(Upper(path.GetFullPath()));
    return it == m_newFiles.end() ? CStr() : it->second.GetAttribute(static_cast<std::uint16_t>(attributeId));
}

bool CMainFrameBase::IsNewFileRemembered(const CFileSpec& path) const
{
    return m_newFiles.count(Upper(path.GetFullPath())) != 0;
}

// ---------------------------------------------------------------- close

void CMainFrameBase::ForceClose(int messageNumber)
{
    m_forcedCloseMessage = messageNumber;
    m_forcedClose = true;
    os::PostNumberedMessage(kMsgClose);
}

bool CMainFrameBase::OnMainCloseQuery()
{
    return OnClose();
}

bool CMainFrameBase::OnSessionEndQuery()
{
    return g_closing || m_forcedClose || GetServices().QueryCloseInstrumentSystems();
}

bool CMainFrameBase::OnClose()
{
    if (g_closing)
        return true;
    // The settings the close writes are saved once: when the close is
    // refused, on the way back; when it goes on, with the rest of the exit's.
    os::CSettingsSaveBatch closing;
    // Where the window stands is kept even when the close is refused.
    m_placement.Save();
    if (m_forcedClose && m_forcedCloseMessage != 0)
        CUserMessage::ShowErrorId(m_forcedCloseMessage);
    // Whether to close at all comes first: a busy unit's question keeps the
    // program before any document is asked about. Asked after the documents,
    // a No there would find an edit already dropped by the user's No to its
    // save question, in a program that stays open. Then each document goes
    // through its own save question; a Cancel there keeps the program too.
    if (!GetServices().QueryCloseInstrumentSystems() && !m_forcedClose)
        return false;
    if (!CloseAllContainers() && !m_forcedClose)
        return false;
    g_closing = true;
    if (CBaseApp* app = GetApp())
        app->HoldSettingsForExit();
    m_placement.Detach();
    // Units picked in a dialog never accepted go back before the settings,
    // which hold the unit choices, are written.
    CancelOpenUnitDialogs();
    if (CDefaults* defaults = GetDefaults())
        defaults->WriteGraphSettings();
    RemoveOwnCommands();
    GetServices().ShutdownInstrumentSystems();
    OnClosed();
    return true;
}

// ---------------------------------------------------------------- document frames' host

void CMainFrameBase::CFrameHostAdapter::AddContainer(CContainer* container)
{
    const auto* docFrame = dynamic_cast<const CDocFrame*>(container);
    m_frame.AddContainer(container, docFrame ? docFrame->GetSubset() : nullptr);
}

bool CMainFrameBase::CFrameHostAdapter::OwnsFrame(const CContainer* container) const
{
    const SFrameEntry* e = m_frame.FindEntry(container);
    return e && e->ownedFrame.get() == container;
}

bool CMainFrameBase::CFrameHostAdapter::SaveUnnamedContainer(CContainer* container, bool)
{
    // The document takes the new file and stays in its frame (no second
    // frame on the saved file, which the frame would then duplicate).
    return m_frame.SaveUnnamedContainer(container, false);
}

ui::SSize CMainFrameBase::CFrameHostAdapter::GetFrameAreaSize() const
{
    const ui::SSize area = m_frame.m_window ? m_frame.m_window->GetClientAreaSize() : ui::SSize{};
    return area.cx > 0 && area.cy > 0 ? area : CDocFrameHost::GetFrameAreaSize();
}
