#include "reports/isotherm/CSummaryReportType.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/ReportMargins.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "calc/CNumBETCalculation.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/SummaryPoreSizeSource.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

namespace {

using reportpage::kTableLeft;
using reportpage::kTableRight;
constexpr std::int32_t kSummaryTableGap = 12;

// The BET result is usable for the summary: its own run succeeded for the
// main data set and its calculation status says usable (an unphysical fit,
// with a non-positive intercept or slope + intercept, does not), and the
// line had points to spare (through two points any line fits perfectly).
bool BETUsable(const CBETReportType* bet)
{
    if (!bet || !bet->IsCalculated() || bet->IsDataSetFailed(0))
        return false;
    const CNumBETCalculation& fit = bet->MainResult().calc;
    return fit.IsUsable() && fit.HasDegreesOfFreedom();
}

// The Langmuir line calculated with points to spare: its row is due, with
// its area or, for a poor fit, the fit's verdict in the area's place.
bool LangmuirCalculated(const CLangmuirReportType* langmuir)
{
    return langmuir && langmuir->IsCalculated() && !langmuir->IsDataSetFailed(0) &&
           langmuir->MainResult().fit.HasDegreesOfFreedom();
}

// The Langmuir report's verdict on a calculated line whose area is no
// result, as two rows' texts; empty for an area to quote. A line that
// misses its points (its page warns below 0.9975) gives an area of any
// size (r 0.13 gave thousands of m2/g); a negative slope gives a negative
// area, a negative intercept a negative b: the model does not hold.
std::pair<CStr, CStr> LangmuirVerdict(const SLangmuirResult& langmuir)
{
    if (surfacearea::IsPoorFit(langmuir.fit))
        return {surfacearea::PoorFitWarningText(langmuir.fit), CStr(44503)};
    if (!(langmuir.surfaceArea > 0.0))
        return {CStr(8011), CStr(8012)};
    if (langmuir.langmuirConstant < 0.0)
        return {CStr(8017), CStr(8019)};
    return {};
}

// The Langmuir area is a number to quote, judge or derive a width from.
bool LangmuirUsable(const CLangmuirReportType* langmuir)
{
    return LangmuirCalculated(langmuir) && langmuir->MainResult().HasQuotableArea();
}

template <typename T> T* FindOwn(const GAD* set, std::uint16_t id)
{
    return set ? dynamic_cast<T*>(set->FindReportType(id)) : nullptr;
}

CStr WithUnit(const TFormattedNumeric<double>& value) { return value.GetTextWithLabel(0); }

// A report type of the sample that the summary reads through interface I,
// initialised on first use (once per run): null when absent, of another
// class, or its initialisation failed.
template <typename I>
struct SSummaryLazySource {
    const GAD* set;
    std::uint16_t id;
    std::function<bool(CReportType*)> initialise;
    bool done = false;
    I* source = nullptr;

    I* operator()()
    {
        if (!done) {
            done = true;
            CReportType* type = set ? set->FindReportType(id) : nullptr;
            auto* candidate = dynamic_cast<I*>(type);
            source = candidate && initialise(type) ? candidate : nullptr;
        }
        return source;
    }
};

// Equivalent diameter of spherical particles of a surface area S (m2/g) and
// density rho (g/cm3): d = 6 / (S rho), in micrometres, times 1e4 for
// angstroms; 0 when S rho is not above 0.
double NanoparticleSize(double area, double density)
{
    const double product = area * density;
    return product > 0.0 ? 6.0 / product * 10000.0 : 0.0;
}

} // namespace

CSummaryReportType::CSummaryReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kRow.availabilitySwitch)
{
    SetDefaults();
}

// ---------------------------------------------------------------- settings

void CSummaryReportType::SetDefaults()
{
    TDeclaredReportType::SetDefaults();
    m_singlePointUsed = m_singlePointPressure;
    m_tpvWorking = m_tpvPressure;
}

void CSummaryReportType::SetIncluded(int value, bool on)
{
    if (value >= 0 && value < kValueCount)
        m_include[static_cast<std::size_t>(value)] = on ? 1 : 0;
}

void CSummaryReportType::SetBlockIncluded(int block, bool on)
{
    if (block >= 0 && block < kBlockCount)
        m_blocks[static_cast<std::size_t>(block)] = on ? 1 : 0;
}

void CSummaryReportType::SetAllItemsSelected(bool on)
{
    m_include.fill(on ? 1 : 0);
    m_blocks.fill(on ? 1 : 0);
}

void CSummaryReportType::SetSinglePointPressure(double p)
{
    m_singlePointPressure = p;
    m_singlePointUsed = p;
}

void CSummaryReportType::ApplyLegacyReportFlags()
{
    struct SEntry {
        int entry;
        std::array<int, 3> values;
        int count;
    };
    static constexpr SEntry kMap[] = {
        {0, {1, 0, 0}, 1},    {1, {2, 0, 0}, 1},    {2, {3, 4, 9}, 3},   {3, {5, 10, 13}, 3},  {4, {6, 11, 14}, 3},
        {5, {23, 24, 0}, 2}, {6, {18, 19, 0}, 2}, {7, {16, 17, 0}, 2}, {8, {20, 21, 22}, 3},
    };
    for (const SEntry& e : kMap) {
        const bool on = legacy_flags::Get(legacy_flags::kOwnRecord, e.entry) != 0 &&
                        legacy_flags::Get(legacy_flags::kSelected, e.entry) != 0;
        for (int i = 0; i < e.count; ++i)
            SetIncluded(e.values[static_cast<std::size_t>(i)], on);
    }
}

