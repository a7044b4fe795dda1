/*
 * Runs a paged frame that turns a few choices into a saved gas-adsorption method. The field
 * callbacks and the public setters write the same members (sample kind, chosen adsorptive,
 * checks), and the list of offered results is rebuilt from them. CreateViews comes first: it finds
 * the N2 file, builds the pages and selects kind 0. The page buttons lead to OnNext, which on the
 * last page calls CanFinish and then Finish. Finish creates a document, fills it from the plans,
 * saves it and hands it to the opener, if one is set.
 */
#include "sample_ui/CMethodWizard.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/DataFileMessages.h"
#include "datafiles/FindFileByAttribute.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleParts.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t kAdsorptiveLibrary = 0;   // "*.ADP"
constexpr std::int32_t kSamplesFolderKind = 1;   // where samples made from a method go
constexpr std::int32_t kMethodsLibrary = 3;      // "*.MTH"
constexpr std::uint16_t kAdsorptiveNameAttr = 6;
constexpr std::uint16_t kDescriptionAttr = 4;
// List style: notify, items in insertion order (the kinds keep their order).
constexpr int kWizardListStyle = 0x0001;
constexpr double kCarbonBlackDensity = 1.9; // g/cm3

// Without a file manager or with an empty path the result is an empty string, so callers need not
// test either first.
CStr CachedAttribute(const CFileSpec& path, std::uint16_t id)
{
    CFileManager* manager = GetDocumentFileManager();
    return manager && !path.GetFullPath().IsEmpty() ? manager->GetCachedAttribute(path, id) : CStr();
}

// The opener is a function-local static, built on the first call, so it can be set however early
// in the program's start. The reference lets SetDocumentOpener replace it and Finish read it;
// until it is set it is an empty function, which tests false.
CMethodWizard::DocumentOpener& MethodDocumentOpener()
{
    static CMethodWizard::DocumentOpener opener;
    return opener;
}

} // namespace

void CMethodWizard::SetDocumentOpener(DocumentOpener opener)
{
    MethodDocumentOpener() = std::move(opener);
}

// ---- pages

CMethodView::CMethodView(CMethodWizard* wizard, int templateId) : CKVFormView(wizard, templateId), m_wizard(wizard)
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(templateId);
    auto* next = new CKVButtonField(ui::kIdOk);
    AddField(next);
    // The same button id serves as Next and as Finish: the page only passes the click on, and
    // OnNext decides by the current page.
    next->AddCallback(evClicked, this, [this](zEvent*) {
        m_wizard->OnNext();
        return 0;
    });
    auto* close = new CKVButtonField(ui::kIdCancel);
    AddField(close);
    close->AddCallback(evClicked, this, [this](zEvent*) {
        m_wizard->OnClose();
        return 0;
    });
    // Page 1's template has no previous button, so that page gets no field for one.
    if (t && t->Find(CGasMethodWizard::kPreviousButton)) {
        auto* back = new CKVButtonField(CGasMethodWizard::kPreviousButton);
        AddField(back);
        back->AddCallback(evClicked, this, [this](zEvent*) {
            m_wizard->OnPrevious();
            return 0;
        });
    }
}

CMethodWizard::CMethodWizard(const CStr& title) : CKVViewFrame(title) {}

// Pages are taken off the frame before they are deleted. The base destructor runs after this one
// and must not meet pointers to deleted pages.
CMethodWizard::~CMethodWizard()
{
    for (auto& page : m_pages)
        RemoveView(page.get());
    m_pages.clear();
}

// Takes ownership, so the page must come from new and must not be deleted elsewhere. The order of
// the calls is the order in which Next walks the pages.
void CMethodWizard::AddPage(CMethodView* page)
{
    m_pages.emplace_back(page);
    SetView(page);
}

CMethodView* CMethodWizard::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

