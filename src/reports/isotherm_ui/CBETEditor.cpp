/*
 * Builds the BET options form in two steps: a dialog template that lays out the controls, then
 * fields that bind those controls to members of the report type. The two sides meet only through
 * control ids, so an id has to agree in both. A stored edit goes straight into the report type;
 * callbacks then put the pair in order, switch dependent fields on or off and rewrite the note
 * under the line fit. The template has to be registered before the base form is constructed, and
 * the minimum-maximum pairs have to be joined before the fit fields add their own callback.
 */
#include "reports/isotherm_ui/CBETEditor.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/MeasuredPrecision.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm_ui/CBoundNumberField.h"
#include "reports/isotherm_ui/RegisterEditorTemplate.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

namespace {

constexpr int kTextBETEditorTitle = 5201;
// The room of the line-fit note: two lines.
constexpr char16_t kNoteSpace[] = u" \n ";
// Label and unit statics of the number fields.
constexpr unsigned kLabelTransformX = 11057, kUnitTransformX = 11051, kLabelTransformY = 11060,
                   kUnitTransformY = 11052, kLabelSecondX = 11061, kUnitSecondX = 11053, kLabelSecondY = 11062,
                   kUnitSecondY = 11054, kUnitFit = 11680;

// The y limits: the BET transform's and the quantity formatter's maxima.
constexpr double kBETTransformLimit = 99.999999;
constexpr double kBETQuantityLimit = 10000.0;

// Passing 0 as label gives a caption without an id of its own, for rows whose caption no field
// refers to. Passing 0 as unit leaves the unit static out, which the minimum rows use because the
// unit stands beside the maximum.
void BETNumberRow(ui::CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit)
{
    b.Static(label, 0, CStr(caption)).Edit(edit);
    if (unit != 0)
        b.Unit(unit);
}

// A plot's rows: its check box, overlay, and each axis's automatic check
// and range.
void BETPlotRows(ui::CTemplateBuilder& b, const isoeditors::SPlotControls& c, const char16_t* caption)
{
    b.Check(c.plotSwitch, 0, CStr(caption));
    b.Check(c.overlay, 0, u"Overlay samples"_s);
    b.Check(c.autoX, 0, u"Autoscale x-axis"_s);
    // The label id goes on the minimum row and the unit id on the maximum row. The constructor
    // binds its fields the same way, so one label and one unit serve the whole range.
    BETNumberRow(b, c.minXLabel, u"From:", c.minX, 0);
    BETNumberRow(b, 0, u"To:", c.maxX, c.maxXUnit);
    b.Check(c.autoY, 0, u"Autoscale y-axis"_s);
    BETNumberRow(b, c.minYLabel, u"From:", c.minY, 0);
    BETNumberRow(b, 0, u"To:", c.maxY, c.maxYUnit);
}

} // namespace

void CBETEditor::RegisterTemplate()
{
    // Every constructed form calls this, so a template that is already registered is left alone.
    if (ui::FindDialogTemplate(kTemplate) != nullptr)
        return;
    ui::CTemplateBuilder b(kTemplate, kTextBETEditorTitle);
    b.Check(kTabular, 0, u"Tabular report"_s);
    BETPlotRows(b, isoeditors::kPlot1, u"BET transform plot");
    BETPlotRows(b, isoeditors::kPlot2, u"Quantity adsorbed plot");
    BETNumberRow(b, 0, u"Line fit from:", kFitLower, 0);
    BETNumberRow(b, 0, u"to:", kFitUpper, kUnitFit);
    b.Button(kReportPressures, 0, u"Report Pressures..."_s);
    // Two lines are kept for the note whether or not it has something to
    // say, so the form does not grow under the user or cut it off.
    b.Static(kFitRangeNote, 0, CStr(kNoteSpace)).Wrap();
    RegisterEditorTemplate(b);
}

