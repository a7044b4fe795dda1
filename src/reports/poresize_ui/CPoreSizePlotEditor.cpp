/*
 * Edits one plot record through a form whose kinds, overlays, units and limits come from an
 * SPlotFormSpec. Kind and overlay pass through integer mirrors and the spec's functions, the y
 * range through formatted copies, while the x range and the switches are bound to the record
 * directly. After a kind change, an undo or a unit change, the formatter, lists, title and fields
 * are rebuilt from the record. That order matters, since each step asks getKind for the current
 * kind.
 */
#include "reports/poresize_ui/CPoreSizePlotEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/QuantityFormatter.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CPlotData.h"

void CPoreSizePlotEditor::RegisterTemplate(int templateId, bool withXAxisChoice)
{
    // The first registration of a number wins: a later call with another withXAxisChoice changes
    // nothing.
    if (ui::FindDialogTemplate(templateId))
        return;
    ui::CTemplateBuilder b(templateId, 0, u"Plot Options"_s);
    b.Static(0, 0, u"Plot:"_s).Add(ui::EControlKind::ComboBox, kKind, 0, CStr(), true);
    b.Static(0, 0, u"Overlay:"_s).Add(ui::EControlKind::ComboBox, kOverlay, 0, CStr(), true);
    b.Check(kFirstCurve, 1905).Check(kSecondCurve, 1906);
    b.Group(100, 0, u"X axis"_s);
    if (withXAxisChoice)
        // The report draws the pore-size axis linear or logarithmic by this
        // choice, as the stored record, the options listing and the older
        // files' conversion read it: the radios name what the graph shows.
        b.Radio(kXLinear, 0, u"Linear"_s).InGroup(100).Radio(kXLogarithmic, 0, u"Logarithmic"_s).InGroup(100);
    b.Check(kXAuto, 0, u"Automatic scale"_s).InGroup(100);
    b.Static(kXLabel, 0, u"Minimum:"_s).InGroup(100).Edit(kXMin).InGroup(100);
    b.Static(0, 0, u"Maximum:"_s).InGroup(100).Edit(kXMax).InGroup(100).Unit(kXUnit).InGroup(100);
    b.Group(101, 0, u"Y axis"_s);
    b.Check(kYAuto, 0, u"Automatic scale"_s).InGroup(101);
    b.Static(kYLabel, 0, u"Minimum:"_s).InGroup(101).Edit(kYMin).InGroup(101);
    b.Static(0, 0, u"Maximum:"_s).InGroup(101).Edit(kYMax).InGroup(101).Unit(kYUnit).InGroup(101);
    // The widths are set on a copy of the built template, which is then the one registered.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kKind || c.id == kOverlay)
            c.widthChars = 30;
    ui::RegisterDialogTemplate(t);
}

TFormatter<double> CPoreSizePlotEditor::MakeYFormat() const
{
    // Reads m_spec, so in the constructor m_spec must be initialised before m_yFormat, and
    // m_yFormat before the two y values made from it. The declaration order in the class
    // guarantees this; keep it when moving members.
    const SNumberFormat f = FixedNumberFormat(m_spec.yWidth, 4);
    return TFormatter<double>(m_spec.yUnit ? m_spec.yUnit(m_spec.getKind()) : CCompositeUnit(), -m_spec.yLimit,
                              m_spec.yLimit, 0.0, f, f);
}

