/*
 * Derives heats of adsorption from isotherms measured at several bath temperatures. The
 * constructor copies files, temperatures and ticked quantities from the editor and opens an
 * isostere for each quantity ticked in two or more samples. Calculate then interpolates the
 * pressure at which a sample reaches its ticked quantities, gathers points of ln P against 1/T per
 * isostere, and fits a line through them. Generate builds the document from the fitted isosteres
 * and the collected problem texts and sends it to the destination, so it has to follow a
 * successful Calculate. The editor is read again during calculation, so its ticks and quantities
 * must not change after construction.
 */
#include "reports/isotherm/CHOAReport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/CPointInterpolator.h"
#include "datafiles/CReportDest.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/HOAQuantityList.h"

namespace {

constexpr int kTextDocumentTitle = 7159;
constexpr int kTextNotApplicable = 44500;
constexpr int kTextProgramName = 38879;
constexpr int kTextProblems = 7202;
constexpr int kTextNoIsostere = 7196;
constexpr int kTextTooFewSamples = 7197;
constexpr int kTextMissing = 7198;
constexpr int kTextNotLoaded = 7199;
constexpr int kTextNoQuantityInRange = 7201;
constexpr int kTextOneTemperatureIsostere = 52602;
constexpr int kTextUnsaved = 2490;
constexpr int kTextTooFewPoints = 7195;
// Returned by AddIsosterePoints as a nonzero code. AddSamplePoints tests it against 0 and takes
// the message from kTextNoQuantityInRange.
constexpr int kCodeNoQuantityInRange = 7200;

CStr WithPath(int text, const CFileSpec& file) { return (FormatFromResource(text) % file.GetFullPath()).Str(); }

void SetAxis(CRSGraphAxisData& axis)
{
    // Title and scale fonts are both set to black, with their own settings used in place of a
    // style.
    for (CReportFont* font : {&axis.titleFont, &axis.scaleFont}) {
        font->red = font->green = font->blue = 0;
        font->useStyle = 0;
    }
    // Linear scaling suits the pressure axis too, since its values are already logarithms. Both
    // ends of the axis are left to automatic scaling.
    axis.linear = 1;
    axis.scaleOption = 0;
    axis.autoMin = 1;
    axis.autoMax = 1;
}

// The look of a curve of measured points: symbols joined by a solid line,
// in the curve's colour.
void SetPointCurveLook(CRSGraphCurveData& curve, std::int32_t color)
{
    curve.SetLineColor(color);
    curve.SetSymbolColor(color);
    curve.SetMarkerMode(0);
    curve.SetLineStyle(0);
    curve.SetSymbol(1);
    curve.SetDrawType(2);
}

} // namespace

CStr IsostereLabel(double quantity)
{
    CStr label = hoaquantities::ShownText(quantity);
    label.AppendChar(u' ');
    label.Append(DVolumeAds().GetUnitsText());
    return label;
}

