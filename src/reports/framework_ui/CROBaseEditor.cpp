/*
 * Builds and runs the form on which a user ticks reports, opens their settings and edits the
 * header and logo. The constructor makes fields for the controls the template has, binds them
 * straight to the options and ends by filling the report list. List events arrive as row numbers
 * and go through PositionOfRow, which reads the table FillReportList builds, before the options
 * are asked or changed. Handlers that change the options call SetModified. A newly loaded options
 * file goes through UpdateAllFields, which refills the list as well, because the reports and their
 * ticks may differ.
 */
#include "reports/framework_ui/CROBaseEditor.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CFileListSelector.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/framework_ui/ShowEditorInChild.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr int kTextCaption = 1222;
constexpr unsigned kLogoHeightLabel = 1180, kLogoHeightUnit = 1200;
constexpr unsigned kLogoWidthLabel = 1211, kLogoWidthUnit = 1212;
constexpr unsigned kTemplateDiameterLabel = 11161, kTemplateDiameterUnit = 11162;
// Options files: "*.SPC" options use kind 9, every other kind 4.
constexpr std::int32_t kOptionsFileKind = 4, kSpcOptionsFileKind = 9;
// The lock-state notice of the file hub.
constexpr std::int32_t kNoticeLockState = 4;

bool HasControl(const CKVBaseView& view, unsigned id)
{
    return HasFormControl(view, id);
}

} // namespace

void RegisterReportOptionsTemplate()
{
    // A template already registered is kept, so editor openers can call this before each use.
    if (ui::FindDialogTemplate(CGasAdsReportOptEditor::kTemplate))
        return;
    ui::CTemplateBuilder b(CGasAdsReportOptEditor::kTemplate, kTextCaption);
    b.Static(0, static_cast<int>(CROBaseEditor::kOptionsFileCombo))
        .Add(ui::EControlKind::ComboBox, CROBaseEditor::kOptionsFileCombo, 0, CStr(), true);
    b.Static(0, static_cast<int>(CROBaseEditor::kReportList));
    // Wide enough for the longest report name (the pore-size reports' full
    // titles) without a sideways scroll.
    b.Add(ui::EControlKind::CheckList, CROBaseEditor::kReportList).Width(60);
    b.Button(CROBaseEditor::kEditReport, static_cast<int>(CROBaseEditor::kEditReport));
    b.Button(CROBaseEditor::kOverlays, static_cast<int>(CROBaseEditor::kOverlays));
    b.Check(CROBaseEditor::kHeaderShown, static_cast<int>(CROBaseEditor::kHeaderShown))
        .Edit(CROBaseEditor::kHeaderText);
    b.Check(CROBaseEditor::kLogoShown, static_cast<int>(CROBaseEditor::kLogoShown)).Edit(CROBaseEditor::kLogoText);
    b.Button(CROBaseEditor::kLogoImage, static_cast<int>(CROBaseEditor::kLogoImage));
    b.Static(kLogoHeightLabel, static_cast<int>(kLogoHeightLabel))
        .Edit(CROBaseEditor::kLogoHeight)
        .Unit(kLogoHeightUnit);
    b.Static(kLogoWidthLabel, static_cast<int>(kLogoWidthLabel)).Edit(CROBaseEditor::kLogoWidth).Unit(kLogoWidthUnit);
    b.Button(CROBaseEditor::kLogoLayout, static_cast<int>(CROBaseEditor::kLogoLayout));
    // The thermal controls are part of this form although CROBaseEditor's constructor makes no
    // fields for them; they carry the ids of CGasAdsReportOptEditor.
    b.Check(CGasAdsReportOptEditor::kThermTrans, static_cast<int>(CGasAdsReportOptEditor::kThermTrans));
    b.Static(kTemplateDiameterLabel, static_cast<int>(kTemplateDiameterLabel))
        .Edit(CGasAdsReportOptEditor::kTubeDiameter)
        .Unit(kTemplateDiameterUnit);
    b.Register();
}