CPoreSizePlotEditor::CPoreSizePlotEditor(CContainer* host, CPlotData* plot, const CReportType* type,
                                         SPlotFormSpec spec, std::function<void()> onListChanged)
    : CPoreSizeEditor(spec.templateId, spec.identity, host, plot, type), m_plot(plot), m_spec(std::move(spec)),
      m_onListChanged(std::move(onListChanged)), m_yFormat(MakeYFormat()), m_yMin(m_yFormat, plot->minimum.y),
      m_yMax(m_yFormat, plot->maximum.y)
{
    // The snapshot comes before anything the form changes by itself, such as FillOverlays clearing
    // an overlay equal to the kind, so Undo returns to the record as it was found.
    PushUndoState();
    LoadMirrors();
    m_first = new CKVCheckField(kFirstCurve, MakeFieldData(&plot->firstPlot));
    m_second = new CKVCheckField(kSecondCurve, MakeFieldData(&plot->secondPlot));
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
    if (m_spec.xAxisChoice != nullptr)
        AddField(new CKVRadioField(kXLinear, kXLogarithmic, m_spec.xAxisChoice));
    m_kind = new CKVComboBoxTypedField<int>(kKind, &m_kindValue);
    AddField(m_kind);
    m_overlay = new CKVComboBoxTypedField<int>(kOverlay, &m_overlayValue);
    AddField(m_overlay);
    m_overlay->AddCallback(evSelChanged, this, [this](zEvent*) {
        // Filling the list can move the selection; without the guard that could overwrite the
        // stored overlay.
        if (!m_filling)
            m_spec.setOverlay(static_cast<std::uint32_t>(m_overlayValue));
        return 0;
    });
    auto* xAuto = new CKVCheckField(kXAuto, MakeFieldData(&plot->xAuto));
    AddField(xAuto);
    auto* xMin = new CKVNumericEditField<double>(kXMin, &plot->minimum.x, m_spec.xMinWidth, 1, kXLabel, 0, m_spec.xUnit);
    auto* xMax = new CKVNumericEditField<double>(kXMax, &plot->maximum.x, m_spec.xMaxWidth, 1, 0, kXUnit, m_spec.xUnit);
    xMin->SetLimits(m_spec.xLow, m_spec.xHigh);
    xMax->SetLimits(m_spec.xLow, m_spec.xHigh);
    AddField(xMin);
    AddField(xMax);
    xAuto->EnableWhenUnchecked(xMin);
    xAuto->EnableWhenUnchecked(xMax);
    auto* yAuto = new CKVCheckField(kYAuto, MakeFieldData(&plot->yAuto));
    AddField(yAuto);
    auto* yMin = new CKVNumericEditField<double>(kYMin, &m_yMin, kYLabel, 0);
    auto* yMax = new CKVNumericEditField<double>(kYMax, &m_yMax, 0, 0);
    yMin->SetLimits(-m_spec.yLimit, m_spec.yLimit);
    yMax->SetLimits(-m_spec.yLimit, m_spec.yLimit);
    new CKVMinMaxSubEditor<double>(this, yMin, yMax, 0.0);
    yAuto->EnableWhenUnchecked(yMin);
    yAuto->EnableWhenUnchecked(yMax);
    // The y fields write only to m_yMin and m_yMax, so each commit has to be copied into the
    // record. The x fields edit the record's own members and need no such step.
    for (CKVNumericEditField<double>* f : {yMin, yMax})
        f->AddCallback(evValueCommitted, this, [this](zEvent*) {
            StoreY();
            return 0;
        });

    FillKinds();
    FillOverlays();
    InitializeFields();
    UpdateTitleAndUnit();
    // Attached only after the first fill and InitializeFields, so opening the form cannot run
    // OnKindChanged, which would mark it modified and call the opener.
    m_kind->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnKindChanged();
        return 0;
    });
    QueryFieldLocks();
    ApplyRestrictedUser();
}

CPoreSizePlotEditor::~CPoreSizePlotEditor() = default;

void CPoreSizePlotEditor::LoadMirrors()
{
    m_kindValue = static_cast<int>(m_spec.getKind());
    m_overlayValue = static_cast<int>(m_spec.getOverlay());
    m_yMin.SetValue(m_plot->minimum.y);
    m_yMax.SetValue(m_plot->maximum.y);
}

void CPoreSizePlotEditor::StoreY()
{
    m_plot->minimum.y = m_yMin.GetValue();
    m_plot->maximum.y = m_yMax.GetValue();
}

void CPoreSizePlotEditor::FillKinds()
{
    // While this is set OnKindChanged returns at once, so emptying and refilling the list does not
    // store a kind.
    m_filling = true;
    m_kind->ResetContent();
    const std::uint32_t current = m_spec.getKind();
    for (const auto& [kind, name] : m_spec.kinds())
        m_kind->AddItem(name, static_cast<std::int32_t>(kind), kind == current);
    m_kind->UpdateControl();
    m_filling = false;
}

std::vector<std::uint16_t> CPoreSizePlotEditor::GetOfferedOverlays() const
{
    std::vector<std::uint16_t> offered;
    for (int i = 0; i < m_overlay->GetItemCount(); ++i)
        offered.push_back(static_cast<std::uint16_t>(m_overlay->GetItemData(i)));
    return offered;
}

