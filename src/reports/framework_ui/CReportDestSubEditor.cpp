/*
 * Edits one report destination in place: most fields are bound straight to the destination's own
 * members, so restoring old values is left to whoever opened the form. Folder and file name are
 * the exception, kept as texts that OnPathChanged merges into the destination's path. Callbacks
 * lead to ApplyEnableRules for the check box and radio group, and to OnPathChanged for folder,
 * name and file type; ApplyEnableRules also runs OnPathChanged when the name field is usable.
 * AddControls puts the controls into a template under the same id tables that the constructor
 * uses.
 */
#include "reports/framework_ui/CReportDestSubEditor.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "platform/ui/DialogTemplate.h"

#include <algorithm>

namespace {

constexpr int kTextScreen = 1470;
constexpr int kTextPrinter = 1471;
constexpr int kTextFile = 1472;
constexpr int kTextCopies = 1453;
constexpr int kTextFolder = 1429;
constexpr int kTextFileType = 1447;
constexpr int kTextReportCheck = 1460;
constexpr int kTextExportCheck = 1461;
constexpr int kTextFileName = 1457;
constexpr int kTextExportKind = 1450;
constexpr int kTextReportGroup = 1444;
constexpr int kTextExportGroup = 1464;

// The directory kind whose folder a destination without one starts in.
constexpr std::int32_t kSampleDirectoryKind = 1;
constexpr int kButtons = 3;
// Error kind of a file name that names no writable single file.
constexpr int kNameError = 4;

// The constructor reads this when it fills the file type list, so a later change does not reach a
// sub-editor already built.
bool g_pdfPresent = false;

} // namespace

const SDestControlIds& GetReportDestIds()
{
    // Filled by position in the order of SDestControlIds. The controls come as file type, folder,
    // but their labels as folder, file type: file type 1446 goes with label 1447, folder 1443 with
    // label 1429.
    static const SDestControlIds ids{1360, 1361, 1362, 2154, 1446, 1443, 1453, 1429, 1447, 1460, 1444};
    return ids;
}

const SDestControlIds& GetExportDestIds()
{
    // Shares no id with the report set, so one form can hold both variants.
    static const SDestControlIds ids{1470, 1471, 1472, 1466, 1448, 1463, 1467, 1468, 1469, 1461, 1464};
    return ids;
}

bool IsPdfLibraryPresent() { return g_pdfPresent; }
void SetPdfLibraryPresent(bool present) { g_pdfPresent = present; }

// Returns 0 when the condition holds and 1 when it does not, so callers compare with 0. A null
// pointer counts as not fulfilled.
int SEnableTwoCond::Evaluate() const
{
    const bool on = check && radio && check->IsEnabled() && check->IsChecked() && radio->GetValue() == button;
    return on ? 0 : 1;
}

