#include "reports/isotherm/CTemkinReportType.h"

#include <cmath>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/UnitCategories.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

using namespace surfacearea;

namespace {

bool InDisplayLimits(const TFormatter<double>& f, double value)
{
    const double v = f.ToDisplay(value);
    return v >= f.ToDisplay(f.GetMinimum()) && v <= f.ToDisplay(f.GetMaximum());
}

bool InBaseLimits(const TFormatter<double>& f, double value) { return value >= f.GetMinimum() && value <= f.GetMaximum(); }

} // namespace

CTemkinReportType::CTemkinReportType(CBaseDataContainer* parent) : CReportType(parent, 0)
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
    // ln P needs P above 0: other points stay out of the fit.
    for (const CKVPoint& p : points)
        if (p.x > 0.0) {
            m_collected.push_back(p);
            m_transformed.push_back(CKVPoint{std::log(p.x), p.y});
        }
    if (m_collected.size() < 2 || !m_fit.FitTable(m_transformed)) {
        m_fit = SLinearFit{};
        AddError(CStr(7273));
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
    const double eb = fq.ToDisplay(m_fit.interceptError);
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
    return CalculateEachDataSet(list, n, m_failed, m_notGenerated,
                                [this](const GAD& set) { return CalculateDataSet(set) && m_collected.size() > 1; });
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
    return {m_notGenerated, m_showSummary == 1, m_showTemkin == 1, m_showIsotherm == 1};
}

unsigned CTemkinReportType::GetItemCount() const
{
    return ShownItems().Count();
}

int CTemkinReportType::GetItemKind(unsigned k) const
{
    return ShownItems().FindOr(k, kErrorItem);
}

CStr CTemkinReportType::GetItemName(unsigned k) const
{
    if (k >= GetItemCount())
        return CStr();
    static const int texts[4] = {3070, 3071, 3072, 8265};
    CStr name(7241);
    name.Append(CStr(texts[GetItemKind(k)]));
    return name;
}

CReportDataItemBase* CTemkinReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                 GADList& list, CReportDataItemBase* previous)
{
    CReportDataItemBase* result = AddWarningNote(list, report, previous);
    const int kind = GetItemKind(k);
    if (kind == kErrorItem)
        return DoError(report, model, previous);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return previous;
    }
    CalculateDataSet(*list.GetAt(0));
    if (kind == kSummaryItem)
        return AddTemkinSummary(report, model, result);
    const bool isotherm = kind == kIsothermItem;
    CReportGraphData* graph = AddTemkinPlot(list.GetAt(0)->FormatLabel(), report, model, result, isotherm);
    PlotTemkinData(*graph, model, 0, isotherm, list.GetAt(0)->FormatLabel());
    if (WantsOverlaySamples()) {
        for (unsigned i = 1; i < list.GetCount(); ++i) {
            const GAD& set = *list.GetAt(i);
            CalculateDataSet(set);
            CStr label = IsDataSetFailed(i) ? CStr(5421) : CStr();
            label.Append(set.FormatLabel());
            PlotTemkinData(*graph, model, i, isotherm, label);
        }
        // Leave the kept results on the main sample.
        CalculateDataSet(*list.GetAt(0));
    }
    return graph;
}

CReportDataItemBase* CTemkinReportType::AddTemkinSummary(CReportTypeData& report, CReportModel& model,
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
    if (m_useCapacity && m_useHeat) {
        summary.AddValueErrorRow(7250u, 4, m_a, m_aError, u"");
    } else if (m_useCapacity) {
        summary.AddValueErrorRow(7246u, 4, m_a, m_aError, heatUnit.GetWide());
    } else if (m_useHeat) {
        const CStr unit = DInverseVolume().GetUnitsText();
        summary.AddValueErrorRow(7247u, 6, m_a, m_aError, unit.GetWide());
    } else {
        const CStr unit = (FormatFromResource(7245) % DVolumeAds().GetUnitsText()).Str();
        summary.AddValueErrorRow(7244u, 6, m_a, m_aError, unit.GetWide());
    }
    const CStr pressureUnit = DPressureAbs().GetUnitsText();
    summary.AddValueErrorRow(7251u, 4, m_k, m_kError, pressureUnit.GetWide());
    summary.AddNumberRow(7255u, 6, m_fit.correlation, u"");

    CReportTableData* last = summary.GetTable();
    CReportStdTable points(&report, &last, CStr(), 3, 75, 775, model);
    const DPressureAbs pressure;
    const DVolumeAds quantity;
    const DLnPressureAbs lnP;
    SetNumberColumns(points, {{TitleWithUnit(7256, pressure), pressure.GetFormatter().GetDisplayFormat(), 100},
                              {TitleWithUnit(7257, quantity), quantity.GetFormatter().GetDisplayFormat(), 80},
                              {TitleWithUnit(7270, pressure), lnP.GetFormatter().GetDisplayFormat(), 100}});
    for (std::size_t i = 0; i < m_collected.size(); ++i) {
        points.AddNumber(0, pressure.GetFormatter().ToDisplay(ToMeasuredPrecision(m_collected[i].x)));
        points.AddNumber(1, quantity.GetFormatter().ToDisplay(m_collected[i].y));
        points.AddNumber(2, lnP.GetFormatter().ToDisplay(m_transformed[i].x));
    }
    return points.GetTable();
}