// ---------------------------------------------------------------- calculations

void CSummaryReportType::ClearResults()
{
    m_areaSource = CStr();
    m_singlePointUsed = m_singlePointPressure;
    m_singlePointValid = false;
    m_singlePointArea = 0.0;
    m_singlePointPoint = 0.0;
    m_tpvWorking = m_tpvPressure;
    m_tpvFound = {false, false};
    m_tpv = {0.0, 0.0};
    m_widthAtPressure = {0.0, 0.0};
    m_averageValid = {false, false};
    m_average = {0.0, 0.0};
}

bool CSummaryReportType::CalcSinglePointSurfaceArea(const GAD& set)
{
    double p = m_singlePointPressure;
    CPressureRange range(0.0, 1.0, 1);
    const bool automatic = !(p > 0.0);
    if (automatic) {
        p = 0.3;
        const auto* bet = set.FindReportTypeAs<CBETReportType>(ReportID::kBET);
        if (!bet)
            return false;
        range = CPressureRange(std::max(bet->GetFitLower(), bet->GetPressureRange().GetMinimum()),
                               std::min(bet->GetFitUpper(), bet->GetPressureRange().GetMaximum()), 1);
    }
    double q = 0.0;
    bool ok = set.GetQuantityAtPressure(p, q, ReportID::kBET, range, 0, false);
    if (ok && automatic)
        m_singlePointUsed = p;
    ok = ok && q > 0.0;
    m_singlePointValid = ok;
    m_singlePointPoint = ok ? p : 0.0;
    // (1 - x) n sigma N_A / V_m: the one-point BET area, C taken as large.
    m_singlePointArea = ok ? (1.0 - p) * q * set.GetCrossSectionalArea() * kAvogadro / kMolarVolume : 0.0;
    return ok;
}

double CSummaryReportType::GetSinglePointLabelPressure() const
{
    if (!(m_singlePointPressure > 0.0))
        return m_singlePointUsed;
    // The pressure set is searched over the whole isotherm: the nearest
    // point may lie far from it (an isotherm without points there).
    const bool dosedForIt = std::fabs(m_singlePointPoint - m_singlePointPressure) <=
                            kSinglePointTolerance * m_singlePointPressure;
    return dosedForIt ? m_singlePointPressure : m_singlePointPoint;
}

bool CSummaryReportType::CalcTotalPoreVolume(const GADList& list, const CReportType* bjhAdsorption)
{
    const GAD* set = list.GetAt(0);
    m_tpvWorking = m_tpvPressure;
    if (!set)
        return false;
    for (int branch : {kAdsorption, kDesorption}) {
        const std::size_t b = Index(branch);
        m_tpvFound[b] = false;
        // A desorption branch that is only the top point the two branches
        // share is no branch: that point would give the adsorption volume
        // again under the desorption label.
        if (branch == kDesorption && set->GetBranchEndPoint(false) < set->GetDesorptionStart() + 2) {
            m_tpv[b] = m_widthAtPressure[b] = 0.0;
            continue;
        }
        double q = 0.0;
        if (!set->GetQuantityAtPressure(m_tpvWorking[b], q, kReportId, CPressureRange(0.0, 1.0, 1), branch, true) ||
            !(q > 0.0))
            continue;
        m_tpvFound[b] = true;
        m_tpv[b] = set->GetDensityConversionFactor() * q;
        // Above 0.9998 the Kelvin width grows without bound: none is given.
        double width = 0.0;
        if (bjhAdsorption && !(m_tpvWorking[b] > kHighestWidthPressure)) {
            const std::unique_ptr<CReportTypeBase> fresh = bjhAdsorption->Clone(nullptr);
            if (const auto* model = dynamic_cast<const ISummaryPoreSizeSource*>(fresh.get()))
                width = model->GetSummaryPoreWidthAtPressure(m_tpvWorking[b], set->GetAdsorptiveName());
        }
        m_widthAtPressure[b] = width;
    }
    return m_tpvFound[0] || m_tpvFound[1];
}

bool CSummaryReportType::CalcAveragePoreWidth(const GADList& list, const CBETReportType* bet,
                                              const CReportType* bjhAdsorption, const CLangmuirReportType* langmuir)
{
    double area = 0.0;
    if (BETUsable(bet)) {
        area = bet->MainResult().calc.surfaceArea;
        m_areaSource = CStr(6065);
    }
    if (!(area > 0.0) && LangmuirUsable(langmuir)) {
        area = langmuir->MainResult().surfaceArea;
        m_areaSource = CStr(6066);
    }
    if (!(area > 0.0) && m_singlePointValid) {
        area = m_singlePointArea;
        m_areaSource = CStr(6067);
    }
    if (!(area > 0.0))
        return false;
    // Looking again without the BJH type would only lose the pore widths
    // at the pressures that the earlier search found.
    if (bjhAdsorption && (!m_tpvFound[0] || !m_tpvFound[1]))
        CalcTotalPoreVolume(list, bjhAdsorption);
    for (std::size_t b = 0; b < 2; ++b) {
        m_averageValid[b] = m_tpvFound[b];
        // 4 V / A: cm3/g over m2/g gives m (x 1e-6), in angstrom (x 1e10).
        m_average[b] = m_tpvFound[b] ? m_tpv[b] * 4.0 / area * 1e-6 * 1e10 : 0.0;
    }
    return true;
}

