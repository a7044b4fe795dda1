/*
 * Builds and runs the option form that edits a t-plot report in place, in two layouts that differ
 * in whether they hold the tabular and plot output rows. The constructor registers the layouts,
 * binds fields to members of the report and hooks callbacks that refresh the enabling and call
 * Recalculate. Undo takes the same two steps after restoring the state. The fields and callbacks
 * point into the report, so it has to outlive the form.
 */
#include "reports/isotherm_ui/TPlotEditor.h"

#include "calc/Equation.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVRadioField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/EquationEditor.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/ThicknessRangeRule.h"
#include "reports/isotherm_ui/CBoundNumberField.h"
#include "reports/isotherm_ui/RegisterEditorTemplate.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/isotherm_ui/ShowChildEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

namespace {

constexpr unsigned kTPlotLowerLabel = 11245, kTPlotLowerUnit = 11241, kTPlotUpperUnit = 11240,
                   kTPlotCorrectionLabel = 11246, kTPlotAreaUnit = 11251;
constexpr double kTPlotQuantityLimit = 10000.0;

void BuildTPlotTemplate(int id, bool outputs)
{
    // Makes registration repeatable: the constructor asks for it for each form, and an id already
    // known is left as it is.
    if (ui::FindDialogTemplate(id) != nullptr)
        return;
    ui::CTemplateBuilder b(id, 5607);
    const char16_t* equations[] = {u"Halsey", u"Harkins and Jura", u"Carbon black STSA", u"Broekhoff-de Boer",
                                   u"Reference table", u"Kruk-Jaroniec-Sayari"};
    // The ids run from 11140 to 11145 in the order of thicknessType, which also indexes
    // kEquationTemplates. A caption moved here must move there too.
    for (unsigned i = 0; i < 6; ++i)
        b.Radio(TPlotEditor::kEquationFirst + i, 0, CStr(equations[i]));
    b.Button(TPlotEditor::kEditEquation, 0, u"Edit thickness curve..."_s);
    b.Radio(TPlotEditor::kAreaSourceFirst, 0, u"Total area from BET"_s);
    b.Radio(TPlotEditor::kAreaSourceFirst + 1, 0, u"Total area from Langmuir"_s);
    b.Radio(TPlotEditor::kAreaEntered, 0, u"Entered total area"_s);
    b.Static(0, 0, u"Total area:"_s).Edit(TPlotEditor::kEnteredArea).Unit(kTPlotAreaUnit);
    b.Static(kTPlotLowerLabel, 0, u"Thickness range from:"_s).Edit(TPlotEditor::kLowerThickness).Unit(kTPlotLowerUnit);
    b.Static(0, 0, u"to:"_s).Edit(TPlotEditor::kUpperThickness).Unit(kTPlotUpperUnit);
    b.Static(kTPlotCorrectionLabel, 0, u"Surface area correction factor:"_s).Edit(TPlotEditor::kCorrection);
    if (outputs)
        isoeditors::AddTabularAndPlotRows(b, u"t-Plot"_s);
    RegisterEditorTemplate(b);
}

} // namespace

void TPlotEditor::RegisterTemplates()
{
    BuildTPlotTemplate(kTemplate, true);
    // The interactive editor shows the plot itself: no output switches.
    BuildTPlotTemplate(kInteractiveTemplate, false);
}

