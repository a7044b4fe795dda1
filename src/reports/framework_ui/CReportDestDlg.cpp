/*
 * Runs the modal dialogs that choose where reports and exports go. The dialogs edit the caller's
 * CReportDest objects in place through sub-editors, and copies taken in the constructor put the
 * old values back when the user cancels. Templates are registered before the base form is built,
 * then the constructor adds the fields that suit the chosen template, and Run shows the dialog.
 * Accepting a report destination can also store it as the default in the private settings.
 */
#include "reports/framework_ui/CReportDestDlg.h"

#include "datafiles/ProfileSettings.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework_ui/CReportDestSubEditor.h"

namespace {

void EnsureTemplates()
{
    // The static initializer runs once, however many dialogs are opened. The constructors call
    // this inside the argument list of the base class, because the form needs its template before
    // any constructor body runs.
    static const bool registered = [] {
        RegisterDestinationTemplates();
        return true;
    }();
    (void)registered;
}

const CStr& PrivateSection()
{
    static const CStr section = CStr::FromUtf8(profile::kPrivate);
    return section;
}

// Writes the key only when the stored value differs.
void RememberDefault(const char16_t* key, std::int64_t value)
{
    // A missing key reads as -1, so any other value is then written.
    if (profile::ReadInt(PrivateSection(), CStr(key), -1) != value)
        profile::WriteInt(PrivateSection(), CStr(key), value);
}

} // namespace

void RegisterDestinationTemplates()
{
    {
        // Controls and fields have to agree: this form has a check box for the report and one for
        // the export, matching AddReportCheck and AddExportCheck in the two-destination
        // constructor.
        ui::CTemplateBuilder b(CReportDestDlg::kTemplateTwo, CReportDestDlg::kTemplateTwo);
        CReportDestSubEditor::AddControls(b, true, true, false, false);
        CReportDestSubEditor::AddControls(b, false, true, false, true);
        b.Ok().Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(CReportDestDlg::kTemplateCheck, CReportDestDlg::kTemplateCheck);
        CReportDestSubEditor::AddControls(b, true, true, false, false);
        b.Ok().Cancel().Register();
    }
    {
        // This form has a file name in place of the check box, for the constructor called with
        // withCheck false.
        ui::CTemplateBuilder b(CReportDestDlg::kTemplateName, CReportDestDlg::kTemplateName);
        CReportDestSubEditor::AddControls(b, true, false, true, false);
        b.Ok().Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(CExportDestDlg::kTemplate, CExportDestDlg::kTemplate);
        CReportDestSubEditor::AddControls(b, false, false, true, true);
        b.Ok().Cancel().Register();
    }
}

// ---------------------------------------------------------------- report destination

CReportDestDlg::CReportDestDlg(ui::IWindow* parent, CReportDest* destination, CReportDest* second)
    : CKVFormDialog(parent, (EnsureTemplates(), kTemplateTwo)),
      m_dest(destination),
      m_second(second),
      m_saved(*destination),
      m_savedSecond(*second),
      m_reference(*second)
{
    // Both destinations must exist, as they were already copied above. Only this constructor sets
    // m_export, which is why other methods test it.
    m_report = CreateReportDestSubEditor(*m_dest, this);
    m_report->AddReportCheck();
    m_export = CreateExportDestSubEditor(*m_second, this);
    m_export->AddExportCheck();
}

// With a single destination m_second points to the same object as m_dest and m_export stays null.
CReportDestDlg::CReportDestDlg(ui::IWindow* parent, CReportDest* destination, bool withCheck, bool severalFiles)
    : CKVFormDialog(parent, (EnsureTemplates(), withCheck ? kTemplateCheck : kTemplateName)),
      m_dest(destination),
      m_second(destination),
      m_saved(*destination),
      m_savedSecond(*destination)
{
    m_report = CreateReportDestSubEditor(*m_dest, this);
    if (withCheck)
        m_report->AddReportCheck();
    else
        m_report->AddFileNameField(severalFiles);
}

bool CReportDestDlg::Run()
{
    // The copies date from construction, not from this call. Changes made to the destination in
    // between are also undone by a cancel.
    const bool ok = RunModal();
    if (!ok)
        Restore();
    return ok;
}

CKVComboBoxTypedField<short>* CReportDestDlg::GetExportKindList() const
{
    return m_export ? m_export->GetExportKindList() : nullptr;
}

bool CReportDestDlg::InitializeFields()
{
    const bool ok = CKVFormDialog::InitializeFields();
    // OK is enabled at once, so the values can be accepted without an edit; CanAccept still
    // refuses while a field has an error.
    if (m_okField)
        m_okField->Enable(true);
    m_report->Refresh();
    if (m_export)
        m_export->Refresh();
    return ok;
}

bool CReportDestDlg::CanAccept()
{
    // Field errors stop here, before anything reaches the settings.
    if (HasErrors())
        return false;
    if (m_dest->GetDestination() != m_reference.GetDestination()
        || m_dest->GetFileType() != m_reference.GetFileType()) {
        // Both values are passed on when either differs, and RememberDefault drops the one already
        // stored. With 1 and 2 stored and 1 and 3 chosen, only ReportFileType is written.
        RememberDefault(u"ReportDestination", m_dest->GetDestination());
        RememberDefault(u"ReportFileType", m_dest->GetFileType());
    }
    return true;
}

void CReportDestDlg::Restore()
{
    *m_dest = m_saved;
    // With a single destination the assignment above has already restored the shared object.
    if (m_second != m_dest)
        *m_second = m_savedSecond;
}

void CReportDestDlg::OnCancel()
{
    // Run restores again after a cancel, which gives the same result because the copies do not
    // change.
    CKVFormDialog::OnCancel();
    Restore();
}

// ---------------------------------------------------------------- export destination

CExportDestDlg::CExportDestDlg(ui::IWindow* parent, CReportDest* destination, bool severalFiles)
    : CKVFormDialog(parent, (EnsureTemplates(), kTemplate)), m_dest(destination), m_saved(*destination)
{
    // The export dialog has one destination and one copy, so its cancel paths assign that copy
    // directly.
    m_export = CreateExportDestSubEditor(*m_dest, this);
    m_export->AddFileNameField(severalFiles);
}

bool CExportDestDlg::Run()
{
    const bool ok = RunModal();
    if (!ok)
        *m_dest = m_saved;
    return ok;
}

// No null test is needed, as the only constructor sets m_export.
CKVComboBoxTypedField<short>* CExportDestDlg::GetExportKindList() const { return m_export->GetExportKindList(); }

bool CExportDestDlg::InitializeFields()
{
    const bool ok = CKVFormDialog::InitializeFields();
    if (m_okField)
        m_okField->Enable(true);
    m_export->Refresh();
    return ok;
}

// Unlike the report dialog, accepting here stores no defaults.
bool CExportDestDlg::CanAccept() { return !HasErrors(); }

void CExportDestDlg::OnCancel()
{
    CKVFormDialog::OnCancel();
    *m_dest = m_saved;
}
