/*
 * Lets the user pick the surface area for a thickness-curve export and writes the file.
 * OpenThicknessExportSource first gathers everything the export needs from a second, read-only
 * opening of the sample: status, data set, data code and the two calculated areas. The dialog
 * takes that bundle over, offers the areas that exist and keeps the enabled controls in step with
 * the choice. OK leads through CanAccept to Export, and the dialog closes only when the file was
 * written. An area of 0 means "not available" throughout.
 */
#include "reports/framework_ui/SurfaceAreaSelector.h"

#include <cmath>

#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/SurfaceAreaSource.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr int kTextSurfaceAreaCaption = 41222; // "Surface Area for the Thickness Curve"
constexpr int kTextStatusRefused = 7361;       // a sample that is neither measured nor entered has no points to give
constexpr std::uint16_t kBETReportId = 103;
constexpr std::uint16_t kLangmuirReportId = 104;
constexpr int kCompactPath = 60;

// The area of a report type of the sample's list for the data set, with the
// type's stored options: a fresh clone calculates, so the report list's own
// type keeps its state. 0 when the list has no such type or it gives none.
double AreaOfReportType(const GAD& set, std::uint16_t reportId)
{
    const CReportType* type = set.FindReportType(reportId);
    if (type == nullptr)
        return 0.0;
    std::unique_ptr<CReportTypeBase> clone = type->Clone(nullptr);
    // A type that calculates no surface area fails this cast and ends up as 0, like a type missing
    // from the list.
    auto* source = dynamic_cast<ISurfaceAreaSource*>(clone.get());
    const double area = source != nullptr ? source->ComputeSurfaceArea(set) : 0.0;
    // The comparison turns down NaN and negative results, and isfinite turns down infinity, so
    // callers need only test for above 0.
    return area > 0.0 && std::isfinite(area) ? area : 0.0;
}

CStr AreaText(double area)
{
    return area > 0.0 ? DSurfaceArea(area).GetDisplayText() : CStr(u"--");
}

} // namespace

// ---------------------------------------------------------------- source

SThicknessExportSource::SThicknessExportSource() = default;
// The raw set pointer stays good after a move, because the data set belongs to the list behind
// sets, and the move hands on that list without relocating it.
SThicknessExportSource::SThicknessExportSource(SThicknessExportSource&&) noexcept = default;
SThicknessExportSource& SThicknessExportSource::operator=(SThicknessExportSource&&) noexcept = default;
SThicknessExportSource::~SThicknessExportSource()
{
    // The data sets refer to the sample; they go first.
    sets.reset();
    sample.reset();
}

SThicknessExportSource OpenThicknessExportSource(const CGasAdsSample& active)
{
    SThicknessExportSource source;
    source.samplePath = active.GetFileSpec();
    source.sample = NewGasAdsSampleIn(active.GetFileManager(), source.samplePath, accessvalue::kRead);
    // On failure the source goes back with status 0, no data set and both areas 0, so the dialog
    // can still open and Export reports the refusal.
    if (!source.sample || !source.sample->IsAttached()) {
        source.sample.reset();
        return source;
    }
    source.status = source.sample->GetStatus();
    source.sets = BuildGasAdsDataSets(*source.sample);
    // Only the first data set is exported, and both areas are calculated from the same one.
    source.set = source.sets ? source.sets->GetAt(0) : nullptr;
    // The data code exists only on this kind of list; with another kind it stays 0.
    if (const auto* run = dynamic_cast<const CGasAdsReportGen*>(source.sets.get()))
        source.dataCode = run->GetMainDataCode();
    if (source.set != nullptr) {
        source.betArea = AreaOfReportType(*source.set, kBETReportId);
        source.langmuirArea = AreaOfReportType(*source.set, kLangmuirReportId);
    }
    return source;
}

// ---------------------------------------------------------------- dialog

