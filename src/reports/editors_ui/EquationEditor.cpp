/*
 * Builds the formula editors on one shared base. Each derived constructor registers its dialog
 * template while computing the base class argument, so that the template exists before the base
 * constructor runs, then adds its parameter fields and ends with Finish. The fields write straight
 * into the Equation; an accepted change runs through CParameterField's callback to
 * ParameterChanged, which redraws the preview from the equation and then tells the opener. Unit
 * changes redraw the texts only. The factory at the end picks the editor from the equation's type.
 */
#include "reports/editors_ui/EquationEditor.h"

#include <functional>
#include <locale>
#include <sstream>

#include "calc/Equation.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CTCurveFileEditor.h"

namespace {

// The formula texts are CFormat patterns that SetFormulaLabel fills with the relative-pressure
// unit. The Harkins text serves two editors, whose formulas have the same form.
constexpr int kTextHalseyFormula = 6410, kTextHarkinsFormula = 6411, kTextCarbonFormula = 6412,
              kTextCarbonFormula2 = 6413, kTextBroekhoffFormula = 6414;
constexpr int kTextPressureHeading = 6351, kTextThicknessHeading = 5592;
constexpr int kTextHalseyTitle = 6391, kTextHarkinsTitle = 6390, kTextCarbonTitle = 6392,
              kTextBroekhoffTitle = 6393, kTextKjsTitle = 6395;

// Relative pressures (P/Po) at which the preview shows the thickness: the
// usual t-plot and BJH working range.
constexpr double kPreviewPressures[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};

// A parameter field whose typed value outside its limits shows the range
// error and is not stored (the numeric field alone would store it).
class CParameterField : public CKVNumericEditField<double> {
public:
    // The limits are inclusive. The field keeps a bare pointer to the member, so the equation must
    // outlive it.
    CParameterField(unsigned controlId, double* member, int width, int digits, double lower, double upper,
                    std::function<void()> stored)
        : CKVNumericEditField<double>(controlId, member, width, digits), m_member(member), m_lowest(lower),
          m_highest(upper), m_stored(std::move(stored))
    {
        SetLimits(lower, upper);
    }
    bool CommitChange() override
    {
        // The old value has to be read first, because the base class writes the typed one through
        // the same pointer.
        const double before = *m_member;
        const bool committed = CKVNumericEditField<double>::CommitChange();
        KeepInside(before);
        return committed;
    }
    void OnTextEdited() override
    {
        // The same guard while typing: a half-typed number outside the limits never stays in the
        // equation.
        const double before = *m_member;
        CKVNumericEditField<double>::OnTextEdited();
        KeepInside(before);
    }

private:
    // Runs after the base class has stored the value. With limits 0.01 to 1.0 and 0.5 before, a
    // typed 2.5 is put back to 0.5 without a callback, 0.6 stays and calls m_stored, and 0.5 typed
    // again does nothing. The negated test also turns away NaN, for which both comparisons are
    // false.
    void KeepInside(double before)
    {
        if (!(*m_member >= m_lowest && *m_member <= m_highest))
            *m_member = before;
        else if (*m_member != before && m_stored)
            m_stored();
    }
    double* m_member;
    double m_lowest, m_highest;
    std::function<void()> m_stored;
};

// One editor's template: the formula label(s), then a labelled edit per
// parameter in creation order, then the preview.
void RegisterFormulaTemplate(int id, int titleText, std::initializer_list<unsigned> formulaLabels,
                             std::initializer_list<std::pair<unsigned, const char16_t*>> fields)
{
    // The editor constructors come through here each time one opens; after the first time the
    // template is already there.
    if (ui::FindDialogTemplate(id))
        return;
    ui::CTemplateBuilder b(id, titleText);
    for (unsigned label : formulaLabels)
        b.Static(label, 0, u" "_s);
    // Captions get id 0, since no code looks them up; the width rule below tells them from the
    // formula and preview labels by that id.
    for (const auto& [control, caption] : fields)
        b.Static(0, 0, CStr(caption)).Edit(control);
    // The preview's placeholder has its lines (heading and one per pressure)
    // so that the layout gives it their height.
    CStr lines(u"-"_s);
    // Nine pressures and the heading make ten lines, as many as GetPreviewText returns, so a
    // pressure added to the array needs no change here.
    for (std::size_t i = 0; i < std::size(kPreviewPressures); ++i)
        lines.Append(u"\n-"_s);
    b.Static(EquationEditor::kPreview, 0, lines);
    ui::SDialogTemplate t = b.Get();
    // Edits get 12 characters, labels with an id (formula and preview) 34, and captions 0.
    for (ui::SControlTemplate& c : t.controls)
        c.widthChars = c.kind == ui::EControlKind::Edit ? 12 : (c.id != 0 ? 34 : 0);
    ui::RegisterDialogTemplate(t);
}

// A preview pressure in the user's unit, without the edit format's trailing
// zeros (0.5, 50 for percent).
CStr PreviewPressure(double display)
{
    // The classic locale fixes the decimal point whatever the global locale is. The stream's
    // default notation with four significant digits drops trailing zeros and rounding noise, so
    // 50.000000000000004 prints as 50.
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(4);
    os << display;
    return CStr::FromUtf8(os.str());
}

CStr PressureUnitText()
{
    return units::RelativePressure.GetUnitText();
}

} // namespace