// An index out of range changes nothing. Otherwise each page window is shown or hidden in one
// pass, and m_current moves with it, because OnNext and OnPrevious count from m_current.
void CMethodWizard::ShowPage(int index)
{
    CMethodView* page = GetPage(index);
    if (!page)
        return;
    for (int i = 0; i < GetPageCount(); ++i)
        if (ui::IWindow* w = GetPage(i)->GetWnd())
            w->Show(i == index);
    m_current = index;
    SetActiveView(page);
    // The frame takes the size of the page it shows.
    if (ui::IWindow* frame = GetWindow()) {
        const ui::SSize size = page->GetTemplateSize();
        if (size.cx > 0 && size.cy > 0)
            frame->Resize(size.cx, size.cy);
    }
}

// With two pages, m_current 0 leads to page 1 and m_current 1 tries to finish. CanFinish goes
// first so that no file is made without a wanted result; a refusal by either call leaves the frame
// open with its choices, and the user can correct them.
void CMethodWizard::OnNext()
{
    if (m_current + 1 < GetPageCount()) {
        ShowPage(m_current + 1);
        return;
    }
    if (CanFinish() && Finish())
        PostClose();
}

void CMethodWizard::OnPrevious()
{
    if (m_current > 0)
        ShowPage(m_current - 1);
}

void CMethodWizard::OnClose()
{
    PostClose();
}

// ---- adsorptive chooser

CMethodAdsorptiveCombo::CMethodAdsorptiveCombo(unsigned controlId, CStr* boundText)
    : CFileSelectComboField(controlId,
                            GetFileSubsystem() ? &GetFileSubsystem()->GetSelectorInfoForKind(kAdsorptiveLibrary)
                                               : nullptr,
                            boundText, u"*.ADP"_s, 0, CStr())
{
}

// While restricted, a file passes only if its cached adsorptive name maps to a known kind.
// ChooseAdsorptive applies the same test to paths that do not come from the list.
bool CMethodAdsorptiveCombo::AcceptFile(const CFileSpec& path)
{
    if (!m_restricted)
        return true;
    return methodwizard::AdsorptiveKindOfName(CachedAttribute(path, kAdsorptiveNameAttr)) !=
           methodwizard::kAdsorptiveOther;
}

// ---- the gas-adsorption wizard

CGasMethodWizard::CGasMethodWizard() : CMethodWizard(CStr(kTitleText))
{
    // All checks start on, so a result appears checked when it is first offered, and the user
    // removes what is not wanted.
    m_checks.set();
    m_soakTemp.SetValueClamped(methodwizard::SoakTemperatureFor(0));
}

CGasMethodWizard::~CGasMethodWizard() = default;

// Finds a free name but creates no file. With Method.MTH and Method-2.MTH present, n = 2 is still
// taken and n = 3 gives Method-3.MTH. Finish asks again instead of keeping the path CreateViews
// got, since that name may have been taken while the wizard was open.
bool CGasMethodWizard::MakeMethodPath(CFileSpec& path) const
{
    CFileSubsystem* files = GetFileSubsystem();
    // A method is a document of its own kind: it goes to the methods' own
    // folder (the one their library starts with) and is named as a method,
    // not after a sample identifier, which it would use up.
    const CStr folder = files ? files->GetSelectorInfoForFileKind(FindFileTypeData(kMethodsLibrary).kind).GetFolder()
                              : CStr();
    if (folder.IsEmpty()) {
        CUserMessage::ShowErrorId(kMsgNoMethodFolder);
        return false;
    }
    path.Clear();
    path.SetFolder(folder);
    path.SetExtension(u"MTH"_s);
    path.SetBaseName(u"Method"_s);
    // An existing method is never overwritten: the next free number.
    for (int n = 2; path.FileExists(); ++n)
        path.SetBaseName(CStr(u"Method-"_s) + CStr::FromUtf8(std::to_string(n)));
    return true;
}

// On failure the user has been told and path is already overwritten with an empty one, while
// description keeps its old value. A caller that must keep its current adsorptive passes locals,
// as OnSampleKindChanged does.
bool CGasMethodWizard::FindDefaultAdsorptive(CFileSpec& path, CStr& description) const
{
    path = FindFileByAttribute(kAdsorptiveLibrary, kAdsorptiveNameAttr, u"N2"_s);
    if (path.GetFullPath().IsEmpty()) {
        CUserMessage::ShowErrorId(kMsgNoN2);
        return false;
    }
    description = CachedAttribute(path, kDescriptionAttr);
    return true;
}

