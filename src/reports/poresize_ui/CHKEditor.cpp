/*
 * Builds the Horvath-Kawazoe options form and binds its fields straight to the report type's
 * members, so an edit lands in the report's options at once. Three things are kept in step by
 * hand: the calculated parameter's text, the output list and the owner's display, which is told
 * through onRecalculate. FillOutputList rebuilds the rows together with m_listPlots, the map from
 * row to report item; the tick handler and OpenOutputEditor both go through that map, so rows and
 * map must change together. Editors opened from the list call back to refill it.
 */
#include "reports/poresize_ui/CHKEditor.h"

#include <algorithm>
#include <memory>

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "reports/poresize_ui/CScientificField.h"
#include "reports/poresize_ui/HKAdsOptionsEditor.h"
#include "reports/poresize_ui/HKPlotEditor.h"

// Registers the form under both template numbers. Ids already known are skipped, so the
// constructor can call this for each new form; the overload taking an id makes no such check
// itself.
void CHKEditor::RegisterTemplate()
{
    for (int id : {kTemplate, kInteractiveTemplate})
        if (!ui::FindDialogTemplate(id))
            RegisterTemplate(id);
}

void CHKEditor::RegisterTemplate(int id)
{
    ui::CTemplateBuilder b(id, 0, u"Horvath-Kawazoe Report Options"_s);
    b.Group(100, 0, u"Interaction parameter"_s);
    // The two choices stay next to each other: the window layer groups
    // adjacent radio buttons.
    b.Radio(kCalculated, 0, u"Calculated"_s).InGroup(100);
    b.Radio(kEntered, 0, u"Entered"_s).InGroup(100);
    // The unit as the report prints it (text 5012), not spelt in plain digits.
    b.Static(kCalculatedLabel, 0, CStr(CFormat(u"Calculated (%s):") % CStr(5012))).InGroup(100);
    // Starts as a blank; ShowCalculatedParameter later writes the number into this control.
    b.Add(ui::EControlKind::Static, kCalculatedValue, 0, u" "_s, true).InGroup(100);
    b.Static(kEnteredLabel, 0, CStr(CFormat(u"Entered (%s):") % CStr(5012)))
        .InGroup(100)
        .Edit(kEnteredValue)
        .InGroup(100);
    b.Group(101, 0, u"Pore geometry"_s);
    b.Radio(kSlit, 0, u"Slit (original H-K)"_s).InGroup(101);
    // The cylinder has no enumerator of its own: kSlit + 1 is 11222, between kSlit (11221) and
    // kSphere (11223). The radio field in the constructor is given only the first and last id, so
    // the three must stay consecutive.
    b.Radio(kSlit + 1, 0, u"Cylinder (Saito-Foley)"_s).InGroup(101);
    b.Radio(kSphere, 0, u"Sphere"_s).InGroup(101);
    b.Button(kPhysicalParameters, 0, u"Physical Parameters..."_s);
    b.Check(kChenYang, 0, u"Chen-Yang correction"_s);
    b.Check(kSmooth, 0, u"Smooth derivatives"_s);
    // The report's items and pressures are chosen in the options form; the
    // interactive editor's form shows the calculation's options only.
    if (id == kTemplate) {
        // The constructor looks for these controls in the template before it binds the list and
        // the pressures button, so leaving them out here is enough to drop them from the
        // interactive form.
        b.Add(ui::EControlKind::CheckList, kOutputList);
        b.Button(kOpenOutput, 0, u"Edit..."_s);
        b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
    }
    b.Register();
}

