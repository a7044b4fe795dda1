#include "reports/poresize_ui/CBJHPlotEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PlotRecordListing.h"

namespace {

// The y quantity of a plot kind: 3 volume and 6 area per pore size, 5 and 7
// the area plots, the others pore volume.
CCompositeUnit PlotKindUnit(std::uint16_t kind)
{
    switch (kind) {
    case kBJHVolumePerDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution);
    case kBJHAreaPerDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kAreaDistribution);
    case kBJHCumulativeArea:
    case kBJHAreaPerLogDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kArea);
    default: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume);
    }
}

SNumberFormat YFormat()
{
    SNumberFormat f;
    f.width = 5;
    f.digits = 4;
    f.notation = SNumberFormat::kFixed;
    return f;
}

constexpr double kYLimit = 99999.0;

} // namespace

void CBJHPlotEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Plot Options"_s);
    b.Static(0, 0, u"Plot:"_s).Add(ui::EControlKind::ComboBox, kKind, 0, CStr(), true);
    b.Static(0, 0, u"Overlay:"_s).Add(ui::EControlKind::ComboBox, kOverlay, 0, CStr(), true);
    b.Check(kFirstCurve, 1905).Check(kSecondCurve, 1906);
    b.Group(100, 0, u"X axis"_s);
    b.Radio(kXLinear, 0, u"Automatic ends"_s).InGroup(100).Radio(kXFromZero, 0, u"Start at zero"_s).InGroup(100);
    b.Check(kXAuto, 0, u"Automatic scale"_s).InGroup(100);
    b.Static(kXLabel, 0, u"Minimum:"_s).InGroup(100).Edit(kXMin).InGroup(100);
    b.Static(0, 0, u"Maximum:"_s).InGroup(100).Edit(kXMax).InGroup(100).Unit(kXUnit).InGroup(100);
    b.Group(101, 0, u"Y axis"_s);
    b.Check(kYAuto, 0, u"Automatic scale"_s).InGroup(101);
    b.Static(kYLabel, 0, u"Minimum:"_s).InGroup(101).Edit(kYMin).InGroup(101);
    b.Static(0, 0, u"Maximum:"_s).InGroup(101).Edit(kYMax).InGroup(101).Unit(kYUnit).InGroup(101);
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kKind || c.id == kOverlay)
            c.widthChars = 30;
    ui::RegisterDialogTemplate(t);
}

CBJHPlotEditor::CBJHPlotEditor(CContainer* host, CBJHBaseReportType* type, unsigned plot,
                               std::function<void()> onListChanged)
    : CPoreSizeEditor((RegisterTemplate(), kTemplate), kFirstIdentity + static_cast<int>(plot), host,
                      &type->GetPlotSettings(plot - 1), type),
      m_type(type), m_plot(&type->GetPlotSettings(plot - 1)), m_number(plot), m_onListChanged(std::move(onListChanged)),
      m_yFormat(PlotKindUnit(m_plot->kind), -kYLimit, kYLimit, 0.0, YFormat(), YFormat()),
      m_yMin(m_yFormat, m_plot->minimum.y), m_yMax(m_yFormat, m_plot->maximum.y)
{
    PushUndoState();
    m_first = new CKVCheckField(kFirstCurve, MakeFieldData(&m_plot->firstPlot));
    m_second = new CKVCheckField(kSecondCurve, MakeFieldData(&m_plot->secondPlot));
    AddField(m_first);
    AddField(m_second);
    m_first->AddCallback(evClicked, this, [this](zEvent*) {
        OnCurveSwitch(kFirstCurve);
        return 0;
    });
    m_second->AddCallback(evClicked, this, [this](zEvent*) {
        OnCurveSwitch(kSecondCurve);
        return 0;
    });
    AddField(new CKVRadioField(kXLinear, kXFromZero, &m_plot->logX));
    m_kind = new CKVComboBoxTypedField<std::uint16_t>(kKind, &m_plot->kind);
    AddField(m_kind);
    m_overlay = new CKVComboBoxTypedField<std::uint16_t>(kOverlay, &m_plot->overlay);
    AddField(m_overlay);
    auto* xAuto = new CKVCheckField(kXAuto, MakeFieldData(&m_plot->xAuto));
    AddField(xAuto);
    const CCompositeUnit xUnit({&units::Length, &units::BJHPoreDim});
    auto* xMin = new CKVNumericEditField<double>(kXMin, &m_plot->minimum.x, 5, 1, kXLabel, 0, xUnit);
    auto* xMax = new CKVNumericEditField<double>(kXMax, &m_plot->maximum.x, 5, 1, 0, kXUnit, xUnit);
    xMin->SetLimits(10.0, 10000.0);
    xMax->SetLimits(10.0, 10000.0);
    AddField(xMin);
    AddField(xMax);
    xAuto->EnableWhenUnchecked(xMin);
    xAuto->EnableWhenUnchecked(xMax);
    auto* yAuto = new CKVCheckField(kYAuto, MakeFieldData(&m_plot->yAuto));
    AddField(yAuto);
    m_yMinField = new CKVNumericEditField<double>(kYMin, &m_yMin, kYLabel, 0);
    m_yMaxField = new CKVNumericEditField<double>(kYMax, &m_yMax, 0, 0);
    m_yMinField->SetLimits(-kYLimit, kYLimit);
    m_yMaxField->SetLimits(-kYLimit, kYLimit);
    new CKVMinMaxSubEditor<double>(this, m_yMinField, m_yMaxField, 0.0);
    yAuto->EnableWhenUnchecked(m_yMinField);
    yAuto->EnableWhenUnchecked(m_yMaxField);
    for (CKVNumericEditField<double>* f : {m_yMinField, m_yMaxField})
        f->AddCallback(evValueCommitted, this, [this](zEvent*) {
            StoreY();
            return 0;
        });

    FillKinds();
    FillOverlays();
    InitializeFields();
    UpdateTitleAndUnit();
    m_kind->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnKindChanged();
        return 0;
    });
    QueryFieldLocks();
    ApplyRestrictedUser();
}

