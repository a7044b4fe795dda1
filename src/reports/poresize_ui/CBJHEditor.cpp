/*
 * Builds and runs the main options form of a BJH or Dollimore-Heal report, both as the full dialog
 * and in an interactive variant without the report-pressures button. Fields are bound straight to
 * the report type's members, and committing one calls Recalculate, which hands over to
 * onRecalculate when it is set. The output list pairs entry 0 with the tabular report and the
 * later entries with the plots. Child editors get pointers into the same report type and report
 * back through callbacks: thickness curve and adsorbate changes also recalculate, while tabular
 * and plot changes only mark the form modified.
 */
#include "reports/poresize_ui/CBJHEditor.h"

#include "reports/framework_ui/EditReportPressures.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/EquationEditor.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize_ui/AdsParamEditor.h"
#include "reports/poresize_ui/BJHTabularEditor.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"

namespace {

// The thickness curve's editor template by curve type (0 Halsey, 1
// Harkins-Jura, 2 carbon black, 3 Broekhoff-de Boer, 4 reference table,
// 5 Kruk-Jaroniec-Sayari).
int CurveTemplate(std::int32_t type)
{
    // The order must match CurveOf and the radio buttons in BuildTemplate. An unknown type gives
    // 0, which OpenThicknessCurveEditor takes as nothing to open.
    switch (type) {
    case 0: return HalseyEditor::kTemplate;
    case 1: return HarkinsEditor::kTemplate;
    case 2: return CarbonEditor::kTemplate;
    case 3: return BroekhoffEditor::kTemplate;
    case 4: return 5274;
    case 5: return KrukJaroniecSayariEditor::kTemplate;
    default: return 0;
    }
}

// Returns the report's own curve object, not a copy, so an editor opened on it changes the report
// directly. An unknown type gives null.
Equation* CurveOf(CBJHBaseReportType& t)
{
    switch (t.thicknessType) {
    case 0: return &t.halseyCurve;
    case 1: return &t.harkinsJuraCurve;
    case 2: return &t.carbonBlackCurve;
    case 3: return &t.broekhoffDeBoerCurve;
    case 4: return &t.userDefinedCurve;
    case 5: return &t.krukJaroniecSayariCurve;
    default: return nullptr;
    }
}

// One builder serves all four templates: bjh adds the pore fraction and the correction group,
// pressures adds the report-pressures button. The %s in the caption stays until the constructor
// fills in the report's title text.
void BuildTemplate(int id, bool bjh, bool pressures = false)
{
    ui::CTemplateBuilder b(id, 0, bjh ? u"BJH %s Report Options"_s : u"Dollimore-Heal %s Report Options"_s);
    b.Group(100, 0, u"Thickness curve"_s);
    const char16_t* curves[] = {u"Halsey", u"Harkins and Jura", u"Carbon black STSA", u"Broekhoff-de Boer",
                                u"Reference table", u"Kruk-Jaroniec-Sayari"};
    // The control numbers run in curve type order: i = 3 makes kFirstCurve + 3, Broekhoff-de Boer,
    // which is also case 3 in CurveTemplate and CurveOf. A new curve has to go into all three
    // places at the same position.
    for (unsigned i = 0; i < 6; ++i)
        b.Radio(CBJHEditor::kFirstCurve + i, 0, CStr(curves[i])).InGroup(100);
    b.Button(CBJHEditor::kCurveParameters, 0, u"Parameters..."_s).InGroup(100);
    b.Group(101, 0, u"Pore size range"_s);
    b.Static(CBJHEditor::kLowerLabel, 0, u"Lowest:"_s).InGroup(101).Edit(CBJHEditor::kLower).InGroup(101);
    b.Unit(CBJHEditor::kLowerUnit).InGroup(101);
    b.Static(CBJHEditor::kUpperLabel, 0, u"Highest:"_s).InGroup(101).Edit(CBJHEditor::kUpper).InGroup(101);
    b.Unit(CBJHEditor::kUpperUnit).InGroup(101);
    if (bjh)
        b.Static(CBJHEditor::kFractionLabel, 0, u"Pore fraction:"_s).Edit(CBJHEditor::kFraction);
    b.Check(CBJHEditor::kSmooth, 0, u"Smooth derivatives"_s);
    if (bjh) {
        b.Group(102, 0, u"Correction"_s);
        b.Radio(CBJHEditor::kFirstCorrection, 0, u"Standard"_s).InGroup(102);
        b.Radio(CBJHEditor::kFirstCorrection + 1, 0, u"Kruk-Jaroniec-Sayari"_s).InGroup(102);
        b.Radio(CBJHEditor::kLastCorrection, 0, u"Faas"_s).InGroup(102);
    }
    b.Group(103, 0, u"Cumulative"_s);
    b.Radio(CBJHEditor::kFromLarge, 0, u"From the largest pores"_s).InGroup(103);
    b.Radio(CBJHEditor::kFromSmall, 0, u"From the smallest pores"_s).InGroup(103);
    b.Button(CBJHEditor::kAdsorbates, 0, u"Adsorbate Properties..."_s);
    b.Add(ui::EControlKind::CheckList, CBJHEditor::kOutputList);
    b.Button(CBJHEditor::kOpenOutput, 0, u"Edit..."_s);
    if (pressures)
        b.Button(CBJHEditor::kPressures, 0, u"Report Pressures..."_s);
    b.Register();
}

} // namespace

