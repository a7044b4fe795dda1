/*
 * Owns the file manager, the folder settings per directory kind, the default documents, the report
 * lists and the user options, and carries out the menu commands that change those options. The
 * constructor only lays out empty slots; InitDirectoryKinds fills them and then loads the options,
 * and the destructor saves the options before it takes the parts down. The current subsystem, the
 * user interface, the library provider and the four output destinations are program-wide values
 * held outside the object. Options go to the private settings section, except the user
 * restriction, which goes through the credential store.
 */
#include "datafiles/CFileSubsystem.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CCredentialStore.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CInteruptQueue.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/ProfileSettings.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/DataRoot.h"

#include <algorithm>
#include <string>

namespace {

// Option switches tied to the two optional options.
constexpr int kCupPropertiesSwitch = 27;
constexpr int kAsphaltOptionSwitch = 28;
// Owner numbers of the three idle queues; the second serves long
// interactive calculations.
constexpr std::int32_t kQueueOwners[3] = {2, 4, 8};
constexpr std::int32_t kDefaultDocumentAccess = 4;

// Load order of the selection settings: the first list reads the settings
// file found at start, the second the program's own settings file.
constexpr std::int32_t kLoadedKinds[] = {1, 15, 2, 3, 4, 5, 10, 18, 12, 21};
constexpr std::int32_t kLoadedFromProgramFile[] = {7, 11, 6, 13, 14, 19, 20, 8, 9, 16, 17};
// The two load lists joined, 10 and 11 kinds making 21. A kind added to either list has to be
// added here too, or its changed settings are not written back.
constexpr std::int32_t kSavedKinds[] = {1, 15, 2, 3, 4, 5, 10, 18, 12, 7, 11, 6, 13, 14, 19, 20, 8, 9, 16, 17, 21};

// Returns a reference so that the setter can assign through it. The pointer does not own the
// subsystem; the destructor of the current one resets it.
CFileSubsystem*& Current()
{
    static CFileSubsystem* subsystem = nullptr;
    return subsystem;
}

// Null until SetUi is called, and not owned here. Code that uses it has to test it, since the
// program can run without menus or dialogs.
CFileSubsystemUi*& Ui()
{
    static CFileSubsystemUi* ui = nullptr;
    return ui;
}

CFileSubsystem::LibraryProvider& Libraries()
{
    static CFileSubsystem::LibraryProvider provider;
    return provider;
}

// The empty settings handed out for a kind without a description. Callers
// may call setters on it, but SetFolder ignores the empty settings, so the
// shared object keeps its identity.
CFileSelectorInfo& MutableEmptySelectorInfo()
{
    static CFileSelectorInfo empty = EmptySelectorInfo();
    return empty;
}

// Initialised at program start in no fixed order relative to other source files, so the option
// functions here must not be called from another file's static initialisers.
const CStr kPrivate = CStr::FromUtf8(profile::kPrivate);

std::int64_t ReadPrivate(const char16_t* key, std::int64_t def)
{
    return profile::ReadInt(kPrivate, CStr(key), def);
}

void WritePrivate(const char16_t* key, std::int64_t value)
{
    profile::WriteInt(kPrivate, CStr(key), value);
}

// The user restriction lives with the secrets, not in the settings file
// the user may edit; an older settings file's value moves over at loading.
// It fails closed where the program can tell: a store that is there but
// refused, or a restriction once set whose value is gone (the file deleted
// or replaced), restricts.
int ReadRestriction()
{
    CCredentialStore& store = GetCredentialStore();
    // Tested before the value is read, so that a refused store gives "restricted" and not the
    // answer for a missing value.
    if (store.IsUnusable())
        return 1;
    const std::string stored = store.GetString(CCredentialStore::kPrivateSection, CCredentialStore::kRestrictUserKey);
    if (stored.empty())
        return CCredentialStore::WasGuardSet(CCredentialStore::kRestrictUserKey) ? 1 : 0;
    // Only the exact text "0" lifts the restriction; any other non-empty text, such as "00",
    // restricts.
    if (stored == "0")
        return 0;
    // Remembers that a restriction was seen. If the stored value later disappears, the empty
    // branch above finds this mark and still answers 1.
    CCredentialStore::NoteGuardSet(CCredentialStore::kRestrictUserKey);
    return 1;
}

// Written only when it changes: the store says so when it cannot be
// written, and an unchanged value need not be.
void WriteRestriction(int restricted)
{
    // The comparison relies on both sides being 0 or 1. With no stored value and no guard mark,
    // the read gives 0, so writing 0 leaves the store untouched.
    if (ReadRestriction() == restricted)
        return;
    GetCredentialStore().WriteString(CCredentialStore::kPrivateSection, CCredentialStore::kRestrictUserKey,
                                     restricted ? "1" : "0");
}

} // namespace