// The comma expression in the base initialiser registers the templates before the base class is
// given the id to build on.
TPlotEditor::TPlotEditor(int templateId, CTPlotReportType* type, CContainer* host, const CFileSpec& file)
    : CKVIEditor((RegisterTemplates(), templateId), host, type, nullptr, file), m_type(type)
{
    PushUndoState();
    // The document window the form was opened from (the sample's frame,
    // whose child holds this form) names the thickness-curve table editor.
    const CContainer* document = host != nullptr && host->GetParentContainer() != nullptr ? host->GetParentContainer()
                                                                                          : host;
    if (document != nullptr && document->GetWindow() != nullptr)
        m_windowTitle = document->GetWindow()->GetTitle();
    // Covers a form without a host window as well as a window whose title is empty.
    if (m_windowTitle.IsEmpty())
        m_windowTitle = type->GetDisplayName();
    // The enabling is refreshed before the recalculation. The inner callback captures this alone,
    // so it stays usable after the local helper has gone.
    auto recalculating = [this](CKVField* field) {
        field->AddCallback(evClicked, this, [this](zEvent*) {
            UpdateEnabling();
            Recalculate();
            return 0;
        });
    };
    auto* equation = new CKVRadioField(kEquationFirst, kEquationLast, &type->thicknessType);
    AddField(equation);
    recalculating(equation);
    auto* edit = new CKVButtonField(kEditEquation);
    AddField(edit);
    edit->AddCallback(evClicked, this, [this](zEvent*) {
        EditEquation();
        return 0;
    });
    auto* source = new CKVRadioField(kAreaSourceFirst, kAreaEntered, &type->areaSource);
    AddField(source);
    recalculating(source);
    const TFormatter<double>& area = DSurfaceArea::GetStaticFormatter();
    auto* entered = new CBoundNumberField(kEnteredArea, &type->enteredArea, area.GetRawEditFormat().width,
                                          area.GetRawEditFormat().digits, 0.0001, 9999.9999, 0, kTPlotAreaUnit,
                                          area.GetUnit());
    AddField(entered);
    entered->onStored = [this]() { Recalculate(); };

    const CCompositeUnit thickness = DThickness::GetStaticFormatter().GetUnit();
    // Both controls are required together, because each callback below redraws the other field as
    // well as its own.
    if (Has(kLowerThickness) && Has(kUpperThickness)) {
        auto* lower = new CBoundNumberField(kLowerThickness, &type->params[CTPlotReportType::kLowerThickness], 8, 4,
                                            0.0, thickness_range::kMaximum, kTPlotLowerLabel, kTPlotLowerUnit,
                                            thickness);
        auto* upper = new CBoundNumberField(kUpperThickness, &type->params[CTPlotReportType::kUpperThickness], 8, 4,
                                            0.0, thickness_range::kMaximum, 0, kTPlotUpperUnit, thickness);
        AddField(lower);
        AddField(upper);
        // These are references to the report's own parameters, so the callbacks that capture them
        // stay valid after the constructor returns, as long as the parameters stay in place.
        double& lo = type->params[CTPlotReportType::kLowerThickness];
        double& hi = type->params[CTPlotReportType::kUpperThickness];
        lower->onStored = [this, lower, upper, &lo, &hi]() {
            // The rule is given both bounds, so when it answers true both controls are redrawn,
            // not just the one typed into. Recalculate follows in either case and thus sees the
            // settled pair.
            if (thickness_range::AfterLowerTyped(lo, hi)) {
                upper->UpdateControl();
                lower->UpdateControl();
            }
            Recalculate();
        };
        upper->onStored = [this, lower, upper, &lo, &hi]() {
            if (thickness_range::AfterUpperTyped(lo, hi)) {
                lower->UpdateControl();
                upper->UpdateControl();
            }
            Recalculate();
        };
    }
    auto* correction = new CBoundNumberField(kCorrection, &type->params[CTPlotReportType::kCorrectionFactor], 5, 3,
                                             0.1, 1.0, kTPlotCorrectionLabel, 0, CCompositeUnit());
    AddField(correction);
    correction->onStored = [this]() { Recalculate(); };

    if (Has(kTabular) && Has(kPlot))
        isoeditors::AddTabularAndPlotFields(
            *this, &type->tabular, &type->plotSwitch, type->plot,
            {.minWidth = 11, .maxWidth = 11, .lower = 0.0, .upper = 99999.0, .unit = thickness},
            {.minWidth = 11,
             .maxWidth = 11,
             .lower = -kTPlotQuantityLimit,
             .upper = kTPlotQuantityLimit,
             .unit = DVolumeAds::GetStaticFormatter().GetUnit()},
            [this] { UpdateEnabling(); });

    BindReportPressuresButton(*this, *type);
    // Comes after the fields have been added, as UpdateEnabling addresses them by their ids.
    isoeditors::FinishOptionsEditor(*this, [this] { UpdateEnabling(); });
}

TPlotEditor::~TPlotEditor() = default;

bool TPlotEditor::Has(unsigned controlId) const
{
    // A form whose template id is 0 is looked up by its resource id instead.
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(GetTemplateId() != 0 ? GetTemplateId() : GetResourceId());
    return t != nullptr && t->Find(controlId) != nullptr;
}

void TPlotEditor::UpdateEnabling()
{
    // Leaves before any EnableField call, so a later click or Undo cannot enable a field again for
    // a restricted user.
    if (const CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
        return;
    EnableField(kEnteredArea, m_type->areaSource == CTPlotReportType::kAreaEntered);
    // The plot switch governs the overlay and the two autoscale switches. With the plot off and
    // xAuto 0, the x limits still stay enabled.
    const bool plot = m_type->plotSwitch != 0;
    for (unsigned id : {kOverlay, kXAuto, kYAuto})
        EnableField(id, plot);
    // The axis limits follow their autoscale switch alone.
    for (unsigned id : {kXMin, kXMax})
        EnableField(id, m_type->plot.xAuto == 0);
    for (unsigned id : {kYMin, kYMax})
        EnableField(id, m_type->plot.yAuto == 0);
}

void TPlotEditor::Undo()
{
    // The base class restores the state first; the enabling and the recalculation then read the
    // restored values.
    CKVIEditor::Undo();
    UpdateEnabling();
    Recalculate();
}

void TPlotEditor::SetModified(bool modified)
{
    CKVIEditor::SetModified(modified);
    // The hook runs when the flag is set, not when it is cleared, for example after saving.
    if (modified && onModified)
        onModified();
}

bool TPlotEditor::EditEquation()
{
    // A type outside 0 to 5 would index past the template table, so it opens template 5153, the
    // one of type 0.
    const int type = m_type->thicknessType >= 0 && m_type->thicknessType < 6 ? m_type->thicknessType : 0;
    // Taken when the editor is opened: the child keeps editing this equation of the report even if
    // another radio button is chosen meanwhile.
    Equation* equation = &m_type->GetSelectedEquation();
    const CStr title = m_windowTitle;
    return ShowChildEditor(*this, kEquationTemplates[type], [this, equation, title](CContainer* child) {
        std::unique_ptr<CKVIEditor> editor = CreateThicknessCurveEditor(*equation, child, title, CFileSpec());
        // An editor of another class has no such hook and is handed on without one.
        if (auto* formula = dynamic_cast<EquationEditor*>(editor.get()))
            formula->onChanged = [this]() { Recalculate(); };
        return std::unique_ptr<Editor>(std::move(editor));
    });
}