EquationEditor::EquationEditor(int templateId, Equation* equation, CContainer* host, const CFileSpec& file)
    : CKVIEditor(templateId, host, equation, nullptr, file), m_equation(equation)
{
    // Taken before the derived constructor adds a field, so the snapshot holds the parameters as
    // they were on opening.
    equation->PushSnapshot();
}

EquationEditor::~EquationEditor() = default;

// The callback captures this editor, so the field must not be used after the editor is gone.
void EquationEditor::AddParameter(unsigned id, double* member, int width, int digits, double lower, double upper)
{
    AddField(new CParameterField(id, member, width, digits, lower, upper, [this]() { ParameterChanged(); }));
}

// Must be called from the derived constructor, after its last AddParameter: UpdateFormulaLabel is
// pure virtual, and the derived override cannot be reached while the base constructor runs.
void EquationEditor::Finish()
{
    UpdateFormulaLabel();
    InitializeFields();
    UpdatePreview();
    QueryFieldLocks();
}

// Does nothing without a window or without that control, so the editor can also be built with no
// window system.
void EquationEditor::SetFormulaLabel(unsigned controlId, int text)
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(controlId))
            c->SetText((CFormat(CStr(text)) % PressureUnitText()).Str());
}

// The member already holds the new value here, so the preview, which reads the equation, is
// current before the opener reacts.
void EquationEditor::ParameterChanged()
{
    UpdatePreview();
    if (onChanged)
        onChanged();
}

// The opener is told without comparing values, so it hears of an Undo even when no parameter
// differed.
void EquationEditor::Undo()
{
    CKVIEditor::Undo();
    UpdatePreview();
    if (onChanged)
        onChanged();
}

// The category is not looked at: the preview depends on both the pressure and the thickness unit,
// and the formula label on the pressure unit.
void EquationEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    OnUnitsReset();
}

void EquationEditor::OnUnitsReset()
{
    // The parameter fields are left alone, because their values stay in the parameters' own units.
    UpdateFormulaLabel();
    UpdatePreview();
}

// The curve is evaluated at the plain P/Po fraction; only the printed pressure and thickness are
// converted. Columns are separated by a tab, and lines by a newline with none after the last.
CStr EquationEditor::GetPreviewText() const
{
    const TFormatter<double>& pressure = DPressureRel::GetStaticFormatter();
    const TFormatter<double>& thickness = DThickness::GetStaticFormatter();
    CStr text(kTextPressureHeading);
    text.Append(u"\t"_s);
    text.Append(CStr(kTextThicknessHeading));
    text.Append(u" ("_s);
    text.Append(thickness.GetUnitsText());
    text.Append(u")"_s);
    for (double x : kPreviewPressures) {
        const double t = m_equation->GetThickness(x);
        text.Append(u"\n"_s);
        text.Append(PreviewPressure(pressure.ToDisplay(x)));
        text.Append(u"\t"_s);
        // The logarithmic forms answer -1 where they give no thickness (and
        // Broekhoff-de Boer where its equation has no root).
        text.Append(t > 0.0 ? thickness.FormatDisplay(t).Trim() : u"-"_s);
    }
    return text;
}