// One value for the whole program, returned by reference so that callers can change it in place.
// LoadOptions overwrites it and SaveOptions writes it back, as with the three destinations below.
std::int16_t& SharedReportDest()
{
    static std::int16_t value = 0;
    return value;
}
std::int16_t& SharedListDest()
{
    static std::int16_t value = 0;
    return value;
}
std::int16_t& SharedPrintDest()
{
    static std::int16_t value = 0;
    return value;
}
std::int16_t& SharedExportDest()
{
    // Starts at 2, the same default LoadOptions uses when no ExportDest is stored, while the other
    // destinations start at 0.
    static std::int16_t value = 2;
    return value;
}

// ---------------------------------------------------------------- lifecycle

CFileSubsystem::CFileSubsystem(const CStr& modelCode)
    : m_fileManager(std::make_unique<CFileManager>(modelCode, false))
{
    // Only the keys are entered here. Until InitDirectoryKinds runs, HasDirectoryKind is false for
    // each of them and GetSelectorInfo hands out the shared empty settings.
    for (const auto& [kind, row] : CFileTypeData::GetDirectoryKindRows())
        m_directoryKinds.emplace(kind, nullptr);
    for (int i = 0; i < 3; ++i)
        m_queues[i] = std::make_unique<CInteruptQueue>(kQueueOwners[i]);
}

CFileSubsystem::~CFileSubsystem()
{
    // The idle queues go first, while the documents, lists and file manager still exist.
    for (auto& queue : m_queues)
        queue.reset();
    // Has to run before the members are taken down, because it reads the option fields and the
    // selector settings.
    SaveOptions();
    for (auto& [type, list] : m_reportLists) {
        if (list) {
            // Ownership is switched on just before Clear, so that the list treats its items as its
            // own when it empties itself.
            list->SetOwnsItems(true);
            list->Clear();
        }
    }
    m_reportLists.clear();
    // A plain pointer to one of the default documents, so it is dropped before the map deletes
    // them.
    m_mainDefault = nullptr;
    // Documents before the manager: they hold their files through it.
    m_defaultDocuments.clear();
    // Another subsystem may have been made current in the meantime; that one stays installed.
    if (Current() == this)
        SetFileSubsystem(nullptr);
    m_fileManager.reset();
    m_showCupProperties.reset();
    m_showAsphaltOption.reset();
}

void SetFileSubsystem(CFileSubsystem* subsystem)
{
    Current() = subsystem;
    // The current subsystem also serves as document host. When it is removed, the host is cleared
    // only if it is a CFileSubsystem, so a host of another class stays in place.
    if (subsystem)
        SetDocumentHost(subsystem);
    else if (GetDocumentHost() && dynamic_cast<CFileSubsystem*>(GetDocumentHost()))
        SetDocumentHost(nullptr);
}

CFileSubsystem* GetFileSubsystem()
{
    return Current();
}

void CFileSubsystem::SetUi(CFileSubsystemUi* ui)
{
    Ui() = ui;
}