// The options must exist, since filling the list reads them at once. The part may be null: the
// base class then gets no hub and an empty file name, and the options files offered are of kind 4.
CROBaseEditor::CROBaseEditor(int templateId, CContainer* host, CReportOptionsBase* options, CCoordSubset* part)
    : CKVIEditor(templateId, host, part, part ? part->GetHub() : nullptr, part ? part->GetFileSpec() : CFileSpec()),
      m_options(options), m_part(part)
{
    // Options files of the same kind as this one's.
    CFileSubsystem* fs = GetFileSubsystem();
    // The comparison ignores case, so "spc" and "SPC" both select kind 9. The kind and the file
    // pattern below follow the same flag and have to stay in step.
    const bool spc = part != nullptr && part->GetFileSpec().GetExtensionWithoutDot().CompareNoCase(u"SPC"_s) == 0;
    const std::int32_t kind = spc ? kSpcOptionsFileKind : kOptionsFileKind;
    // HasControl lets templates leave parts out. A missing control gets no field, and its member
    // pointer stays null or its entry stays out of m_logoFields.
    if (HasControl(*this, kOptionsFileCombo)) {
        m_optionsFile = new CFileSelectComboField(kOptionsFileCombo, fs ? &fs->GetSelectorInfoForFileKind(kind) : nullptr,
                                                  nullptr, spc ? u"*.SPC"_s : u"*.RPO"_s, 0,
                                                  part ? part->GetFileGroupName() : CStr());
        AddField(m_optionsFile);
        // Picking a file edits nothing by itself: only options taken from
        // it mark the document modified, a refused file leaves it as it was.
        m_optionsFile->StopNotifyingOwner();
        m_optionsFile->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            if (m_optionsFile->GetSelectedFile(path) && !path.IsEmpty())
                LoadOptionsFrom(path);
            return 0;
        });
    }
    if (HasControl(*this, kOverlays)) {
        auto* overlays = new CKVButtonField(kOverlays);
        AddField(overlays);
        overlays->AddCallback(evClicked, this, [this](zEvent*) {
            if (ChooseOverlays())
                SetModified(true);
            return 0;
        });
    }
    // The edit button and the list are made without a HasControl test, so both pointers are set
    // whatever the template. The button comes before the list because selection events lead to
    // OnRowSelected, which enables or disables it.
    m_edit = new CKVButtonField(kEditReport);
    AddField(m_edit);
    m_edit->AddCallback(evClicked, this, [this](zEvent*) {
        OpenSelectedReport();
        return 0;
    });
    m_list = new CKVCheckListBoxField(kReportList);
    AddField(m_list);
    m_list->AddCallback(evItemChecked, this, [this](zEvent* e) {
        OnRowChecked(e->param, m_list->IsItemChecked(e->param));
        return 0;
    });
    m_list->AddCallback(evSelChanged, this, [this](zEvent* e) {
        OnRowSelected(e->param);
        return 0;
    });
    m_list->AddCallback(evDoubleClicked, this, [this](zEvent*) {
        OpenSelectedReport();
        return 0;
    });

    // The box and the text are made only as a pair. The logo below differs: its box alone is
    // enough, and each further logo control is optional.
    if (HasControl(*this, kHeaderShown) && HasControl(*this, kHeaderText)) {
        auto* shown = new CKVCheckField(kHeaderShown, MakeFieldData(&m_options->HeaderTextShownRef()));
        m_headerText = new CKVTextEditField(kHeaderText, &m_options->HeaderTextRef(), kHeaderTextLength);
        AddField(shown);
        AddField(m_headerText);
        // This tie follows later clicks on the box, while ApplyShownRules applies the same rule
        // from the stored flag.
        shown->EnableWhenChecked(m_headerText);
    }
    if (HasControl(*this, kLogoShown)) {
        auto* shown = new CKVCheckField(kLogoShown, MakeFieldData(&m_options->LogoShownRef()));
        AddField(shown);
        if (HasControl(*this, kLogoText))
            m_logoFields.push_back(new CKVTextEditField(kLogoText, &m_options->LogoFileRef(), kLogoTextLength));
        if (HasControl(*this, kLogoImage)) {
            auto* image = new CKVButtonField(kLogoImage);
            image->AddCallback(evClicked, this, [this](zEvent*) {
                const CFileSpec chosen = SelectImageFile();
                // An empty result means no image was chosen, so the logo and the modified mark
                // stay as they are.
                if (chosen.IsEmpty())
                    return 0;
                // The path is written to the options directly, not through the text field bound to
                // the same string, so the fields have to be updated afterwards to show it.
                m_options->LogoFileRef() = chosen.GetFullPath();
                UpdateAllFields();
                SetModified(true);
                return 0;
            });
            m_logoFields.push_back(image);
        }
        // The logo's size in inches within the bitmap-size limits (0.1 to
        // 7.5), shown with three decimals and its unit beside it (the
        // bitmap-size category has inches only, so no choice of units
        // changes it).
        if (HasControl(*this, kLogoHeight)) {
            // The limits and the unit come from the formatter of the quantity type, so a change
            // there reaches this field without an edit here.
            const TFormatter<double>& limits = DBitmapHeight::GetStaticFormatter();
            auto* height = new CKVNumericEditField<double>(kLogoHeight, &m_options->LogoHeightRef(), 5, 3,
                                                           kLogoHeightLabel, kLogoHeightUnit, limits.GetUnit());
            height->SetLimits(limits.GetMinimum(), limits.GetMaximum());
            m_logoFields.push_back(height);
        }
        if (HasControl(*this, kLogoWidth)) {
            const TFormatter<double>& limits = DBitmapWidth::GetStaticFormatter();
            auto* width = new CKVNumericEditField<double>(kLogoWidth, &m_options->LogoWidthRef(), 5, 3, kLogoWidthLabel,
                                                          kLogoWidthUnit, limits.GetUnit());
            width->SetLimits(limits.GetMinimum(), limits.GetMaximum());
            m_logoFields.push_back(width);
        }
        if (HasControl(*this, kLogoLayout))
            m_logoFields.push_back(new CKVButtonField(kLogoLayout));
        // Collecting the logo fields first lets one loop add them and tie them to the box.
        // ApplyShownRules later walks the same vector, so a new logo field belongs in it too.
        for (CKVField* f : m_logoFields) {
            AddField(f);
            shown->EnableWhenChecked(f);
        }
    }
    // The order matters: ApplyShownRules follows the lock query so that a field the query enabled
    // is still switched off when its box is clear. The list is filled last, when the fields it
    // works with exist.
    QueryFieldLocks();
    ApplyShownRules();
    InitializeFields();
    FillReportList();
}

