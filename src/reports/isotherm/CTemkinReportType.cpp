#include "reports/isotherm/CTemkinReportType.h"

#include <cmath>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

using namespace surfacearea;

namespace {

constexpr int kTextResidual = 52840;

bool InDisplayLimits(const TFormatter<double>& f, double value)
{
    const double v = f.ToDisplay(value);
    return v >= f.ToDisplay(f.GetMinimum()) && v <= f.ToDisplay(f.GetMaximum());
}

bool InBaseLimits(const TFormatter<double>& f, double value) { return value >= f.GetMinimum() && value <= f.GetMaximum(); }

} // namespace

CTemkinReportType::CTemkinReportType(CBaseDataContainer* parent) : CLineFitReportType(parent)
{
    if (const SReportIdInfo* info = FindReportIdInfo(114))
        SetParameter(info->availabilitySwitch);
    SetDefaults();
}

bool CTemkinReportType::WantsOverlaySamples() const
{
    return (m_showTemkin != 0 && m_temkinPlot.overlays != 0) || (m_showIsotherm != 0 && m_isothermPlot.overlays != 0);
}

// ---------------------------------------------------------------- options

void CTemkinReportType::SetDefaults()
{
    m_useCapacity = 0;
    m_capacity = 1.0;
    m_useHeat = 0;
    m_heat = 1.0;
    m_showSummary = 1;
    m_showTemkin = 1;
    m_showIsotherm = 0;
    m_extra = {1, 0, 0};
    m_temkinPlot.SetDefaults();
    m_isothermPlot.SetDefaults();
    GetPressureRange().Set(0.0, 1000.0, 0);
}

std::uint32_t CTemkinReportType::GetSize() const
{
    return 33 + GetPressureRange().GetSize() + m_temkinPlot.GetSize() + m_isothermPlot.GetSize();
}

bool CTemkinReportType::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_useCapacity);
    bin::Write(os, m_capacity);
    bin::Write(os, m_useHeat);
    bin::Write(os, m_heat);
    bin::Write(os, m_showSummary);
    bin::Write(os, m_showTemkin);
    m_temkinPlot.Write(os);
    bin::Write(os, m_showIsotherm);
    m_isothermPlot.Write(os);
    for (std::uint16_t s : m_extra)
        bin::Write(os, s);
    GetPressureRange().Write(os);
    return static_cast<bool>(os);
}

bool CTemkinReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    std::uint8_t layout = 3;
    if (v < 3) {
        if (!SkipLegacyReportHeader(is))
            return false;
        layout = bin::Read<std::uint8_t>(is);
    }
    m_useCapacity = bin::Read<std::uint16_t>(is);
    m_capacity = bin::Read<double>(is);
    m_useHeat = bin::Read<std::uint16_t>(is);
    m_heat = bin::Read<double>(is);
    bool ok = static_cast<bool>(is);
    m_showSummary = bin::Read<std::uint16_t>(is);
    m_showTemkin = bin::Read<std::uint16_t>(is);
    ok = m_temkinPlot.Read(is) && ok;
    const TFormatter<double>& lnP = DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& q = DVolumeAds::GetStaticFormatter();
    const bool plausible = InDisplayLimits(DMonolayerCapacity::GetStaticFormatter(), m_capacity) &&
                           InDisplayLimits(DHeatOfAdsorption::GetStaticFormatter(), m_heat) &&
                           InBaseLimits(lnP, m_temkinPlot.minimum.x) && InBaseLimits(lnP, m_temkinPlot.maximum.x) &&
                           InBaseLimits(q, m_temkinPlot.minimum.y) && InBaseLimits(q, m_temkinPlot.maximum.y);
    if (!plausible)
        SetDefaults();
    m_showIsotherm = 0;
    if (layout > 1) {
        m_showIsotherm = bin::Read<std::uint16_t>(is);
        ok = m_isothermPlot.Read(is) && ok;
    }
    if (layout < 3) {
        m_extra = {1, 0, 0};
    } else {
        for (std::uint16_t& s : m_extra)
            s = bin::Read<std::uint16_t>(is);
    }
    if (!ok || !is)
        return false;
    if (v == 1) {
        const double lower = bin::Read<double>(is);
        const double upper = bin::Read<double>(is);
        GetPressureRange().Set(lower, upper, 0);
    } else if (!GetPressureRange().Read(is)) {
        return false;
    }
    return static_cast<bool>(is);
}