CBJHPlotEditor::~CBJHPlotEditor() = default;

void CBJHPlotEditor::LoadY()
{
    m_yMin.SetValue(m_plot->minimum.y);
    m_yMax.SetValue(m_plot->maximum.y);
}

void CBJHPlotEditor::StoreY()
{
    m_plot->minimum.y = m_yMin.GetValue();
    m_plot->maximum.y = m_yMax.GetValue();
}

void CBJHPlotEditor::FillKinds()
{
    m_filling = true;
    m_kind->ResetContent();
    for (std::uint16_t k = kBJHCumulativeVolume; k <= kBJHAreaPerLogDiameter; ++k)
        m_kind->AddItem(CBJHBaseReportType::GetOverlayName(k), k, k == m_plot->kind);
    m_filling = false;
}

std::vector<std::uint16_t> CBJHPlotEditor::GetOfferedOverlays() const
{
    std::vector<std::uint16_t> offered;
    for (int i = 0; i < m_overlay->GetItemCount(); ++i)
        offered.push_back(static_cast<std::uint16_t>(m_overlay->GetItemData(i)));
    return offered;
}

void CBJHPlotEditor::FillOverlays()
{
    m_filling = true;
    m_overlay->ResetContent();
    // Imported pore data are volume distributions: offered over the volume
    // plots (kinds up to 4) only.
    if (m_plot->overlay == m_plot->kind)
        m_plot->overlay = kBJHOverlayNone;
    for (std::uint16_t k : {0, 1, 8, 2, 3, 4, 5, 6, 7}) {
        if (k == m_plot->kind || (k == kBJHOverlayImported && m_plot->kind > kBJHVolumePerLogDiameter))
            continue;
        m_overlay->AddItem(CBJHBaseReportType::GetOverlayName(k), k, k == m_plot->overlay);
    }
    m_overlay->UpdateControl();
    m_filling = false;
}

CStr CBJHPlotEditor::GetYUnitText() const
{
    return m_yFormat.GetUnitsText();
}

void CBJHPlotEditor::UpdateTitleAndUnit()
{
    const int text = 5340 + static_cast<int>(m_plot->kind) - kBJHCumulativeVolume;
    const bool withDimension = m_plot->kind == kBJHVolumePerDiameter || m_plot->kind == kBJHVolumePerLogDiameter ||
                               m_plot->kind == kBJHAreaPerDiameter || m_plot->kind == kBJHAreaPerLogDiameter;
    m_title = CStr();
    if (m_plot->kind >= kBJHCumulativeVolume && m_plot->kind <= kBJHAreaPerLogDiameter) {
        CFormat f{CStr(text)};
        f % CStr(m_type->IsBJHMethod() ? 5240 : 7839) % m_type->GetTitleText();
        if (withDimension)
            f % units::BJHPoreDim.GetUnitText(true);
        m_title = f.Str();
    }
    SetTitle(m_title);
    if (ui::IWindow* w = GetWnd()) {
        if (!m_title.IsEmpty())
            w->SetTitle(m_title);
        if (ui::IControl* c = w->FindControl(kYUnit))
            c->SetText(GetYUnitText());
    }
}

void CBJHPlotEditor::OnCurveSwitch(unsigned changed)
{
    // One curve always stays shown: clearing the last one sets the other.
    if (m_plot->firstPlot != 0 || m_plot->secondPlot != 0)
        return;
    if (changed == kFirstCurve) {
        m_plot->secondPlot = 1;
        m_second->UpdateControl();
    } else {
        m_plot->firstPlot = 1;
        m_first->UpdateControl();
    }
}

void CBJHPlotEditor::OnKindChanged()
{
    if (m_filling)
        return;
    FillOverlays();
    // The y range keeps its base values and is shown in the new kind's unit.
    m_yFormat = TFormatter<double>(PlotKindUnit(m_plot->kind), -kYLimit, kYLimit, 0.0, YFormat(), YFormat());
    UpdateTitleAndUnit();
    UpdateAllFields();
    SetModified(true);
    if (m_onListChanged)
        m_onListChanged();
}

bool CBJHPlotEditor::ChooseKind(std::uint16_t kind)
{
    for (int i = 0; i < m_kind->GetItemCount(); ++i)
        if (m_kind->GetItemData(i) == kind) {
            if (ui::IControl* c = m_kind->GetWnd())
                c->ChooseItem(i);
            else
                m_kind->SetSelection(i, true);
            return true;
        }
    return false;
}

void CBJHPlotEditor::Undo()
{
    m_filling = true;
    m_kind->ResetContent();
    m_overlay->ResetContent();
    m_filling = false;
    CPoreSizeEditor::Undo();
    LoadY();
    m_yFormat = TFormatter<double>(PlotKindUnit(m_plot->kind), -kYLimit, kYLimit, 0.0, YFormat(), YFormat());
    FillKinds();
    m_kind->UpdateControl();
    FillOverlays();
    UpdateTitleAndUnit();
    UpdateAllFields();
    if (m_onListChanged)
        m_onListChanged();
}

void CBJHPlotEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    OnUnitsReset();
}

void CBJHPlotEditor::OnUnitsReset()
{
    FillKinds();
    m_kind->UpdateControl();
    FillOverlays();
    UpdateTitleAndUnit();
    UpdateAllFields();
}