void EquationEditor::UpdatePreview()
{
    // The text is rebuilt in full each time; without a window nothing is computed.
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kPreview))
            c->SetText(GetPreviewText());
}

// Halsey (G. Halsey, J. Chem. Phys. 16, 931, 1948): t = param1 (param0 / ln x)^param2.
HalseyEditor::HalseyEditor(Equation* equation, CContainer* host, const CFileSpec& file)
    : EquationEditor((RegisterFormulaTemplate(kTemplate, kTextHalseyTitle, {kFormula},
                                              {{kParam1, u"a:"}, {kParam0, u"b:"}, {kParam2, u"c:"}}),
                      kTemplate),
                     equation, host, file)
{
    // ln x is negative below saturation, so param0 is held below zero to keep the quotient
    // positive and its power real. With param1 3.54, param0 -5 and param2 0.333, x = 0.5 gives -5
    // / -0.693 = 7.21 and a thickness of about 6.8. The calls follow the captions a, b, c, not the
    // parameter numbers.
    AddParameter(kParam1, &equation->param1, 11, 3, -1.0, 99999.0);
    AddParameter(kParam0, &equation->param0, 11, 3, -100.0, -0.01);
    AddParameter(kParam2, &equation->param2, 11, 3, 0.01, 1.0);
    Finish();
}

void HalseyEditor::UpdateFormulaLabel()
{
    SetFormulaLabel(kFormula, kTextHalseyFormula);
}

// Harkins-Jura (W. D. Harkins, G. Jura, J. Am. Chem. Soc. 66, 1366, 1944):
// t = (param0 / (param1 - log10 x))^param2.
HarkinsEditor::HarkinsEditor(Equation* equation, CContainer* host, const CFileSpec& file)
    : EquationEditor((RegisterFormulaTemplate(kTemplate, kTextHarkinsTitle, {kFormula},
                                              {{kParam1, u"a:"}, {kParam0, u"b:"}, {kParam2, u"c:"}}),
                      kTemplate),
                     equation, host, file)
{
    // For x below 1, -log10 x is positive, so a positive param1 keeps the denominator above zero.
    // With param1 0.034, param0 13.99 and param2 0.5, x = 0.5 gives 13.99 / 0.335 = 41.8, whose
    // root is about 6.5.
    AddParameter(kParam1, &equation->param1, 9, 4, 0.0001, 9999.0);
    AddParameter(kParam0, &equation->param0, 9, 4, 0.0001, 9999.0);
    AddParameter(kParam2, &equation->param2, 6, 3, 0.01, 10.0);
    Finish();
}

void HarkinsEditor::UpdateFormulaLabel()
{
    SetFormulaLabel(kFormula, kTextHarkinsFormula);
}

// Kruk-Jaroniec-Sayari (M. Kruk, M. Jaroniec, A. Sayari, Langmuir 13, 6267,
// 1997): the Harkins-Jura form refitted for MCM-41 silicas; its offset is
// small (five digits) and its exponent below 1.
KrukJaroniecSayariEditor::KrukJaroniecSayariEditor(Equation* equation, CContainer* host, const CFileSpec& file)
    : EquationEditor((RegisterFormulaTemplate(kTemplate, kTextKjsTitle, {kFormula},
                                              {{kParam1, u"a:"}, {kParam0, u"b:"}, {kParam2, u"c:"}}),
                      kTemplate),
                     equation, host, file)
{
    // Tighter than HarkinsEditor in the exponent: 2.0 is accepted there but put back here. The
    // offset may go down to 0.00001, which needs the fifth digit.
    AddParameter(kParam1, &equation->param1, 10, 5, 1e-5, 9999.0);
    AddParameter(kParam0, &equation->param0, 9, 4, 0.0001, 9999.0);
    AddParameter(kParam2, &equation->param2, 6, 4, 0.01, 1.0);
    Finish();
}