// The destination must not be null and must outlive the sub-editor, since the fields point into
// it. Values the controls cannot show are replaced in the destination itself, so merely opening a
// form may change it. The radio group must exist before step 8: ApplyEnableRules uses it without a
// null test, while labels, name field and check box may be missing.
CReportDestSubEditor::CReportDestSubEditor(CKVBaseView* view, CReportDest* destination, bool reportVariant)
    : CSubEditor(view),
      m_dest(destination),
      m_ids(reportVariant ? GetReportDestIds() : GetExportDestIds()),
      m_reportVariant(reportVariant ? 1 : 0)
{
    // 1. A destination without a folder starts in the samples' folder.
    CFileSpec path = m_dest->GetFileSpec();
    if (path.GetFolder().IsEmpty())
        if (CFileSubsystem* files = GetFileSubsystem(); files && files->HasDirectoryKind(kSampleDirectoryKind)) {
            path.SetFolder(files->GetSelectorInfo(kSampleDirectoryKind).GetFolder());
            m_dest->SetFileSpec(path);
        }
    m_folderText = path.GetFolder();
    m_nameText = path.GetBaseName();

    // 2. The export variant offers no report document.
    if (!reportVariant && m_dest->GetFileType() == kFileReport)
        m_dest->SetFileType(kFileSpreadsheet);

    // 3. The folder.
    m_folder = new CKVDirSelectEditField(m_ids.folder, &m_folderText);
    AddField(m_folder);
    m_folder->AddCallback(evValueCommitted, this, [this](zEvent*) { return OnPathChanged(), 0; }, m_ids.folder);

    // 4. The copies, 1 to 10.
    m_copies = new CKVNumericEditField<short>(m_ids.copies, &m_dest->CopiesRef(), 2, 0);
    m_copies->SetLimits(1, 10);
    AddField(m_copies);

    // 5. The file types, PDF only with a PDF writer. A type the list does
    // not offer (PDF, the type of a destination never saved, without a
    // writer) becomes the first one offered: kept, it left the list empty.
    m_fileType = new CKVComboBoxTypedField<std::uint16_t>(m_ids.fileType, &m_dest->FileTypeRef());
    std::vector<std::uint16_t> offered;
    if (IsPdfLibraryPresent())
        offered.push_back(kFilePdf);
    offered.insert(offered.end(), {kFileSpreadsheet, kFileXml, kFileText});
    if (reportVariant)
        offered.push_back(kFileReport);
    // For the export variant, step 2 has already turned the report type into spreadsheet; left to
    // this fallback it would become PDF, the first entry, whenever a writer is present.
    if (std::find(offered.begin(), offered.end(), m_dest->GetFileType()) == offered.end())
        m_dest->SetFileType(offered.front());
    for (std::uint16_t type : offered)
        m_fileType->AddItem(CStr(GetReportFileTypeTextId(type)), type, false);
    AddField(m_fileType);
    m_fileType->AddCallback(evSelChanged, this, [this](zEvent*) { return OnFileTypeChanged(), 0; }, m_ids.fileType);

    // 6. The radio group; a value no button stands for shows the screen.
    if (m_dest->GetDestination() >= kButtons)
        m_dest->SetDestination(kDestScreen);
    m_radio = new CKVRadioField(m_ids.screen, m_ids.file, &m_dest->DestinationRef());
    AddField(m_radio);
    m_radio->AddCallback(evClicked, this, [this](zEvent*) { return ApplyEnableRules(), 0; }, m_ids.screen);

    // 7. The labels; a label whose id the view uses for a field of its own
    // is left to the view.
    m_copiesLabel = AddLabel(m_ids.copiesLabel);
    m_folderLabel = AddLabel(m_ids.folderLabel);
    m_fileTypeLabel = AddLabel(m_ids.fileTypeLabel);

    // 8. and 9.
    ApplyEnableRules();
    OnFileTypeChanged();
}

// Returns null when the view already has a field with that id, so users of the label pointers must
// test them.
CKVStaticField* CReportDestSubEditor::AddLabel(unsigned id)
{
    if (m_view && m_view->FindField(id))
        return nullptr;
    auto* label = new CKVStaticField(id);
    AddField(label);
    return label;
}

CKVComboBoxField* CReportDestSubEditor::GetFileTypeList() const { return m_fileType; }
CKVField* CReportDestSubEditor::GetCopiesField() const { return m_copies; }

// Needs the radio group, whose pointer both rules keep. Once the rules exist, ApplyEnableRules
// asks them instead of the plain radio value; the closing Refresh shows the flag and applies them
// at once.
void CReportDestSubEditor::AddCheck(unsigned id, std::int16_t& flag)
{
    m_check = new CKVCheckField(id, MakeFieldData(&flag));
    AddField(m_check);
    m_check->AddCallback(evClicked, this, [this](zEvent*) { return ApplyEnableRules(), 0; }, id);
    m_printerRule = std::make_shared<SEnableTwoCond>(m_check, m_radio, 1);
    m_fileRule = std::make_shared<SEnableTwoCond>(m_check, m_radio, 2);
    Refresh();
}

void CReportDestSubEditor::AddReportCheck() { AddCheck(GetReportDestIds().check, m_dest->ReportFlagRef()); }