void CBJHEditor::RegisterTemplates()
{
    // Each template is looked up first, so calling this again, as every new editor does, registers
    // nothing twice.
    if (!ui::FindDialogTemplate(kTemplateBJH))
        BuildTemplate(kTemplateBJH, true, true);
    if (!ui::FindDialogTemplate(kTemplateDH))
        BuildTemplate(kTemplateDH, false, true);
    if (!ui::FindDialogTemplate(kInteractiveBJH))
        BuildTemplate(kInteractiveBJH, true);
    if (!ui::FindDialogTemplate(kInteractiveDH))
        BuildTemplate(kInteractiveDH, false);
}

void CBJHEditor::Recalculate()
{
    if (onRecalculate)
        onRecalculate();
}

int CBJHEditor::TemplateFor(const CBJHBaseReportType& type)
{
    // Gives only the full dialogs; a caller that wants an interactive form passes its template
    // number to the constructor itself.
    return type.IsBJHMethod() ? kTemplateBJH : kTemplateDH;
}

// The templates are registered inside the base initializer because the base class is built before
// this body runs. templateId has to suit the report's method: the correction and fraction fields
// are added according to the type, not the template.
CBJHEditor::CBJHEditor(int templateId, CContainer* host, CBJHBaseReportType* type)
    : CPoreSizeEditor((RegisterTemplates(), templateId), type->GetResourceId(), host, type, type), m_type(type)
{
    // The sample's frame caption, kept for the thickness-table editor so its
    // window names the sample whose table it edits.
    if (host != nullptr)
        if (const ui::IWindow* frame = host->GetTopContainer()->GetWindow())
            m_frameTitle = frame->GetTitle();
    // Comes before any field is bound, so the state is recorded before the user can change
    // anything.
    PushUndoState();
    if (const ui::SDialogTemplate* t = ui::FindDialogTemplate(templateId))
        SetTitle((CFormat(t->GetCaption()) % type->GetTitleText()).Str());
    const bool bjh = type->IsBJHMethod();
    // Shared by the fields whose new value alone calls for a recalculation; the button callbacks
    // below open editors instead.
    const auto recalculate = [this](zEvent*) {
        Recalculate();
        return 0;
    };

    m_curve = new CKVRadioField(kFirstCurve, kLastCurve, &type->thicknessType);
    AddField(m_curve);
    m_curve->AddCallback(evClicked, this, recalculate);
    auto* curveButton = new CKVButtonField(kCurveParameters);
    AddField(curveButton);
    curveButton->AddCallback(evClicked, this, [this](zEvent*) {
        OpenThicknessCurveEditor();
        return 0;
    });
    if (TemplateHasControl(templateId, kLower)) {
        const CCompositeUnit size({&units::Length, &units::BJHPoreDim});
        auto* lower = new CKVNumericEditField<double>(kLower, &type->poreSizeLower, 9, 3, 0, kLowerUnit, size);
        auto* upper = new CKVNumericEditField<double>(kUpper, &type->poreSizeUpper, 9, 3, 0, kUpperUnit, size);
        // The two ranges overlap: a lowest size of 50 and a highest of 20 would each pass alone.
        // The pair is therefore also handed to a CKVMinMaxSubEditor, which takes both fields
        // together.
        lower->SetLimits(1.0, 99999.8);
        upper->SetLimits(11.1, 99999.9);
        new CKVMinMaxSubEditor<double>(this, lower, upper, 0.0);
        lower->AddCallback(evValueCommitted, this, recalculate);
        upper->AddCallback(evValueCommitted, this, recalculate);
    }
    // The fraction applies only to the adsorption branch of a BJH report. On the other BJH branch
    // its controls are in the template and must be hidden; the Dollimore-Heal templates have none,
    // so there is nothing to hide.
    if (bjh && type->IsAdsorptionBranch()) {
        ShowControl(kFraction, true);
        ShowControl(kFractionLabel, true);
        auto* fraction = new CKVNumericEditField<double>(kFraction, &type->poreFraction, 4, 2, kFractionLabel, 0);
        fraction->SetLimits(0.0, 1.0);
        // Each valid keystroke is stored and recalculated: the interactive
        // graphs follow the fraction as it is typed.
        fraction->SetStoreWhileTyping(true);
        AddField(fraction);
        fraction->AddCallback(evValueCommitted, this, recalculate);
    } else if (bjh) {
        ShowControl(kFraction, false);
        ShowControl(kFractionLabel, false);
    }
    auto* smooth = new CKVCheckField(kSmooth, &type->smoothDerivative);
    AddField(smooth);
    smooth->AddCallback(evClicked, this, recalculate);
    if (bjh) {
        auto* correction = new CKVRadioField(kFirstCorrection, kLastCorrection, &type->correction);
        AddField(correction);
        correction->AddCallback(evClicked, this, recalculate);
    }
    auto* cumulative = new CKVRadioField(kFromLarge, kFromSmall, &type->cumulativeOrder);
    AddField(cumulative);
    cumulative->AddCallback(evClicked, this, recalculate);
    auto* adsorbates = new CKVButtonField(kAdsorbates);
    AddField(adsorbates);
    adsorbates->AddCallback(evClicked, this, [this](zEvent*) {
        OpenAdsorbateParameters();
        return 0;
    });
    // The edit button and the output list share this, so both open the same editor for an entry.
    const auto open = [this](int n) { OpenOutputEditor(n); };
    if (TemplateHasControl(templateId, kOpenOutput))
        AddOutputEditButton(kOpenOutput, open);
    // The interactive templates are built without this button, so it is bound only where the
    // template has it.
    if (TemplateHasControl(templateId, kPressures))
        BindReportPressuresButton(*this, *type, kPressures);
    if (TemplateHasControl(templateId, kOutputList))
        AddOutputList(
            kOutputList,
            [this](int n, bool ticked) {
                // Entries run from 0, the tabular report, to kBJHPlots, the last plot, which makes
                // kBJHPlots + 1 switches. Any other number is refused before it can index the
                // array.
                if (n < 0 || n >= static_cast<int>(kBJHPlots) + 1)
                    return false;
                m_type->itemSwitches[static_cast<std::size_t>(n)] = ticked ? 1 : 0;
                return true;
            },
            open);
    // The labels and the list depend on the active unit and the report's settings, so they are
    // filled by the same two methods that the unit notifications call.
    FinishForm([this] {
        UpdatePoreSizeLabels();
        FillOutputList();
    });
}