CROBaseEditor::~CROBaseEditor() = default;

void CROBaseEditor::ApplyShownRules()
{
    // This only disables and never enables; turning a field on again is left to the check box
    // ties. Without the header or logo controls the pointer is null or the vector empty, and
    // nothing happens.
    if (m_headerText != nullptr && m_options->GetHeaderTextShown() == 0)
        m_headerText->Disable();
    if (m_options->GetLogoShown() == 0)
        for (CKVField* f : m_logoFields)
            f->Disable();
}

void CROBaseEditor::FillReportList()
{
    if (m_list == nullptr)
        return;
    // The selected row is read before ResetContent empties the list, so that it can be put back at
    // the end.
    const int selected = m_list->GetSelection();
    m_list->ResetContent();
    m_rowPositions.clear();
    const CReportListBase& list = m_options->GetReportList();
    // The row table grows only after a row was really added, which keeps entry n for row n. With
    // reports at positions 0, 1 and 2 and the one at 1 unavailable, the table is {0, 2}, so row 1
    // leads to position 2.
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* type = list.GetAt(i);
        if (type == nullptr || !type->IsAvailable())
            continue;
        const int row = m_list->AddString(type->GetDisplayName());
        if (row < 0)
            continue;
        m_rowPositions.push_back(i);
        m_list->MarkItem(row, m_options->IsReportSelectedAt(i));
    }
    // The selection returns by row number, and only if the list still has that many rows.
    if (selected >= 0 && selected < static_cast<int>(m_rowPositions.size()))
        m_list->SetSelection(selected, true);
    // Called directly so that the edit button matches the current row even when no selection event
    // arrives.
    OnRowSelected(m_list->GetSelection());
}

