#pragma once
// CMainFrameBase: the logic of the program's one main window, without
// widgets. Every menu and accelerator command passes through it to the
// observers of the program menu (event 9); numbered window messages reach
// its own event server as event 10; it keeps the open document frames and
// the Window menu, the registries of document types, templates, export
// entries and report status masks, the files made in memory that do not
// exist yet, and runs the orderly close of the program.
//
// The window it drives is a ui::IMainWindow (none in headless tests); what
// later subsystems do for its commands (instrument systems, reports,
// exports) comes through CMainFrameServices, which answers "nothing" until
// they exist. Document creation, opening and Save As are in
// CMainFrameDocuments.cpp; the conversion of older sample files in
// CSampleFileConversion.

#include "app/CDocFrameHost.h"
#include "app/CMainWindowPlacement.h"
#include "app/IMainFrame.h"
#include "datafiles/CBaseEvtNotify.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileSpec.h"
#include "forms/IFileDestination.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CEventServer.h"
#include "platform/ui/MainWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CContainer;
class CCoordSubset;
class CSampleBase;
class zMenu;

// A frame delivery of the in-process simulated link carried by messages
// 1524 to 1543: it delivers itself when it was not cancelled and expects
// exactly that message number.
class CLinkFrameDelivery {
public:
    virtual ~CLinkFrameDelivery() = default;
    virtual void DeliverIfExpected(std::uint32_t message) = 0;
};

// What the commands need of the subsystems above the shell (reports,
// exports, instrument systems). The program installs its own; this base is
// the stand-in of a program without them: each command it cannot carry out
// says that it is not available in this version rather than doing nothing.
class CMainFrameServices {
public:
    virtual ~CMainFrameServices() = default;
    // Instrument systems (index 0 the analyzer, 1 the prep unit).
    virtual void StartInstrumentSystem(int index) {}
    // Whether the units may close; by default the installed close query's
    // answer (yes without one).
    virtual bool QueryCloseInstrumentSystems();
    virtual void ShutdownInstrumentSystems() {}
    // Opens a saved report document ("*.REP") in a report window; tells the
    // user itself why a file did not open.
    virtual void OpenReportFile(const CFileSpec& path);
    // Exports the files of one file group; false stops the export command.
    virtual bool ExportFiles(int fileGroup, const std::vector<CFileSpec>& paths);
    // The report destination the dialogs of File > Report and File > List
    // files let the user choose after the files (null: those reports go to
    // the screen without asking).
    virtual std::unique_ptr<IFileDestination> MakeReportDestination() { return nullptr; }
    // Reports the chosen sample files (singleFile: exactly one was chosen)
    // to the destination chosen in the dialog (null: the screen).
    virtual void ReportFiles(const std::vector<CFileSpec>& paths, bool singleFile,
                             const IFileDestination* destination = nullptr);
    // A document frame's Report button: the document's reports to the
    // screen, as it stands in its editor.
    virtual void ShowDocumentReport(CCoordSubset& document);
    // The list of the chosen files to the destination chosen in the dialog
    // (null: the screen).
    virtual void ListFiles(const std::vector<CFileSpec>& paths, const IFileDestination* destination = nullptr);
    virtual void AuditTrail();
    // Opens a page or file in its default program; false on failure.
    virtual bool OpenShellTarget(const CStr& target) { return false; }
    // Closes every report window (none without a report viewer).
    virtual void CloseReportWindows() {}
    // Whether any report window is open (Close Report Windows is greyed
    // without one).
    virtual bool HasReportWindows() { return false; }
    // The custom frame of command 1310 (the method wizard); false when none
    // opened.
    virtual bool OpenCustomFrame(int number);
};

// The instrument layer's answer to every close of the program, whatever
// services object the main frame has: whether its units may close (it tells
// the user why not, or asks). Null removes it.
void SetInstrumentCloseQuery(std::function<bool()> query);