// ---------------------------------------------------------------- output

namespace {

// The sample's report types the summary reads, in the order their error
// collection is switched off.
constexpr std::uint16_t kSummarySources[] = {ReportID::kBET,
                                             ReportID::kLangmuir,
                                             ReportID::kTPlot,
                                             ReportID::kBJHAdsorption,
                                             ReportID::kBJHDesorption,
                                             ReportID::kDHAdsorption,
                                             ReportID::kDHDesorption,
                                             ReportID::kFreundlich,
                                             ReportID::kTemkin,
                                             ReportID::kAlphaS,
                                             ReportID::kHorvathKawazoe,
                                             ReportID::kDubinin,
                                             ReportID::kMP,
                                             ReportID::kDFTPoreSize,
                                             ReportID::kDFTSurfaceEnergy,
                                             ReportID::kDFTDualModel};

// BJH adsorption, BJH desorption, Dollimore-Heal adsorption, desorption: the
// four pore-size sources, and per source its summary values and labels.
constexpr std::uint16_t kPoreIds[] = {ReportID::kBJHAdsorption, ReportID::kBJHDesorption, ReportID::kDHAdsorption,
                                      ReportID::kDHDesorption};
constexpr int kPoreAreaValues[] = {5, 6, 25, 26};
constexpr unsigned kPoreAreaTexts[] = {6045, 6046, 6048, 6049};
constexpr int kPoreVolumeValues[] = {10, 11, 27, 28};
constexpr unsigned kPoreVolumeTexts[] = {6057, 6058, 6059, 6060};
constexpr int kPoreWidthValues[] = {13, 14, 29, 30};
constexpr int kPoreWidthTexts[] = {6070, 6071, 6078, 6079};
// The unit code of the pore radius in the pore-dimension category.
constexpr std::int16_t kRadiusUnit = 30;

// A pore-size row pair: the label, then the interval and the value.
void AddPoreRangeRows(CReportOptionsTable& table, unsigned label, const ISummaryPoreSizeSource& source,
                      const CStr& value)
{
    table.AddRow(label, CStr(u" "));
    // The interval's bounds carry their unit: the parentheses name the
    // dimension picked in Options > Units (width, diameter, radius).
    CStr dimension = units::BJHPoreDim.GetUnitText(true);
    table.AddRow((FormatFromResource(6047) % WithUnit(DPoreSize(source.GetSummaryLowerLimit())) %
                  WithUnit(DPoreSize(source.GetSummaryUpperLimit())) % dimension.MakeLower())
                     .Str(),
                 value);
    table.AddBlankRow();
}

// Any of a block's own rows is due.
template <std::size_t N>
bool AnyOf(const bool (&rows)[N])
{
    return std::find(std::begin(rows), std::end(rows), true) != std::end(rows);
}

} // namespace

struct CSummaryReportType::SReportRun {
    // Switches off the error collection of the sample's report types and
    // initialises those every run reads: BET, Langmuir, t-plot and the four
    // pore-size types.
    SReportRun(const CSummaryReportType& summary, CReportModel& model, CReportTypeData& report, GADList& list)
        : summary(summary), model(model), report(report), list(list), set(list.GetAt(0))
    {
        for (std::uint16_t id : kSummarySources)
            if (CReportType* type = set ? set->FindReportType(id) : nullptr) {
                collecting.emplace_back(type, type->IsErrorCollectionOn());
                type->SetErrorCollection(false);
            }
        bet = FindOwn<CBETReportType>(set, ReportID::kBET);
        langmuir = FindOwn<CLangmuirReportType>(set, ReportID::kLangmuir);
        tplot = FindOwn<CTPlotReportType>(set, ReportID::kTPlot);
        // An unphysical BET fit has no area: it counts as absent.
        betOk = Initialise(bet) && BETUsable(bet);
        langmuirShown = Initialise(langmuir) && LangmuirCalculated(langmuir);
        langmuirOk = langmuirShown && LangmuirUsable(langmuir);
        tplotOk = Initialise(tplot) && tplot->MainResult().HasQuotableLine();
        tplotAreaOk = tplotOk && tplot->MainResult().HasQuotableMicroporeArea();
        for (std::size_t i = 0; i < 4; ++i) {
            CReportType* type = set ? set->FindReportType(kPoreIds[i]) : nullptr;
            if (auto* source = dynamic_cast<const ISummaryPoreSizeSource*>(type); source && Initialise(type))
                pore[i] = source;
        }
    }
    ~SReportRun()
    {
        for (auto& [type, on] : collecting)
            type->SetErrorCollection(on);
    }
    SReportRun(const SReportRun&) = delete;
    SReportRun& operator=(const SReportRun&) = delete;