void CPoreSizePlotEditor::FillOverlays()
{
    m_filling = true;
    m_overlay->ResetContent();
    const std::uint32_t kind = m_spec.getKind();
    // This writes to the record, not just the list, and must precede the mirror and the loop,
    // which both read the overlay back.
    if (m_spec.getOverlay() == kind)
        m_spec.setOverlay(0);
    m_overlayValue = static_cast<int>(m_spec.getOverlay());
    for (std::uint32_t k : m_spec.overlayOrder) {
        // With restrictedUpTo 3, kind 3 still offers the restricted overlay and kind 4 leaves it
        // out. A spec that lists overlay 0 must set these two members, because with both at 0 the
        // entry 0 drops out for every kind above 0.
        if (k == kind || (k == m_spec.restrictedOverlay && kind > m_spec.restrictedUpTo))
            continue;
        m_overlay->AddItem(m_spec.overlayName(k), static_cast<std::int32_t>(k), k == m_spec.getOverlay());
    }
    m_overlay->UpdateControl();
    m_filling = false;
}

void CPoreSizePlotEditor::UpdateTitleAndUnit()
{
    const CStr title = m_spec.title ? m_spec.title(m_spec.getKind()) : CStr();
    if (!title.IsEmpty()) {
        m_title = title;
        SetTitle(m_title);
    }
    if (ui::IWindow* w = GetWnd()) {
        if (!m_title.IsEmpty())
            w->SetTitle(m_title);
        // The unit text comes from m_yFormat, so callers rebuild the formatter before calling
        // this.
        if (ui::IControl* c = w->FindControl(kYUnit))
            c->SetText(GetYUnitText());
    }
}

void CPoreSizePlotEditor::OnCurveSwitch(unsigned changed)
{
    if (m_plot->firstPlot != 0 || m_plot->secondPlot != 0)
        return;
    // Reached only when both switches are off. With keepOtherCurve true, clearing the first gives
    // true != true, so the second is set; with false it gives true != false, and the first comes
    // back on.
    const bool setFirst = (changed == kFirstCurve) != m_spec.keepOtherCurve;
    if (setFirst) {
        m_plot->firstPlot = 1;
        m_first->UpdateControl();
    } else {
        m_plot->secondPlot = 1;
        m_second->UpdateControl();
    }
}

void CPoreSizePlotEditor::OnKindChanged()
{
    if (m_filling)
        return;
    // The kind is stored first because the overlay list, the y format and the title all ask
    // getKind for it.
    m_spec.setKind(static_cast<std::uint32_t>(m_kindValue));
    FillOverlays();
    // The y range keeps its base values and is shown in the new kind's unit.
    m_yFormat = MakeYFormat();
    UpdateTitleAndUnit();
    UpdateAllFields();
    SetModified(true);
    if (m_onListChanged)
        m_onListChanged();
}

bool CPoreSizePlotEditor::ChooseKind(std::uint32_t kind)
{
    for (int i = 0; i < m_kind->GetItemCount(); ++i)
        if (static_cast<std::uint32_t>(m_kind->GetItemData(i)) == kind) {
            // With a window the choice goes through the control, so it takes the same path as a
            // user's pick; without one the field's selection is set directly. A kind not in the
            // list changes nothing and returns false.
            if (ui::IControl* c = m_kind->GetWnd())
                c->ChooseItem(i);
            else
                m_kind->SetSelection(i, true);
            return true;
        }
    return false;
}

void CPoreSizePlotEditor::Undo()
{
    // Both lists are emptied under the guard before the base restores the record. Mirrors, format
    // and lists are then rebuilt from the restored kind, mirrors first because the fields show
    // them.
    m_filling = true;
    m_kind->ResetContent();
    m_overlay->ResetContent();
    m_filling = false;
    CPoreSizeEditor::Undo();
    LoadMirrors();
    m_yFormat = MakeYFormat();
    FillKinds();
    FillOverlays();
    UpdateTitleAndUnit();
    UpdateAllFields();
    if (m_onListChanged)
        m_onListChanged();
}

void CPoreSizePlotEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    OnUnitsReset();
}

void CPoreSizePlotEditor::OnUnitsReset()
{
    // Only the display changes here: the y range keeps its base values and the form is not marked
    // modified. The kinds are refilled because their names may depend on the units.
    m_yFormat = MakeYFormat();
    FillKinds();
    FillOverlays();
    UpdateTitleAndUnit();
    UpdateAllFields();
}