methodwizard::EAdsorptiveKind CGasMethodWizard::GetAdsorptiveKind() const
{
    if (m_chosenAdsorptive.GetFullPath().IsEmpty())
        return methodwizard::kAdsorptiveOther;
    return methodwizard::AdsorptiveKindOfName(CachedAttribute(m_chosenAdsorptive, kAdsorptiveNameAttr));
}

bool CGasMethodWizard::CreateViews()
{
    RegisterMethodWizardTemplates();
    CFileSpec methodPath;
    // Both conditions are tested before a page is built, and the second is skipped when the first
    // fails, so only one message appears.
    if (!MakeMethodPath(methodPath) || !FindDefaultAdsorptive(m_defaultAdsorptive, m_defaultDescription))
        return false;
    if (ui::IWindow* w = GetWindow())
        w->SetTitle(CStr(kTitleText));

    if (ui::FindDialogTemplate(kPage1Template)) {
        auto* page = new CMethodView(this, kPage1Template);
        page->AddField(new CKVRadioField(kMorphologyFirst, kMorphologyLast, &m_morphology));
        m_kindList = new CKVListBoxField(kSampleKindList, kWizardListStyle);
        page->AddField(m_kindList);
        // Items go in by kind number, so list index and kind are the same: index 4 is kind 4 with
        // text 8270 + 4 = 8274. The callback below and SelectSampleKind both rely on this.
        for (int k = 0; k < methodwizard::kSampleKindCount; ++k)
            m_kindList->AddItem(CStr(kFirstKindText + k), k, false);
        m_kindList->AddCallback(evSelChanged, this, [this](zEvent*) {
            const int index = m_kindList->GetSelection();
            m_sampleKind = index >= 0 && index < methodwizard::kSampleKindCount ? index : methodwizard::kNoSampleKind;
            OnSampleKindChanged();
            return 0;
        });
        page->InitializeFields();
        AddPage(page);
    }
    if (ui::FindDialogTemplate(kPage2Template)) {
        auto* page = new CMethodView(this, kPage2Template);
        m_soakField = new CKVNumericEditField<double>(kSoakField, &m_soakTemp, kSoakLabel, kSoakUnit);
        page->AddField(m_soakField);
        m_kindText = new CKVStaticField(kKindText);
        page->AddField(m_kindText);
        m_adsorptiveCombo = new CMethodAdsorptiveCombo(kAdsorptiveCombo, &m_adsorptiveText);
        page->AddField(m_adsorptiveCombo);
        m_adsorptiveCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            // A selection without a file leaves the earlier adsorptive in place.
            if (m_adsorptiveCombo->GetSelectedFile(path) && !path.GetFullPath().IsEmpty()) {
                m_chosenAdsorptive = path;
                RefreshReportChoices();
            }
            return 0;
        });
        m_choiceList = new CKVCheckListBoxField(kChoiceList);
        page->AddField(m_choiceList);
        m_choiceList->AddCallback(evItemChecked, this, [this](zEvent*) {
            // Row i stands for choice m_shown[i]. Only the shown choices are copied, so a hidden
            // one keeps the check it had.
            for (int i = 0; i < static_cast<int>(m_shown.size()); ++i)
                m_checks.set(static_cast<std::size_t>(m_shown[static_cast<std::size_t>(i)]),
                             m_choiceList->IsItemChecked(i));
            return 0;
        });
        page->InitializeFields();
        AddPage(page);
    }
    // Has to precede SelectSampleKind, which at once derives the offered results from the chosen
    // adsorptive and compares that path with the default.
    m_chosenAdsorptive = m_defaultAdsorptive;
    SelectSampleKind(0);
    ShowPage(0);
    if (ui::IWindow* w = GetWindow())
        w->Show(true);
    return true;
}

// A kind out of range becomes kNoSampleKind and clears the list's selection. OnSampleKindChanged
// is called directly, so the dependent values follow even when there is no kind list.
void CGasMethodWizard::SelectSampleKind(int kind)
{
    m_sampleKind = kind >= 0 && kind < methodwizard::kSampleKindCount ? kind : methodwizard::kNoSampleKind;
    if (m_kindList)
        m_kindList->SetSelection(m_sampleKind < methodwizard::kSampleKindCount ? m_sampleKind : -1, false);
    OnSampleKindChanged();
}

