/*
 * Ties the plot style, second plot and axis scaling of one DFT result graph to dialog controls
 * that edit the graph's options in place. The constructor takes the undo snapshot first, then
 * creates the fields, fills the combo and initializes the controls. User edits end in Changed,
 * which marks the editor modified and tells onChanged; Undo refills the combo, because its value
 * is a copy of the stored option.
 */
#include "reports/poresize_ui/CDFTResultGraphEditor.h"

#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CGraphAxisSubEditor.h"
#include "reports/poresize/CDFTReportType.h"

namespace {

constexpr unsigned kStyleGroup = 100, kXGroup = 108, kYGroup = 109;
constexpr int kTextSecondPlot = 3635;
constexpr int kTextNone = 7560, kTextOverlays = 7561, kTextImported = 7574;

// The name of a second-plot choice: the quantity's name for a kind.
CStr SecondPlotName(std::uint16_t kind, bool energy)
{
    // Three choices are no quantity and have texts of their own; other kinds take the report
    // type's name, which depends on energy.
    switch (kind) {
    case CDFTResultGraphOptions::kSecondNone: return CStr(kTextNone);
    case CDFTResultGraphOptions::kSecondOverlays: return CStr(kTextOverlays);
    case CDFTResultGraphOptions::kSecondImported: return CStr(kTextImported);
    default: return CDFTReportType::PlotKindText(kind, energy);
    }
}

// Control ids count up from first: check, minimum label, minimum, maximum, unit. With first = 110
// the maximum is 113 and its unit 114. The axis sub-editor gets the same first id, so both must
// keep this layout.
void AxisGroup(ui::CTemplateBuilder& b, unsigned group, unsigned first, const CStr& title)
{
    b.Group(group, 0, title);
    b.Check(first, 0, u"Automatic scale"_s).InGroup(group);
    b.Static(first + 1, 0, u"Minimum:"_s).InGroup(group).Edit(first + 2).InGroup(group);
    b.Static(0, 0, u"Maximum:"_s).InGroup(group).Edit(first + 3).InGroup(group).Unit(first + 4).InGroup(group);
}

} // namespace

int CDFTResultGraphEditor::IdentityOf(const CDFTResultGraphOptions& graph)
{
    // Identities stay distinct while the category is 0 or 1: kind 3 with category 1 gives 5286 + 1
    // + 6 = 5293, and kind 4 starts at 5294.
    return kTemplate + graph.GetCategory() + 2 * graph.GetKind();
}

void CDFTResultGraphEditor::RegisterTemplate()
{
    // Each constructor call comes through here, so a template already registered is kept.
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"DFT Graph Options"_s);
    b.Group(kStyleGroup, 0, u"Plot"_s);
    b.Radio(kLinesAndSymbols, 0, u"Lines and symbols"_s).InGroup(kStyleGroup);
    b.Radio(kBars, 0, u"Main curve as bars"_s).InGroup(kStyleGroup);
    b.Static(0, kTextSecondPlot).Add(ui::EControlKind::ComboBox, kSecondPlot, 0, CStr(), true);
    AxisGroup(b, kXGroup, kXAxisFirst, u"X axis"_s);
    AxisGroup(b, kYGroup, kYAxisFirst, u"Y axis"_s);
    ui::SDialogTemplate t = b.Get();
    // The combo is widened in the local template, so this has to come before registration.
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kSecondPlot)
            c.widthChars = 38;
    ui::RegisterDialogTemplate(t);
}

// The comma expression registers the template before the base class receives its id. The editor
// keeps a pointer into item, which must outlive it.
CDFTResultGraphEditor::CDFTResultGraphEditor(CContainer* host, CDFTReportType* type, SDFTItem& item)
    : CPoreSizeEditor((RegisterTemplate(), kTemplate), IdentityOf(item.graph), host, &item.graph, type),
      m_options(&item.graph)
{
    PushUndoState();
    const CStr caption(FormatFromResource(kTextCaption) % (type != nullptr ? type->ItemName(item) : CStr()));
    SetTitle(caption);
    auto* style = new CKVRadioField(kLinesAndSymbols, kBars, &m_options->plotStyle);
    AddField(style);
    style->AddCallback(evClicked, this, [this](zEvent*) {
        Changed();
        return 0;
    });
    // The combo field works on an int while the option is 16 bits wide, so a member holds the
    // value and the callback copies it back.
    m_secondValue = m_options->secondPlot;
    m_second = new CKVComboBoxTypedField<int>(kSecondPlot, &m_secondValue);
    AddField(m_second);
    m_second->AddCallback(evSelChanged, this, [this](zEvent*) {
        // A selection change raised while the list is being refilled is not the user's and must
        // not be stored.
        if (m_filling)
            return 0;
        m_options->secondPlot = static_cast<std::uint16_t>(m_secondValue);
        Changed();
        return 0;
    });
    m_xAxis = new CGraphAxisSubEditor(this, &m_options->xAxis, kXAxisFirst);
    m_yAxis = new CGraphAxisSubEditor(this, &m_options->yAxis, kYAxisFirst);
    for (CGraphAxisSubEditor* axis : {m_xAxis, m_yAxis}) {
        axis->GetAutomaticField()->AddCallback(evClicked, this, [this](zEvent*) {
            Changed();
            return 0;
        });
        for (CKVNumericEditField<double>* f : {axis->GetMinimumField(), axis->GetMaximumField()})
            f->AddCallback(evValueCommitted, this, [this](zEvent*) {
                Changed();
                return 0;
            });
    }
    FillSecondPlots();
    InitializeFields();
    if (ui::IWindow* w = GetWnd())
        w->SetTitle(caption);
    QueryFieldLocks();
    ApplyRestrictedUser();
}

CDFTResultGraphEditor::~CDFTResultGraphEditor() = default;

void CDFTResultGraphEditor::FillSecondPlots()
{
    m_filling = true;
    m_second->ResetContent();
    // Reloaded from the options, since after Undo the old copy no longer matches them.
    m_secondValue = m_options->secondPlot;
    for (std::uint16_t k : m_options->SecondPlotChoices())
        m_second->AddItem(SecondPlotName(k, m_options->GetCategory() == 1), static_cast<std::int32_t>(k),
                          k == m_options->secondPlot);
    m_second->UpdateControl();
    m_filling = false;
}

std::vector<std::uint16_t> CDFTResultGraphEditor::GetOfferedSecondPlots() const
{
    std::vector<std::uint16_t> offered;
    for (int i = 0; i < m_second->GetItemCount(); ++i)
        offered.push_back(static_cast<std::uint16_t>(m_second->GetItemData(i)));
    return offered;
}

bool CDFTResultGraphEditor::ChooseSecondPlot(std::uint16_t kind)
{
    for (int i = 0; i < m_second->GetItemCount(); ++i) {
        if (m_second->GetItemData(i) != kind)
            continue;
        // With a window the control itself makes the choice; without one the field is set
        // directly.
        if (ui::IControl* c = m_second->GetWnd())
            c->ChooseItem(i);
        else
            m_second->SetSelection(i, true);
        return true;
    }
    return false;
}

void CDFTResultGraphEditor::Undo()
{
    CPoreSizeEditor::Undo();
    FillSecondPlots();
    // Called directly instead of through Changed, so this step does not mark the editor modified.
    if (onChanged)
        onChanged();
}

void CDFTResultGraphEditor::Changed()
{
    // The flag is set before the callback runs, so a listener already finds the editor modified.
    SetModified(true);
    if (onChanged)
        onChanged();
}