// ---------------------------------------------------------------- calculation

void CTemkinReportType::ClearFit()
{
    m_collected.clear();
    m_transformed.clear();
    m_fitted.clear();
    m_fit = SLinearFit{};
    m_a = m_aError = m_k = m_kError = 0.0;
    m_slopeDisplay = m_interceptDisplay = 0.0;
}

bool CTemkinReportType::CalculateDataSet(const GAD& set)
{
    // Every fit starts from nothing: a data set without a fit shows no
    // results rather than the previous data set's.
    ClearFit();
    std::vector<CKVPoint> points;
    set.CollectReportPointsFor(points, SReportPoint::kCorrected, *this);
    // ln P needs P above 0: a point at 0 stays out of the fit; a negative
    // absolute pressure is no reading to fit at all and stops the fit.
    bool negative = false;
    for (const CKVPoint& p : points) {
        if (p.x < 0.0) {
            negative = true;
            break;
        }
        if (p.x > 0.0) {
            m_collected.push_back(p);
            m_transformed.push_back(CKVPoint{std::log(p.x), p.y});
        }
    }
    if (negative || m_collected.size() < 2) {
        m_fit = SLinearFit{};
        AddError(CStr(7273));
        return false;
    }
    // A line through points that cannot carry one (all at one pressure)
    // fails without the note on too few points, which would not be true.
    if (!m_fit.FitTable(m_transformed)) {
        m_fit = SLinearFit{};
        return false;
    }
    const TFormatter<double>& fq = DVolumeAds::GetStaticFormatter();
    const double s = fq.ToDisplay(m_fit.slope);
    const double es = fq.ToDisplay(m_fit.slopeError);
    const double rt = set.GetAnalysisTemperature() * kGasConstant;
    m_a = rt / s;
    m_aError = rt * es / (s * s);
    if (m_useCapacity) {
        const double capacity = DMonolayerCapacity(m_capacity).GetDisplayValue();
        m_a *= capacity;
        m_aError *= capacity;
    }
    if (m_useHeat) {
        const double heat = DHeatOfAdsorption(m_heat).GetDisplayValue();
        m_a /= heat;
        m_aError /= heat;
    }
    const double o = DLnPressureAbs::GetStaticFormatter().ToDisplay(0.0);
    const double b = fq.ToDisplay(m_fit.intercept);
    const double u = b - s * o;
    // The intercept u sits at the shown pressure unit's origin: its error is
    // the line's there.
    const double eb = fq.ToDisplay(InterceptErrorAfterShift(m_fit, m_transformed, o));
    m_k = std::exp(u / s);
    m_kError = std::sqrt(std::pow(m_k * u / (s * s) * es, 2.0) + std::pow(m_k * eb / s, 2.0));
    m_slopeDisplay = s;
    m_interceptDisplay = u;
    for (const CKVPoint& p : m_collected)
        m_fitted.push_back(CKVPoint{p.x, m_fit.slope * std::log(p.x) + m_fit.intercept});
    return true;
}

bool CTemkinReportType::DoInitReport(GADList& list, unsigned n)
{
    return FitEachDataSet(list, n, [this] { return m_fit.valid && m_collected.size() > 1; });
}

bool CTemkinReportType::CheckWarnings(const GADList& list) const
{
    (void)list;
    return CheckTemkinK(nullptr) || CheckTemkinA(nullptr);
}

