/*
 * Drives the editing of analysis conditions in three shapes: a full editor whose buttons open
 * pages, an editor built on the target table, and a one-combo sub-editor. The buttons go through
 * CConditionsPageHost, which opens a page in a child of the editor's container and finds it again
 * by its template number, so code that opens, informs or closes a page must arrive at the same
 * number. The three shapes edit one CGasAdsAnalysisCond in place, and copying from a file replaces
 * its contents. Status notices from the hub set field locks and close pages.
 */
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CAdsorptiveDataEditor.h"
#include "conditions_ui/CGasAdsAnalysisEquilEditor.h"
#include "conditions_ui/CGasAdsDoseOptEditor.h"
#include "conditions_ui/CGasAdsPressureOptEditor.h"
#include "conditions_ui/CPTable.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions_ui/FreespaceEditor.h"
#include "conditions_ui/PoAndTEditors.h"
#include "conditions_ui/PrepEditor.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CodeRequest.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitCategory.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/SampleEditorSupport.h"

#include <array>
#include <sstream>

namespace {

// The file kind of analysis-conditions files ("*.ANC"; their folder is the
// parameter folder).
constexpr std::int32_t kConditionsFileKind = 4;
constexpr unsigned kAdsorptiveButtonId = 12672;
constexpr unsigned kAdsorptiveComboId = 130;
constexpr unsigned kPoAndTButtonId = 11512;
constexpr int kTextPoAndTCaption = 6803;
constexpr int kTextCloseModifiedPages = 6806;
constexpr int kTextAdsorptivePage = 8248;
constexpr int kTextNativeModel = 8620;

std::array<ConditionsPageFactory, static_cast<std::size_t>(EConditionsPage::Count)>& PageFactories()
{
    // The array is built at first use, so a factory can be set from another unit's static
    // initialiser whatever the order. Entries stay empty until set, and OpenFromFactory tests for
    // that.
    static std::array<ConditionsPageFactory, static_cast<std::size_t>(EConditionsPage::Count)> factories;
    return factories;
}

CFileSelectComboField* NewConditionsFileCombo(unsigned id, CGasAdsAnalysisCond* conditions, CStr* text)
{
    CFileSubsystem* fs = GetFileSubsystem();
    const CFileManager* manager = conditions->GetFileManager();
    auto* combo = new CFileSelectComboField(
        id, fs ? &fs->GetSelectorInfoForFileKind(kConditionsFileKind) : nullptr, text, u"*.ANC"_s, 0,
        manager ? manager->GetFileGroupName(CGasAdsAnalysisCond::kType) : CStr());
    combo->SetBoundText(conditions->GetDescription());
    return combo;
}

// The document's status as the conditions editors ask it (room for four
// values); 0 when nobody answered.
int AskEditorState(Hub* hub, CBaseKVI* asker, const SHubKey& key, std::uint16_t& code)
{
    code = 0;
    if (!hub || key.IsNull())
        return 0;
    CodeRequest request(4, CodeRequest::kStatusQuery);
    const int result = hub->NotifyIfRegistered(asker, key, request);
    code = request.GetCode();
    return result;
}

CStr PoAndTCaption()
{
    return CFormat(CStr(kTextPoAndTCaption)) % units::SatPressureLabel.GetUnitText(false);
}

void SetButtonCaption(Editor& editor, unsigned id, const CStr& caption)
{
    if (ui::IWindow* w = editor.GetWnd())
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(caption);
}

// The status-changed notice with status 4 (the document holds entered
// data): entered free space and Po/T as entered.
void TakeEnteredState(CGasAdsAnalysisCond& conditions)
{
    conditions.freeSpace.type = FreeSpaceEntered;
    conditions.poAndT.PoType = 0;
    conditions.poAndT.temperatureType = 0;
}

// Conditions described as the native model's reference run.
bool IsNativeReference(const CGasAdsAnalysisCond& conditions)
{
    // Both texts must occur somewhere in the description; one alone does not count. Find gives a
    // position, so 0, a hit at the very start, is also a match.
    return conditions.description.Find(CStr(kTextNativeModel)) >= 0 && conditions.description.Find(u"NIST"_s) >= 0;
}

bool IsClosingNotice(const SHubKey& own, const SHubKey& key, const CBaseRequest& request, std::uint16_t& state)
{
    if (!key.Matches(own))
        return false;
    if (request.GetFlags() != CodeRequest::kFlags || request.GetClass() != CodeRequest::kStatusChanged)
        return false;
    const auto* code = dynamic_cast<const CodeRequest*>(&request);
    if (!code)
        return false;
    // The state is written after the last test, so the caller's value is untouched whenever the
    // result is false.
    state = code->GetCode();
    return true;
}

constexpr int kTextOtherModelPoAndT = 1400;

// False (after message 1400) when the program's model cannot run the Po and
// T options of the edited file's model.
bool PoAndTModelAllowed(const CCoordSubset& edited)
{
    CFileSubsystem* files = GetFileSubsystem();
    const CCoordSubset* program = files ? files->GetDefaultDocument(0) : nullptr;
    const CSubsetFile* programFile = program ? program->GetSubsetFile() : nullptr;
    const CSubsetFile* file = edited.GetSubsetFile();
    // Without a program document, or with a document that has no file, there are no two models to
    // compare, and the page is allowed.
    if (!programFile || !file)
        return true;
    const CStr programGroup = programFile->GetAttribute(0);
    if (IsPoAndTPageAllowed(programGroup, file->GetAttribute(0)))
        return true;
    CUserMessage::ShowError(FormatFromResource(kTextOtherModelPoAndT) % programGroup);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Page factories and templates

void SetConditionsPageFactory(EConditionsPage page, ConditionsPageFactory factory)
{
    PageFactories()[static_cast<std::size_t>(page)] = std::move(factory);
}

const ConditionsPageFactory& GetConditionsPageFactory(EConditionsPage page)
{
    return PageFactories()[static_cast<std::size_t>(page)];
}

SConditionsPageTemplates ConditionsPageTemplates(const CGasAdsAnalysisCond& conditions, bool tableEditor)
{
    const CSubsetOptions& o = conditions.GetSubsetOptions();
    auto flag = [&o](std::int32_t id) { return o.GetFieldFlag(id); };
    SConditionsPageTemplates t;
    // The pages of this library choose their own forms: the host finds an
    // open page by the form it was made with, so both must name the same.
    t.preparation = PrepEditorTemplate(conditions);
    t.freeSpace = FreespaceEditorTemplate(conditions);
    t.equilibration = flag(1029) ? condforms::kEquilibrationSingle : condforms::kEquilibrationTable;
    // The backfill form hangs on a different flag for each editor: 1048 for the table editor, 1047
    // for the full one. With 1047 set and 1048 clear, the full editor gets kBackfillShort and the
    // table editor kBackfill.
    t.backfill = flag(tableEditor ? 1048 : 1047) ? condforms::kBackfillShort : condforms::kBackfill;
    t.poAndT = PoAndTEditorTemplate(conditions, tableEditor);
    t.separatePoAndT = IsSeparatePoAndTForm(t.poAndT);
    return t;
}

// ---------------------------------------------------------------------------
// Page host

Editor* CConditionsPageHost::Find(int templateId) const
{
    // The search has two steps: the host's child with this template number, then the editor inside
    // that child with the same number. A missing host, an index of -1 and a missing child window
    // all end in null, so callers can use the result to ask whether a page is open.
    CContainer* host = m_opener->GetHost();
    const int index = host ? host->FindChildIndex(templateId) : -1;
    CContainer* child = index >= 0 ? host->GetChildWindow(index) : nullptr;
    if (!child)
        return nullptr;
    for (Editor* e : child->GetEditors())
        if (e->GetTemplateId() == templateId)
            return e;
    return nullptr;
}

Editor* CConditionsPageHost::Open(int templateId, const std::function<std::unique_ptr<Editor>(CContainer*)>& make)
{
    CContainer* host = m_opener->GetHost();
    if (!host)
        return nullptr;
    const int open = host->FindChildIndex(templateId);
    // A page that is already open is shown again instead of being made twice. The make function
    // does not run then, so what it captured for a new page has no effect.
    if (open >= 0) {
        host->ShowChild(open, true);
        return Find(templateId);
    }
    ui::SSize size;
    if (!GetDialogTemplateSize(templateId, size))
        return nullptr;
    // The child container has to exist before the page, because make builds the page inside it. If
    // no page comes back, the child is destroyed again so that no empty window stays in the host.
    const int index = host->AddChild(m_opener, nullptr);
    if (index < 0)
        return nullptr;
    CContainer* child = host->GetChildWindow(index);
    std::unique_ptr<Editor> page = child ? make(child) : nullptr;
    if (!page) {
        host->DestroyChild(index);
        return nullptr;
    }
    // The page's ownership moves into Adopt, and from here on the returned pointer is the one to
    // use. The child is laid out once the page is its view, and shown after that.
    Editor* shown = CHostedEditors::Adopt(child, std::move(page));
    child->SetView(shown);
    host->LayoutChild(index);
    host->ShowChild(index, true);
    return shown;
}

Editor* CConditionsPageHost::OpenFromFactory(EConditionsPage page, int templateId, bool separatePoAndT)
{
    const ConditionsPageFactory& factory = GetConditionsPageFactory(page);
    if (!factory)
        return nullptr;
    // Capturing by reference works because Open runs the lambda before it returns, or not at all.
    return Open(templateId, [&](CContainer* child) {
        SConditionsPageContext context;
        context.templateId = templateId;
        context.child = child;
        context.conditions = m_conditions;
        // The page receives the pressure mode as it is now; when the mode changes later, the
        // editors pass it on through SetAbsolutePressureMode.
        context.absolute = m_conditions->absolutePressure != 0;
        context.separatePoAndT = separatePoAndT;
        return factory(context);
    });
}

Editor* CConditionsPageHost::OpenInstalledPage(EConditionsPage page, bool tableEditor)
{
    const SConditionsPageTemplates t = ConditionsPageTemplates(*m_conditions, tableEditor);
    switch (page) {
    case EConditionsPage::Preparation:
        return OpenFromFactory(page, t.preparation);
    case EConditionsPage::FreeSpace:
        return OpenFromFactory(page, t.freeSpace);
    case EConditionsPage::Backfill:
        return OpenFromFactory(page, t.backfill);
    case EConditionsPage::PoAndT:
        // The model test comes before Open, so it also runs when the page is already open; a
        // refusal shows its message and leaves that page where it is.
        if (!PoAndTModelAllowed(*m_conditions))
            return nullptr;
        return OpenFromFactory(page, t.poAndT, t.separatePoAndT);
    // The adsorptive page is among the values not handled here; it goes through
    // OpenAdsorptivePage, which also looks after the combo.
    default:
        return nullptr;
    }
}

Editor* CConditionsPageHost::OpenEquilibration(bool tableEditor)
{
    const int form = ConditionsPageTemplates(*m_conditions, tableEditor).equilibration;
    return Open(form, [this, form](CContainer* child) -> std::unique_ptr<Editor> {
        return std::make_unique<CGasAdsAnalysisEquilEditor>(form, child, &m_conditions->equilibration,
                                                            m_conditions->GetHub(), m_conditions->GetFileSpec(),
                                                            m_conditions->absolutePressure != 0);
    });
}

void CConditionsPageHost::Close(int templateId)
{
    CContainer* host = m_opener->GetHost();
    // A template that is not open gives -1 and nothing happens, so callers can pass whole lists of
    // pages. No question about modified data is asked here; the caller has to settle that first.
    const int index = host ? host->FindChildIndex(templateId) : -1;
    if (index >= 0)
        host->DestroyChild(index);
}

Editor* OpenAdsorptivePage(CConditionsPageHost& pages, CGasAdsAnalysisCond& conditions, CLocalAdsorptiveCombo* combo,
                           bool comboWasEnabled, const std::weak_ptr<bool>& comboAlive)
{
    const int form = conditions.analysisAdsorptive.GetEditorTemplate();
    // This is asked before opening, since afterwards the page is found either way. A page that was
    // already open has its callbacks, and adding them again would restore the combo more than
    // once.
    const bool wasOpen = pages.Find(form) != nullptr;
    Editor* page = pages.OpenFromFactory(EConditionsPage::Adsorptive, form);
    if (!page || wasOpen)
        return page;
    page->SetTitle(CStr(kTextAdsorptivePage));
    if (combo) {
        // Combo and page work on the same analysis adsorptive, so the combo is disabled while the
        // page is open. When the page closes, the combo is rebuilt before it is enabled. A combo
        // that was disabled before, which comboWasEnabled tells, stays disabled.
        combo->Disable();
        page->AddCallback(evClosing, combo, [combo, comboWasEnabled](zEvent*) {
            if (comboWasEnabled) {
                combo->Rebuild();
                combo->Enable(true);
            }
            return 0;
        });
        // The frame deletes the page without closing it when the user closes
        // the page's window: the window's end brings the combo back too.
        if (CContainer* child = page->GetHost(); child && !comboAlive.expired())
            child->AddCallback(evClosing, combo, [combo, comboWasEnabled, comboAlive](zEvent* e) {
                // The child container's closing event counts here when it carries kMsgDestroy. The
                // lambda holds a raw combo pointer, and the weak comboAlive shows whether the
                // editor behind it still exists, so the test has to come before the combo is used.
                if (e->id != kMsgDestroy || comboAlive.expired() || !comboWasEnabled)
                    return 0;
                combo->Rebuild();
                combo->Enable(true);
                return 0;
            });
    }
    return page;
}

// ---------------------------------------------------------------------------
// Copy from a file

bool CopyConditionsFromFile(CGasAdsAnalysisCond& conditions, const CFileSpec& path)
{
    // The file is loaded into an object of its own, so an unreadable file leaves the edited
    // conditions untouched.
    auto loaded = std::make_unique<CGasAdsAnalysisCond>(conditions.GetFileManager(), path, accessvalue::kRead);
    if (!loaded->IsValid() || !loaded->GetLastResult()) {
        ReportPartFileError(*loaded, path);
        return false;
    }
    // The contents travel as a binary record held in memory: the loaded object writes it and the
    // edited one reads it back, which saves a copy written out field by field.
    std::stringstream record(std::ios::in | std::ios::out | std::ios::binary);
    if (!loaded->Write(record)) {
        ReportPartFileError(*loaded, path);
        return false;
    }
    record.seekg(0);
    // A Read that fails part of the way may already have replaced some values, and RestoreSnapshot
    // brings the old ones back. Both outcomes pop the snapshot once, so snapshots taken earlier,
    // such as the editor's own for Undo, stay in their place.
    conditions.PushSnapshot();
    if (!conditions.Read(record)) {
        conditions.RestoreSnapshot();
        conditions.PopSnapshot();
        ReportPartFileError(*loaded, path);
        return false;
    }
    conditions.PopSnapshot();
    // The four adsorptives are carried over by their own CopyFrom, after the record has been read
    // successfully.
    conditions.analysisAdsorptive.CopyFrom(loaded->analysisAdsorptive);
    conditions.prepBackfillAdsorptive.CopyFrom(loaded->prepBackfillAdsorptive);
    conditions.psatAdsorptive.CopyFrom(loaded->psatAdsorptive);
    conditions.termBackfillAdsorptive.CopyFrom(loaded->termBackfillAdsorptive);
    return true;
}

// ---------------------------------------------------------------------------
// Full editor

CGasAdsAnalysisCondEditor::CGasAdsAnalysisCondEditor(int templateId, CGasAdsAnalysisCond* conditions,
                                                     CContainer* host)
    : CKVIEditor(templateId, host, conditions, conditions->GetHub(), conditions->GetFileSpec()),
      m_conditions(conditions), m_pages(this, conditions)
{
    const CSubsetOptions& options = conditions->GetSubsetOptions();
    // Flag 1034 fixes both template numbers for the life of the editor. They are kept in members
    // because opening, informing and closing the pages all look them up by these numbers.
    m_pressureTemplate = options.GetFieldFlag(1034) ? condforms::kPressureOptions : condforms::kPressureOptionsShort;
    m_dosingTemplate = options.GetFieldFlag(1034) ? condforms::kDosingRange : condforms::kDosingList;
    m_tableTemplate = condforms::kTargetTable;
    // m_shownType holds the collection type the open pages belong to; OnCollectionTypeChanged
    // compares against it and falls back to it on cancel.
    m_shownType = conditions->collectionType;
    PushUndoState();

    if (HasFormControl(*this, 11503)) {
        m_collectionType = new CKVRadioField(11503, 11504, &conditions->collectionType);
        AddField(m_collectionType);
        AddLockableField(m_collectionType, 7);
        m_collectionType->AddCallback(evClicked, this, [this](zEvent*) {
            OnCollectionTypeChanged();
            return 0;
        });
    }
    if (HasFormControl(*this, 11515)) {
        m_absolute = new CKVCheckField(11515, &conditions->absolutePressure);
        AddField(m_absolute);
        AddLockableField(m_absolute, 7);
        m_absolute->AddCallback(evClicked, this, [this](zEvent*) {
            OnAbsolutePressureChanged();
            return 0;
        });
    }
    if (HasFormControl(*this, 11500)) {
        m_second = new CKVCheckField(11500, &conditions->secondOption);
        AddField(m_second);
        AddLockableField(m_second, 7);
    }
    AddPageButton(11505, &CGasAdsAnalysisCondEditor::OpenTargetTable);
    AddPageButton(11506, &CGasAdsAnalysisCondEditor::OpenPressureOptions);
    // Without the collection-type radio the form offers no choice of type, and the dosing button
    // is not added.
    if (m_collectionType)
        AddPageButton(11507, &CGasAdsAnalysisCondEditor::OpenDosing);
    AddPageButton(11510, &CGasAdsAnalysisCondEditor::OpenPreparation);
    AddPageButton(11511, &CGasAdsAnalysisCondEditor::OpenFreeSpace);
    AddPageButton(kPoAndTButtonId, &CGasAdsAnalysisCondEditor::OpenPoAndT);
    AddPageButton(11513, &CGasAdsAnalysisCondEditor::OpenEquilibration);
    if (HasFormControl(*this, 11514))
        AddPageButton(11514, &CGasAdsAnalysisCondEditor::OpenBackfill);
    // Choosing 11504 disables the target table and pressure buttons, 11505 and 11506; choosing
    // 11503 disables the dosing button, 11507. The buttons are looked up with FindField, so this
    // has to follow the AddPageButton calls.
    if (m_collectionType) {
        for (unsigned id : {11505u, 11506u})
            if (CKVField* b = FindField(id))
                m_collectionType->EnableWhenNotSelected(b, 11504);
        if (CKVField* b = FindField(11507))
            m_collectionType->EnableWhenNotSelected(b, 11503);
    }
    m_fileCombo = NewConditionsFileCombo(11502, conditions, &m_fileText);
    AddField(m_fileCombo);
    AddLockableField(m_fileCombo, 3);
    m_fileCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        if (m_fileCombo->GetSelectedFile(path) && !path.IsEmpty())
            CopyFromFile(path);
        return 0;
    });
    if (HasFormControl(*this, kAdsorptiveComboId)) {
        m_adsorptiveCombo = new CLocalAdsorptiveCombo(kAdsorptiveComboId,
                                                      &conditions->analysisAdsorptive.GetAdsorptivePart());
        AddField(m_adsorptiveCombo);
        AddLockableField(m_adsorptiveCombo, 7);
    }
    auto* adsorptiveButton = new CKVButtonField(kAdsorptiveButtonId);
    AddField(adsorptiveButton);
    adsorptiveButton->AddCallback(evClicked, this, [this](zEvent*) {
        OpenAdsorptive();
        return 1;
    });
    InitializeFields();