    // A source counts when it calculates, unless it was picked for this
    // run and its options leave it without a page: the run's error report
    // then says it gave no output, and the summary must not credit it.
    bool Initialise(CReportType* type) const
    {
        return type && type->DoInitReport(list, type->GetUsedSampleCount(list)) && !PickedWithoutOutput(*type);
    }
    bool PickedWithoutOutput(const CReportType& type) const
    {
        if (type.GetItemCount() > 0)
            return false;
        IReportSample* sample = set ? set->GetSample() : nullptr;
        const CReportOptionsBase* options = sample ? sample->GetReportOptions() : nullptr;
        return options && options->IsReportSelected(type.GetReportId());
    }

    // The title table that opens the summary: the item above may be a note
    // rather than a table, so it is placed below it, not chained to it.
    // The summary's items are numbered from the report id x 65536.
    CReportOptionsTable& OpenHead(CReportDataItemBase* previous)
    {
        CReportTableData* prev = nullptr;
        head = std::make_unique<CReportOptionsTable>(&report, &prev, CStr(6200), kTableLeft, kTableRight, model);
        if (previous)
            head->GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
        last = head->GetTable();
        itemNumber = static_cast<std::uint32_t>(summary.GetReportId()) * 65536u;
        head->GetTable()->SetNumber(itemNumber, previous);
        return *head;
    }

    // A block's table below the last one; the blocks 6188 to 6193 each take
    // the next ten item numbers, and so does every DFT summary (whose tables
    // its own report type writes).
    std::unique_ptr<CReportOptionsTable> Block(unsigned title)
    {
        auto* p = static_cast<CReportTableData*>(last);
        auto table = std::make_unique<CReportOptionsTable>(&report, &p, CStr(title), kTableLeft, kTableRight, model);
        // Labels that name a method, a range and a pressure ("Dollimore-Heal
        // Adsorption cumulative surface area of pores") take more than half
        // the frame and wrapped onto a second line beside their value; the
        // values keep room for the Langmuir warning in a report window
        // narrower than the page. The Freundlich and Temkin constants have
        // short labels and long values (value, error and a compound unit).
        if (title != 6191 && title != 6192)
            table->SetLabelShare(0.58);
        if (title >= 6188 && title <= 6193) {
            itemNumber += 10;
            table->GetTable()->SetNumber(itemNumber, last);
        }
        return table;
    }

    // Pore-size source i has a result and its value of the group is included.
    bool PoreDue(const int (&values)[4], std::size_t i) const
    {
        return summary.IsIncluded(values[i]) && pore[i] != nullptr;
    }
    bool AnyPoreDue(const int (&values)[4]) const
    {
        for (std::size_t i = 0; i < 4; ++i)
            if (PoreDue(values, i))
                return true;
        return false;
    }

    // Equivalent particle size from the BET area and the sample's density;
    // 0 without a usable BET area or a density.
    double Nanoparticle() const
    {
        const double density = set && set->GetSample() ? set->GetSample()->GetSampleDensity() : 0.0;
        return betOk ? NanoparticleSize(bet->MainResult().calc.surfaceArea, density) : 0.0;
    }

    const CSummaryReportType& summary;
    CReportModel& model;
    CReportTypeData& report;
    GADList& list;
    const GAD* set;
    std::vector<std::pair<CReportType*, bool>> collecting;

    CBETReportType* bet = nullptr;
    CLangmuirReportType* langmuir = nullptr;
    CTPlotReportType* tplot = nullptr;
    bool betOk = false;
    bool langmuirShown = false; // its row is due (a poor fit names its verdict)
    bool langmuirOk = false;    // its area may be quoted, judged and divided by
    bool tplotOk = false;
    bool tplotAreaOk = false;
    std::array<const ISummaryPoreSizeSource*, 4> pore{};
    // The micropore types, each initialised once when a block or a check
    // needs it.
    SSummaryLazySource<ISummaryHKSource> hk{set, ReportID::kHorvathKawazoe,
                                            [this](CReportType* type) { return Initialise(type); }};
    SSummaryLazySource<ISummaryDubininSource> dubinin{set, ReportID::kDubinin,
                                                      [this](CReportType* type) { return Initialise(type); }};
    SSummaryLazySource<ISummaryMPSource> mp{set, ReportID::kMP, [this](CReportType* type) {
                                                const auto* source = dynamic_cast<const ISummaryMPSource*>(type);
                                                return Initialise(type) && source && source->HasSummaryMPResult();
                                            }};

    // The MP method finds no micropore shape in the isotherm: every
    // micropore value quoted from it is as doubtful as the MP method's own.
    bool NoMicroporeShape() { return mp() != nullptr && !mp()->IsSummaryMPMicroporeShape(); }
    // A micropore block ends with that doubt, when the MP method has it,
    // and is the last block placed.
    void EndMicroporeBlock(CReportOptionsTable& table)
    {
        if (NoMicroporeShape())
            table.AddRow(CStr(u" "), CStr(44509));
        last = table.GetTable();
    }

    std::unique_ptr<CReportOptionsTable> head;
    CReportDataItemBase* last = nullptr;
    std::uint32_t itemNumber = 0;
};