bool CTemkinReportType::CheckTemkinK(CReportOptionsTable* table) const
{
    const bool warn = m_k < 1.0;
    if (table)
        table->AddTwoLineRow(CStr(7251), CStr(warn ? 8020 : 8048), warn ? CStr(8021) : CStr());
    return warn;
}

bool CTemkinReportType::CheckTemkinA(CReportOptionsTable* table) const
{
    const bool warn = m_a < 0.0;
    if (table)
        table->AddTwoLineRow(CStr(7246), CStr(warn ? 8022 : 8048), warn ? CStr(8023) : CStr());
    return warn;
}

// ---------------------------------------------------------------- output

CShownReportItems CTemkinReportType::ShownItems() const
{
    return {IsNotGenerated(), m_showSummary == 1, m_showTemkin == 1, m_showIsotherm == 1};
}

// A is in display units already; its label, digits and unit follow the
// capacity and heat options, which change what A is.
void CTemkinReportType::AddTemkinARow(CReportOptionsTable& table) const
{
    if (m_useCapacity && m_useHeat) {
        table.AddValueErrorRow(7250u, 4, m_a, m_aError, u"");
    } else if (m_useCapacity) {
        const CStr heatUnit(10043);
        table.AddValueErrorRow(7246u, 4, m_a, m_aError, heatUnit.GetWide());
    } else if (m_useHeat) {
        const CStr unit = DInverseVolume().GetUnitsText();
        table.AddValueErrorRow(7247u, 6, m_a, m_aError, unit.GetWide());
    } else {
        const CStr unit = (FormatFromResource(7245) % DVolumeAds().GetUnitsText()).Str();
        table.AddValueErrorRow(7244u, 6, m_a, m_aError, unit.GetWide());
    }
}

void CTemkinReportType::AddTemkinKRow(CReportOptionsTable& table) const
{
    // K multiplies a pressure (Q = (RT/A) ln(K P)): it is a reciprocal
    // pressure, computed in the reciprocal of the display pressure unit.
    const CStr inversePressureUnit = DInversePressure().GetUnitsText();
    table.AddValueErrorRow(7251u, 4, m_k, m_kError, inversePressureUnit.GetWide());
}

CReportDataItemBase* CTemkinReportType::AddResultsTables(CReportTypeData& report, CReportModel& model,
                                                         CReportDataItemBase* previous) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportOptionsTable summary(&report, &prev, CStr(7242), 75, 775, model);
    if (previous)
        summary.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    const DMonolayerCapacity capacity(m_capacity);
    const DHeatOfAdsorption heat(m_heat);
    const CStr heatUnit(10043);
    if (m_useCapacity)
        summary.AddRow(7253u, capacity.GetDisplayText() + u" " + capacity.GetUnitsText());
    if (m_useHeat)
        summary.AddRow(7254u, heat.GetDisplayText() + u" " + heatUnit);
    // The output switches of the options editor: the constants, the
    // residual of each point and the statistics of the fit.
    const bool constants = m_extra[0] != 0, residuals = m_extra[1] != 0, statistics = m_extra[2] != 0;
    summary.SetErrorsUnavailable(m_fit.valid && !m_fit.HasDegreesOfFreedom());
    if (constants) {
        AddTemkinARow(summary);
        AddTemkinKRow(summary);
    }
    summary.SetErrorsUnavailable(false);
    // The pressures the line was fitted over.
    AddPressureRangeRow(summary, GetPressureRange());
    surfacearea::AddFitQualityRows(summary, 7255u, 6, m_fit);
    const DVolumeAds quantity;
    // The fitted y is the quantity adsorbed: its scatter, a difference of
    // quantities, takes the quantity's unit factor.
    const double perBase = quantity.GetFormatter().ToDisplay(1.0) - quantity.GetFormatter().ToDisplay(0.0);
    if (statistics)
        surfacearea::AddFitStatisticsRows(summary, m_fit, m_transformed, perBase, quantity.GetUnitsText().GetWide());

    CReportTableData* last = summary.GetTable();
    CReportStdTable points(&report, &last, CStr(), residuals ? 4 : 3, 75, 775, model);
    const DPressureAbs pressure;
    const DLnPressureAbs lnP;
    std::vector<SNumberColumn> columns = {
        {TitleWithUnit(7256, pressure), pressure.GetFormatter().GetDisplayFormat(), 100},
        {TitleWithUnit(7257, quantity), quantity.GetFormatter().GetDisplayFormat(), 80},
        {TitleWithUnit(7270, pressure), lnP.GetFormatter().GetDisplayFormat(), 100}};
    if (residuals)
        columns.push_back({TitleWithUnit(kTextResidual, quantity), quantity.GetFormatter().GetDisplayFormat(), 80});
    SetNumberColumns(points, columns);
    for (std::size_t i = 0; i < m_collected.size(); ++i) {
        points.AddNumber(0, MeasuredDisplayValue(pressure.GetFormatter(), m_collected[i].x));
        points.AddNumber(1, quantity.GetFormatter().ToDisplay(m_collected[i].y));
        points.AddNumber(2, lnP.GetFormatter().ToDisplay(m_transformed[i].x));
        if (residuals)
            points.AddNumber(
                3, m_fit.valid ? perBase * (m_transformed[i].y - (m_fit.slope * m_transformed[i].x + m_fit.intercept))
                               : NAN);
    }
    return points.GetTable();
}