// A stored name with a star stands for no single file, so the field then starts empty. With
// several files no commit callback is attached and OnPathChanged leaves the path's name alone.
void CReportDestSubEditor::AddFileNameField(bool severalFiles)
{
    m_severalFiles = severalFiles ? 1 : 0;
    m_nameText = m_dest->GetFileSpec().GetBaseName();
    if (severalFiles || m_nameText.FindChar(u'*') >= 0)
        m_nameText = CStr();
    m_nameField = new CKVTextEditField(kIdDestFileName, &m_nameText, 0, kIdDestFileNameLabel);
    AddField(m_nameField);
    if (!severalFiles)
        m_nameField->AddCallback(evValueCommitted, this, [this](zEvent*) { return OnPathChanged(), 0; },
                                 kIdDestFileName);
    ApplyEnableRules();
}

// Recomputes the dependent states from the check box and the radio group. With a ticked box and
// the file button chosen, gate and file are true and printer is false: folder and file type are
// on, copies off. With the box unticked all three are false, and the group itself goes off. A name
// field that is off also loses its error.
void CReportDestSubEditor::ApplyEnableRules()
{
    const bool gate = !m_check || (m_check->IsEnabled() && m_check->IsChecked());
    if (m_check)
        m_radio->Enable(gate);
    const int chosen = m_radio->GetValue();
    const bool printer = m_printerRule ? m_printerRule->Evaluate() == 0 : chosen == kDestPrinter;
    const bool file = m_fileRule ? m_fileRule->Evaluate() == 0 : chosen == kDestFile;
    for (CKVField* f : {static_cast<CKVField*>(m_copies), static_cast<CKVField*>(m_copiesLabel)})
        if (f)
            f->Enable(printer);
    for (CKVField* f : {static_cast<CKVField*>(m_folder), static_cast<CKVField*>(m_folderLabel),
                        static_cast<CKVField*>(m_fileType), static_cast<CKVField*>(m_fileTypeLabel)})
        if (f)
            f->Enable(file);
    for (CKVField* f : m_checkOnly)
        f->Enable(gate);
    if (m_nameField) {
        const bool nameOn = file && !m_severalFiles;
        m_nameField->Enable(nameOn);
        if (nameOn)
            OnPathChanged();
        else
            m_nameField->SetError(true, 0, false);
    }
}

void CReportDestSubEditor::Refresh()
{
    if (m_check)
        m_check->UpdateControl();
    // The folder text must be reloaded before ApplyEnableRules, which may run OnPathChanged and
    // write the text back into the path; an outdated one would overwrite the new folder.
    m_folderText = m_dest->GetFileSpec().GetFolder();
    m_folder->UpdateControl();
    ApplyEnableRules();
}

void CReportDestSubEditor::EnableAll()
{
    m_radio->Enable(true);
    ApplyEnableRules();
}

// The extension is stored for every destination, screen and printer included, and before
// OnPathChanged, which reads the path afresh and would otherwise use the old extension.
void CReportDestSubEditor::OnFileTypeChanged()
{
    CFileSpec path = m_dest->GetFileSpec();
    path.SetExtension(GetReportFileTypePattern(m_dest->GetFileType()));
    m_dest->SetFileSpec(path);
    OnPathChanged();
}