int CGasMethodWizard::GetSampleKind() const
{
    return m_sampleKind;
}

// A new kind resets page 2: the kind's own soak temperature replaces a typed one, and the N2
// default replaces another adsorptive, but the check marks stay. The restriction is set before
// ShowAdsorptiveInCombo refills the list, so the refill already works under the new kind's rule.
// If no N2 file is found any more, the chosen adsorptive is left alone.
void CGasMethodWizard::OnSampleKindChanged()
{
    const int kind = m_sampleKind;
    if (m_kindText)
        m_kindText->SetText(CStr(kFirstKindDescription + kind));
    if (m_adsorptiveCombo)
        m_adsorptiveCombo->SetRestricted(methodwizard::RestrictsAdsorptive(kind));
    RefreshReportChoices();
    m_soakTemp.SetValueClamped(methodwizard::SoakTemperatureFor(kind));
    if (m_soakField)
        m_soakField->UpdateControl();
    CFileSpec path;
    CStr description;
    if (FindDefaultAdsorptive(path, description)) {
        // Compared before the assignment below, which would make the two paths equal and hide the
        // change.
        const bool changed = path.DiffersFrom(m_chosenAdsorptive);
        m_defaultAdsorptive = path;
        m_defaultDescription = description;
        m_chosenAdsorptive = path;
        if (m_adsorptiveCombo) {
            ShowAdsorptiveInCombo(description);
        }
        // The offered choices follow the adsorptive now chosen.
        if (changed)
            RefreshReportChoices();
    }
}

// A file that the current restriction excludes is ignored without a message, and the earlier
// choice stays.
void CGasMethodWizard::ChooseAdsorptive(const CFileSpec& path)
{
    if (m_adsorptiveCombo && !m_adsorptiveCombo->AcceptFile(path))
        return;
    m_chosenAdsorptive = path;
    ShowAdsorptiveInCombo(CachedAttribute(path, kDescriptionAttr));
    RefreshReportChoices();
}

void CGasMethodWizard::ShowAdsorptiveInCombo(const CStr& description)
{
    if (!m_adsorptiveCombo)
        return;
    m_adsorptiveCombo->Refill(true);
    // The file's entry, or the first entry when the list lacks it.
    if (m_adsorptiveCombo->SelectString(description, true) < 0 && m_adsorptiveCombo->GetItemCount() > 0)
        m_adsorptiveCombo->SetSelection(0, true);
}

// m_shown is renewed even without a list control, because IsChoiceChecked and SetChoiceChecked
// depend on it. The marks come from m_checks, which is not reset here: a result that was
// unchecked, then hidden, comes back unchecked.
void CGasMethodWizard::RefreshReportChoices()
{
    m_shown = methodwizard::OfferedChoices(m_sampleKind, GetAdsorptiveKind());
    if (!m_choiceList)
        return;
    m_choiceList->ResetContent();
    // Rows are added in the order of m_shown, which ties row numbers to choices. If m_shown held 0
    // and 2, row 1 would be choice 2 with text 8287 + 2 = 8289.
    for (const int choice : m_shown) {
        const int index = m_choiceList->AddItem(CStr(kFirstChoiceText + choice), choice, false);
        m_choiceList->MarkItem(index, m_checks.test(static_cast<std::size_t>(choice)));
    }
}

void CGasMethodWizard::SetChoiceChecked(int choice, bool checked)
{
    if (choice < 0 || choice >= methodwizard::kChoiceCount)
        return;
    // A hidden choice cannot be changed. For a shown one, its position in m_shown is also its row
    // in the list.
    const auto it = std::find(m_shown.begin(), m_shown.end(), choice);
    if (it == m_shown.end())
        return;
    m_checks.set(static_cast<std::size_t>(choice), checked);
    if (m_choiceList)
        m_choiceList->MarkItem(static_cast<int>(it - m_shown.begin()), checked);
}

std::vector<int> CGasMethodWizard::GetShownChoices() const
{
    return m_shown;
}