CReportGraphData* CTemkinReportType::AddTemkinPlot(const CStr& label, CReportTypeData& report, CReportModel& model,
                                                   CReportDataItemBase* previous, bool isotherm) const
{
    (void)label, (void)model;
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, previous ? 630 : 650});
    PlaceBelow(*graph, previous);
    graph->SetTitle(CStr(isotherm ? 7283 : 7243));
    const DPressureAbs pressure;
    CRSGraphAxisData* x =
        graph->AddAxis(CRSGraphAxisData::kBottom, 1, TitleWithUnit(isotherm ? 8121 : 7271, pressure));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, TitleWithUnit(7272, DVolumeAds()));
    const CPlotData& plot = isotherm ? m_isothermPlot : m_temkinPlot;
    const TFormatter<double>& fx =
        isotherm ? DPressureAbs::GetStaticFormatter() : DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fy = DVolumeAds::GetStaticFormatter();
    if (plot.xAuto)
        AutomaticAxis(*x);
    else
        FixedAxis(*x, fx.ToDisplay(plot.minimum.x), fx.ToDisplay(plot.maximum.x), true);
    if (plot.yAuto)
        AutomaticAxis(*y);
    else
        FixedAxis(*y, fy.ToDisplay(plot.minimum.y), fy.ToDisplay(plot.maximum.y), false);
    graph->SetOption(2);
    return graph;
}

void CTemkinReportType::PlotTemkinData(CReportGraphData& graph, CReportModel& model, unsigned n, bool isotherm,
                                       const CStr& label) const
{
    const TFormatter<double>& fp = DPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fl = DLnPressureAbs::GetStaticFormatter();
    const TFormatter<double>& fq = DVolumeAds::GetStaticFormatter();
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    x->SetName(CStr(isotherm ? 8121 : 7271));
    y->SetName(CStr(isotherm ? 7257 : 7272));
    const std::vector<CKVPoint>& source = isotherm ? m_collected : m_transformed;
    for (const CKVPoint& p : source) {
        x->AppendValue(isotherm ? fp.ToDisplay(p.x) : fl.ToDisplay(p.x));
        y->AppendValue(fq.ToDisplay(p.y));
    }
    const ReportColor color = GetDefaultCurveColor(n);
    const ReportColor faded = ScaleColorSaturation(color, 0.5f);
    CRSGraphCurveData* curve = graph.AddCurve(label, x, 1, y, 2);
    curve->SetDrawType(2);
    curve->SetLineColor(static_cast<std::int32_t>(color));
    curve->SetLineStyle(0);
    curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(n)));
    curve->Show();
    if (isotherm) {
        CDataSetColumn* x2 = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y2 = model.AddDataSetColumn()->element.get();
        x2->SetName(CStr(5114));
        y2->SetName(CStr(7258));
        for (const CKVPoint& p : m_fitted) {
            x2->AppendValue(fp.ToDisplay(p.x));
            y2->AppendValue(fq.ToDisplay(p.y));
        }
        auto fitted = std::make_unique<CRSGraphCurveData>();
        fitted->SetDataColumn(0, x2, 1);
        fitted->SetDataColumn(1, y2, 2);
        fitted->SetDrawType(1);
        fitted->SetMarkerMode(1);
        fitted->title = CStr(7258);
        fitted->SetLineColor(static_cast<std::int32_t>(faded));
        fitted->SetLineStyle(0);
        fitted->Show();
        curve->ChainCurve(std::move(fitted));
    } else if (m_transformed.size() >= 2) {
        curve->SetFitLine(m_slopeDisplay, m_interceptDisplay);
        curve->fit->color = static_cast<std::int32_t>(faded);
        curve->fit->style = 0;
        curve->fit->visible = 1;
    }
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
    table.AddYesNoRow(7100u, m_showSummary != 0);
    table.AddYesNoRow(7101u, m_showTemkin != 0);
    table.AddYesNoRow(7102u, m_showIsotherm != 0);
    CReportTableData* last = table.GetTable();
    const CCompositeUnit x = CCompositeUnit::FromCategory(units::GasPressure);
    const CCompositeUnit y = CCompositeUnit::FromCategory(units::GasAdsorbed);
    if (m_showTemkin)
        last = m_temkinPlot.AddOptionsTable(report, *context, &last, x, y, CStr(7103), true, true, labels);
    if (m_showIsotherm)
        last = m_isothermPlot.AddOptionsTable(report, *context, &last, x, y, CStr(7104), true, true, labels);
    return last;
}