// Finds by bisection the pressure at which the isotherm reaches each target quantity. Pressures,
// quantities and targets must be ascending. The results match the targets by position, and the
// return value is the number of targets dealt with. For quantities 10, 20, 30 and targets 5, 15,
// 40 the result is 0, then a pressure between the first two points, and the return value is 2.
std::size_t FindPressuresAtQuantities(const std::vector<double>& pressures, const std::vector<double>& quantities,
                                      const std::vector<double>& targets, std::vector<double>& result)
{
    result.clear();
    // Lists of unequal length are used up to the shorter one. Fewer than two points cannot bracket
    // a target, so the result is then empty and the count 0.
    const std::size_t n = std::min(pressures.size(), quantities.size());
    if (n < 2)
        return 0;
    std::vector<CKVPoint> points;
    for (std::size_t i = 0; i < n; ++i)
        points.emplace_back(pressures[i], quantities[i]);
    CPointInterpolator interpolator;
    interpolator.Build(points, n, 0, 0, false, false, 2500);
    std::size_t processed = 0;
    for (double t : targets) {
        // A target below the first point gets 0 as a placeholder, which keeps later results at
        // their targets' positions. AddIsosterePoints leaves such zeros out.
        if (quantities[0] > t) {
            result.push_back(0.0);
            ++processed;
            continue;
        }
        // Nothing is extrapolated past the last point. Since the targets ascend, those after this
        // one are out of reach as well, so the loop ends.
        if (t > quantities[n - 1])
            break;
        // Finds the first point at or above the target, so that points j - 1 and j enclose it. The
        // bound n - 1 keeps j on a valid point.
        std::size_t j = 1;
        while (j < n - 1 && quantities[j] < t)
            ++j;
        double lower = pressures[j - 1], upper = pressures[j];
        // A bracket no wider than 1e-9 skips the loop and is answered by this midpoint.
        double value = (lower + upper) / 2.0;
        while (upper - lower > 1e-9) {
            const double mid = (lower + upper) / 2.0;
            value = mid;
            // A positive difference means the curve is still below the target at mid, so the
            // search goes on in the upper half. It ends once the quantity is within 1e-6 or the
            // bracket within 1e-9; a bracket 100 wide needs at most 37 halvings.
            const double d = t - interpolator.Evaluate(mid);
            if (std::fabs(d) <= 1e-6)
                break;
            if (d > 0.0)
                lower = mid;
            else
                upper = mid;
        }
        result.push_back(value);
        ++processed;
    }
    return processed;
}

CHOAReport::CHOAReport(IHOAEditor& editor) : m_editor(editor)
{
    const std::size_t samples = editor.GetSampleCount();
    const std::size_t quantities = editor.GetQuantityCount();
    for (std::size_t i = 0; i < samples; ++i) {
        CHOASampleData sample;
        sample.file = editor.GetSampleFile(i);
        sample.bathTemperature = editor.GetBathTemperature(i);
        // Ticked quantities are kept in the editor's order. AddIsosterePoints walks the same order
        // with the same tick test to match pressures to quantities, and FindPressuresAtQuantities
        // relies on that order being ascending.
        for (std::size_t j = 0; j < quantities; ++j)
            if (editor.IsTicked(i, j))
                sample.quantities.push_back(editor.GetQuantity(j));
        m_samples.push_back(std::move(sample));
    }
    // m_isostereOf maps an editor quantity to its isostere, or to -1 when fewer than two samples
    // tick it, as one point makes no line. Tick counts of 3, 1 and 2 give 0, -1 and 1.
    for (std::size_t j = 0; j < quantities; ++j) {
        std::size_t ticks = 0;
        for (std::size_t i = 0; i < samples; ++i)
            ticks += editor.IsTicked(i, j) ? 1 : 0;
        if (ticks >= 2) {
            m_isostereOf.push_back(static_cast<int>(m_isosteres.size()));
            CHOAIsostere isostere;
            isostere.quantity = editor.GetQuantity(j);
            m_isosteres.push_back(std::move(isostere));
        } else {
            m_isostereOf.push_back(-1);
        }
    }
}

// The temperatures are compared with the first sample's, and a difference within the tolerance
// counts as the same. With no sample or a single one the loop does not run and the answer is
// false.
bool CHOAReport::SpansTwoBathTemperatures(const IHOAEditor& editor)
{
    for (std::size_t i = 1; i < editor.GetSampleCount(); ++i)
        if (std::fabs(editor.GetBathTemperature(i) - editor.GetBathTemperature(0)) > kSameBathTemperature)
            return true;
    return false;
}