// The range is tested before the choice is used as an index into m_checks. A hidden choice counts
// as unchecked even if its stored check is on.
bool CGasMethodWizard::IsChoiceChecked(int choice) const
{
    return choice >= 0 && choice < methodwizard::kChoiceCount &&
           std::find(m_shown.begin(), m_shown.end(), choice) != m_shown.end() &&
           m_checks.test(static_cast<std::size_t>(choice));
}

methodwizard::ChoiceSet CGasMethodWizard::ShownChecks() const
{
    methodwizard::ChoiceSet set;
    for (int c = 0; c < methodwizard::kChoiceCount; ++c)
        set.set(static_cast<std::size_t>(c), IsChoiceChecked(c));
    return set;
}

// Tests the shown checks and not m_checks, where a hidden choice may still be on and would let a
// method without any visible result through.
bool CGasMethodWizard::CanFinish()
{
    if (ShownChecks().any())
        return true;
    CUserMessage::ShowErrorId(kMsgNoChoice);
    return false;
}

// The default steps in only when nothing was chosen. A chosen file that no longer exists is not
// replaced silently: the user is told and gets an empty path back, which Finish takes as a
// refusal.
CFileSpec CGasMethodWizard::ChosenAdsorptivePath() const
{
    CFileSpec path = m_chosenAdsorptive.GetFullPath().IsEmpty() ? m_defaultAdsorptive : m_chosenAdsorptive;
    if (path.GetFullPath().IsEmpty() || !path.FileExists()) {
        CUserMessage::ShowError(CStr(FormatFromResource(kMsgAdsorptiveMissing) % path.GetFullPath()));
        return CFileSpec();
    }
    return path;
}

bool CGasMethodWizard::FillDegasProgram(CGasAdsSample& method) const
{
    CDegasCond* degas = method.GetDegasConditions();
    if (!degas)
        return false;
    CDegasTable& table = degas->GetTable();
    // Steps that came with the default sample's file are removed first; otherwise the plan's steps
    // would be added after them.
    table.Clear();
    // The soak temperature is taken in °C, the table's own unit, whatever
    // unit the user's temperatures show in.
    for (const methodwizard::SDegasStep& step : methodwizard::DegasSteps(m_sampleKind, m_soakTemp.GetValue())) {
        CDegasTableEntry entry;
        entry.SoakTemp = degas::kSoakTemp.Clamp(step.soakTemperature);
        // The rate is stored under the ramp kind the table already has, so entry and table agree
        // on its meaning.
        entry.SetRampRate(table.GetRampKind(), step.rampRate);
        entry.SoakTime = step.holdTime;
        // Inserting at the current count appends, which keeps the plan's order. A refused entry
        // ends the fill, and Finish then gives the method up before saving it.
        if (!table.Insert(entry, table.GetCount()))
            return false;
    }
    return true;
}