void SurfaceAreaSelector::RegisterTemplate()
{
    // Each dialog constructed comes through here, so a template that is already registered is left
    // alone.
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, kTextSurfaceAreaCaption);
    // The three choices follow each other (the window layer makes
    // consecutive radio buttons one group); the values sit below them.
    b.Radio(kChoiceBET, 0, u"BET surface area"_s);
    b.Radio(kChoiceLangmuir, 0, u"Langmuir surface area"_s);
    b.Radio(kChoiceEntered, 0, u"Entered surface area"_s);
    b.Static(kBETLabel, 0, u"BET:"_s);
    // The area and unit texts are placeholders until OnInitDialog fills them.
    b.Add(ui::EControlKind::Static, kBETText, 0, u"--"_s, true);
    b.Add(ui::EControlKind::Static, kBETUnit, 0, CStr(), true);
    b.Static(kLangmuirLabel, 0, u"Langmuir:"_s);
    b.Add(ui::EControlKind::Static, kLangmuirText, 0, u"--"_s, true);
    b.Add(ui::EControlKind::Static, kLangmuirUnit, 0, CStr(), true);
    b.Static(kEnteredLabel, 0, u"Entered:"_s);
    b.Edit(kEnteredArea);
    b.Add(ui::EControlKind::Static, kEnteredUnit, 0, CStr(), true);
    b.Ok().Cancel().Register();
}

// The comma expression registers the template before the base class constructor receives its id.
// The source is moved in, so the dialog keeps the reopened sample and its data set for as long as
// it lives.
SurfaceAreaSelector::SurfaceAreaSelector(ui::IWindow* parent, SThicknessExportSource source, const CFileSpec& target)
    : CMessageFormDlg(parent, (RegisterTemplate(), kTemplate)), m_source(std::move(source)), m_target(target),
      m_enteredArea(DSurfaceArea().GetValue())
{
    // Chosen before the radio field is built on m_choice, so the field starts from a choice that
    // has an area.
    m_choice = static_cast<std::int32_t>(InitialThicknessAreaChoice(IsBETAvailable(), IsLangmuirAvailable()));
    m_choiceField = new CKVRadioField(kChoiceBET, kChoiceEntered, &m_choice);
    AddField(m_choiceField);
    for (unsigned id : {kBETLabel, kBETText, kBETUnit, kLangmuirLabel, kLangmuirText, kLangmuirUnit, kEnteredLabel,
                        kEnteredUnit})
        AddField(new CKVStaticField(id));
    // The quantity's own limits: an area of 0 (no thickness) is a field
    // error, and OK stays disabled while it is shown.
    const TFormatter<double>& area = DSurfaceArea::GetStaticFormatter();
    // The field works on m_enteredArea through its address, and GetChosenArea reads the entered
    // value from there.
    m_enteredField = new CKVNumericEditField<double>(kEnteredArea, &m_enteredArea, area.GetRawEditFormat().width,
                                                     area.GetRawEditFormat().digits, kEnteredLabel, kEnteredUnit,
                                                     area.GetUnit());
    m_enteredField->SetLimits(area.GetMinimum(), area.GetMaximum());
    AddField(m_enteredField);
    m_choiceField->AddCallback(evClicked, this, [this](zEvent*) { return OnChoiceChanged(), 0; }, kChoiceBET);
}

SurfaceAreaSelector::~SurfaceAreaSelector() = default;

bool SurfaceAreaSelector::OnInitDialog()
{
    if (!CMessageFormDlg::OnInitDialog())
        return false;
    const CStr unit = DSurfaceArea::GetStaticFormatter().GetUnitsText();
    // The three rows share one unit text, taken from the same formatter that sets the limits of
    // the entry field.
    for (unsigned id : {kBETUnit, kLangmuirUnit, kEnteredUnit})
        if (CKVField* f = FindField(id))
            f->SetText(unit);
    if (CKVField* f = FindField(kBETText))
        f->SetText(AreaText(m_source.betArea));
    if (CKVField* f = FindField(kLangmuirText))
        f->SetText(AreaText(m_source.langmuirArea));
    // Nothing has been clicked yet, so the enabled state of the rows is set here once by hand.
    OnChoiceChanged();
    return true;
}