// Returns the number of the text naming the first obstacle, or 0 when there is none. It reads
// nothing but the editor, so it can be asked before a report object exists.
int CHOAReport::MissingForReport(const IHOAEditor& editor)
{
    // Said as the cause it is: with no sample, or no quantity, "no isostere
    // can be formed" was true but named nothing the user could change.
    if (editor.GetSampleCount() < 2)
        return kTextTooFewSamples;
    // Isotherms at one temperature give every isostere a single 1/T: no
    // slope, no heat. Said as such, not as a missing isostere.
    if (!SpansTwoBathTemperatures(editor))
        return kTextOneBathTemperature;
    std::vector<double> quantities;
    for (std::size_t j = 0; j < editor.GetQuantityCount(); ++j)
        quantities.push_back(editor.GetQuantity(j));
    if (!hoaquantities::HasUsableQuantity(quantities))
        return kTextNoQuantity;
    return 0;
}

bool CHOAReport::Calculate()
{
    m_problems.clear();
    if (const int missing = MissingForReport(m_editor); missing != 0) {
        m_editor.ShowError(CStr(missing), true);
        return false;
    }
    // The return value is deliberately unused: a sample that cannot contribute is passed over and
    // the others still count. The fit has to wait until the loop is done, because it removes
    // isosteres and so makes the indexes in m_isostereOf invalid.
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        AddSamplePoints(i);
    FitIsosteres();
    if (m_isosteres.empty()) {
        m_editor.ShowError(CStr(kTextNoIsostere), true);
        return false;
    }
    if (m_samples.size() < 2) {
        m_editor.ShowError(CStr(kTextTooFewSamples), true);
        return false;
    }
    return true;
}

// Loads one sample and adds its points to the isosteres, returning false if it contributes none
// because of a failure. The outcomes differ in where they are told: a missing or unloadable file
// goes into the report's problem list, an unsaved one or one with too few points is shown at once,
// a failed fill does both, and a sample passed over is not mentioned.
bool CHOAReport::AddSamplePoints(std::size_t i)
{
    const CHOASampleData& sample = m_samples[i];
    GAD set;
    CStr detail;
    switch (m_editor.LoadDataSet(sample.file, set, detail)) {
    case IHOAEditor::kPassOver: return false;
    case IHOAEditor::kMissing: m_problems.push_back(WithPath(kTextMissing, sample.file)); return false;
    case IHOAEditor::kNotLoaded: m_problems.push_back(WithPath(kTextNotLoaded, sample.file)); return false;
    case IHOAEditor::kUnsaved: m_editor.ShowError(CStr(kTextUnsaved), false); return false;
    case IHOAEditor::kTooFewPoints: m_editor.ShowError(WithPath(kTextTooFewPoints, sample.file), true); return false;
    case IHOAEditor::kFillFailed: {
        const CStr text = (FormatFromText(u"%s: %s") % sample.file.GetFullPath() % detail).Str();
        m_editor.ShowError(text, false);
        m_problems.push_back(text);
        return false;
    }
    case IHOAEditor::kLoaded: break;
    }
    // Checked before the search, which finds nothing with fewer than two points; the sample would
    // otherwise be reported as having no quantity in range.
    if (set.GetAdsorptionCount() < 2) {
        m_editor.ShowError(WithPath(kTextTooFewPoints, sample.file), true);
        return false;
    }
    if (AddIsosterePoints(i, set) != 0) {
        m_problems.push_back(WithPath(kTextNoQuantityInRange, sample.file));
        return false;
    }
    return true;
}