CFileSubsystemUi* CFileSubsystem::GetUi()
{
    return Ui();
}

void CFileSubsystem::SetLibraryProvider(LibraryProvider provider)
{
    Libraries() = std::move(provider);
}

// ---------------------------------------------------------------- directory kinds

void CFileSubsystem::InitDirectoryKinds()
{
    // The table rows decide which kinds survive: a key without a row is erased, the others get a
    // new settings object. A second call replaces those objects, so references from
    // GetSelectorInfo must not be kept across it.
    const auto& rows = CFileTypeData::GetDirectoryKindRows();
    for (auto it = m_directoryKinds.begin(); it != m_directoryKinds.end();) {
        const auto row = rows.find(it->first);
        if (row == rows.end()) {
            // erase returns the next entry, hence the continue that skips the increment below.
            it = m_directoryKinds.erase(it);
            continue;
        }
        const SDirectoryKindRow& r = row->second;
        it->second = std::make_unique<CFileSelectorInfo>(r.section, r.subFolder, r.pattern, 0, r.textNumber);
        ++it;
    }
    // Comes after the loop because LoadOptions passes over kinds that have no settings object yet.
    LoadOptions();
    m_started = 1;
}

CFileSelectorInfo& CFileSubsystem::GetSelectorInfo(std::int32_t directoryKind)
{
    // An unknown or unfilled kind gives the shared empty settings instead of a failure. A caller
    // that must tell the difference asks HasDirectoryKind first.
    const auto it = m_directoryKinds.find(directoryKind);
    if (it == m_directoryKinds.end() || !it->second)
        return MutableEmptySelectorInfo();
    return *it->second;
}

CFileSelectorInfo& CFileSubsystem::GetSelectorInfoForFileKind(std::int32_t fileKind)
{
    return GetSelectorInfo(CFileTypeData::GetDirectoryKindOfFileKind(fileKind));
}

CFileSelectorInfo& CFileSubsystem::GetSelectorInfoForKind(std::int32_t libraryNumber)
{
    // The library provider has the first say. If none is set or it returns null, the number is
    // mapped to a file kind, then to a directory kind, and then to its settings.
    if (Libraries())
        if (CFileSelectorInfo* library = Libraries()(libraryNumber))
            return *library;
    return GetSelectorInfoForFileKind(CFileTypeData::FindFileTypeData(libraryNumber).kind);
}

CStr CFileSubsystem::GetFolderForKind(std::int32_t libraryNumber)
{
    return GetSelectorInfoForKind(libraryNumber).GetBrowseFolder();
}

bool CFileSubsystem::HasDirectoryKind(std::int32_t directoryKind) const
{
    const auto it = m_directoryKinds.find(directoryKind);
    return it != m_directoryKinds.end() && it->second != nullptr;
}

CInteruptQueue* CFileSubsystem::GetIdleQueue() const
{
    // Index 1 is the queue created with owner number 4. The pointer stays owned by the subsystem
    // and is null once the destructor has reset the queues.
    return m_queues[1].get();
}

// ---------------------------------------------------------------- default documents

CFileSpec CFileSubsystem::GetDefaultSamplePath()
{
    CFileSpec path;
    // The added slash marks the whole text as a folder. With data root "/data" and program name
    // "abc" the result is "/data/abc.SMP".
    path.SetFolder(CStr::FromUtf8(os::GetDataRoot()) + u"/");
    path.SetFileName(CStr::FromUtf8(os::GetProgramName()) + u".SMP");
    return path;
}