void SurfaceAreaSelector::OnChoiceChanged()
{
    // A choice whose area is missing falls back to the first one there is.
    if ((GetChoice() == EThicknessArea::kBET && !IsBETAvailable()) ||
        (GetChoice() == EThicknessArea::kLangmuir && !IsLangmuirAvailable())) {
        // With a BET area of 0 and a Langmuir area of 250, a choice of BET becomes Langmuir; with
        // both at 0 it becomes the entered area.
        m_choice = static_cast<std::int32_t>(InitialThicknessAreaChoice(IsBETAvailable(), IsLangmuirAvailable()));
        // m_choice was changed behind the field's back, so the buttons have to be brought in line
        // with it.
        m_choiceField->UpdateControl();
    }
    m_choiceField->EnableButton(kChoiceBET, IsBETAvailable());
    m_choiceField->EnableButton(kChoiceLangmuir, IsLangmuirAvailable());
    // Read only after the fallback above, otherwise the row of a choice just given up would be
    // enabled.
    const EThicknessArea choice = GetChoice();
    EnableControl(kBETLabel, choice == EThicknessArea::kBET);
    EnableControl(kBETText, choice == EThicknessArea::kBET);
    EnableControl(kBETUnit, choice == EThicknessArea::kBET);
    EnableControl(kLangmuirLabel, choice == EThicknessArea::kLangmuir);
    EnableControl(kLangmuirText, choice == EThicknessArea::kLangmuir);
    EnableControl(kLangmuirUnit, choice == EThicknessArea::kLangmuir);
    EnableControl(kEnteredLabel, choice == EThicknessArea::kEntered);
    EnableField(kEnteredArea, choice == EThicknessArea::kEntered);
    EnableControl(kEnteredUnit, choice == EThicknessArea::kEntered);
}

double SurfaceAreaSelector::GetChosenArea() const
{
    // The stored areas are returned unchecked; OnChoiceChanged is what keeps a choice without an
    // area from standing. The default branch serves the entered value.
    switch (GetChoice()) {
    case EThicknessArea::kBET: return m_source.betArea;
    case EThicknessArea::kLangmuir: return m_source.langmuirArea;
    default: return m_enteredArea;
    }
}

EThicknessExport SurfaceAreaSelector::Export()
{
    const CStr path = m_source.samplePath.GetCompactPath(kCompactPath);
    // The status is tested before anything is written, so a refused sample leaves the target file
    // untouched.
    if (!CGasAdsSample::IsThicknessExportStatus(m_source.status)) {
        CUserMessage::ShowError((FormatFromResource(kTextStatusRefused) % path).Str());
        return EThicknessExport::kNoAdsorptionPoints;
    }
    // This start value is also the answer when there is no data set, in which case the writer is
    // not called.
    EThicknessExport result = EThicknessExport::kNoAdsorptionPoints;
    std::string error;
    if (m_source.set != nullptr)
        result = WriteThicknessCurveFile(m_target.NativePath(), *m_source.set, GetChosenArea(), &error,
                                         m_source.dataCode);
    if (result == EThicknessExport::kWriteFailed) {
        // A failed write concerns the target, so its path is named; the other refusals concern the
        // sample and name the sample's path.
        CUserMessage::ShowError(ThicknessExportMessage(result, m_target.GetCompactPath(kCompactPath)));
    } else if (result != EThicknessExport::kWritten) {
        const IReportSample* sample = m_source.set != nullptr ? m_source.set->GetSample() : nullptr;
        // The data code picks the text that explains why the data set could not be used; without a
        // sample the message goes out with no detail.
        const CStr detail = sample != nullptr ? sample->GetDataProblemText(m_source.dataCode) : CStr();
        CUserMessage::ShowError(ThicknessExportMessage(result, path, detail));
    }
    return result;
}

bool SurfaceAreaSelector::CanAccept()
{
    // The base class check comes first, so a dialog it does not accept never reaches the export.
    if (!CMessageFormDlg::CanAccept())
        return false;
    return Export() == EThicknessExport::kWritten;
}

bool RunSurfaceAreaSelector(ui::IWindow* parent, const CGasAdsSample& sample, const CFileSpec& target)
{
    // The active sample is used only to open the source; from then on the dialog works on its own
    // copy of the data.
    SurfaceAreaSelector dialog(parent, OpenThicknessExportSource(sample), target);
    return dialog.RunModal();
}
