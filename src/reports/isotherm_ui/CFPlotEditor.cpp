/*
 * Builds the form over the options object it is given and replaces that object's reference
 * isotherm on request. A click on the choose button runs OnChooseReference, which hands the picked
 * path to TakeReference, which has LoadReferencePoints read the sample. The switch fields point
 * straight into the options and m_type refers to them, so the options must outlive the editor.
 */
#include "reports/isotherm_ui/CFPlotEditor.h"

#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "sample/CGasAdsSample.h"

using namespace isoeditors;

CFPlotEditor::CFPlotEditor(int templateId, CFPlotReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec()), m_type(type)
{
    PushUndoState();
    AddField(new CKVStaticField(kReferencePath));
    auto* choose = new CKVButtonField(kChooseReference);
    AddField(choose);
    BindReportPressuresButton(*this, type);
    AddField(new CKVCheckField(11016, &type.ItemSwitches()[0]));
    AddPlotBlock(*this, kPlot1, &type.ItemSwitches()[1], type.PlotSettings(),
                 SAxisFormat{11, 9, 0.0, 1.0, CCompositeUnit({&units::RelativePressure})},
                 SAxisFormat{9, 4, -1000.0, 1000.0, {}});
    FinishOptionsEditor(*this);
    ShowReferencePath();
    choose->AddCallback(evClicked, this, [this](zEvent*) { return OnChooseReference(); });
}

// The path field is added without a bound string, so the text is written to the control here, once
// at construction and again after each accepted reference. Without a window or control it does
// nothing.
void CFPlotEditor::ShowReferencePath()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kReferencePath))
            c->SetText(m_type.ReferenceFile().GetFullPath());
}

bool CFPlotEditor::LoadReferencePoints(const CFileSpec& path, std::vector<CKVPoint>& points)
{
    // A null sample has no object to report its own error, so the path is shown instead.
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(path, accessvalue::kRead);
    if (!sample || !sample->IsAttached()) {
        if (sample)
            sample->ReportFileError();
        else
            CUserMessage::ShowError(path.GetFullPath());
        return false;
    }
    // Ownership moves here; sample is null afterwards.
    CGasAdsReportSample reportSample(std::move(sample));
    GAD set;
    reportSample.BuildDataSet(set);
    points.clear();
    const CReportPointTable& table = set.GetIsothermPoints();
    // Table columns 1 and 4 become x and y, one point per row.
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        points.emplace_back(table.GetValue(i, 1), table.GetValue(i, 4));
    return true;
}

bool CFPlotEditor::TakeReference(const CFileSpec& path)
{
    // Loading into a local vector keeps the stored reference intact when the read fails.
    std::vector<CKVPoint> points;
    if (!LoadReferencePoints(path, points))
        return false;
    m_type.ReferencePoints() = std::move(points);
    m_type.ReferenceFile() = path;
    ShowReferencePath();
    UpdateAllFields();
    SetModified(true);
    return true;
}

int CFPlotEditor::OnChooseReference()
{
    // An empty list leaves the reference alone; otherwise only the first path counts.
    const std::vector<CStr> chosen = ChooseFiles(3, 1, 1613, u"*.SMP"_s);
    if (!chosen.empty())
        TakeReference(CFileSpec(chosen.front()));
    EnableControl(kChooseReference, true);
    return 1;
}