bool CFileSubsystem::CreateDefaultDocuments(CDefaultDocumentSource& application)
{
    const CFileSpec path = GetDefaultSamplePath();
    CFileManager* manager = m_fileManager.get();
    std::vector<std::unique_ptr<CCoordSubset>> documents;
    // The application makes the first document with one call and the rest with the other, until it
    // returns null. All are collected before any is installed.
    for (auto document = application.CreateDefaultSample(manager, path, kDefaultDocumentAccess); document;
         document = application.CreateNextDefaultDocument(manager, path, kDefaultDocumentAccess)) {
        // A default document whose file is missing writes itself, so every
        // later document of its kind can take its sections from the file.
        if (!document->GetFileSpec().FileExists())
            document->SaveAs(CFileSpec());
        documents.push_back(std::move(document));
    }
    if (documents.empty())
        return false;

    for (auto& document : documents) {
        // Documents installed in earlier rounds stay. If the second of three fails, the first
        // remains a default document although the result is false.
        if (!document->GetLastResult() || !document->IsAttached())
            return false; // this one and the rest are deleted with the vector
        const std::uint16_t type = document->GetSubsetType();
        manager->SetDefaultFilePath(document->GetFileSpec(), type);
        // Taken before the move below, which leaves the loop variable empty.
        CCoordSubset* kept = document.get();
        auto& slot = m_defaultDocuments[type];
        // Assigning the slot deletes the document it held. If that was the main default, the
        // pointer is cleared first and then taken over by the new document.
        if (slot && slot.get() == m_mainDefault)
            m_mainDefault = nullptr;
        slot = std::move(document);
        // The first document installed becomes the main default; later ones change it only by
        // replacing it.
        if (!m_mainDefault)
            m_mainDefault = kept;
    }
    return true;
}

CCoordSubset* CFileSubsystem::GetDefaultDocument(std::uint16_t documentType) const
{
    // Type 0, or a type without a document, falls back to the main default, which is null before
    // any default document is installed.
    if (documentType != 0) {
        const auto it = m_defaultDocuments.find(documentType);
        if (it != m_defaultDocuments.end() && it->second)
            return it->second.get();
    }
    return m_mainDefault;
}

std::uint16_t CFileSubsystem::FindDefaultDocumentType(const CFileSpec& path) const
{
    // The comparison can reach the file system when the texts differ, because two spellings may
    // name one file. 0 means that no default document has this path.
    for (const auto& [type, document] : m_defaultDocuments)
        if (document && document->GetFileSpec().IsSamePathAs(path))
            return type;
    return 0;
}

CStr CFileSubsystem::GetDefaultDocumentGroup(std::uint16_t documentType) const
{
    // Because of the fallback in GetDefaultDocument, an unknown type yields the group of the main
    // default document.
    const CCoordSubset* document = GetDefaultDocument(documentType);
    if (!document || !m_fileManager)
        return CStr();
    const CFileSpec path = document->GetFileSpec();
    CStr group = m_fileManager->GetCachedAttribute(path, 0);
    if (group.IsEmpty())
        group = m_fileManager->GetCachedAttribute(path, 8);
    return group;
}

bool CFileSubsystem::GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path)
{
    // Looks in the map directly, without the fallback to the main default: a type with no document
    // of its own gives false and leaves the path as it was.
    const auto it = m_defaultDocuments.find(type);
    if (it == m_defaultDocuments.end() || !it->second)
        return false;
    path = it->second->GetFileSpec();
    return true;
}

CStr CFileSubsystem::GetFileTypePattern(int kind)
{
    return CFileTypeData::FindFileTypeDataByKind(kind).pattern;
}

// ---------------------------------------------------------------- report lists, groups

void CFileSubsystem::RegisterReportList(std::uint16_t documentType, std::unique_ptr<CReportListBase> list)
{
    // The first list registered for a type wins. A later one is deleted on return, since the
    // parameter owns it, so a caller must not go on using a pointer to it.
    if (!list || m_reportLists.count(documentType) != 0)
        return;
    m_reportLists.emplace(documentType, std::move(list));
}

CReportListBase* CFileSubsystem::FindReportList(std::uint16_t documentType) const
{
    const auto it = m_reportLists.find(documentType);
    return it == m_reportLists.end() ? nullptr : it->second.get();
}