// The comma expression registers the template before its number reaches the base constructor. A
// call in the body would come too late, since the base has been constructed by then. The type is
// dereferenced at once and must not be null.
CBETEditor::CBETEditor(CBETReportType* type, CContainer* host, const CFileSpec& file)
    : CKVIEditor((RegisterTemplate(), kTemplate), host, type, nullptr, file), m_type(type)
{
    // The snapshot is taken before any field is bound, so undo returns to the options as they were
    // when the form opened.
    PushUndoState();
    auto& plot = type->PlotSwitches();
    auto& report = type->ReportSwitches();
    auto& axes = type->AxisRanges();
    const CCompositeUnit relative = DPressureRel::GetStaticFormatter().GetUnit();
    const CCompositeUnit transform = DBETTransform::GetStaticFormatter().GetUnit();
    const CCompositeUnit quantity = DVolumeAds::GetStaticFormatter().GetUnit();
    // Adds the field to the form and also returns it, because the pairs below are joined through
    // these pointers. The limits apply to the stored value, and a label or unit id of 0 means the
    // field has none.
    auto number = [this](unsigned id, double* member, int width, int digits, double lo, double hi, unsigned label,
                         unsigned unitId, const CCompositeUnit& unit) {
        auto* field = new CBoundNumberField(id, member, width, digits, lo, hi, label, unitId, unit);
        AddField(field);
        return field;
    };

    AddCheck(kTabular, &report[CBETReportType::eSummary]);
    AddCheck(kTransformPlot, &report[CBETReportType::eTransformPlot]);
    AddCheck(kTransformOverlay, &plot[CBETReportType::eTransformOverlay]);
    AddCheck(kTransformXAuto, &plot[CBETReportType::eTransformXAuto]);
    AddCheck(kTransformYAuto, &plot[CBETReportType::eTransformYAuto]);
    auto* txMin = number(kTransformXMin, &axes[CBETReportType::eTransformMin].x, 10, 8, 0.0, 1.0, kLabelTransformX,
                         0, CCompositeUnit());
    auto* txMax = number(kTransformXMax, &axes[CBETReportType::eTransformMax].x, 10, 8, 0.0, 1.0, 0,
                         kUnitTransformX, relative);
    // The y limits are symmetric about zero, so an axis may start below it; the relative-pressure
    // axes are held to 0 to 1.
    auto* tyMin = number(kTransformYMin, &axes[CBETReportType::eTransformMin].y, 9, 6, -kBETTransformLimit,
                         kBETTransformLimit, kLabelTransformY, 0, transform);
    auto* tyMax = number(kTransformYMax, &axes[CBETReportType::eTransformMax].y, 9, 6, -kBETTransformLimit,
                         kBETTransformLimit, 0, kUnitTransformY, transform);
    AddCheck(kSecondPlot, &report[CBETReportType::eIsothermPlot]);
    AddCheck(kSecondOverlay, &plot[CBETReportType::eIsothermOverlay]);
    AddCheck(kSecondXAuto, &plot[CBETReportType::eIsothermXAuto]);
    AddCheck(kSecondYAuto, &plot[CBETReportType::eIsothermYAuto]);
    auto* sxMin = number(kSecondXMin, &axes[CBETReportType::eIsothermMin].x, 11, 9, 0.0, 1.0, kLabelSecondX, 0,
                         CCompositeUnit());
    auto* sxMax = number(kSecondXMax, &axes[CBETReportType::eIsothermMax].x, 11, 9, 0.0, 1.0, 0, kUnitSecondX,
                         relative);
    auto* syMin = number(kSecondYMin, &axes[CBETReportType::eIsothermMin].y, 9, 4, -kBETQuantityLimit, kBETQuantityLimit,
                         kLabelSecondY, 0, quantity);
    auto* syMax = number(kSecondYMax, &axes[CBETReportType::eIsothermMax].y, 9, 4, -kBETQuantityLimit, kBETQuantityLimit,
                         0, kUnitSecondY, quantity);
    // The line-fit range in the relative-pressure format.
    const SNumberFormat fit = DPressureRel::GetStaticFormatter().GetRawEditFormat();
    // The fit bounds are bound through references into the report type, so an edit changes the fit
    // range itself and no later copy step is needed. Width and digits come from the
    // relative-pressure formatter instead of being fixed here.
    auto* fitLower = number(kFitLower, &type->FitLowerRef(), fit.width, fit.digits, 0.0, 1.0, 0, 0, relative);
    auto* fitUpper = number(kFitUpper, &type->FitUpperRef(), fit.width, fit.digits, 0.0, 1.0, 0, kUnitFit, relative);
    // Joining assigns onStored on both fields and replaces whatever was there. It therefore has to
    // come before the loop below, which wraps the callbacks of the fit pair.
    PairMinMax(txMin, txMax);
    PairMinMax(tyMin, tyMax);
    PairMinMax(sxMin, sxMax);
    PairMinMax(syMin, syMax);
    PairMinMax(fitLower, fitUpper);
    for (CBoundNumberField* field : {fitLower, fitUpper}) {
        // The ordering callback is copied out first, because the assignment below overwrites the
        // member; calling field->onStored from inside the new callback would call itself without
        // end. Ordering runs before the note is rewritten, so the note sees the corrected pair.
        // With a fit of 0.05 to 0.30, typing 0.40 as the lower bound first becomes 0.30, and only
        // then is the note worked out.
        auto ordered = field->onStored;
        field->onStored = [this, ordered]() {
            if (ordered)
                ordered();
            UpdateFitRangeNote();
        };
    }
    AddField(new CKVStaticField(kFitRangeNote));
    // The report's pressure range, the points it uses and its interpolation
    // pressures; accepted, the form is modified and shows what changed.
    BindReportPressuresButton(*this, *type, kReportPressures);

    isoeditors::FinishOptionsEditor(*this, [this] {
        UpdateEnabling();
        UpdateFitRangeNote();
    });
}