    std::uint16_t state = 0;
    // An answer of 1 applies the locks with false, another nonzero answer with true, and 0, when
    // nobody answered, applies none.
    const int answer = AskEditorState(m_observer.GetHub(), &m_observer, m_fileKey, state);
    if (answer == 1)
        ApplyFieldLocks(state, false);
    else if (answer != 0)
        ApplyFieldLocks(state, true);
    // Acting as though the unit had just changed gives the Po/T button its first caption.
    OnUnitChanged(units::GasPressureSym, units::GasPressureSym.GetActiveUnit());
    // The radio's rules answer to the user's choice, so the starting state is set here, after the
    // locks. Type 0 disables 11507; another type disables 11505 and 11506. State 4 skips this
    // step.
    if (m_collectionType && state != 4) {
        for (unsigned id : conditions->collectionType != 0 ? std::vector<unsigned>{11505, 11506}
                                                             : std::vector<unsigned>{11507})
            EnableField(id, false);
    }
    if (state == 4 && IsNativeReference(*conditions)) {
        m_fileCombo->Disable();
        if (m_adsorptiveCombo)
            m_adsorptiveCombo->Disable();
    }
    // This is read last, when the locks and the disabling above are done. OpenAdsorptivePage uses
    // it to decide whether the combo comes back when the page closes; without a combo the value
    // has no effect.
    m_adsorptiveComboEnabled = !m_adsorptiveCombo || m_adsorptiveCombo->GetEnableState() != CKVField::kDisabled;
}