// The comma expression registers the templates first and then yields templateId, so the form's
// template exists by the time the base constructor receives its number.
CHKEditor::CHKEditor(CContainer* host, CHKReportType* type, int templateId)
    : CPoreSizeEditor((RegisterTemplate(), templateId), type->GetResourceId(), host, type, type), m_type(type)
{
    // Called before any field is bound to the options, so no edit made through the form can come
    // ahead of it.
    PushUndoState();
    // Its window is titled with the report's name, as the other options forms.
    SetTitle(type->GetName());
    const auto recalculate = [this](zEvent*) {
        Recalculate();
        return 0;
    };
    auto* ip = new CKVRadioField(kCalculated, kEntered, &type->ipSelection);
    AddField(ip);
    // The choice needs its own handler rather than the shared one, because the calculated value's
    // text is written again before the report recalculates.
    ip->AddCallback(evClicked, this, [this](zEvent*) {
        ShowCalculatedParameter();
        Recalculate();
        return 0;
    });
    auto* value = new CKVStaticField(kCalculatedValue);
    auto* label = new CKVStaticField(kCalculatedLabel);
    AddField(value);
    AddField(label);
    // The calculated value and its label follow the first radio button, the entry field further
    // down follows the second, so only the side in use is enabled.
    ip->EnableWhenSelected(value, kCalculated);
    ip->EnableWhenSelected(label, kCalculated);
    auto* entered = new CScientificField(kEnteredValue, kEnteredLabel, 0, &type->enteredIP, 1e-46, 9.99e-40);
    AddField(entered);
    entered->AddCallback(evValueCommitted, this, recalculate);
    ip->EnableWhenSelected(entered, kEntered);
    auto* geometry = new CKVRadioField(kSlit, kSphere, &type->poreGeometry);
    AddField(geometry);
    geometry->AddCallback(evClicked, this, recalculate);
    // Sphere pores take no interaction-parameter choice.
    geometry->EnableWhenNotSelected(ip, kSphere);
    auto* physical = new CKVButtonField(kPhysicalParameters);
    AddField(physical);
    physical->AddCallback(evClicked, this, [this](zEvent*) {
        EditPhysicalParameters();
        return 0;
    });
    auto* chenYang = new CKVCheckField(kChenYang, &type->applyChenYang);
    auto* smooth = new CKVCheckField(kSmooth, &type->smoothDerivative);
    AddField(chenYang);
    AddField(smooth);
    chenYang->AddCallback(evClicked, this, recalculate);
    smooth->AddCallback(evClicked, this, recalculate);
    // Decided from the template's controls, not its number: kTemplate has both and gives true,
    // kInteractiveTemplate has neither and gives false.
    const bool outputs = TemplateHasControl(templateId, kOutputList) &&
                         TemplateHasControl(templateId, kReportPressuresButton);
    if (outputs) {
        // One handler serves both the Edit button and the list, so both ways of opening an entry
        // behave alike.
        const auto open = [this](int n) { OpenOutputEditor(n); };
        AddOutputEditButton(kOpenOutput, open);
        AddOutputList(
            kOutputList,
            [this](int n, bool ticked) {
                // No switch has been written at this point, so refilling from reportSwitches
                // brings back the mark the user tried to change.
                if (!m_outputList->IsEnabled()) {
                    FillOutputList(); // a disabled list keeps its marks
                    return false;
                }
                if (n < 0 || n >= static_cast<int>(m_listPlots.size()))
                    return false;
                // The row is translated to its report item first. If the first plot has no listed
                // kind, row 1 is the second plot, and using n directly would switch the wrong
                // item.
                m_type->reportSwitches[m_listPlots[static_cast<std::size_t>(n)]] = ticked ? 1 : 0;
                return true;
            },
            open);
    }
    // The pressures button goes with the output list.
    if (outputs)
        BindReportPressuresButton(*this, *type);
    // Neither the calculated text nor the list rows are bound to an option, so the form is handed
    // this function to fill them.
    FinishForm([this] {
        ShowCalculatedParameter();
        FillOutputList();
    });
}

CHKEditor::~CHKEditor() = default;

// onRecalculate is empty until an owner sets it, so in a form without one, and while the
// constructor runs, this does nothing.
void CHKEditor::Recalculate()
{
    if (onRecalculate)
        onRecalculate();
}

