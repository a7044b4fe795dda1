/*
 * Serves five plot forms with one shared constructor. Each subclass passes its template id, first
 * control id and axis kind; the base class registers the templates, works out the control ids and
 * binds the fields to the given CPlotData. Registration and constructor take their ids from the
 * same mapping, so the controls and the fields agree. Switch changes and undo lead to
 * UpdateEnabling, which reads the plot's automatic flags.
 */
#include "reports/isotherm_ui/CPlotOptionsEditor.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CPlotData.h"
#include "reports/isotherm_ui/CBoundNumberField.h"
#include "reports/isotherm_ui/RegisterEditorTemplate.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

namespace {

// The control ids of one form.
struct SPlotFormIds {
    // PlotFormIdsFromBase and kPressCompIds fill these by position, so a change of order here must
    // be repeated in both.
    unsigned first, second, xAuto, yAuto, xMin, xMinLabel, xMax, xMaxUnit, yMin, yMinLabel, yMax, yMaxUnit;
};

// For b = 11340 this gives automatic x 11343, x from 11347 to 11351, automatic y 11344 and y from
// 11350 to 11352.
SPlotFormIds PlotFormIdsFromBase(unsigned b)
{
    return {b, b + 1, b + 3, b + 4, b + 7, b + 5, b + 11, b + 13, b + 10, b + 6, b + 12, b + 14};
}

// These ids match the offsets from a base of 11420 except for the first switch, which is 11419
// instead of 11420, so the form needs its own table.
constexpr SPlotFormIds kPressCompIds{11419, 11421, 11423, 11424, 11427, 11425,
                                     11431, 11433, 11430, 11426, 11432, 11434};

// The pressure-composition template ignores first, which is why its callers can pass 0.
SPlotFormIds PlotFormIdsOf(int templateId, unsigned first)
{
    return templateId == CPressCompPlotOptionsEditor::kTemplate ? kPressCompIds : PlotFormIdsFromBase(first);
}

// The plot texts of the isotherm report's five plots.
constexpr int kPlotTitleTexts[] = {7615, 7616, 8122, 8124, 8123};
// The quantity-adsorbed formatter's maximum, negated for the lower limit.
constexpr double kPlotQuantityLimit = 10000.0;

void RegisterPlotForm(int templateId, unsigned first, int titleText)
{
    // Each editor's construction asks for registration again, so a template already present is
    // left as it is.
    if (ui::FindDialogTemplate(templateId) != nullptr)
        return;
    const SPlotFormIds ids = PlotFormIdsOf(templateId, first);
    ui::CTemplateBuilder b(templateId, titleText);
    b.Check(ids.first, 1905).Check(ids.second, 1906);
    b.Check(ids.xAuto, 1907);
    b.Static(ids.xMinLabel, 0, u"From:"_s).Edit(ids.xMin);
    b.Static(0, 0, u"To:"_s).Edit(ids.xMax).Unit(ids.xMaxUnit);
    b.Check(ids.yAuto, 1908);
    b.Static(ids.yMinLabel, 0, u"From:"_s).Edit(ids.yMin);
    b.Static(0, 0, u"To:"_s).Edit(ids.yMax).Unit(ids.yMaxUnit);
    RegisterEditorTemplate(b);
}

} // namespace

void RegisterPlotOptionsTemplates()
{
    RegisterPlotForm(CLinearPlotOptionsEditor::kTemplate, CLinearPlotOptionsEditor::kFirst, kPlotTitleTexts[0]);
    RegisterPlotForm(CLogPlotOptionsEditor::kTemplate, CLogPlotOptionsEditor::kFirst, kPlotTitleTexts[1]);
    RegisterPlotForm(CAbsLinearPlotOptionsEditor::kTemplate, CAbsLinearPlotOptionsEditor::kFirst, kPlotTitleTexts[2]);
    RegisterPlotForm(CAbsLogPlotOptionsEditor::kTemplate, CAbsLogPlotOptionsEditor::kFirst, kPlotTitleTexts[3]);
    RegisterPlotForm(CPressCompPlotOptionsEditor::kTemplate, 0, kPlotTitleTexts[4]);
}