CReportDataItemBase* CSummaryReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                  GADList& list, CReportDataItemBase* previous)
{
    (void)k;
    ClearResults();
    SReportRun run(*this, model, report, list);
    const CReportOptionsTable& head = run.OpenHead(previous);

    AddSurfaceAreas(run);
    AddPoreVolumes(run);
    AddAveragePoreWidths(run);
    AddLineFitConstants(run);
    AddAlphaSValues(run);
    AddDFTSummaries(run);
    AddNanoparticleSize(run);
    AddHorvathKawazoeValues(run);
    AddDubininValues(run);
    AddMPMethodValues(run);
    AddPassFailChecks(run);

    if (run.last == head.GetTable()) {
        CReportTextData* text = report.AddText();
        text->SetText(CStr(6161));
        text->SetRect(SReportRect{kTableLeft, 0, kTableRight, 25});
        text->PlaceBelow(run.last, kSummaryTableGap);
        run.last = text;
    }
    return run.last;
}

void CSummaryReportType::AddSurfaceAreas(SReportRun& run)
{
    const bool singlePoint = IsIncluded(0) && run.set && CalcSinglePointSurfaceArea(*run.set);
    const bool rows[] = {singlePoint, IsIncluded(1) && run.betOk, IsIncluded(2) && run.langmuirShown,
                         IsIncluded(3) && run.tplotAreaOk, IsIncluded(4) && run.tplotOk};
    if (!AnyOf(rows) && !run.AnyPoreDue(kPoreAreaValues))
        return;
    auto table = run.Block(6188);
    if (rows[0]) {
        table->AddRow((FormatFromResource(6040) % DPressureRel().GetUnitsText() %
                       MeasuredLabelText(DPressureRel(GetSinglePointLabelPressure())))
                          .Str(),
                      WithUnit(DSurfaceArea(m_singlePointArea)));
        table->AddBlankRow();
    }
    const std::pair<unsigned, double> values[] = {
        {6041, run.betOk ? run.bet->MainResult().calc.surfaceArea : 0.0},
        {6042, run.langmuirShown ? run.langmuir->MainResult().surfaceArea : 0.0},
        {6043, run.tplotOk ? run.tplot->MainResult().calc.microporeArea : 0.0},
        {6044, run.tplotOk ? run.tplot->MainResult().calc.externalArea : 0.0},
    };
    for (std::size_t i = 0; i < 4; ++i)
        if (rows[i + 1]) {
            // A Langmuir line that does not describe its points gives no
            // area anyone should sign: the summary, which is read without
            // the report's page, names the report's verdict in the value's place.
            if (values[i].first == 6042 && !run.langmuirOk) {
                const auto [verdict, advice] = LangmuirVerdict(run.langmuir->MainResult());
                table->AddRow(values[i].first, verdict);
                table->AddRow(CStr(u" "), advice);
                table->AddBlankRow();
                continue;
            }
            table->AddRow(values[i].first, WithUnit(DSurfaceArea(values[i].second)));
            // The BET report's own warning for a line that misses its
            // points: the area stands (it is the usual result), marked.
            if (values[i].first == 6041 && run.bet->MainResult().calc.correlation < surfacearea::kPoorFitCorrelation)
                table->AddRow(CStr(u" "), surfacearea::PoorFitWarningText(run.bet->MainResult().calc.correlation));
            // The Langmuir report's own warning for an area extrapolated
            // far beyond the points.
            if (values[i].first == 6042 && run.langmuir->CheckMonolayerCapacity(nullptr))
                table->AddRow(CStr(u" "), CStr(8037));
            // The t-plot report's own warning for a negative external area
            // (a falling line), as under a negative micropore volume.
            if (values[i].first == 6044 && values[i].second < 0.0)
                table->AddRow(CStr(u" "), CStr(8029));
            table->AddBlankRow();
        }
    for (std::size_t i = 0; i < 4; ++i)
        if (run.PoreDue(kPoreAreaValues, i))
            AddPoreRangeRows(*table, kPoreAreaTexts[i], *run.pore[i],
                             WithUnit(DSurfaceArea(run.pore[i]->GetSummaryCumulativeArea())));
    run.last = table->GetTable();
}

void CSummaryReportType::AddPoreVolumes(SReportRun& run)
{
    // Calculated whether or not shown: the checks use them.
    CalcTotalPoreVolume(run.list, run.set ? run.set->FindReportType(ReportID::kBJHAdsorption) : nullptr);
    const bool rows[] = {IsIncluded(7) && m_tpv[0] > 0.0, IsIncluded(8) && m_tpv[1] > 0.0,
                         IsIncluded(9) && run.tplotOk};
    if (!AnyOf(rows) && !run.AnyPoreDue(kPoreVolumeValues))
        return;
    auto table = run.Block(6189);
    // The width at the pressure is shown in the dimension picked in Options >
    // Units (a radius is half the width): the label names that dimension.
    CStr dimension = units::BJHPoreDim.GetUnitText(true);
    dimension.MakeLower();
    for (std::size_t b = 0; b < 2; ++b) {
        if (!rows[b])
            continue;
        table->AddRow(b == 0 ? 6050u : 6051u, CStr(u" "));
        const CStr width = m_widthAtPressure[b] > 0.0 ? WithUnit(DPoreSize(m_widthAtPressure[b])) : CStr(3140);
        table->AddRow((FormatFromResource(6052) % width % dimension % DPressureRel().GetUnitsText() %
                       MeasuredLabelText(DPressureRel(m_tpvWorking[b])))
                          .Str(),
                      WithUnit(DPoreVolume(m_tpv[b])));
        table->AddBlankRow();
    }
    if (rows[2]) {
        const double micropore = run.tplot->MainResult().calc.microporeVolume;
        table->AddRow(6056u, WithUnit(DPoreVolume(micropore)));
        // The t-plot report's own warning for a negative volume.
        if (micropore < 0.0)
            table->AddRow(CStr(u" "), CStr(8029));
        table->AddBlankRow();
    }
    for (std::size_t i = 0; i < 4; ++i)
        if (run.PoreDue(kPoreVolumeValues, i))
            AddPoreRangeRows(*table, kPoreVolumeTexts[i], *run.pore[i],
                             WithUnit(DPoreVolume(run.pore[i]->GetSummaryCumulativeVolume())));
    run.last = table->GetTable();
}