std::int32_t CFileSubsystem::FindGroupOfName(const CStr& name) const
{
    if (!m_fileManager)
        return 0;
    // 0 stands for "no such group"; a group whose own value is 0 could not be told apart from it.
    for (const auto& entry : m_fileManager->GetFileGroups())
        if (entry.text.Equals(name))
            return entry.value;
    return 0;
}

bool CFileSubsystem::IsFileOfGroup(const CFileSpec& path, std::int32_t number) const
{
    return m_fileManager && m_fileManager->IsFileInGroup(path, number);
}

// ---------------------------------------------------------------- user options

std::optional<std::uint8_t> ReadOptionalFlag(const CStr& key, int optionSwitch)
{
    // -1 stands for a missing key, which gives three results: no value, 0 or 1. A stored 5 sets
    // the switch and gives 1.
    const std::int64_t value = profile::ReadInt(kPrivate, key, -1);
    if (value == -1)
        return std::nullopt;
    // A stored 0 never clears a switch another part of the program set.
    if (value != 0)
        SetOptionKey(optionSwitch);
    return static_cast<std::uint8_t>(value != 0 ? 1 : 0);
}

bool IsSplashShown()
{
    // Only a stored 1 shows it; a missing key or any other number counts as off.
    return ReadPrivate(u"ShowSplash", 0) == 1;
}

void CFileSubsystem::LoadOptions()
{
    m_userType = ReadPrivate(u"UserType", 0) == 1 ? 1 : 0;
    // Both moves come before ReadRestriction, so that a restriction still held in an older
    // settings file already counts in this run.
    MoveSettingToCredentialStore(CCredentialStore::kRestrictUserKey);
    MoveSettingToCredentialStore(CCredentialStore::kPresentationPasswordKey);
    m_restricted = ReadRestriction();
    // The third argument is the value for a missing key: the degas conditions and the shield
    // warning start on, the edit view option below starts off.
    m_showDegasConditions = ReadPrivate(u"ShowDegasConditions", 1) != 0 ? 1 : 0;
    m_warnIfNoShield = ReadPrivate(u"WarnIfNoShield", 1) != 0 ? 1 : 0;
    m_alwaysOpenEditView = ReadPrivate(u"AlwaysOpenEditView", 0) != 0 ? 1 : 0;
    m_showCupProperties = ReadOptionalFlag(u"ShowCupProperties"_s, kCupPropertiesSwitch);
    m_showAsphaltOption = ReadOptionalFlag(u"ShowAsphaltOption"_s, kAsphaltOptionSwitch);

    for (std::int32_t kind : kLoadedKinds)
        if (HasDirectoryKind(kind))
            GetSelectorInfo(kind).LoadSettings();
    for (std::int32_t kind : kLoadedFromProgramFile)
        if (HasDirectoryKind(kind))
            GetSelectorInfo(kind).LoadSettingsFromProgramFile();

    // Values outside 0 to 2 become 0, not the key's default: a stored ExportDest of 5 gives 0,
    // while a missing one gives 2.
    auto destination = [](std::int16_t& value, const char16_t* key, std::int64_t def) {
        const std::int64_t stored = ReadPrivate(key, def);
        value = (stored >= 0 && stored <= 2) ? static_cast<std::int16_t>(stored) : 0;
    };
    destination(SharedReportDest(), u"ReportDest", 0);
    destination(SharedListDest(), u"ListDest", 0);
    destination(SharedPrintDest(), u"PrintDest", 0);
    destination(SharedExportDest(), u"ExportDest", 2);
}