CGasAdsAnalysisCondEditor::~CGasAdsAnalysisCondEditor() = default;

// A pointer to a member function lets one routine wire up the page buttons. It is captured by
// value and called on this editor at each click.
void CGasAdsAnalysisCondEditor::AddPageButton(unsigned id, Editor* (CGasAdsAnalysisCondEditor::*open)())
{
    auto* button = new CKVButtonField(id);
    AddField(button);
    AddLockableField(button, 4);
    button->AddCallback(evClicked, this, [this, open](zEvent*) {
        (this->*open)();
        return 1;
    });
}

void CGasAdsAnalysisCondEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // Categories are compared by address, so the caption is renewed for this one object and left
    // alone for others.
    if (&category == &units::GasPressureSym)
        SetButtonCaption(*this, kPoAndTButtonId, PoAndTCaption());
}

Editor* CGasAdsAnalysisCondEditor::OpenTargetTable()
{
    return m_pages.Open(m_tableTemplate, [this](CContainer* child) -> std::unique_ptr<Editor> {
        return std::make_unique<CGasAdsPressTableEditor>(m_tableTemplate, child, &m_conditions->targetTable,
                                                         m_conditions->GetHub(), m_conditions->GetFileSpec(),
                                                         m_conditions);
    });
}

Editor* CGasAdsAnalysisCondEditor::OpenPressureOptions()
{
    return m_pages.Open(m_pressureTemplate, [this](CContainer* child) -> std::unique_ptr<Editor> {
        return std::make_unique<CGasAdsPressureOptEditor>(m_pressureTemplate, child, &m_conditions->pressureOptions,
                                                          m_conditions->GetHub(), m_conditions->GetFileSpec(),
                                                          m_conditions->absolutePressure != 0);
    });
}