void CSummaryReportType::AddAveragePoreWidths(SReportRun& run)
{
    // 4V/A, from the first usable of the BET, Langmuir and single-point areas.
    if (IsIncluded(12))
        CalcAveragePoreWidth(run.list, run.betOk ? run.bet : nullptr, nullptr, run.langmuirOk ? run.langmuir : nullptr);
    const bool rows[] = {IsIncluded(12) && m_averageValid[0] && m_tpv[0] > 0.0,
                         IsIncluded(12) && m_averageValid[1] && m_tpv[1] > 0.0};
    if (!AnyOf(rows) && !run.AnyPoreDue(kPoreWidthValues))
        return;
    auto table = run.Block(6190);
    // The pore-size reports' widths in the dimension picked in Options >
    // Units: a radius is half the width, 2V/A rather than 4V/A.
    CStr dimension = units::BJHPoreDim.GetUnitText(true);
    dimension.MakeLower();
    const CStr formula(units::BJHPoreDim.IsActiveUnit(kRadiusUnit) ? 6064 : 6063);
    for (std::size_t b = 0; b < 2; ++b)
        if (rows[b]) {
            // A width by its label and its check, whatever pore dimension
            // the pore-size reports are shown in.
            table->AddRow((FormatFromResource(b == 0 ? 6061 : 6062) % m_areaSource).Str(),
                          WithUnit(DPoreWidth3(m_average[b])));
            table->AddBlankRow();
        }
    for (std::size_t i = 0; i < 4; ++i)
        if (run.PoreDue(kPoreWidthValues, i)) {
            table->AddRow((FormatFromResource(kPoreWidthTexts[i]) % dimension % formula).Str(),
                          WithUnit(DPoreSize(run.pore[i]->GetSummaryAverageWidth())));
            table->AddBlankRow();
        }
    run.last = table->GetTable();
}

// The Freundlich, Temkin and alpha-s types are each initialised only for
// their own block.
void CSummaryReportType::AddLineFitConstants(SReportRun& run) const
{
    // K is already in display units (or a plain ratio per monolayer
    // capacity).
    if (IsBlockIncluded(kFreundlich)) {
        auto* freundlich = FindOwn<CFreundlichReportType>(run.set, ReportID::kFreundlich);
        if (run.Initialise(freundlich)) {
            const SFreundlichResult& result = freundlich->MainResult();
            AddFitConstantsBlock(
                run, result, 6191, [&](CReportOptionsTable& t) { freundlich->AddConstantRow(t, result); },
                [&](CReportOptionsTable& t) { freundlich->AddExponentRow(t, result); });
        }
    }
    // With its capacity or heat option A is another quantity, with another
    // label and unit.
    if (IsBlockIncluded(kTemkin)) {
        auto* temkin = FindOwn<CTemkinReportType>(run.set, ReportID::kTemkin);
        if (run.Initialise(temkin)) {
            const STemkinResult& result = temkin->MainResult();
            AddFitConstantsBlock(
                run, result, 6192, [&](CReportOptionsTable& t) { temkin->AddTemkinARow(t, result); },
                [&](CReportOptionsTable& t) { temkin->AddTemkinKRow(t, result); });
        }
    }
}

void CSummaryReportType::AddFitConstantsBlock(SReportRun& run, const SLineFitResult& result, unsigned title,
                                              const std::function<void(CReportOptionsTable&)>& first,
                                              const std::function<void(CReportOptionsTable&)>& second) const
{
    // A line through two points gives constants without errors: no result.
    if (!result.fit.HasDegreesOfFreedom())
        return;
    auto table = run.Block(title);
    first(*table);
    table->AddBlankRow();
    second(*table);
    if (surfacearea::IsPoorFit(result.fit))
        surfacearea::AddPoorFitWarningRow(*table, result.fit);
    table->AddBlankRow();
    run.last = table->GetTable();
}