CTemkinReportType::SPlotLook CTemkinReportType::PlotLook(bool isotherm) const
{
    const DPressureAbs pressure;
    if (isotherm)
        return {CStr(7283),      TitleWithUnit(8121, pressure),       TitleWithUnit(7272, DVolumeAds()),
                &m_isothermPlot, &DPressureAbs::GetStaticFormatter(), &DVolumeAds::GetStaticFormatter()};
    return {CStr(7243),    TitleWithUnit(7271, pressure),         TitleWithUnit(7272, DVolumeAds()),
            &m_temkinPlot, &DLnPressureAbs::GetStaticFormatter(), &DVolumeAds::GetStaticFormatter()};
}

CStr CTemkinReportType::OverlayLabel(const GAD& set, unsigned n) const
{
    CStr label = IsDataSetFailed(n) ? CStr(5421) : CStr();
    label.Append(set.FormatLabel());
    return label;
}

CTemkinReportType::SFitCurve CTemkinReportType::FitCurve(unsigned n, bool isotherm) const
{
    (void)n;
    const TFormatter<double>& fp = DPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fl = DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fq = DVolumeAds::GetStaticFormatter();
    SFitCurve curve;
    curve.xName = isotherm ? 8121 : 7271;
    curve.yName = isotherm ? 7257 : 7272;
    for (const CKVPoint& p : isotherm ? m_collected : m_transformed) {
        curve.x.push_back(isotherm ? fp.ToDisplay(p.x) : fl.ToDisplay(p.x));
        curve.y.push_back(fq.ToDisplay(p.y));
    }
    if (isotherm) {
        curve.chainFitted = true;
        curve.fittedTitle = CStr(7258);
        curve.fittedYName = 7258;
        for (const CKVPoint& p : m_fitted) {
            curve.fittedX.push_back(fp.ToDisplay(p.x));
            curve.fittedY.push_back(fq.ToDisplay(p.y));
        }
    } else if (m_transformed.size() >= 2) {
        curve.line = std::make_pair(m_slopeDisplay, m_interceptDisplay);
    }
    return curve;
}

CReportDataItemBase* CTemkinReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                        CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, GetName(), [this](CReportOptionsTable& table) {
        CheckTemkinK(&table);
        CheckTemkinA(&table);
    });
}

// ---------------------------------------------------------------- member descriptions