CBJHEditor::~CBJHEditor() = default;

void CBJHEditor::UpdatePoreSizeLabels()
{
    // Without a window there are no labels to write, so the call does nothing.
    ui::IWindow* w = GetWnd();
    if (w == nullptr)
        return;
    const std::int16_t code = units::BJHPoreDim.GetActiveUnit();
    // Code 30 gives offset 0, code 31 gives 1 and any other code 2. With code 31 a BJH report
    // shows texts 5244 and 5247, a Dollimore-Heal report 7843 and 7846. The three texts of each
    // set must stay consecutive.
    const int offset = code == 30 ? 0 : (code == 31 ? 1 : 2);
    const int lowerBase = m_type->IsBJHMethod() ? 5243 : 7842;
    const int upperBase = m_type->IsBJHMethod() ? 5246 : 7845;
    if (ui::IControl* c = w->FindControl(kLowerLabel))
        c->SetText(CStr(lowerBase + offset));
    if (ui::IControl* c = w->FindControl(kUpperLabel))
        c->SetText(CStr(upperBase + offset));
}

void CBJHEditor::FillOutputList()
{
    RefillOutputList([this](CKVCheckListBoxField& list) {
        // Entry 0 is the tabular report, and plotSettings[k] becomes entry k + 1: plotSettings[2]
        // is entry 3, ticked by itemSwitches[3]. OpenOutputEditor counts the same way.
        list.AddIndexedItem(CStr(m_type->IsBJHMethod() ? 5270 : 7850), 0, false);
        for (unsigned k = 0; k < kBJHPlots; ++k)
            list.AddIndexedItem(CBJHBaseReportType::GetOverlayName(m_type->plotSettings[k].kind),
                                static_cast<std::int32_t>(k + 1), false);
        // Ticks are set after all entries are in, since MarkItem needs the entry to exist. The
        // loop includes kBJHPlots because of the tabular entry in front.
        for (unsigned n = 0; n <= kBJHPlots; ++n)
            list.MarkItem(static_cast<int>(n), m_type->itemSwitches[n] != 0);
    });
}