// The pressures in the text are the report range's bounds, not the fit's, followed by the
// relative-pressure unit. The result is empty while the fit range stays within the report range.
CStr CBETEditor::FitRangeNoteText() const
{
    if (!m_type->FitRangeReachesPastReportRange())
        return CStr();
    constexpr unsigned kTextFitReachesOutside = 57202;
    const CPressureRange& range = m_type->GetPressureRange();
    return (FormatFromResource(kTextFitReachesOutside) % MeasuredLabelText(DPressureRel(range.GetMinimum())) %
            MeasuredLabelText(DPressureRel(range.GetMaximum())) % DPressureRel().GetUnitsText())
        .Str();
}

void CBETEditor::UpdateFitRangeNote()
{
    if (CKVField* note = FindField(kFitRangeNote)) {
        const CStr text = FitRangeNoteText();
        // An empty note is shown as the two blank lines the template reserved, not as an empty
        // string, so the static keeps its height.
        note->SetText(text.IsEmpty() ? CStr(kNoteSpace) : text);
    }
}

void CBETEditor::UpdateAllFields()
{
    // The note belongs to no option member, so refreshing the bound fields does not rewrite it; it
    // is derived again here from the current ranges.
    CKVIEditor::UpdateAllFields();
    UpdateFitRangeNote();
}

CBETEditor::~CBETEditor() = default;

// Binds a check box to a 16-bit switch and has the enabling worked out again through its callback,
// so dependent fields follow the box without the form being reopened.
CKVCheckField* CBETEditor::AddCheck(unsigned id, std::uint16_t* member)
{
    return isoeditors::AddCheckCalling(*this, id, member, [this] { UpdateEnabling(); });
}

// Reads the switches from the report type, not from the controls, so it has to run again after
// anything that changes them. Both plots go through the same table: a new dependent control needs
// an entry there, not another branch.
void CBETEditor::UpdateEnabling()
{
    const auto& plot = m_type->PlotSwitches();
    const auto& report = m_type->ReportSwitches();
    struct SPlot {
        bool on, xAuto, yAuto;
        unsigned overlay, xAutoId, yAutoId, xMin, xMax, yMin, yMax;
    };
    // Example: with the transform plot off and its x autoscale clear, the overlay and both
    // autoscale boxes are disabled, while the x limits can still be typed.
    const SPlot plots[] = {
        {report[CBETReportType::eTransformPlot] != 0, plot[CBETReportType::eTransformXAuto] != 0,
         plot[CBETReportType::eTransformYAuto] != 0, kTransformOverlay, kTransformXAuto, kTransformYAuto,
         kTransformXMin, kTransformXMax, kTransformYMin, kTransformYMax},
        {report[CBETReportType::eIsothermPlot] != 0, plot[CBETReportType::eIsothermXAuto] != 0,
         plot[CBETReportType::eIsothermYAuto] != 0, kSecondOverlay, kSecondXAuto, kSecondYAuto, kSecondXMin,
         kSecondXMax, kSecondYMin, kSecondYMax},
    };
    for (const SPlot& p : plots) {
        for (unsigned id : {p.overlay, p.xAutoId, p.yAutoId})
            EnableField(id, p.on);
        // The axis limits follow their autoscale switch alone, so limits can
        // be typed before the plot is switched on.
        for (unsigned id : {p.xMin, p.xMax})
            EnableField(id, !p.xAuto);
        for (unsigned id : {p.yMin, p.yMax})
            EnableField(id, !p.yAuto);
    }
}

void CBETEditor::Undo()
{
    // The base restores the options first; the enabling is then derived from the restored
    // switches. The other way round it would reflect the values being undone.
    CKVIEditor::Undo();
    UpdateEnabling();
}