Editor* CGasAdsAnalysisCondEditor::OpenDosing()
{
    return m_pages.Open(m_dosingTemplate, [this](CContainer* child) -> std::unique_ptr<Editor> {
        return std::make_unique<CGasAdsDoseOptEditor>(m_dosingTemplate, child, &m_conditions->dosingOptions,
                                                      m_conditions->GetHub(), m_conditions->GetFileSpec(),
                                                      m_conditions->absolutePressure != 0);
    });
}

Editor* CGasAdsAnalysisCondEditor::OpenEquilibration()
{
    // The false in this and the next openers stands for the full editor and selects its forms, for
    // example flag 1047 for the backfill page. TellPagesAbsolute and OnFileStateNotify pass the
    // same false, which is how they find the pages opened here.
    return m_pages.OpenEquilibration(false);
}

Editor* CGasAdsAnalysisCondEditor::OpenPreparation()
{
    return m_pages.OpenInstalledPage(EConditionsPage::Preparation, false);
}

Editor* CGasAdsAnalysisCondEditor::OpenFreeSpace()
{
    return m_pages.OpenInstalledPage(EConditionsPage::FreeSpace, false);
}

Editor* CGasAdsAnalysisCondEditor::OpenBackfill()
{
    return m_pages.OpenInstalledPage(EConditionsPage::Backfill, false);
}