Editor* CBJHEditor::OpenOutputEditor(int n)
{
    CBJHBaseReportType* type = m_type;
    // The tabular editor is opened under kTabularIdentity, apart from its template number, while
    // each plot gets an identity of its own from kFirstIdentity + n, as all plots share one
    // template.
    if (n == 0)
        return OpenChild(GetHost(), this, kTabularIdentity, (BJHTabularEditor::RegisterTemplate(), BJHTabularEditor::kTemplate),
                         [this, type](CContainer* child) -> std::unique_ptr<Editor> {
                             auto editor = std::make_unique<BJHTabularEditor>(child, type);
                             editor->onChanged = [this]() { SetModified(true); };
                             return editor;
                         });
    if (n >= 1 && n <= static_cast<int>(kBJHPlots))
        return OpenChild(GetHost(), this, CBJHPlotEditor::kFirstIdentity + n,
                         (CBJHPlotEditor::RegisterTemplate(), CBJHPlotEditor::kTemplate),
                         [this, type, n](CContainer* child) -> std::unique_ptr<Editor> {
                             return std::make_unique<CBJHPlotEditor>(child, type, static_cast<unsigned>(n),
                                                                     [this]() {
                                                                         // Plot names in the list come from each plot's kind,
                                                                         // so the list is filled again after a plot edit.
                                                                         FillOutputList();
                                                                         SetModified(true);
                                                                     });
                         });
    return nullptr;
}

Editor* CBJHEditor::OpenThicknessCurveEditor()
{
    // The curve and its template are picked from the type chosen at this moment. Either one
    // missing means no editor, and null is returned.
    Equation* curve = CurveOf(*m_type);
    const int templateId = CurveTemplate(m_type->thicknessType);
    if (curve == nullptr || templateId == 0)
        return nullptr;
    // An empty caption, as when there was no host or frame window, falls back to the report's
    // name.
    const CStr title = m_frameTitle.IsEmpty() ? m_type->GetName() : m_frameTitle;
    // The formula editors register their templates when they are made:
    // nothing to measure before.
    return OpenChild(GetHost(), this, templateId, 0, [this, curve, title](CContainer* child) {
        std::unique_ptr<CKVIEditor> editor = CreateThicknessCurveEditor(*curve, child, title, CFileSpec());
        // Only an EquationEditor offers this onChanged, so the cast decides whether the hook is
        // set; another kind of editor is returned without it.
        if (auto* formula = dynamic_cast<EquationEditor*>(editor.get()))
            formula->onChanged = [this]() {
                SetModified(true);
                Recalculate();
            };
        return std::unique_ptr<Editor>(std::move(editor));
    });
}

Editor* CBJHEditor::OpenAdsorbateParameters()
{
    const int templateId = m_type->IsBJHMethod() ? BJHAdsEditor::kTemplateBJH : BJHAdsEditor::kTemplateDH;
    BJHAdsEditor::RegisterTemplates();
    CBJHBaseReportType* type = m_type;
    return OpenChild(GetHost(), this, templateId, templateId,
                     [this, type, templateId](CContainer* child) -> std::unique_ptr<Editor> {
                         // The child works on the report's own adsorbateParameters, so each stored
                         // change is already in the report when Recalculate runs.
                         auto editor = std::make_unique<BJHAdsEditor>(templateId, child, &type->adsorbateParameters, type);
                         editor->onChanged = [this]() {
                             SetModified(true);
                             Recalculate();
                         };
                         return editor;
                     });
}

void CBJHEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // The label texts depend only on BJHPoreDim, so a change in another category, such as length,
    // needs no work here.
    if (category == units::BJHPoreDim) {
        UpdatePoreSizeLabels();
        FillOutputList();
    }
}

// A reset names no category, so labels and list are both rewritten without a test.
void CBJHEditor::OnUnitsReset()
{
    UpdatePoreSizeLabels();
    FillOutputList();
}