void CReportDestSubEditor::OnPathChanged()
{
    if (m_dest->GetDestination() != kDestFile)
        return;
    CFileSpec path = m_dest->GetFileSpec();
    path.SetFolder(m_folderText);
    m_folderText = path.GetFolder();
    m_folder->UpdateControl();
    if (m_nameField && !m_severalFiles) {
        m_nameField->CommitChange();
        const CStr extension = path.GetExtension();
        // Cuts off a typed extension. With the extension ".txt", the name "run1.txt" has 8
        // characters, its last 4 match whatever their case, and "run1" remains. An extension that
        // is not four characters long, dot included, is not cut.
        if (m_nameText.GetLength() >= 4 && !extension.IsEmpty()
            && m_nameText.Right(4).CompareNoCase(extension) == 0)
            m_nameText = m_nameText.Left(m_nameText.GetLength() - 4);
        path.SetBaseName(m_nameText);
        m_nameText = path.GetBaseName();
        m_nameField->UpdateControl();
        // A name that gives no single file in an existing folder.
        const bool bad = !path.FolderExists() || path.HasWildcards() || m_nameText.IsEmpty()
                         || m_folderText.FindChar(u'*', 1) > 0;
        if (bad)
            m_nameField->SetError(false, kNameError, true);
        else
            m_nameField->SetError(true, 0, true);
    }
    // The path is stored even when the name was found bad; the error stands on the field, not in
    // the destination.
    m_dest->SetFileSpec(path);
}

// Labels, export-kind list and file-name field are skipped when the template already has their
// ids. The other controls are added without such a test, so a template should get each variant
// once.
void CReportDestSubEditor::AddControls(ui::CTemplateBuilder& b, bool reportVariant, bool check, bool fileName,
                                       bool exportKind)
{
    const SDestControlIds& ids = reportVariant ? GetReportDestIds() : GetExportDestIds();
    if (check)
        b.Check(ids.check, reportVariant ? kTextReportCheck : kTextExportCheck);
    if (exportKind && !b.Get().Find(kIdExportKind))
        b.Static(kIdExportKindLabel, kTextExportKind).Add(ui::EControlKind::ComboBox, kIdExportKind, 0, CStr(), true);
    b.Group(ids.group, reportVariant ? kTextReportGroup : kTextExportGroup);
    // The window layer groups radio buttons that follow each other.
    b.Radio(ids.screen, kTextScreen).InGroup(ids.group);
    b.Radio(ids.printer, kTextPrinter).InGroup(ids.group);
    b.Radio(ids.file, kTextFile).InGroup(ids.group);
    // A form that uses a label's id for a control of its own keeps it; the
    // field then stands without its label.
    const auto labelled = [&b, &ids](unsigned label, int text, ui::EControlKind kind, unsigned control) {
        const bool haveLabel = !b.Get().Find(label);
        if (haveLabel)
            b.Static(label, text).InGroup(ids.group);
        b.Add(kind, control, 0, CStr(), haveLabel).InGroup(ids.group);
    };
    labelled(ids.copiesLabel, kTextCopies, ui::EControlKind::Edit, ids.copies);
    labelled(ids.fileTypeLabel, kTextFileType, ui::EControlKind::ComboBox, ids.fileType);
    labelled(ids.folderLabel, kTextFolder, ui::EControlKind::Edit, ids.folder);
    if (fileName && !b.Get().Find(kIdDestFileName))
        b.Static(kIdDestFileNameLabel, kTextFileName).InGroup(ids.group).Edit(kIdDestFileName).InGroup(ids.group);
}

CExportDestSubEditor::CExportDestSubEditor(CKVBaseView* view, CReportDest* destination)
    : CReportDestSubEditor(view, destination, false)
{
    m_kind = new CKVComboBoxTypedField<short>(kIdExportKind, &destination->ExportKindRef());
    AddField(m_kind);
    AddField(new CKVStaticField(kIdExportKindLabel));
}

void CExportDestSubEditor::AddExportCheck()
{
    // The list and its label must be registered before AddCheck, whose closing Refresh applies the
    // rules; registered later, they would keep their old state until the next click.
    m_checkOnly.push_back(m_kind);
    if (CKVField* label = FindField(kIdExportKindLabel))
        m_checkOnly.push_back(label);
    AddCheck(GetExportDestIds().check, GetDestination()->ExportFlagRef());
}

CReportDestSubEditor* CreateReportDestSubEditor(CReportDest& destination, CKVBaseView* view)
{
    return new CReportDestSubEditor(view, &destination, true);
}

CExportDestSubEditor* CreateExportDestSubEditor(CReportDest& destination, CKVBaseView* view)
{
    return new CExportDestSubEditor(view, &destination);
}