// The comma expression registers the templates before the CKVIEditor base is constructed with
// templateId; the constructor body would run too late for that. The plot must not be null, since
// its members are bound here, and it has to outlive the form.
CPlotOptionsEditor::CPlotOptionsEditor(int templateId, unsigned first, EAxis axis, CPlotData* plot, CContainer* host,
                                       const CFileSpec& file)
    : CKVIEditor((RegisterPlotOptionsTemplates(), templateId), host, plot, nullptr, file), m_plot(plot),
      m_first(first)
{
    const SPlotFormIds ids = PlotFormIdsOf(templateId, first);
    // Kept as members because UpdateEnabling looks the fields up by id after construction.
    m_xAuto = ids.xAuto;
    m_yAuto = ids.yAuto;
    m_xMin = ids.xMin;
    m_xMax = ids.xMax;
    m_yMin = ids.yMin;
    m_yMax = ids.yMax;
    PushUndoState();
    // Gives every switch the same callback. Only the automatic switches change what UpdateEnabling
    // does; for the curve switches it sets the same state again.
    auto check = [this](unsigned id, std::int16_t* member) {
        isoeditors::AddCheckCalling(*this, id, member, [this] { UpdateEnabling(); });
    };
    check(ids.first, &plot->firstPlot);
    check(ids.second, &plot->secondPlot);
    check(ids.xAuto, &plot->xAuto);

    // The x axis: format, unit and limits by the plot's pressure kind.
    struct SAxis {
        int width, digits;
        double lower, upper;
        CCompositeUnit unit;
        bool ordered;
    };
    const CCompositeUnit relative = DPressureRel::GetStaticFormatter().GetUnit();
    const CCompositeUnit absolute = DPressureAbs::GetStaticFormatter().GetUnit();
    // These starting values are the kRelative case, so that case just breaks.
    SAxis x{11, 9, 0.0, 1.0, relative, true};
    switch (axis) {
    case EAxis::kRelative: break;
    // A logarithmic axis cannot show zero, so the lower limit is a small positive number here and
    // in kAbsoluteLog.
    case EAxis::kRelativeLog: x = {11, 9, 1e-9, 1.0, relative, true}; break;
    case EAxis::kAbsolute: x = {10, 5, 0.0, 1000.0, absolute, false}; break;
    case EAxis::kAbsoluteLog: x = {10, 5, 1e-5, 1000.0, absolute, false}; break;
    // Weight percent takes an empty unit, as there is nothing to convert.
    case EAxis::kWeightPercent: x = {6, 2, 2.0, 120.0, CCompositeUnit(), true}; break;
    }
    // The last argument decides whether the pair is kept in order. With kAbsolute it is false, so
    // a minimum of 500 typed over a maximum of 100 stays as typed.
    AddRangeFields(*this, ids.xMin, ids.xMax, &plot->minimum.x, &plot->maximum.x,
                   {.minWidth = x.width,
                    .maxWidth = x.width,
                    .digits = x.digits,
                    .lower = x.lower,
                    .upper = x.upper,
                    .unit = x.unit},
                   ids.xMinLabel, ids.xMaxUnit, x.ordered);

    check(ids.yAuto, &plot->yAuto);
    // The y axis: quantity adsorbed, or the absolute pressure of the
    // pressure-composition plot.
    const bool pressure = axis == EAxis::kWeightPercent;
    const int yWidth = pressure ? 10 : 9;
    const int yDigits = pressure ? 5 : 4;
    // The pressure limit starts above zero, while a quantity adsorbed may be negative, down to
    // -10000.
    const double yLower = pressure ? 1e-5 : -kPlotQuantityLimit;
    const double yUpper = pressure ? 1000.0 : kPlotQuantityLimit;
    const CCompositeUnit yUnit = pressure ? absolute : DVolumeAds::GetStaticFormatter().GetUnit();
    AddRangeFields(
        *this, ids.yMin, ids.yMax, &plot->minimum.y, &plot->maximum.y,
        {.minWidth = yWidth, .maxWidth = yWidth, .digits = yDigits, .lower = yLower, .upper = yUpper, .unit = yUnit},
        ids.yMinLabel, ids.yMaxUnit);

    isoeditors::FinishOptionsEditor(*this, [this] { UpdateEnabling(); });
}

CPlotOptionsEditor::~CPlotOptionsEditor() = default;

// Works from the flags in the plot, not from the check boxes, so a switch must have stored its
// value before this runs. A flag of 0 enables that axis's two fields; any other value disables
// them.
void CPlotOptionsEditor::UpdateEnabling()
{
    for (unsigned id : {m_xMin, m_xMax})
        EnableField(id, m_plot->xAuto == 0);
    for (unsigned id : {m_yMin, m_yMax})
        EnableField(id, m_plot->yAuto == 0);
}

void CPlotOptionsEditor::Undo()
{
    // The base restores the values first. The undone step may have changed an automatic flag, so
    // the enabling is worked out again afterwards.
    CKVIEditor::Undo();
    UpdateEnabling();
}

CLinearPlotOptionsEditor::CLinearPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file)
    : CPlotOptionsEditor(kTemplate, kFirst, EAxis::kRelative, plot, host, file)
{
}

CLogPlotOptionsEditor::CLogPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file)
    : CPlotOptionsEditor(kTemplate, kFirst, EAxis::kRelativeLog, plot, host, file)
{
}

CAbsLinearPlotOptionsEditor::CAbsLinearPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file)
    : CPlotOptionsEditor(kTemplate, kFirst, EAxis::kAbsolute, plot, host, file)
{
}

CAbsLogPlotOptionsEditor::CAbsLogPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file)
    : CPlotOptionsEditor(kTemplate, kFirst, EAxis::kAbsoluteLog, plot, host, file)
{
}

// Passes 0 as the first id because the ids come from kPressCompIds; GetFirstId therefore returns 0
// for this form.
CPressCompPlotOptionsEditor::CPressCompPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file)
    : CPlotOptionsEditor(kTemplate, 0, EAxis::kWeightPercent, plot, host, file)
{
}