void KrukJaroniecSayariEditor::UpdateFormulaLabel()
{
    SetFormulaLabel(kFormula, kTextHarkinsFormula);
}

// Carbon black STSA (the ASTM D6556 statistical-thickness quadratic):
// t = param2 + param1 x + param0 x^2.
CarbonEditor::CarbonEditor(Equation* equation, CContainer* host, const CFileSpec& file)
    : EquationEditor((RegisterFormulaTemplate(kTemplate, kTextCarbonTitle, {kFormula, kFormula2},
                                              {{kParam2, u"a:"}, {kParam1, u"b:"}, {kParam0, u"c:"}}),
                      kTemplate),
                     equation, host, file)
{
    // The captions a, b, c run from the constant term to the quadratic one, so the parameter
    // numbers count down. Within these limits the thickness is positive for x above 0: 2.98, 6.45
    // and 0.88 at x = 0.5 give 2.98 + 3.225 + 0.22 = 6.425.
    for (auto [id, member] : {std::pair{kParam2, &equation->param2}, std::pair{kParam1, &equation->param1},
                              std::pair{kParam0, &equation->param0}})
        AddParameter(id, member, 9, 4, 0.0001, 9999.9999);
    Finish();
}

void CarbonEditor::UpdateFormulaLabel()
{
    SetFormulaLabel(kFormula, kTextCarbonFormula);
    SetFormulaLabel(kFormula2, kTextCarbonFormula2);
}

// Broekhoff-de Boer (J. C. P. Broekhoff, J. H. de Boer, J. Catal. 9, 8, 1967):
// log10 x = param0 / t^2 + param1 exp(param2 t); param0 and param2 negative.
BroekhoffEditor::BroekhoffEditor(Equation* equation, CContainer* host, const CFileSpec& file)
    : EquationEditor((RegisterFormulaTemplate(kTemplate, kTextBroekhoffTitle, {kFormula},
                                              {{kParam0, u"a:"}, {kParam1, u"b:"}, {kParam2, u"c:"}}),
                      kTemplate),
                     equation, host, file)
{
    // Here the captions a, b, c do follow the parameter numbers. The formula gives the pressure
    // for a thickness, so the preview depends on a root being found for each pressure.
    AddParameter(kParam0, &equation->param0, 9, 4, -9999.9999, -0.0001);
    AddParameter(kParam1, &equation->param1, 9, 4, 0.0001, 9999.9999);
    AddParameter(kParam2, &equation->param2, 9, 4, -9999.9999, 0.0001);
    Finish();
}

void BroekhoffEditor::UpdateFormulaLabel()
{
    SetFormulaLabel(kFormula, kTextBroekhoffFormula);
}

std::unique_ptr<CKVIEditor> CreateThicknessCurveEditor(Equation& equation, CContainer* host, const CStr& title,
                                                       const CFileSpec& file)
{
    // The editor keeps pointers into the equation, which must therefore outlive it. onChanged is
    // still empty on return; the caller sets it on the concrete editor type.
    switch (equation.GetType()) {
    case CThicknessFunction::kHalsey:
        return std::make_unique<HalseyEditor>(&equation, host, file);
    case CThicknessFunction::kHarkinsJura:
        return std::make_unique<HarkinsEditor>(&equation, host, file);
    case CThicknessFunction::kCarbonBlackSTSA:
        return std::make_unique<CarbonEditor>(&equation, host, file);
    case CThicknessFunction::kBroekhoffDeBoer:
        return std::make_unique<BroekhoffEditor>(&equation, host, file);
    case CThicknessFunction::kKrukJaroniecSayari:
        return std::make_unique<KrukJaroniecSayariEditor>(&equation, host, file);
    case CThicknessFunction::kReference:
        // The type code alone is not enough for the table editor: an equation that reports
        // kReference but is not a UserDefinedEquation gets null, like a type without an editor.
        if (auto* table = dynamic_cast<UserDefinedEquation*>(&equation))
            return std::make_unique<CTCurveFileEditor>(table, host, title, file);
        return nullptr;
    default:
        return nullptr;
    }
}