int CHOAReport::AddIsosterePoints(std::size_t i, const GAD& set)
{
    const CHOASampleData& sample = m_samples[i];
    const CReportPointTable& table = set.GetIsothermPoints();
    // Reads no further than the adsorption count, and no further than the table reaches, so rows
    // after the adsorption points stay out of the interpolation.
    const std::size_t n = std::min<std::size_t>(set.GetAdsorptionCount(), table.GetCount());
    std::vector<double> pressures, quantities;
    for (std::size_t r = 0; r < n; ++r) {
        pressures.push_back(table.GetValue(r, SReportPoint::kCorrected));
        quantities.push_back(table.GetValue(r, SReportPoint::kAdsorbed));
    }
    std::vector<double> found;
    const std::size_t c = FindPressuresAtQuantities(pressures, quantities, sample.quantities, found);
    // A sample without ticked quantities also finds nothing, but that is no error.
    if (c == 0 && !sample.quantities.empty())
        return kCodeNoQuantityInRange;
    const double x = 1.0 / sample.bathTemperature;
    std::size_t k = 0;
    // k counts ticked quantities while j counts the editor's. With 10, 20, 30 listed and 10 and 30
    // ticked, found[0] belongs to j = 0 and found[1] to j = 2. The bound k < c stops before
    // quantities above the sample's last point.
    for (std::size_t j = 0; j < m_editor.GetQuantityCount() && k < c; ++j) {
        if (!m_editor.IsTicked(i, j))
            continue;
        // Taken before the tests below, so that k moves on even when the quantity has no isostere;
        // otherwise the following pressures would go to the wrong quantities.
        const double p = found[k++];
        const int iso = m_isostereOf[j];
        // A pressure of 0 is the placeholder for a quantity below the first point and has no
        // logarithm. Using the displayed pressure adds a constant to ln P, which changes the
        // intercept with the unit but not the slope.
        if (iso >= 0 && p > 0.0)
            m_isosteres[static_cast<std::size_t>(iso)].points.emplace_back(x,
                                                                           std::log(DPressureAbs(p).GetDisplayValue()));
    }
    return 0;
}