void CFileSubsystem::SaveOptions()
{
    WritePrivate(u"UserType", m_userType);
    WriteRestriction(m_restricted);
    WritePrivate(u"ShowDegasConditions", m_showDegasConditions);
    WritePrivate(u"WarnIfNoShield", m_warnIfNoShield);
    WritePrivate(u"AlwaysOpenEditView", m_alwaysOpenEditView);
    // An option that has no value is not written, so its key stays missing and the next load again
    // finds no value.
    if (m_showCupProperties)
        WritePrivate(u"ShowCupProperties", *m_showCupProperties);
    if (m_showAsphaltOption)
        WritePrivate(u"ShowAsphaltOption", *m_showAsphaltOption);
    // Only kinds with a description have settings of their own; the empty
    // settings have no section and write nothing.
    for (std::int32_t kind : kSavedKinds)
        GetSelectorInfo(kind).SaveSettings();
    WritePrivate(u"ReportDest", SharedReportDest());
    WritePrivate(u"PrintDest", SharedPrintDest());
    WritePrivate(u"ListDest", SharedListDest());
    WritePrivate(u"ExportDest", SharedExportDest());
}

void CFileSubsystem::RegisterCommands()
{
    // SetUi has to come before this call; without a user interface nothing is registered, and
    // nothing here tries again later.
    CFileSubsystemUi* ui = Ui();
    if (!ui)
        return;
    ui->AddMenuObserver(8, 0, [this](int) { return OnMenuOpening(); });
    // Each number listed here needs its case in OnOptionCommand, which returns false for a command
    // it does not know. The observers hold a pointer to this object, so they must not be called
    // after its end.
    static constexpr int kCommands[] = {kCmdToggleUserType,      kCmdRestrictUser,      kCmdShowSplash,
                                        kCmdStandardUser,        kCmdAdvancedUser,      kCmdShowDegasConditions,
                                        kCmdWarnIfNoShield,      kCmdAlwaysOpenEditView, kCmdShowCupProperties,
                                        kCmdShowAsphaltOption,   kCmdBalanceOptions,    kCmdSelectiveAdsSignal};
    for (int id : kCommands)
        ui->AddMenuObserver(9, id, [this](int command) { return OnOptionCommand(command); });
}

bool CFileSubsystem::OnMenuOpening()
{
    CFileSubsystemUi* ui = Ui();
    if (!ui)
        return false;
    const bool restricted = IsRestricted();
    ui->SetMenuCheck(kCmdToggleUserType, m_userType == 1);
    ui->SetMenuCheck(kCmdRestrictUser, restricted);
    // While the user is restricted, neither the standard nor the advanced entry is checked,
    // whatever the stored user type is.
    ui->SetMenuCheck(kCmdStandardUser, !restricted && m_userType == 0);
    ui->SetMenuCheck(kCmdAdvancedUser, !restricted && m_userType == 1);
    ui->SetMenuCheck(kCmdShowSplash, IsSplashShown());
    ui->SetMenuCheck(kCmdAlwaysOpenEditView, m_alwaysOpenEditView != 0);
    // An option without a value has no state to show, so its menu check is left alone.
    if (m_showCupProperties)
        ui->SetMenuCheck(kCmdShowCupProperties, *m_showCupProperties != 0);
    if (m_showAsphaltOption)
        ui->SetMenuCheck(kCmdShowAsphaltOption, *m_showAsphaltOption != 0);
    ui->SetMenuCheck(kCmdShowDegasConditions, m_showDegasConditions != 0);
    ui->SetMenuCheck(kCmdWarnIfNoShield, m_warnIfNoShield != 0);
    ui->UpdateRestrictedMenus(restricted);
    return false; // other observers still see the menu opening
}

bool CFileSubsystem::AskPasswordIfRestricted()
{
    // An unrestricted user passes without a dialog. Callers change nothing when this returns
    // false.
    if (!IsRestricted())
        return true;
    CFileSubsystemUi* ui = Ui();
    // Without the dialog nobody can prove to know the password.
    return ui && ui->RunOptionsPassword(1);
}