// Path and adsorptive are settled before a document is created, so a failure there leaves nothing
// to undo. Until the opener takes it, the document belongs to the local unique_ptr, and each early
// return destroys it.
bool CGasMethodWizard::Finish()
{
    CFileSpec path;
    if (!MakeMethodPath(path))
        return false;
    const CFileSpec adsorptive = ChosenAdsorptivePath();
    if (adsorptive.GetFullPath().IsEmpty())
        return false;
    // The method takes its defaults from the default sample's file as it
    // stands now, not from whichever default file another kind made
    // current last.
    if (CFileManager* manager = GetDocumentFileManager())
        manager->ReloadDefaultFile(kDocumentType);
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsMethod::kTypeCode, path, accessvalue::kEdit, 1);
    // The cast gives null both when no document was created and when it is of another type, so the
    // one test below covers both cases.
    auto* method = dynamic_cast<CGasAdsSample*>(document.get());
    const auto refuse = [&path] {
        CUserMessage::ShowError(CStr(FormatFromResource(kMsgNoCreate) % path.GetFullPath()));
        return false;
    };
    if (!method || !method->GetSubsetFile())
        return refuse();
    // New samples made from the method go to the sample folder.
    if (NewSampleIDControl* generator = method->GetIdGenerator())
        if (CFileSubsystem* files = GetFileSubsystem())
            generator->SetFolder(files->GetSelectorInfoForFileKind(kSamplesFolderKind).GetFolder());
    // Only kind 4 sets the density, to 1.9 g/cm3; for the other kinds the value the new document
    // came with stays.
    if (m_sampleKind == 4)
        method->GetInfo()->GetSampleMass().Density = kCarbonBlackDensity;
    // Hidden choices are already off in this set, so conditions and reports are planned from the
    // same visible results.
    const methodwizard::ChoiceSet checks = ShownChecks();
    CSampleConditionsPart* conditions = method->GetAnalysisConditions();
    CSampleReportOptionsPart* reports = method->GetReportOptions();
    // The order matters: each part's pointer is tested before it is used, and the first failure
    // skips the rest. Nothing has been saved by then.
    if (!FillDegasProgram(*method) || !conditions ||
        !conditions->FillFromMethodPlan(methodwizard::ConditionsPlan(m_sampleKind, m_morphology,
                                                                     GetAdsorptiveKind(), adsorptive, checks)) ||
        !reports || !reports->FillFromMethodPlan(methodwizard::ReportPlan(m_sampleKind, checks)))
        return refuse();
    // Saved at once, so the method exists even when no frame can show it.
    if (!method->SaveAs(CFileSpec())) {
        ReportErrnoPath(method->GetSubsetFile() ? method->GetSubsetFile()->GetLastError() : 5, path);
        return false;
    }
    // Set only after a successful save, so a failed attempt leaves the path of the previous method
    // unchanged.
    m_methodPath = path;
    // A frame takes the document over; without one the saved file remains.
    if (const DocumentOpener& opener = MethodDocumentOpener())
        opener(std::move(document));
    return true;
}

// ---- templates

void RegisterMethodWizardTemplates()
{
    using ui::CTemplateBuilder;
    using ui::EControlKind;
    CTemplateBuilder page1(CGasMethodWizard::kPage1Template, CGasMethodWizard::kTitleText);
    page1.Group(16703, 0, u"Form of the sample"_s);
    // The three radio ids are consecutive, 16700 to 16702, because the page binds them as one
    // field by its first and last id.
    page1.Radio(CGasMethodWizard::kMorphologyFirst, 0, u"Powder"_s).InGroup(16703);
    page1.Radio(CGasMethodWizard::kMorphologyFirst + 1, 0, u"Granules or pellets"_s).InGroup(16703);
    page1.Radio(CGasMethodWizard::kMorphologyLast, 0, u"Monolith or film"_s).InGroup(16703);
    page1.Static(16801, 0, u"Kind of sample:"_s);
    page1.Add(EControlKind::ListBox, CGasMethodWizard::kSampleKindList);
    page1.Add(EControlKind::DefPushButton, ui::kIdOk, 0, u"Next >"_s);
    page1.Add(EControlKind::PushButton, ui::kIdCancel, 0, u"Cancel"_s);
    page1.Register();

    CTemplateBuilder page2(CGasMethodWizard::kPage2Template, CGasMethodWizard::kTitleText);
    // The kind's description is set later and may be longer than the page
    // is wide: it wraps rather than being cut.
    page2.Static(CGasMethodWizard::kKindText).Wrap();
    page2.Static(CGasMethodWizard::kSoakLabel, 0, u"Degas temperature:"_s);
    page2.Edit(CGasMethodWizard::kSoakField).Unit(CGasMethodWizard::kSoakUnit);
    page2.Static(16821, 0, u"Adsorptive:"_s);
    page2.Add(EControlKind::ComboBox, CGasMethodWizard::kAdsorptiveCombo, 0, CStr(), true);
    page2.Static(16831, 0, u"Results wanted:"_s);
    page2.Add(EControlKind::CheckList, CGasMethodWizard::kChoiceList);
    // This button is what makes the page constructor add the way back; only page 2 has it.
    page2.Button(CGasMethodWizard::kPreviousButton, 0, u"< Back"_s);
    page2.Add(EControlKind::DefPushButton, ui::kIdOk, 0, u"Finish"_s);
    page2.Add(EControlKind::PushButton, ui::kIdCancel, 0, u"Cancel"_s);
    page2.Register();
}