Editor* CGasAdsAnalysisCondEditor::OpenPoAndT()
{
    return m_pages.OpenInstalledPage(EConditionsPage::PoAndT, false);
}

Editor* CGasAdsAnalysisCondEditor::OpenAdsorptive()
{
    return OpenAdsorptivePage(m_pages, *m_conditions, m_adsorptiveCombo, m_adsorptiveComboEnabled, m_alive);
}

void CGasAdsAnalysisCondEditor::OnCollectionTypeChanged()
{
    // The radio has already written the new type into the conditions, so m_shownType supplies the
    // previous one. A click on the option already chosen ends here.
    const std::uint16_t now = m_conditions->collectionType;
    const std::uint16_t before = m_shownType;
    if (now == before)
        return;
    std::vector<int> templates;
    // These are the pages of the type being left: a change from 0 to 1 closes the pressure options
    // and the target table, a change to 0 closes the dosing page.
    if (now == 0)
        templates = {m_dosingTemplate};
    else if (now == 1)
        templates = {m_pressureTemplate, m_tableTemplate};
    std::vector<std::pair<int, Editor*>> open;
    for (int t : templates)
        if (Editor* page = m_pages.Find(t))
            open.emplace_back(t, page);
    bool modified = false;
    // A page counts as modified when either the editor or its container says so, and one question
    // covers all the pages found.
    for (const auto& o : open)
        modified = modified || o.second->IsModified() || (o.second->GetHost() && o.second->GetHost()->IsModified());
    if (modified) {
        CUserMessage question;
        question.AskYesNoCancel(CStr(kTextCloseModifiedPages));
        if (question.IsCancel()) {
            // Cancel puts back both the stored value and the radio's display. The pages stay open
            // and m_shownType keeps its value, so the next click is compared with the right type.
            m_conditions->collectionType = before;
            m_collectionType->UpdateControl();
            return;
        }
        // No undoes the edits in the pages, Yes keeps them, and both go on to close. Undo has to
        // come before Close, which destroys the containers of the editors listed in open.
        if (question.IsNo())
            for (const auto& o : open)
                o.second->Undo();
    }
    for (const auto& o : open)
        m_pages.Close(o.first);
    m_shownType = now;
}

void CGasAdsAnalysisCondEditor::TellPagesAbsolute(bool absolute)
{
    const int equilibration = ConditionsPageTemplates(*m_conditions, false).equilibration;
    const int poAndT = ConditionsPageTemplates(*m_conditions, false).poAndT;
    // A closed page gives null from Find, and a page without the interface gives null from the
    // cast; both are skipped.
    for (int t : {m_tableTemplate, equilibration, m_dosingTemplate, poAndT})
        if (auto* page = dynamic_cast<IAbsolutePressurePage*>(m_pages.Find(t)))
            page->SetAbsolutePressureMode(absolute);
}