void CROBaseEditor::UpdateAllFields()
{
    CKVIEditor::UpdateAllFields();
    FillReportList();
}

void CROBaseEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    CKVIEditor::OnFileStateNotify(key, request);
    // A lock notice may have enabled the fields again: the header text and
    // the logo fields stay off while their check box is cleared.
    (void)kNoticeLockState;
    ApplyShownRules();
}

int CROBaseEditor::PositionOfRow(int row) const
{
    // The bounds test also covers a row of -1, the value used for no selection, and rows beyond a
    // list that has become shorter.
    return row >= 0 && row < static_cast<int>(m_rowPositions.size()) ? m_rowPositions[static_cast<std::size_t>(row)]
                                                                      : -1;
}

void CROBaseEditor::OnRowChecked(int row, bool checked)
{
    const int position = PositionOfRow(row);
    if (position < 0)
        return;
    const auto pos = static_cast<std::uint16_t>(position);
    // A tick that already matches the options ends here, so an event that brings no change does
    // not mark the document modified.
    if (checked == m_options->IsReportSelectedAt(pos))
        return;
    const CReportTypeBase* type = m_options->GetReportList().GetAt(pos);
    if (type == nullptr)
        return;
    // The selection is changed by report id, although it is queried by list position above.
    if (checked)
        m_options->AddSelectedReport(type->GetReportId());
    else
        m_options->RemoveSelectedReport(type->GetReportId());
    SetModified(true);
}

void CROBaseEditor::OnRowSelected(int row)
{
    if (m_edit == nullptr)
        return;
    // With no valid row the type stays null, which switches the button off. It is off as well for
    // a report without an options editor.
    const int position = PositionOfRow(row);
    const CReportTypeBase* type =
        position < 0 ? nullptr : m_options->GetReportList().GetAt(static_cast<std::uint16_t>(position));
    m_edit->Enable(type != nullptr && HasReportOptionsEditor(type));
}

bool CROBaseEditor::OpenSelectedReport()
{
    const int position = PositionOfRow(m_list != nullptr ? m_list->GetSelection() : -1);
    if (position < 0)
        return false;
    CReportTypeBase* type = m_options->GetReportList().GetAt(static_cast<std::uint16_t>(position));
    // The editor test is repeated here because a double click arrives without passing the edit
    // button.
    if (type == nullptr || !HasReportOptionsEditor(type))
        return false;
    // Reports with a dialog are handled first and need no resource id. The result true means the
    // dialog was run, even if it changed nothing; only a change marks the document modified.
    if (HasReportOptionsDialog(type)) {
        if (RunReportOptionsDialog(type))
            SetModified(true);
        return true;
    }
    if (type->GetResourceId() == 0)
        return false;
    CContainer* host = GetHost();
    if (host == nullptr)
        return false;
    // The lambda keeps the plain pointer to the report type, so that object must still exist when
    // the child's editor is created.
    return ShowEditorInChild(
        *host, *this, type->GetResourceId(),
        [type](CContainer* child) { return CreateReportOptionsEditor(type, child); }, false);
}

bool CROBaseEditor::LoadOptionsFrom(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    // A sample's options and a report-options file of its own both take
    // the options of the file chosen.
    bool taken = false;
    // The part's real class decides who reads the file. A null part, or one of another class,
    // fails both casts and leaves taken false.
    if (auto* sampleOptions = dynamic_cast<CSampleReportOptions*>(m_part))
        taken = sampleOptions->TakeOptionsFromFile(path);
    else if (auto* file = dynamic_cast<CReportOptionsFile*>(m_part))
        taken = file->TakeOptionsFromFile(path);
    if (!taken)
        return false;
    // Reached only after the options were replaced, so the host's views and this form's own fields
    // both have to show the new values.
    RefreshHostViews(*this);
    UpdateAllFields();
    SetModified(true);
    return true;
}

// Does not mark the document modified itself; the click handler does so when this returns true.
bool CROBaseEditor::ChooseOverlays()
{
    // The next file dialog of samples opens where the user last looked.
    return ChooseOverlayFiles(m_options->GetOverlayList(), selectOverlays);
}