bool CTemkinReportType::RegisterMembers()
{
    using T = CTemkinReportType;
    auto at = [](auto member) {
        return [member](const void* o) -> const void* { return &(static_cast<const T*>(o)->*member); };
    };
    auto extra = [](std::size_t i) {
        return [i](const void* o) -> const void* { return &static_cast<const T*>(o)->m_extra[i]; };
    };
    const NMeta::Serializer flag = NMeta::MakeFlagSerializer<std::uint16_t>();
    return NMeta::RegisterType(
        typeid(T),
        NMeta::MakeStructDesc(
            DescriberFromValue(3414),
            {
                NMeta::MakeMemberEntry(at(&T::m_useCapacity),
                                       ComposeDescribers2(DescriberFromValue(8808), DescriberFromValue(3460)), flag),
                NMeta::MakeMemberEntry(at(&T::m_capacity), DescriberFromValue(8808),
                                       surfacearea::QuantityOfDouble<DMonolayerCapacity>()),
                NMeta::MakeMemberEntry(at(&T::m_useHeat),
                                       ComposeDescribers2(DescriberFromValue(8809), DescriberFromValue(3460)), flag),
                NMeta::MakeMemberEntry(at(&T::m_heat), DescriberFromValue(8809),
                                       surfacearea::QuantityOfDouble<DHeatOfAdsorption>()),
                NMeta::MakeMemberEntry(at(&T::m_showSummary), DescriberFromValue(3567), flag),
                NMeta::MakeMemberEntry(at(&T::m_showTemkin), DescriberFromValue(3568), flag),
                NMeta::MakeMemberEntry(at(&T::m_temkinPlot),
                                       ComposeDescribers2(DescriberFromValue(3569), DescriberFromValue(3568)),
                                       NMeta::MakeGroupSerializer<CPlotData>()),
                NMeta::MakeMemberEntry(at(&T::m_showIsotherm), DescriberFromValue(3580), flag),
                NMeta::MakeMemberEntry(at(&T::m_isothermPlot),
                                       ComposeDescribers2(DescriberFromValue(3569), DescriberFromValue(3523)),
                                       NMeta::MakeGroupSerializer<CPlotData>()),
                NMeta::MakeMemberEntry(extra(0), ComposeDescribers2(DescriberFromValue(3552), DescriberFromValue(3610)), flag),
                NMeta::MakeMemberEntry(extra(1), ComposeDescribers2(DescriberFromValue(3552), DescriberFromValue(3611)), flag),
                NMeta::MakeMemberEntry(extra(2), ComposeDescribers2(DescriberFromValue(3552), DescriberFromValue(3612)), flag),
                NMeta::MakeMemberEntry([](const void* o) -> const void* {
                                           return &static_cast<const T*>(o)->GetPressureRange();
                                       },
                                       ComposeDescribers2(DescriberFromValue(3566), DescriberFromValue(3514)),
                                       NMeta::MakeGroupSerializer<CPressureRange>()),
            }));
}

namespace {
[[maybe_unused]] const bool s_temkinRegistered = CTemkinReportType::RegisterMembers();
} // namespace

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CTemkinReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    table.AddYesNoRow(7275u, m_useCapacity != 0);
    if (m_useCapacity) {
        const DMonolayerCapacity capacity(m_capacity);
        table.AddRow(7276u, capacity.GetDisplayText() + u" " + capacity.GetUnitsText());
    }
    table.AddYesNoRow(7277u, m_useHeat != 0);
    if (m_useHeat) {
        const DHeatOfAdsorption heat(m_heat);
        table.AddRow(7280u, heat.GetDisplayText() + u" " + heat.GetUnitsText());
    }
    return AddItemAndPlotOptions(table, *report, *context, labels, m_showSummary, m_showTemkin, m_showIsotherm,
                                 m_temkinPlot, m_isothermPlot);
}