void CSummaryReportType::AddAlphaSValues(SReportRun& run) const
{
    if (!IsBlockIncluded(kAlphaS))
        return;
    auto* alphaS = FindOwn<CAlphaSReportType>(run.set, ReportID::kAlphaS);
    if (!run.Initialise(alphaS))
        return;
    // The sample's own line, with a point to spare (through two points it
    // has no residual).
    const SAlphaSResult& own = alphaS->MainResult();
    if (!own.fit.HasDegreesOfFreedom())
        return;
    auto table = run.Block(6193);
    if (alphaS->GetReferenceSurfaceArea() > 0.0) {
        double area = 0.0;
        table->AddRow(8153u, alphaS->GetAlphaSSurfaceArea(own, area) ? WithUnit(DSurfaceArea(area)) : CStr(8155));
    }
    table->AddRow(8154u, WithUnit(DPoreVolume(own.fit.intercept * run.set->GetDensityConversionFactor())));
    run.last = table->GetTable();
}

void CSummaryReportType::AddDFTSummaries(SReportRun& run) const
{
    // Each type's own table(s), when its block is included, it initialises
    // and its main data set has a result.
    static constexpr std::pair<int, std::uint16_t> kDFTBlocks[] = {{kDFTPoreSize, ReportID::kDFTPoreSize},
                                                                   {kDFTSurfaceEnergy, ReportID::kDFTSurfaceEnergy},
                                                                   {kDFTDualModel, ReportID::kDFTDualModel}};
    for (const auto& [blockIndex, id] : kDFTBlocks) {
        if (!IsBlockIncluded(blockIndex))
            continue;
        CReportType* type = run.set ? run.set->FindReportType(id) : nullptr;
        auto* dft = dynamic_cast<ISummaryDFTSource*>(type);
        if (dft && run.Initialise(type) && dft->HasSummaryResults()) {
            run.itemNumber += 10;
            run.last = dft->AddSummaryBlock(run.report, run.model, run.itemNumber, run.last);
        }
    }
}

void CSummaryReportType::AddNanoparticleSize(SReportRun& run) const
{
    if (!IsIncluded(15) || !run.betOk)
        return;
    const double nanoparticle = run.Nanoparticle();
    auto table = run.Block(6106);
    table->AddRow(6162u, nanoparticle > 0.0 ? WithUnit(DNanoparticleSize(nanoparticle)) : CStr(3140));
    table->AddBlankRow();
    run.last = table->GetTable();
}

void CSummaryReportType::AddHorvathKawazoeValues(SReportRun& run) const
{
    if (!(IsIncluded(23) || IsIncluded(24)) || !run.hk())
        return;
    auto table = run.Block(6194);
    if (IsIncluded(23)) {
        table->AddRow((FormatFromResource(6072) % DPressureRel().GetUnitsText() %
                       MeasuredLabelText(DPressureRel(run.hk()->GetSummaryHKPressure())))
                          .Str(),
                      WithUnit(DPoreVolume(run.hk()->GetSummaryHKPoreVolume())));
        table->AddBlankRow();
    }
    if (IsIncluded(24)) {
        table->AddRow(6073u, WithUnit(DPoreWidth3(run.hk()->GetSummaryHKPoreWidth())));
        // The summary is read without the report's page: a width the
        // calculation itself warns about carries that warning.
        if (const int warning = run.hk()->GetSummaryHKWidthWarning(); warning != 0)
            table->AddRow(CStr(u" "), CStr(warning));
        table->AddBlankRow();
    }
    run.EndMicroporeBlock(*table);
}

void CSummaryReportType::AddDubininValues(SReportRun& run) const
{
    if (!(IsIncluded(16) || IsIncluded(17) || IsIncluded(18) || IsIncluded(19)) || !run.dubinin())
        return;
    // The second method (Radushkevich) first, then the first (Astakhov);
    // a method's values only while its switch is on.
    const struct {
        int method, areaValue, volumeValue;
        unsigned title, volumeText;
    } methods[] = {{1, 18, 19, 6195, 6075}, {0, 16, 17, 6198, 6076}};
    for (const auto& m : methods) {
        // A fit without points to spare over its parameters is no result.
        if (!run.dubinin()->IsSummaryMethodOn(m.method) || !run.dubinin()->HasSummaryMethodResult(m.method) ||
            !(IsIncluded(m.areaValue) || IsIncluded(m.volumeValue)))
            continue;
        auto table = run.Block(m.title);
        if (IsIncluded(m.areaValue)) {
            table->AddRow(6074u, WithUnit(DSurfaceArea(run.dubinin()->GetSummaryMicroporeArea(m.method))));
            table->AddBlankRow();
        }
        if (IsIncluded(m.volumeValue)) {
            table->AddRow(m.volumeText, WithUnit(DPoreVolume(run.dubinin()->GetSummaryMicroporeVolume(m.method))));
            table->AddBlankRow();
        }
        run.EndMicroporeBlock(*table);
    }
}

void CSummaryReportType::AddMPMethodValues(SReportRun& run) const
{
    if (!(IsIncluded(20) || IsIncluded(21) || IsIncluded(22)) || !run.mp())
        return;
    const ISummaryMPSource& mp = *run.mp();
    auto table = run.Block(6199);
    const CStr interval = (FormatFromResource(6081) % WithUnit(DLength(mp.GetSummaryMPSmallestRadius())) %
                           WithUnit(DLength(mp.GetSummaryMPLargestRadius())))
                              .Str();
    if (IsIncluded(20)) {
        table->AddRow(6077u, CStr(u" "));
        table->AddRow(interval, WithUnit(DSurfaceArea(mp.GetSummaryMPArea())));
        table->AddBlankRow();
    }
    if (IsIncluded(21)) {
        table->AddRow(6080u, CStr(u" "));
        table->AddRow(interval, WithUnit(DPoreVolume(mp.GetSummaryMPVolume())));
        table->AddBlankRow();
    }
    if (IsIncluded(22)) {
        table->AddRow(6082u, WithUnit(DLength(mp.GetSummaryMPAverageRadius())));
        table->AddBlankRow();
    }
    run.EndMicroporeBlock(*table);
}