void CGasAdsAnalysisCondEditor::ReapplyOwnEnables(std::uint16_t state)
{
    // OpenAdsorptivePage disabled the combo for as long as its page is open, so that state is
    // restored here; the page's closing enables the combo again.
    if (m_adsorptiveCombo && m_pages.Find(m_conditions->analysisAdsorptive.GetEditorTemplate()))
        m_adsorptiveCombo->Disable();
    if (state == 4 && IsNativeReference(*m_conditions)) {
        m_fileCombo->Disable();
        if (m_adsorptiveCombo)
            m_adsorptiveCombo->Disable();
    }
}

void CGasAdsAnalysisCondEditor::OnAbsolutePressureChanged()
{
    // The check box has already written the flag, so it is read back and passed to the open pages
    // and to the Po/T part. Pages opened later take the flag when they are built.
    const bool absolute = m_conditions->absolutePressure != 0;
    TellPagesAbsolute(absolute);
    m_conditions->poAndT.ForceEnteredPo(absolute);
}

bool CGasAdsAnalysisCondEditor::CopyFromFile(const CFileSpec& path)
{
    if (!CopyConditionsFromFile(*m_conditions, path))
        return false;
    // The copied file can bring another collection type. Recording it here keeps the next radio
    // click from being compared with the type shown before the copy.
    m_shownType = m_conditions->collectionType;
    m_fileCombo->SetBoundText(m_conditions->GetDescription());
    if (GetHost())
        GetHost()->RefreshViews();
    UpdateAllFields();
    SetModified(true);
    return true;
}

void CGasAdsAnalysisCondEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    std::uint16_t state = 0;
    const bool closing = IsClosingNotice(m_fileKey, key, request, state);
    if (closing) {
        if (auto* table = dynamic_cast<CGasAdsPressTableEditor*>(m_pages.Find(m_tableTemplate)))
            table->SetGridReadOnly(true);
        const auto t = ConditionsPageTemplates(*m_conditions, false);
        // These pages are closed before the base class handles the notice, so none of them is
        // still open on the conditions when it does.
        for (int form : {m_tableTemplate, t.equilibration, m_dosingTemplate, t.poAndT})
            m_pages.Close(form);
    }
    CKVIEditor::OnFileStateNotify(key, request);
    if (!closing)
        return;
    // The conditions are changed after the base class has had the notice. State 4 replaces the
    // free space and Po/T choices with entered ones; another state enables the collection-type
    // radio again.
    if (state == 4)
        TakeEnteredState(*m_conditions);
    else if (m_collectionType)
        m_collectionType->Enable(true);
}

// ---------------------------------------------------------------------------
// Table editor

CPTAnalysisCondEditor::CPTAnalysisCondEditor(int templateId, CGasAdsAnalysisCond* conditions, CContainer* host)
    : CGasAdsPressTableEditor(templateId, host, &conditions->targetTable, conditions->GetHub(),
                              conditions->GetFileSpec(), conditions),
      m_conditions(conditions), m_pages(this, conditions)
{
    const CSubsetOptions& options = conditions->GetSubsetOptions();
    m_fileCombo = NewConditionsFileCombo(11478, conditions, &m_fileText);
    AddField(m_fileCombo);
    AddLockableField(m_fileCombo, 3);
    m_fileCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        if (m_fileCombo->GetSelectedFile(path) && !path.IsEmpty())
            CopyFromFile(path);
        return 0;
    });
    if (HasFormControl(*this, kAdsorptiveComboId)) {
        m_adsorptiveCombo = new CLocalAdsorptiveCombo(kAdsorptiveComboId,
                                                      &conditions->analysisAdsorptive.GetAdsorptivePart());
        AddField(m_adsorptiveCombo);
        AddLockableField(m_adsorptiveCombo, 7);
    }
    AddPageButton(kAdsorptiveButtonId, &CPTAnalysisCondEditor::OpenAdsorptive);
    if (HasFormControl(*this, 11551)) {
        auto* text = new CKVStaticField(11551);
        AddField(text);
        AddLockableField(text, 7);
    }
    m_absolute = new CKVCheckField(11515, &conditions->absolutePressure);
    AddField(m_absolute);
    AddLockableField(m_absolute, 7);
    m_absolute->AddCallback(evClicked, this, [this](zEvent*) {
        OnAbsolutePressureChanged();
        return 0;
    });
    if (HasFormControl(*this, 11500)) {
        auto* second = new CKVCheckField(11500, &conditions->secondOption);
        AddField(second);
        AddLockableField(second, 7);
    }
    AddPageButton(11510, &CPTAnalysisCondEditor::OpenPreparation);
    AddPageButton(11511, &CPTAnalysisCondEditor::OpenFreeSpace);
    AddPageButton(kPoAndTButtonId, &CPTAnalysisCondEditor::OpenPoAndT);
    if (HasFormControl(*this, 11513))
        AddPageButton(11513, &CPTAnalysisCondEditor::OpenEquilibration);
    // Flags 1027 and 8201 decide whether these two buttons are wired up; without its flag a
    // control is hidden, so the form shows no button that does nothing.
    if (options.GetFieldFlag(1027))
        AddPageButton(11514, &CPTAnalysisCondEditor::OpenBackfill);
    else
        ShowControl(11514, false);
    if (options.GetFieldFlag(8201))
        AddPageButton(11507, &CPTAnalysisCondEditor::OpenPressureOrDosing);
    else
        ShowControl(11507, false);
    InitializeFields();

    std::uint16_t state = 0;
    // Locks are applied here for an answer of 1 alone. In states 1 and 2 the grid is also made
    // read-only, by a call of its own.
    if (AskEditorState(m_observer.GetHub(), &m_observer, m_fileKey, state) == 1) {
        ApplyFieldLocks(state, false);
        if (state == 1 || state == 2)
            SetGridReadOnly(true);
    }
    OnUnitChanged(units::GasPressureSym, units::GasPressureSym.GetActiveUnit());
}