class CMainFrameBase : public CEventServer,
                       public IMainFrame,
                       public ui::IMainWindowListener,
                       public CBaseEvtNotify<CSampleBase> {
public:
    // Commands of the frame.
    enum : unsigned {
        kCmdSaveAs = 1000,
        kCmdSaveAll = 1001,
        kCmdSave = 1002,
        kCmdClose = 1003,
        kCmdCloseAll = 1004,
        kCmdListFiles = 1011,
        kCmdExport = 1016,
        kCmdConvert = 1017,
        kCmdReport = 1018,
        kCmdCloseReports = 1019,
        kCmdOpenReport = 1030,
        kCmdGraphSettings = 1031,
        kCmdDefaultDocument = 1033,
        kCmdOpen = 1035,
        kCmdShowLog = 1091,
        kCmdServiceMode = 1097,
        kCmdUnits = 1100,
        kCmdLibraryManager = 1101,
        kCmdNewSample = 1293,
        kCmdCreateFolder = 1294,
        kCmdAuditTrail = 1295,
        kCmdCustomFrame = 1310,
        kCmdWebSite = 1311,
        kCmdManual = 1312,
        kCmdVideos = 1313,
        kCmdMenuFileFirst = 1400,
        kCmdAbout = 57664,
        kCmdExit = 57665,
        kCmdHelp = 57670,
        kCmdCascade = 57650,
        kCmdTile = 57651,
        kCmdArrange = 57649,
        kCmdWindowFirst = 65280,
        kCmdMoreWindows = 65289,
    };
    // Window messages and ranges.
    enum : std::uint32_t {
        kMsgUser = 1024,
        kMsgLinkFirst = 1524,
        kMsgLinkLast = 1543,
        kMsgInstrumentStart = 1334,
        kMsgInstrumentLast = 1344,
        kMsgRegisteredFirst = 49153,
        kMsgRegisteredLast = 65534,
    };
    static constexpr int kStatusStripHeight = 23;

    CMainFrameBase(int frameResource = 201);
    ~CMainFrameBase() override;

    // ---- IMainFrame (start-up)
    bool Load(int resourceId) override;
    void SetTitle(const CStr& title) override;
    bool Initialize() override { return InitFrame(); }
    void RestorePlacementAndShow() override;
    void ReleaseDocumentFrames() override;

    // ---- set-up
    virtual bool InitFrame();
    // The window this frame drives (not owned; may be null).
    void SetWindow(ui::IMainWindow* window);
    ui::IMainWindow* GetWindow() const { return m_window; }
    void SetServices(CMainFrameServices* services) { m_services = services; }
    // The frame's answers to the document frames (its one list of frames,
    // the status strip, the frame area) and to the browse combos (the active
    // document's product family). The program's wiring installs them
    // (WireProgram); the destructor takes back what is still this frame's.
    void InstallFrameHosts();
    CMainFrameServices& GetServices() { return m_services ? *m_services : m_noServices; }
    // The menu bar (resource 128): pop-ups with their items.
    void SetMenuBar(const ui::SMenuNode& bar);
    // The same, shown from the event loop: a change made while a command of
    // the menu runs (a unit's menu leaving with its unit) must not pull the
    // menu from under that command.
    void SetMenuBarLater(const ui::SMenuNode& bar);
    const ui::SMenuNode& GetMenuBar() const { return m_menuBar; }
    // The program's folder ("menu.txt", the pictures, the manual).
    void SetProgramFolder(const CStr& folder) { m_programFolder = folder; }
    const CStr& GetProgramFolder() const { return m_programFolder; }

    // ---- routing
    // A menu (code 0) or accelerator (code 1) command.
    void OnCommand(unsigned id, int code);
    // A window message; true when an observer of event 10 handled it.
    bool OnWndMsg(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
    // Starts taking numbered messages from the event loop (handler of number 0).
    void ListenToNumberedMessages();
    static bool IsClosing();
    // Test support: the closing flag of the process.
    static void ResetClosingFlag();

    // ---- menus
    virtual void UpdateMenuAccess();
    // Rebuilds the window list and the Window menu from the window's children.
    void UpdateWindowList();
    const std::vector<void*>& GetWindowList() const { return m_windowList; }
    // Window commands 65280 to 65289.
    bool OnWindowCommand(unsigned id);
    // Reads "menu.txt" of the program folder into the last menu.
    void LoadMenuFile();
    const std::vector<CFileSpec>& GetMenuFileItems() const { return m_menuFileItems; }
    // The menu bar as it shows now (states from the program menu).
    ui::SMenuNode MenuBarWithStates() const;

    // ---- document frames
    void AddContainer(CContainer* container, CCoordSubset* document = nullptr);
    void RemoveContainer(CContainer* container);
    const std::vector<CContainer*>& GetContainers() const { return m_containers; }
    CCoordSubset* GetDocumentOf(const CContainer* container) const;
    CContainer* FindContainerByFile(const CFileSpec& path) const;
    bool IsFileOpen(const CFileSpec& path) const { return FindContainerByFile(path) != nullptr; }
    // The container hosting the active child (filtered by subset type when
    // not 0); its top container unless direct.
    CContainer* GetActiveContainer(std::uint16_t typeFilter = 0, bool direct = false) const;
    virtual bool CloseAllContainers(int number = 0);
    ui::SSize GetStatusStripSize() const;
    // Makes the document frame of a part (the document host's operation):
    // the installed factory's, else a document frame (CDocFrame) inside the
    // main window, else (no window: headless) a plain frame; registered and
    // owned here. The document stays its caller's unless handed over with
    // AdoptDocument.
    CContainer* CreateDocumentFrame(CCoordSubset& part, int flags);
    using FrameFactory = std::function<std::unique_ptr<CContainer>(CCoordSubset& part, int flags)>;
    static void SetDocumentFrameFactory(FrameFactory factory);
    // The frame keeps the document and deletes it with the frame.
    void AdoptDocument(CContainer* container, std::unique_ptr<CCoordSubset> document);
    // Saves a frame's document in place; false when it failed.
    virtual bool SaveContainer(CContainer& container);
    // Activates the frame's window.
    void ActivateContainer(CContainer& container);
    // The product family (file group 1 or 2) of the active document's file;
    // 0 without an active document or when it belongs to neither.
    std::int32_t GetActiveDocumentFamily() const;
    // Whether the frame of the file shows unsaved changes.
    bool IsDocumentFrameModified(const CFileSpec& path) const;

    // ---- registries
    void RegisterDocumentType(std::uint16_t templateNumber, std::uint16_t type, const CStr& pattern,
                              bool holdsParts, bool groupRenewed);
    void SetDocumentPattern(std::uint16_t type, const CStr& pattern);
    void SetReportStatusMask(std::uint16_t templateNumber, std::uint32_t mask);
    std::uint32_t GetReportStatusMask(std::uint16_t templateNumber) const;
    std::uint32_t GetReportStatusUnion() const { return m_statusUnion; }
    void AddExportEntry(std::uint16_t fileGroup, int textNumber);
    static int GetFamilyIcon(int familyCode);
    struct STypeRecord {
        CStr pattern;
        bool holdsParts = false;
        bool groupRenewed = false;
    };
    const std::map<std::uint16_t, STypeRecord>& GetDocumentTypes() const { return m_types; }
    const std::map<std::uint16_t, std::map<CStr, std::uint16_t>>& GetTemplates() const { return m_templates; }

    // The main window's large icon by the program's icon number
    // (platform/ui/ProgramIcons.h); first the frame resource's, then the
    // model's. GetBigIcon: the number last set, 0 for none.
    void SetBigIcon(int iconNumber);
    int GetBigIcon() const { return m_bigIcon; }

    // ---- sample-saved notices
    // A sample was saved into the file: a default document that lives in
    // that file takes up its identifier state again and saves itself in
    // place (ignored while the frame itself saves one).
    void OnSampleChanged(const CFileSpec& savedPath);
    void OnEvent(const CFileSpec& documentPath, const CFileSpec& filePath) override;

    // ---- new-file register
    void RememberNewFile(const CFileSpec& path, const CFAttrGroup& attributes);
    void ForgetNewFile(const CFileSpec& path);
    CStr GetNewFileAttribute(const CFileSpec& path, int attributeId) const;
    bool IsNewFileRemembered(const CFileSpec& path) const;

    // ---- document types, new, open and Save As (CMainFrameDocuments.cpp)
    virtual std::uint16_t ChooseDocumentKind(const CFileSpec& path, bool captionFlag, bool& decided);
    virtual std::uint16_t ChooseNewSampleKind(bool& decided);
    virtual std::uint16_t ChooseDefaultSampleKind(bool& decided);
    // Runs the type chooser over the candidate templates; 0 when cancelled.
    virtual std::uint16_t RunTypeChooser(bool captionFlag, const std::vector<std::uint16_t>& templates);
    std::uint16_t FindKindForPattern(const CFileSpec& path, CCoordSubset* document, bool& found) const;
    std::uint16_t FindTemplateOfKind(std::uint16_t type) const;
    bool IsHoldsPartsPath(const CFileSpec& path) const;
    // Whether the file is one of the frame's data files: of a registered
    // document type, or a new file it remembers (the file list shows a
    // status only for those).
    bool IsKnownFile(const CFileSpec& path) const;
    std::unique_ptr<CCoordSubset> NewDocumentOfKind(std::uint16_t type);
    CContainer* OpenDocumentWindow(std::unique_ptr<CCoordSubset> document);
    CContainer* NewDocumentWindow(std::uint16_t type);
    // Opens chosen files (command 1035 after its dialog).
    void OpenFiles(const std::vector<CFileSpec>& paths, bool proposedNameAccepted);
    // 0 nothing saved, 1 same path, 2 another path, 3 through the export hook.
    int SaveContainerAs(CContainer* container, bool switchFrame);
    bool SaveUnnamedContainer(CContainer* container, bool switchFrame);
    // The Save As dialog; an empty path when cancelled.
    virtual CFileSpec ChooseSaveAsPath(CCoordSubset& document);
    // The file kinds Save As offers for a document (ascending): those of the
    // registered types it is or holds a part of, and its export kinds.
    std::vector<std::int32_t> SaveAsFileKinds(CCoordSubset& document) const;
    // The file dialogs of the commands; false when cancelled. The filters
    // are the registered types' kinds, then exportKinds (a document's
    // export file kinds on Save As). destination, when it holds one, is
    // the destination the dialog's destination step edits; it comes back
    // as the user chose it.
    virtual bool ChooseFiles(SFileSelectParams& params, const CFileSpec& start, std::int32_t directoryKind,
                             std::vector<CFileSpec>& chosen, const std::vector<std::int32_t>& exportKinds = {},
                             std::unique_ptr<IFileDestination>* destination = nullptr);
    // The same dialog offering exactly the given file kinds (then all files);
    // with a text, the kinds together are offered first under that name.
    virtual bool ChooseFilesOfKinds(SFileSelectParams& params, const CFileSpec& start, std::int32_t directoryKind,
                                    const std::vector<std::int32_t>& kinds, std::vector<CFileSpec>& chosen,
                                    std::unique_ptr<IFileDestination>* destination = nullptr,
                                    const CStr& together = CStr());
    // Whether the file manager holds the path open as a kind's default file.
    bool IsDefaultDocumentFile(const CFileSpec& path) const;

    // ---- close
    void ForceClose(int messageNumber);
    // The close sequence; true when the program closes.
    bool OnClose();
    // The sequence has passed: the window goes and the loop may end.
    virtual void OnClosed() {}

    // ---- ui::IMainWindowListener
    void OnMainCommand(unsigned id, int source) override { OnCommand(id, source); }
    // A desktop log-out or shut-down: refused while a unit that is busy
    // keeps the program (the units' own question, as on File > Exit).
    bool OnSessionEndQuery() override;
    ui::SMenuNode OnMenuOpening(int popupIndex) override;
    bool OnMainCloseQuery() override;

    // ---- commands (handlers on the program menu, event 9)
    int OnSave(zEvent*);
    int OnSaveAll(zEvent*);
    int OnCloseDocument(zEvent*);
    int OnCloseAll(zEvent*);
    int OnCloseWindows(zEvent*);
    int OnOpenReport(zEvent*);
    int OnHelpManual(zEvent*);
    int OnVideos(zEvent*);
    int OnWebSite(zEvent*);
    int OnShowLog(zEvent*);
    int OnEditDefaultDocument(zEvent*);
    int OnConvertFiles(zEvent*);
    int OnLibraryManager(zEvent*);
    int OnNewSample(zEvent*);
    int OnCustomFrame(zEvent*);
    int OnOpenFiles(zEvent*);
    int OnCreateFolder(zEvent*);
    int OnAuditTrail(zEvent*);
    int OnListFiles(zEvent*);
    int OnExport(zEvent*);
    int OnReport(zEvent*);
    int OnSaveAs(zEvent*);
    int OnMenuFileItem(zEvent*);
    int OnStartInstrument(zEvent*);
    // The frame's own commands outside the menu's observers (about, help,
    // exit, window arrangement); true when the id was one of them.
    virtual bool OnFrameCommand(unsigned id);

protected:
    // What the document frames ask of the main frame, answered from its one
    // list of frames (installed by InstallFrameHosts while the frame lives).
    class CFrameHostAdapter : public CDocFrameHost {
    public:
        explicit CFrameHostAdapter(CMainFrameBase& frame) : m_frame(frame) {}
        void AddContainer(CContainer* container) override;
        void RemoveContainer(CContainer* container) override { m_frame.RemoveContainer(container); }
        const std::vector<CContainer*>& GetContainers() const override { return m_frame.GetContainers(); }
        bool OwnsFrame(const CContainer* container) const override;
        bool SaveUnnamedContainer(CContainer* container, bool interactive) override;
        void ForgetNewFile(const CFileSpec& path) override { m_frame.ForgetNewFile(path); }
        void ShowDocumentReport(CCoordSubset& document) override { m_frame.GetServices().ShowDocumentReport(document); }
        int GetStatusStripSize() const override { return kStatusStripHeight; }
        ui::SSize GetFrameAreaSize() const override;
        void RepaintMainWindow() override { m_frame.UpdateWindowList(); }

    private:
        CMainFrameBase& m_frame;
    };

    void InstallCommands();
    void RemoveOwnCommands();
    void ReleaseClosedFrames();
    bool OpenShellLink(const CStr& target, int failureText, const CStr& failureArgument);
    ui::SMenuNode* FindWindowMenu();

    struct SFrameEntry {
        CContainer* frame = nullptr;
        CCoordSubset* document = nullptr;
        // Declared so that the frame goes before the document it shows.
        std::unique_ptr<CCoordSubset> ownedDocument;
        std::unique_ptr<CContainer> ownedFrame;
    };
    SFrameEntry* FindEntry(const CContainer* container);
    const SFrameEntry* FindEntry(const CContainer* container) const;

    int m_frameResource;
    int m_bigIcon = 0;
    bool m_forcedClose = false;
    int m_forcedCloseMessage = 0;
    std::vector<CContainer*> m_containers;
    std::vector<SFrameEntry> m_entries;
    std::vector<SFrameEntry> m_closedFrames;
    std::vector<void*> m_windowList;
    std::vector<CFileSpec> m_menuFileItems;
    std::map<std::uint16_t, STypeRecord> m_types;
    std::map<std::uint16_t, std::uint32_t> m_statusMasks;
    std::uint32_t m_statusUnion = 0;
    std::map<std::uint16_t, int> m_exportEntries;
    std::map<CStr, CFAttrGroup> m_newFiles;
    bool m_saveGuard = false;
    CFileSpec m_defaultOpenPattern;
    // Template -> (pattern, upper-cased for the case-insensitive order) -> type.
    std::map<std::uint16_t, std::map<CStr, std::uint16_t>> m_templates;
    ui::SMenuNode m_menuBar;
    ui::IMainWindow* m_window = nullptr;
    CMainWindowPlacement m_placement;
    CMainFrameServices* m_services = nullptr;
    CMainFrameServices m_noServices;
    CFrameHostAdapter m_docFrameHost{*this};
    CStr m_programFolder;
    CStr m_title;
    int m_messageHandler = 0;
    bool m_commandsInstalled = false;
    bool m_fileCommandsInstalled = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Whether the current account may open every document kind (outside
// secure-account mode: yes).
bool HasFullFileAccess();
// The account layer's answer to HasFullFileAccess (null: the file
// subsystem's full-access flag, outside secure-account mode always true).
void SetFullFileAccessQuery(std::function<bool()> query);

// The program's main frame, or null while none exists.
CMainFrameBase* GetMainFrameBase();