// Afterwards the remaining isosteres have a fitted line, which the table and graphs build on.
// After an erase the next isostere moves into position i, so i advances only when one is kept.
void CHOAReport::FitIsosteres()
{
    // Every isostere of two points or more is fitted, a lone one too; the
    // others are removed.
    for (std::size_t i = 0; i < m_isosteres.size();) {
        if (m_isosteres[i].points.size() < 2) {
            m_isosteres.erase(m_isosteres.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Points that all share one 1/T (the samples that reach this
        // quantity were measured at one bath temperature) give no slope: the
        // isostere is left out and said so, not printed with a heat of 0.
        if (!m_isosteres[i].fit.FitTable(m_isosteres[i].points)) {
            m_problems.push_back((FormatFromResource(kTextOneTemperatureIsostere) %
                                  DVolumeAds(m_isosteres[i].quantity).GetTextWithLabel(0))
                                     .Str());
            m_isosteres.erase(m_isosteres.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// The numbers 0, 1 and 2 mean the same item here, in AddItem and in the editor's output switches,
// so they must be changed together.
CStr CHOAReport::GetItemName(int k) const
{
    switch (k) {
    case 0: return CStr(7160);
    case 1: return CStr(7180);
    case 2: return CStr(7183);
    default: return CStr();
    }
}

void CHOAReport::WriteHeader(CReportTypeData& report) const
{
    CReportHeaderData* header = report.GetHeader();
    if (!header)
        return;
    const SHOAHeaderSettings settings = m_editor.GetHeaderSettings();
    header->SetTitleText(settings.title);
    header->SetShowTitle(settings.titleShown);
    // A picture named without a folder that is not found as it stands is
    // one of the pictures that come with the program.
    if (!settings.pictureFile.IsEmpty()) {
        // A bare name such as logo.bmp that does not exist as given becomes the program folder
        // followed by /logo.bmp. The fallback is not checked for existence here.
        CStr picture = settings.pictureFile;
        if (!os::FileExists(picture.ToUtf8()))
            picture = CStr::FromUtf8(os::GetProgramDir() + "/") + picture;
        header->SetLogoFile(picture);
        header->SetLogoSize(settings.pictureHeight, settings.pictureWidth);
    }
    header->SetShowLogo(settings.pictureShown);
    header->SetProgramLine(CStr(kTextProgramName));
    header->SetHeaderNumber(1);
    header->AddInfoPair(CStr(6870), settings.creationTime);
}

// Gives the problem list and each chosen item a section with a header of its own. If a header
// cannot be added the result is null, and Generate then sends nothing.
std::shared_ptr<CReportModel> CHOAReport::BuildDocument() const
{
    auto model = std::make_shared<CReportModel>();
    if (m_editor.GetDestination().GetDestination() == 0)
        model->SetTitle(CStr(kTextDocumentTitle));
    // Skipped samples and quantities out of range come first, so a report
    // that misses a sample never looks complete.
    if (!m_problems.empty()) {
        CReportTypeData* report = model->AddReportTypeData(CStr(kTextProblems));
        if (!report->AddHeader())
            return nullptr;
        WriteHeader(*report);
        CReportStdTable table(report, CStr(kTextProblems), 1, 75, 775, *model);
        table.SetColumnTitle(0, CStr());
        for (const CStr& problem : m_problems)
            table.AddCell(0, problem);
    }
    for (int k = 0; k < 3; ++k) {
        if (!m_editor.GetOutputSwitch(k))
            continue;
        CReportTypeData* report = model->AddReportTypeData(GetItemName(k));
        if (!report->AddHeader())
            return nullptr;
        WriteHeader(*report);
        AddItem(k, *model, *report, nullptr);
    }
    return model;
}

void CHOAReport::Generate()
{
    std::shared_ptr<CReportModel> model = BuildDocument();
    if (!model)
        return;
    // A copy of the first sample's file record, so renaming it leaves the sample's own record as
    // it was.
    CFileSpec source = m_samples.empty() ? CFileSpec() : m_samples.front().file;
    source.SetBaseName(CStr(u"HOAReport"));
    SendReportToDestination(model, m_editor.GetDestination(), &source, GetFileGroupNumber());
}

CReportDataItemBase* CHOAReport::AddItem(int k, CReportModel& model, CReportTypeData& report,
                                         CReportDataItemBase* previous) const
{
    (void)previous;
    switch (k) {
    case 0: return AddResultTable(model, report);
    case 1: return AddIsostereGraph(model, report);
    case 2: return AddHeatGraph(model, report);
    default: return nullptr;
    }
}

CReportDataItemBase* CHOAReport::AddResultTable(CReportModel& model, CReportTypeData& report) const
{
    CReportStdTable table(&report, CStr(7160), 5, 75, 775, model);
    const SNumberFormat heatFormat = DHeatOfAdsorption().GetFormatter().GetEditFormat();
    // A line through two points (two temperatures) has no scatter to
    // estimate its error from: "n/a", as the BET and DA pages say, never
    // an error of 0. A column is text or numbers: with any such line the
    // errors are written as texts in the numbers' format.
    const bool everyError = std::all_of(m_isosteres.begin(), m_isosteres.end(),
                                        [](const CHOAIsostere& iso) { return iso.fit.HasDegreesOfFreedom(); });
    // This column description belongs to no table; it serves to turn errors into text with the
    // same number format as the heat column.
    STableColumnInfo errorText;
    SetColumnNumberFormat(errorText, heatFormat);
    for (const CHOAIsostere& iso : m_isosteres) {
        table.AddNumber(0, DVolumeAds(iso.quantity).GetDisplayValue());
        table.AddNumber(1, iso.fit.slope);
        table.AddNumber(2, iso.fit.intercept);
        table.AddNumber(3, DHeatOfAdsorption(iso.GetHeatOfAdsorption()).GetDisplayValue());
        const double error = DHeatOfAdsorption(iso.GetHeatError()).GetDisplayValue();
        if (everyError)
            table.AddNumber(4, error);
        else
            table.AddCell(4, iso.fit.HasDegreesOfFreedom() ? errorText.FormatValue(error).Trim()
                                                           : CStr(kTextNotApplicable));
    }
    table.SetColumnTitle(0, (FormatFromResource(7161) % DVolumeAds().GetUnitsText()).Str());
    table.SetColumnTitle(1, CStr(7162));
    table.SetColumnTitle(2, CStr(7163));
    table.SetColumnTitle(3, CStr(7164));
    table.SetColumnTitle(4, CStr(7165));
    auto fixed = [](int digits) {
        SNumberFormat f;
        f.notation = SNumberFormat::kFixed;
        f.digits = digits;
        return f;
    };
    // In column order: quantity, slope with one decimal, intercept with three, heat and its error.
    // The entries must match the five columns the table was created with.
    const SNumberFormat formats[5] = {DVolumeAds().GetFormatter().GetEditFormat(), fixed(1), fixed(3), heatFormat,
                                      heatFormat};
    for (std::uint16_t c = 0; c < 5; ++c)
        if (STableColumnInfo* info = table.GetColumnInfo(c)) {
            SetColumnNumberFormat(*info, formats[c]);
            info->SetAlignment(STableColumnInfo::kAlignCenter);
        }
    return table.GetTable();
}

CReportDataItemBase* CHOAReport::AddIsostereGraph(CReportModel& model, CReportTypeData& report) const
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetTitle(CStr(7180));
    graph->SetRect(SReportRect{30, 0, 775, 600});
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(7181)));
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kLeft, 2,
                            (FormatFromResource(7182) % DPressureAbs().GetUnitsText()).Str()));
    // One line per isostere, each in a colour and symbol of its own and
    // named in the legend by its quantity, as the overlays of the other
    // graphs are: drawn alike and unnamed, the lines could not be told apart.
    graph->SetLegendStyle(2);
    std::uint16_t n = 0;
    for (const CHOAIsostere& iso : m_isosteres) {
        // The model holds the data columns and the curve gets plain pointers to them, so the model
        // has to outlive the graph.
        CDataSetColumn* x = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y = model.AddDataSetColumn()->element.get();
        for (const CKVPoint& pt : iso.points) {
            x->AppendValue(pt.x);
            y->AppendValue(pt.y);
        }
        // The 1 and 2 are the numbers given to the bottom and left axes above.
        CRSGraphCurveData* curve = graph->AddCurve(IsostereLabel(iso.quantity), x, 1, y, 2);
        const ReportColor color = GetDefaultCurveColor(n);
        SetPointCurveLook(*curve, static_cast<std::int32_t>(color));
        // The first keeps the circle it always had; the next ones take the
        // shapes after it.
        curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(n + 1)));
        curve->Show();
        // The largest double as slope marks a line that cannot be drawn. curve->fit is used after
        // SetFitLine has supplied the line, and its paler colour sets the line apart from the
        // measured points.
        if (std::fabs(iso.fit.slope) != std::numeric_limits<double>::max()) {
            curve->SetFitLine(iso.fit.slope, iso.fit.intercept);
            curve->fit->color = static_cast<std::int32_t>(ScaleColorSaturation(color, 0.5f));
            curve->fit->style = 0;
        }
        ++n;
    }
    // The grid the user set for every report graph.
    ApplyGraphGridDefaults(*graph);
    return graph;
}

CReportDataItemBase* CHOAReport::AddHeatGraph(CReportModel& model, CReportTypeData& report) const
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetTitle(CStr(7183));
    graph->SetRect(SReportRect{30, 0, 775, 600});
    graph->SetLegendStyle(2);
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kBottom, 1,
                            (FormatFromResource(7184) % DVolumeAds().GetUnitsText()).Str()));
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(7190)));
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    // One point per isostere, with both columns filled in the same pass so that their rows stay
    // paired. The points are joined in isostere order, which is the editor's order of quantities.
    for (const CHOAIsostere& iso : m_isosteres) {
        x->AppendValue(DVolumeAds(iso.quantity).GetDisplayValue());
        y->AppendValue(DHeatOfAdsorption(iso.GetHeatOfAdsorption()).GetDisplayValue());
    }
    const auto color = static_cast<std::int32_t>(GetDefaultCurveColor(0));
    CRSGraphCurveData* curve = graph->AddCurve(CStr(7191), x, 1, y, 2);
    SetPointCurveLook(*curve, color);
    ApplyGraphGridDefaults(*graph);
    return graph;
}