void CFileSubsystem::WriteUserKeys()
{
    // Written at once and not left to SaveOptions, so that a change of user rights does not depend
    // on an orderly end of the program.
    WritePrivate(u"UserType", m_userType);
    WriteRestriction(m_restricted);
}

void CFileSubsystem::ToggleOptional(std::optional<std::uint8_t>& option, const CStr& key, int optionSwitch,
                                    int commandId)
{
    // A missing value counts as off, so the first toggle turns the option on and stores 1.
    if (!option)
        option = 0;
    *option = *option != 0 ? 0 : 1;
    profile::WriteInt(kPrivate, key, *option);
    if (CFileSubsystemUi* ui = Ui())
        ui->SetMenuCheck(commandId, *option != 0);
    // Here turning the option off does clear the switch, unlike loading a stored 0 in
    // ReadOptionalFlag.
    if (*option != 0)
        SetOptionKey(optionSwitch);
    else
        ClearOptionKey(optionSwitch);
}

bool CFileSubsystem::OnOptionCommand(int commandId)
{
    CFileSubsystemUi* ui = Ui();
    // True means that the command was recognised, not that something changed: a refused password
    // also returns true.
    switch (commandId) {
    case kCmdToggleUserType:
        if (!AskPasswordIfRestricted())
            return true;
        // Changes the user type only. A restricted user who gives the password gets the other type
        // but stays restricted.
        m_userType = m_userType == 1 ? 0 : 1;
        WriteUserKeys();
        return true;
    case kCmdRestrictUser:
        // The dialog is needed only for entering the restriction; if it is already in force, the
        // values are simply written again. Without a user interface an unrestricted user cannot be
        // restricted.
        if (!IsRestricted() && !(ui && ui->RunOptionsPassword(0)))
            return true;
        m_userType = 0;
        m_restricted = 1;
        WriteUserKeys();
        return true;
    case kCmdStandardUser:
    case kCmdAdvancedUser:
        if (!AskPasswordIfRestricted())
            return true;
        m_userType = commandId == kCmdAdvancedUser ? 1 : 0;
        // Choosing either user type lifts the restriction, which is why the password was asked for
        // above.
        m_restricted = 0;
        WriteUserKeys();
        return true;
    case kCmdShowSplash:
        // This option has no field; the settings file holds its only state, so it is read, flipped
        // and written in one step.
        WritePrivate(u"ShowSplash", ReadPrivate(u"ShowSplash", 0) == 1 ? 0 : 1);
        return true;
    case kCmdAlwaysOpenEditView:
        m_alwaysOpenEditView = m_alwaysOpenEditView != 0 ? 0 : 1;
        WritePrivate(u"AlwaysOpenEditView", m_alwaysOpenEditView);
        return true;
    case kCmdShowDegasConditions:
    case kCmdWarnIfNoShield: {
        const bool degas = commandId == kCmdShowDegasConditions;
        // A reference, so the flip below changes the chosen member itself; the key written
        // afterwards must be picked by the same test.
        std::uint8_t& flag = degas ? m_showDegasConditions : m_warnIfNoShield;
        flag = flag != 0 ? 0 : 1;
        if (ui)
            ui->SetMenuCheck(commandId, flag != 0);
        WritePrivate(degas ? u"ShowDegasConditions" : u"WarnIfNoShield", flag);
        return true;
    }
    case kCmdShowCupProperties:
        ToggleOptional(m_showCupProperties, u"ShowCupProperties"_s, kCupPropertiesSwitch, commandId);
        return true;
    case kCmdShowAsphaltOption:
        ToggleOptional(m_showAsphaltOption, u"ShowAsphaltOption"_s, kAsphaltOptionSwitch, commandId);
        return true;
    case kCmdBalanceOptions:
        if (ui)
            ui->RunBalanceOptions();
        return true;
    case kCmdSelectiveAdsSignal:
        if (ui)
            ui->RunSelectiveAdsSignalOptions();
        return true;
    default:
        return false;
    }
}