CPTAnalysisCondEditor::~CPTAnalysisCondEditor() = default;

void CPTAnalysisCondEditor::AddPageButton(unsigned id, Editor* (CPTAnalysisCondEditor::*open)())
{
    auto* button = new CKVButtonField(id);
    AddField(button);
    button->AddCallback(evClicked, this, [this, open](zEvent*) {
        (this->*open)();
        return 1;
    });
}

void CPTAnalysisCondEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    if (&category == &units::GasPressureSym)
        SetButtonCaption(*this, kPoAndTButtonId, PoAndTCaption());
}

// Returns the form and tells through dosing which editor goes with it. The tests run in order:
// 1047 wins even when 1041 or 8204 is set, and 8204 decides the form before 1041. With 1041 alone
// the result is kPressureOptions and dosing true; with none of the three it is the same form and
// dosing false.
int CPTAnalysisCondEditor::PressureOrDosingTemplate(bool& dosing) const
{
    const CSubsetOptions& o = m_conditions->GetSubsetOptions();
    dosing = false;
    if (o.GetFieldFlag(1047))
        return condforms::kPressureOptions1047;
    if (o.GetFieldFlag(1041) || o.GetFieldFlag(8204)) {
        dosing = true;
        return o.GetFieldFlag(8204) ? condforms::kPressureOptionsShort : condforms::kPressureOptions;
    }
    return condforms::kPressureOptions;
}

Editor* CPTAnalysisCondEditor::OpenPressureOrDosing()
{
    bool dosing = false;
    const int form = PressureOrDosingTemplate(dosing);
    // The form number is worked out again when the pressure mode changes or the file's state
    // notice arrives, and it must match this one for the page to be found.
    return m_pages.Open(form, [this, form, dosing](CContainer* child) -> std::unique_ptr<Editor> {
        const bool absolute = m_conditions->absolutePressure != 0;
        if (dosing)
            return std::make_unique<CGasAdsDoseOptEditor>(form, child, &m_conditions->dosingOptions,
                                                          m_conditions->GetHub(), m_conditions->GetFileSpec(), absolute);
        return std::make_unique<CGasAdsPressureOptEditor>(form, child, &m_conditions->pressureOptions,
                                                          m_conditions->GetHub(), m_conditions->GetFileSpec(), absolute);
    });
}

Editor* CPTAnalysisCondEditor::OpenEquilibration()
{
    // The true in this and the next openers stands for the table editor and selects its forms, for
    // example flag 1048 for the backfill page.
    return m_pages.OpenEquilibration(true);
}

Editor* CPTAnalysisCondEditor::OpenPreparation()
{
    return m_pages.OpenInstalledPage(EConditionsPage::Preparation, true);
}

Editor* CPTAnalysisCondEditor::OpenFreeSpace()
{
    return m_pages.OpenInstalledPage(EConditionsPage::FreeSpace, true);
}

Editor* CPTAnalysisCondEditor::OpenBackfill()
{
    return m_pages.OpenInstalledPage(EConditionsPage::Backfill, true);
}

Editor* CPTAnalysisCondEditor::OpenPoAndT()
{
    Editor* page = m_pages.OpenInstalledPage(EConditionsPage::PoAndT, true);
    // The table editor gives the short form's measured-for-each-point
    // button a caption of its own, naming the Po symbol in use.
    if (ui::IWindow* w = page ? page->GetWnd() : nullptr)
        if (ui::IControl* c = w->FindControl(11770))
            c->SetText(FormatFromResource(8171) % units::SatPressureLabel.GetUnitText(false) % u"p" % u"t");
    return page;
}

Editor* CPTAnalysisCondEditor::OpenAdsorptive()
{
    return OpenAdsorptivePage(m_pages, *m_conditions, m_adsorptiveCombo, m_adsorptiveComboEnabled, m_alive);
}

void CPTAnalysisCondEditor::OnAbsolutePressureChanged()
{
    const bool absolute = m_conditions->absolutePressure != 0;
    // This editor is itself the target table, so it switches its own mode first and then informs
    // the pages. The dosing result is not needed here, just the form number.
    ApplyPressureMode(absolute);
    const auto t = ConditionsPageTemplates(*m_conditions, true);
    bool dosing = false;
    const int pressureOrDosing = PressureOrDosingTemplate(dosing);
    for (int form : {t.equilibration, t.poAndT, pressureOrDosing})
        if (auto* page = dynamic_cast<IAbsolutePressurePage*>(m_pages.Find(form)))
            page->SetAbsolutePressureMode(absolute);
}

bool CPTAnalysisCondEditor::CopyFromFile(const CFileSpec& path)
{
    if (!CopyConditionsFromFile(*m_conditions, path))
        return false;
    m_fileCombo->SetBoundText(m_conditions->GetDescription());
    if (GetHost())
        GetHost()->RefreshViews();
    UpdateAllFields();
    SetModified(true);
    return true;
}

void CPTAnalysisCondEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    std::uint16_t state = 0;
    if (IsClosingNotice(m_fileKey, key, request, state)) {
        // Pages are closed and the grid is set before the base class gets the notice. State 4
        // makes the grid read-only; another state makes it writable, which also lifts the
        // read-only mode set at opening in states 1 and 2.
        const auto t = ConditionsPageTemplates(*m_conditions, true);
        bool dosing = false;
        for (int form : {t.equilibration, PressureOrDosingTemplate(dosing), t.poAndT})
            m_pages.Close(form);
        if (state == 4)
            TakeEnteredState(*m_conditions);
        SetGridReadOnly(state == 4);
    }
    CGasAdsPressTableEditor::OnFileStateNotify(key, request);
}

// ---------------------------------------------------------------------------
// The one-combo piece of simplified sample forms

namespace {

constexpr int kTextUnnamedConditions = 45000;

// What the simple form shows for conditions nobody named (a blank field
// told the user nothing): the gas they measure with.
CStr ShownConditions(CGasAdsAnalysisCond& conditions)
{
    CStr description = conditions.GetDescription();
    // The blank test trims a copy, so a description with surrounding spaces is returned as it is
    // stored, while one made of spaces alone counts as unnamed and gets text 45000.
    CStr trimmed = description;
    if (!trimmed.Trim().IsEmpty())
        return description;
    return (FormatFromResource(kTextUnnamedConditions) % ShownAdsorptive(conditions.analysisAdsorptive)).Str();
}

// Offers the conditions as a single file combo inside another view. Picking a file copies its
// contents into the conditions, after which the combo is renamed and the surrounding view updates
// all its fields and is marked modified.
class CAnlCondNoviceSubEditor : public CSubEditor {
public:
    CAnlCondNoviceSubEditor(CKVBaseView* view, CGasAdsAnalysisCond* conditions, unsigned controlId)
        : CSubEditor(view), m_conditions(conditions)
    {
        m_combo = NewConditionsFileCombo(controlId, conditions, &m_text);
        m_combo->SetShowsUnlistedBound(true);
        m_combo->SetBoundText(ShownConditions(*conditions));
        AddField(m_combo);
        view->AddLockableField(m_combo, 3);
        view->SetFocusedField(m_combo);
        m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            // The tests run left to right, so a copy is tried when there is a usable path, and a
            // failed copy leaves the combo's name, the view's fields and its modified mark alone.
            if (m_combo->GetSelectedFile(path) && !path.IsEmpty() && CopyConditionsFromFile(*m_conditions, path)) {
                m_combo->SetBoundText(ShownConditions(*m_conditions));
                m_view->UpdateAllFields();
                m_view->SetModified(true);
            }
            return 0;
        });
        view->InitializeFields();
    }

    // The form shows its parts again (a method or another file's parameters
    // were taken): the combo names the conditions the sample holds now.
    void Refresh() override
    {
        // m_text is the string the combo was created with, so comparing against it avoids binding
        // the text again when the name is the same.
        const CStr shown = ShownConditions(*m_conditions);
        if (shown != m_text)
            m_combo->SetBoundText(shown);
    }

private:
    CGasAdsAnalysisCond* m_conditions;
    CFileSelectComboField* m_combo = nullptr;
    CStr m_text;
};

} // namespace

CSubEditor* NewAnlCondNoviceSubEditor(CKVBaseView* view, CGasAdsAnalysisCond* conditions, unsigned controlId)
{
    // The constructor uses both pointers at once, so a null view or null conditions gives no
    // sub-editor.
    return view && conditions ? new CAnlCondNoviceSubEditor(view, conditions, controlId) : nullptr;
}


// ---------------------------------------------------------------------------
// OpenEditor of the conditions

int OpenAnalysisConditionsEditor(CGasAdsAnalysisCond& conditions, CContainer* parent)
{
    // The templates are registered before the size is asked for, because that lookup doubles as
    // the test that the form exists.
    RegisterConditionsEditorTemplates();
    const int form = conditions.GetEditorTemplate();
    ui::SSize size;
    if (!parent || !GetDialogTemplateSize(form, size))
        return 0;
    std::unique_ptr<Editor> editor;
    // Flag 1028 chooses the full editor, otherwise the table editor is built; both use the form
    // number the conditions gave.
    if (conditions.GetSubsetOptions().GetFieldFlag(1028))
        editor = std::make_unique<CGasAdsAnalysisCondEditor>(form, &conditions, parent);
    else
        editor = std::make_unique<CPTAnalysisCondEditor>(form, &conditions, parent);
    Editor* shown = CHostedEditors::Adopt(parent, std::move(editor));
    if (shown)
        parent->SetView(shown);
    return shown ? 1 : 0;
}

bool IsPoAndTPageAllowed(const CStr& programGroup, const CStr& fileGroup)
{
    // The Po and temperature options that the models of the second list
    // write cannot be run by the models of the first.
    static constexpr const char16_t* kProgramModels[] = {u"5130", u"5135"};
    static constexpr const char16_t* kForeignModels[] = {u"Halvard", u"Oberglimmer"};
    const auto among = [](const CStr& group, const auto& models) {
        for (const char16_t* model : models)
            if (group.CompareNoCaseText(model) == 0)
                return true;
        return false;
    };
    // The page is refused when the program's group is in the first list and the file's group is in
    // the second, compared without regard to case. If either is not in its list the page is
    // allowed, so swapping the two arguments would change the answer.
    return !among(programGroup, kProgramModels) || !among(fileGroup, kForeignModels);
}