void CSummaryReportType::AddPassFailChecks(SReportRun& run)
{
    if (std::none_of(checks.begin(), checks.end(), [](const CSummaryPassFail& c) { return c.enabled != 0; }))
        return;
    auto table = run.Block(6163);
    for (const CSummaryPassFail& check : checks)
        if (check.enabled)
            AddPassFailRows(*table, check, CheckedValue(run, check.value));
    run.last = table->GetTable();
}

// A value whose source is absent or failed is judged not available, never
// as 0.
SPassFailValue CSummaryReportType::CheckedValue(SReportRun& run, int value)
{
    SPassFailValue checked;
    auto take = [&](bool available, double v) {
        checked.available = available;
        checked.value = v;
    };
    switch (value) {
    case 0: {
        // Calculated for the check itself: the summary's own rows may have
        // left the single-point area out, and it is then never calculated.
        const bool ok = run.set && CalcSinglePointSurfaceArea(*run.set);
        take(ok, m_singlePointArea);
        break;
    }
    case 1: take(run.betOk, run.betOk ? run.bet->MainResult().calc.surfaceArea : 0.0); break;
    case 2: take(run.langmuirOk, run.langmuirOk ? run.langmuir->MainResult().surfaceArea : 0.0); break;
    case 3: take(run.tplotAreaOk, run.tplotAreaOk ? run.tplot->MainResult().calc.microporeArea : 0.0); break;
    case 4: take(run.tplotOk, run.tplotOk ? run.tplot->MainResult().calc.externalArea : 0.0); break;
    case 7:
    case 8: {
        const std::size_t b = value == 7 ? 0 : 1;
        take(m_tpvFound[b], m_tpv[b]);
        // Labelled with the pressure the volume was actually taken at.
        checked.labelSuffix = (FormatFromText(u" (%s %s)") % DPressureRel().GetUnitsText() %
                               MeasuredLabelText(DPressureRel(m_tpvWorking[b])))
                                  .Str();
        break;
    }
    case 9: take(run.tplotOk, run.tplotOk ? run.tplot->MainResult().calc.microporeVolume : 0.0); break;
    case 12: {
        // Calculated for the check itself (the summary's own rows may have
        // left the widths out), with the BJH adsorption type for the total
        // pore volumes; the adsorption width, else the desorption one.
        const bool ok = CalcAveragePoreWidth(run.list, run.betOk ? run.bet : nullptr,
                                             run.set ? run.set->FindReportType(ReportID::kBJHAdsorption) : nullptr,
                                             run.langmuirOk ? run.langmuir : nullptr);
        const std::size_t b = m_averageValid[0] ? 0 : 1;
        take(ok && m_averageValid[b], m_average[b]);
        break;
    }
    case 15: {
        const double nanoparticle = run.Nanoparticle();
        take(nanoparticle > 0.0, nanoparticle);
        break;
    }
    case 16:
    case 17:
    case 18:
    case 19: {
        const int method = value <= 17 ? 0 : 1;
        const bool on = run.dubinin() && run.dubinin()->IsSummaryMethodOn(method) &&
                        run.dubinin()->HasSummaryMethodResult(method);
        const bool area = value == 16 || value == 18;
        take(on, !on    ? 0.0
                 : area ? run.dubinin()->GetSummaryMicroporeArea(method)
                        : run.dubinin()->GetSummaryMicroporeVolume(method));
        break;
    }
    case 20: take(run.mp() != nullptr, run.mp() ? run.mp()->GetSummaryMPArea() : 0.0); break;
    case 21: take(run.mp() != nullptr, run.mp() ? run.mp()->GetSummaryMPVolume() : 0.0); break;
    case 22: take(run.mp() != nullptr, run.mp() ? run.mp()->GetSummaryMPAverageRadius() : 0.0); break;
    case 23: take(run.hk() != nullptr, run.hk() ? run.hk()->GetSummaryHKPoreVolume() : 0.0); break;
    case 24: take(run.hk() != nullptr, run.hk() ? run.hk()->GetSummaryHKPoreWidth() : 0.0); break;
    default:
        for (std::size_t i = 0; i < 4; ++i) {
            const ISummaryPoreSizeSource* pore = run.pore[i];
            if (value == kPoreAreaValues[i])
                take(pore != nullptr, pore ? pore->GetSummaryCumulativeArea() : 0.0);
            else if (value == kPoreVolumeValues[i])
                take(pore != nullptr, pore ? pore->GetSummaryCumulativeVolume() : 0.0);
            else if (value == kPoreWidthValues[i])
                take(pore != nullptr, pore ? pore->GetSummaryAverageWidth() : 0.0);
        }
        break;
    }
    return checked;
}

namespace {
[[maybe_unused]] const bool s_summaryMembersRegistered = CSummaryReportType::RegisterMembers();
} // namespace
