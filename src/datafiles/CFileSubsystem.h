#pragma once
// CFileSubsystem: the application's single file-subsystem object. It owns
// the file manager, holds one selection-settings object per directory kind
// (the 21 folder roles), maps file kinds and library numbers to them, keeps
// the default documents and the report-type lists registered per document
// type, owns three idle work queues, and keeps the program-wide user options
// (user type and restriction, display flags, the four default report
// destinations) with their menu commands.
//
// The application shell creates it at start with the model code, installs it
// as the process-wide subsystem (SetFileSubsystem; it is then also the
// document host of every document), calls InitDirectoryKinds, registers its
// report-type lists, calls RegisterCommands once the main menu exists and
// CreateDefaultDocuments; it deletes the subsystem at exit, which saves the
// options and every role's selection settings.
//
// What the subsystem needs of the window layer (menu observers, check marks,
// the options-password dialog, two option dialogs) comes through
// CFileSubsystemUi, installed by the shell; without it the commands can
// still be run through OnOptionCommand.

#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CInteruptQueue.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CFileManager;

// The four default report destinations, shared with the report output and the
// export options (values 0 to 2). Before the options are loaded "ExportDest"
// holds 2 and the others 0.
std::int16_t& SharedReportDest();
std::int16_t& SharedListDest();
std::int16_t& SharedPrintDest();
std::int16_t& SharedExportDest();

// What the file subsystem uses of the window layer.
class CFileSubsystemUi {
public:
    virtual ~CFileSubsystemUi() = default;
    // Adds an observer to the main menu's event server: kind 8 (menu
    // opening, id 0 = any) or kind 9 (command id). The handler's result is
    // whether the event was handled.
    virtual void AddMenuObserver(int eventKind, int id, std::function<bool(int id)> handler) = 0;
    virtual void SetMenuCheck(int commandId, bool checked) = 0;
    // Lets the main frame adjust its menus for a restricted user.
    virtual void UpdateRestrictedMenus(bool restricted) = 0;
    // The options-password dialog: mode 1 asks for the password, mode 0 sets
    // a new one. True when the password was accepted or set.
    virtual bool RunOptionsPassword(int mode) = 0;
    virtual void RunBalanceOptions() = 0;
    virtual void RunSelectiveAdsSignalOptions() = 0;
};

// The application side of the default documents.
class CDefaultDocumentSource {
public:
    virtual ~CDefaultDocumentSource() = default;
    // The first default document (the default sample) for the path, or null.
    virtual std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                              std::int32_t access) = 0;
    // Further default documents, one per call, until null.
    virtual std::unique_ptr<CCoordSubset> CreateNextDefaultDocument(CFileManager* manager, const CFileSpec& path,
                                                                    std::int32_t access)
    {
        return nullptr;
    }
};

class CFileSubsystem : public CDocumentHost {
public:
    // Menu command ids of the user options.
    enum ECommand : int {
        kCmdToggleUserType = 1092,
        kCmdRestrictUser = 1093,
        kCmdStandardUser = 1094,
        kCmdAdvancedUser = 1095,
        kCmdShowSplash = 1096,
        kCmdAlwaysOpenEditView = 1102,
        kCmdShowCupProperties = 1103,
        kCmdShowAsphaltOption = 1104,
        kCmdBalanceOptions = 1105,
        kCmdSelectiveAdsSignal = 1106,
        kCmdShowDegasConditions = 1183,
        kCmdWarnIfNoShield = 1184,
    };

    explicit CFileSubsystem(const CStr& modelCode);
    ~CFileSubsystem() override;
    CFileSubsystem(const CFileSubsystem&) = delete;
    CFileSubsystem& operator=(const CFileSubsystem&) = delete;

    // Registers the menu-opening observer and the twelve command observers.
    virtual void RegisterCommands();

    // ---- directory kinds
    // Builds the 21 selection settings, loads the options, sets started.
    void InitDirectoryKinds();
    bool IsStarted() const { return m_started != 0; }
    void SetStarted(bool started) { m_started = started ? 1 : 0; }
    CFileSelectorInfo& GetSelectorInfo(std::int32_t directoryKind);
    CFileSelectorInfo& GetSelectorInfoForFileKind(std::int32_t fileKind);
    // By library number: the library's settings when a library exists for
    // it, else through the file-type table and the file kind.
    CFileSelectorInfo& GetSelectorInfoForKind(std::int32_t libraryNumber);
    CStr GetFolderForKind(std::int32_t libraryNumber);
    bool HasDirectoryKind(std::int32_t directoryKind) const;
    // The library settings of a library number, or null (installed by the
    // window layer that knows the libraries).
    using LibraryProvider = std::function<CFileSelectorInfo*(std::int32_t libraryNumber)>;
    static void SetLibraryProvider(LibraryProvider provider);