// Computes the value afresh from the physical parameters on each call, whichever radio button is
// chosen. Two decimals are kept and the text is padded to at least eight characters: 1.234e-43 is
// shown as 1.23e-43.
CStr CHKEditor::CalculatedParameterText() const
{
    const CHKPhysicalParams& p = m_type->physicalParams;
    const double value =
        CHKCalc::ComputeInteractionParameter(p.GetEntry(-1), p.Lookup(p.GetSelectedAdsorptive()));
    return (CFormat(u"%8.2e"_s) % value).Str();
}

// Writes directly to the control, and does nothing while the form has no window or the window
// lacks that control.
void CHKEditor::ShowCalculatedParameter()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kCalculatedValue))
            c->SetText(CalculatedParameterText());
}

bool CHKEditor::EditPhysicalParameters()
{
    // The dialog works on the report's own parameters and is told whether the calculated choice is
    // active. When it is not accepted, the text, the report and the modified mark are left alone.
    if (!RunHKAdsOptionsEditor(m_type->physicalParams, m_type->ipSelection == eIPCalculated, GetWnd()))
        return false;
    ShowCalculatedParameter();
    Recalculate();
    SetModified(true);
    return true;
}

// Rebuilds the rows and their map in one pass. Suppose the first plot's kind is not listed and the
// second is eHKDerivative: the rows are the tabular report and text 5798, and m_listPlots holds
// eHKTabularReport and eHKSecondPlot.
void CHKEditor::FillOutputList()
{
    RefillOutputList([this](CKVCheckListBoxField& list) {
        m_listPlots.clear();
        list.AddIndexedItem(CStr(5796), 0, false);
        m_listPlots.push_back(eHKTabularReport);
        for (unsigned p = 0; p < 2; ++p) {
            const std::uint32_t kind = m_type->plots[p].kind;
            // A plot of another kind gets neither a row nor a map entry, which keeps the two the
            // same length.
            if (kind != eHKCumulativeVolume && kind != eHKDerivative)
                continue;
            list.AddIndexedItem(CStr(kind == eHKCumulativeVolume ? 5797 : 5798), static_cast<std::int32_t>(p + 1),
                                false);
            m_listPlots.push_back(p == 0 ? eHKFirstPlot : eHKSecondPlot);
        }
        // Marks are set once all rows exist. The switch is looked up by item, the mark is placed
        // by row.
        for (std::size_t n = 0; n < m_listPlots.size(); ++n)
            list.MarkItem(static_cast<int>(n), m_type->reportSwitches[m_listPlots[n]] != 0);
    });
}

// The column dialog has finished by the time this returns, so there is no editor to hand back and
// accepted carries its result. For a plot or a position outside the list, accepted is left
// untouched.
Editor* CHKEditor::OpenOutputEditor(int n, bool* accepted)
{
    if (n < 0 || n >= static_cast<int>(m_listPlots.size()))
        return nullptr;
    const unsigned item = m_listPlots[static_cast<std::size_t>(n)];
    if (item == eHKTabularReport) {
        const bool ok = poresize_ui::RunColumnDialog(m_type->columns, m_type->GetName());
        if (ok)
            SetModified(true);
        if (accepted != nullptr)
            *accepted = ok;
        return nullptr;
    }
    // Plots count from 1 here. The number is added to kFirstIdentity, giving the two plot forms
    // different window identities.
    const unsigned plot = item == eHKFirstPlot ? 1 : 2;
    CHKReportType* type = m_type;
    return OpenChild(GetHost(), this, HKPlotEditor::kFirstIdentity + static_cast<int>(plot),
                     (HKPlotEditor::RegisterTemplate(), HKPlotEditor::kTemplate),
                     [this, type, plot](CContainer* child) -> std::unique_ptr<Editor> {
                         // Changing a plot's kind can add, remove or rename its row, so the plot
                         // form's callback refills the list as well as marking the form modified.
                         // The callback holds this form's pointer and must not run after the form
                         // is gone.
                         return std::make_unique<HKPlotEditor>(child, type, plot, [this]() {
                             FillOutputList();
                             SetModified(true);
                         });
                     });
}