    // ---- files and documents
    CFileManager* GetFileManager() override { return m_fileManager.get(); }
    CInteruptQueue* GetIdleQueue() const;
    // Creates and registers the default documents; true when all are usable.
    bool CreateDefaultDocuments(CDefaultDocumentSource& application);
    // The document registered for the type; the main default document for
    // type 0 or a type without one (null before any exists).
    CCoordSubset* GetDefaultDocument(std::uint16_t documentType) const;
    std::uint16_t FindDefaultDocumentType(const CFileSpec& path) const;
    CStr GetDefaultDocumentGroup(std::uint16_t documentType) const;
    // The path of the default sample: data root, program name, ".SMP".
    static CFileSpec GetDefaultSamplePath();

    // ---- report lists (owned from registration on)
    // Keeps the first list registered for a type; a later one is deleted.
    void RegisterReportList(std::uint16_t documentType, std::unique_ptr<CReportListBase> list);
    CReportListBase* FindReportList(std::uint16_t documentType) const;

    // ---- file groups
    std::int32_t FindGroupOfName(const CStr& name) const;
    bool IsFileOfGroup(const CFileSpec& path, std::int32_t number) const;
    bool IsFileOfGroup1(const CFileSpec& path) const { return IsFileOfGroup(path, 1); }
    bool IsFileOfGroup2(const CFileSpec& path) const { return IsFileOfGroup(path, 2); }

    // ---- document host
    bool GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path) override;
    CStr GetFileTypePattern(int kind) override;

    // ---- user options
    void LoadOptions();
    void SaveOptions();
    std::int32_t GetUserType() const { return m_userType; }
    bool IsRestricted() const { return m_restricted != 0; }
    bool IsAlwaysOpenEditView() const { return m_alwaysOpenEditView != 0; }
    bool IsShowDegasConditions() const { return m_showDegasConditions != 0; }
    bool IsWarnIfNoShield() const { return m_warnIfNoShield != 0; }
    const std::optional<std::uint8_t>& GetShowCupProperties() const { return m_showCupProperties; }
    const std::optional<std::uint8_t>& GetShowAsphaltOption() const { return m_showAsphaltOption; }
    // Set from the account role in secure-account mode (not saved by itself).
    void SetUserType(std::int32_t type) { m_userType = type == 1 ? 1 : 0; }
    void SetRestricted(bool restricted) { m_restricted = restricted ? 1 : 0; }
    // Full file access (every document kind offered); set from the account.
    void SetFullAccess(bool full) { m_fullAccess = full; }
    bool HasFullAccess() const { return m_fullAccess; }
    // Program-wide edit lock: non-zero locks editing in every editor.
    void SetEditLock(std::uint16_t lock) { m_editLock = lock; }
    std::uint16_t GetEditLock() const { return m_editLock; }
    // Running number of untitled documents (1 for the first).
    std::int32_t NextUntitledNumber() { return ++m_untitledCount; }
    // The menu-opening handler: sets the check marks; never handles the event.
    bool OnMenuOpening();
    // Runs one option command; true when the id is one of the twelve.
    bool OnOptionCommand(int commandId);

    // The window layer (not owned; may be null).
    static void SetUi(CFileSubsystemUi* ui);
    static CFileSubsystemUi* GetUi();

private:
    bool AskPasswordIfRestricted();
    void WriteUserKeys();
    void ToggleOptional(std::optional<std::uint8_t>& option, const CStr& key, int optionSwitch, int commandId);

    std::uint16_t m_started = 0;
    std::unique_ptr<CFileManager> m_fileManager;
    std::map<std::int32_t, std::unique_ptr<CFileSelectorInfo>> m_directoryKinds;
    std::int32_t m_userType = 0;
    std::uint16_t m_restricted = 0;
    std::map<std::uint16_t, std::unique_ptr<CReportListBase>> m_reportLists;
    CCoordSubset* m_mainDefault = nullptr;
    std::map<std::uint16_t, std::unique_ptr<CCoordSubset>> m_defaultDocuments;
    std::uint8_t m_showDegasConditions = 1;
    std::uint8_t m_warnIfNoShield = 1;
    std::uint8_t m_alwaysOpenEditView = 0;
    std::optional<std::uint8_t> m_showCupProperties;
    std::optional<std::uint8_t> m_showAsphaltOption;
    std::unique_ptr<CInteruptQueue> m_queues[3];
    bool m_fullAccess = false;
    std::uint16_t m_editLock = 0;
    std::int32_t m_untitledCount = 0;
};

// The process-wide subsystem (null until the shell sets it). Setting it also
// installs it as the document host; clearing it removes that host.
void SetFileSubsystem(CFileSubsystem* subsystem);
CFileSubsystem* GetFileSubsystem();

// True when "ShowSplash" is 1 in the settings file (read each time).
bool IsSplashShown();
// Reads an optional option: a missing key leaves it absent; any value makes
// it present (non-zero: 1) and a non-zero value sets the option switch.
std::optional<std::uint8_t> ReadOptionalFlag(const CStr& key, int optionSwitch);
