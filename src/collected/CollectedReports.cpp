// The collected data in reports: the data set every report type calculates
// from, the sample report's collected-data tables and the captions.
#include "collected/CGasAdsCollectedData.h"

#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "sample/XmlWrite.h"

#include <pugixml.hpp>

#include <algorithm>

int CGasAdsCollectedData::BuildGADData(ICollectedDataSet& set)
{
    set.Reset();
    const int status = RecalculateWithStatus();

    const std::uint16_t rows = m_pressures.GetCount();
    const std::uint16_t adsorption = std::min(m_pressures.GetAdsorptionCount(), rows);
    const double temperature = GetAnalysisTemperature();
    set.SetAdsorptionPointCount(adsorption);
    set.SetAnalysisTemperature(temperature);
    if (m_adsorptive != nullptr) {
        set.SetAdsorptiveName(m_adsorptive->GetAdsorptiveName());
        if (CGasCompressibilityBase* z = GetGasCompressibility())
            set.SetDensityConversionFactor(m_adsorptive->GetDensityConversionFactor(temperature, *z));
        set.SetCrossSectionalArea(m_adsorptive->GetCrossSectionalArea());
        set.SetHardSphereDiameter(m_adsorptive->GetHardSphereDiameter());
    } else {
        set.SetAdsorptiveName(CStr());
    }
    set.SetInstrumentType(GetInstrumentTypeLetter());
    for (std::uint16_t i = 0; i < rows; ++i)
        set.AddRow(m_pressures.GetAt(i));

    // Rows in use: a second cycle after the bottom of the desorption branch
    // is left out.
    std::size_t used = rows;
    if (rows > adsorption) {
        std::vector<double> relative(rows);
        for (std::uint16_t i = 0; i < rows; ++i)
            relative[i] = m_pressures.GetAt(i).ValueAtConst(1);
        std::size_t top = 0, bottom = 0;
        FindBranchTurningPoints(relative, 0, true, top, bottom);
        if (adsorption > 0 && top + 1 == adsorption && bottom > top)
            used = bottom + 1;
    }
    // The top point counts in both branches unless Po was measured over the
    // sample (then the desorption branch starts after it). No rows: none.
    std::size_t desorption = 0;
    if (rows > 0 && used >= adsorption)
        desorption = used - adsorption + (m_poAndT.havePoOverSample != 0 ? 0 : 1);
    set.SetDesorptionPointCount(static_cast<std::uint16_t>(std::min<std::size_t>(desorption, 0xFFFF)));
    for (std::size_t guard = 0; set.GetRowCount() > used && guard < 100001; ++guard)
        set.RemoveLastRow();
    return status;
}

// ---------------------------------------------------------------- sample report

void CGasAdsCollectedData::AddReportLines(SReportTables& out, const SCollectedReportContent& content)
{
    if (content.collectedData) {
        SReportTable& table = NewOptionsTable(out, CStr(), content.listing);
        CTimeStamp start = GetStartTime();
        CTimeStamp end = GetEndTime();
        table.AddRow(7012, start.GetText());
        table.AddRow(7013, end.GetText());
        table.AddRow(7014, (CFormat(u"%c") % GetInstrumentTypeLetter()).Str());
        table.AddRow(7015, (CFormat(u"%d") % GetInstrumentNumber()).Str());
        table.AddRow(7016, GetSerialNumber());
        table.AddYesNo(7019, GetReportFlag() != 0);
    }
    if (content.poAndFreeSpace) {
        m_poAndT.AddReportTables(out, content.listing);
        AddFreeSpaceReportLines(out, content.listing);
    }
    RecalculateWithStatus();
    m_pressures.Rows().AddPointsReportTable(out, m_poAndT.havePoOverSample != 0, content.flags);
}

void CGasAdsCollectedData::AddFreeSpaceReportLines(SReportTables& out, bool listing)
{
    const bool native = UsesNativeModelRules();
    const bool classic = GetSubsetOptions().GetFieldFlag(kFlagClassicFreeSpace);
    const int ambientLabel = native ? 6720 : 6693;
    const int analysisLabel = native ? 6721 : classic ? 8252 : 6694;
    DFreespaceVolume ambient, analysis;
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    if (po) {
        CIsothermReduction reduction(*this, GetReductionInputs(false));
        if (const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get()); fs && fs->IsComplete()) {
            ambient.SetValue(fs->GetAmbient(true));
            analysis.SetValue(fs->GetAnalysis(true));
        }
    }
    SReportTable& table = NewOptionsTable(out, CStr(6730), listing);
    const auto kindRow = [&](int text) { table.AddRow(CStr(), CStr(text)); };
    const auto ambientRow = [&](bool shown) {
        if (shown)
            table.AddValue(ambientLabel, ambient);
    };
    switch (m_freeSpace.type) {
    case 0:
    case 2:
    case 4:
    case 5:
        kindRow(m_freeSpace.type == 0 ? 6687 : m_freeSpace.type == 2 ? 6692 : 6691);
        ambientRow(!classic);
        table.AddValue(analysisLabel, analysis);
        break;
    case 1:
        kindRow(8249);
        ambientRow(true);
        table.AddValue(analysisLabel, analysis);
        break;
    case 3:
        table.AddValue(6690, analysis);
        break;
    case 6:
        kindRow(6700);
        table.AddValue(8252, analysis);
        break;
    case 7:
        kindRow(6701);
        break;
    default:
        break;
    }
    if (GetSubsetOptions().GetFieldFlag(8206))
        table.AddValue(8148, m_freeSpace.portVolume);
    if (m_freeSpace.type == kQuasiHalvardFreeSpace)
        m_freeSpace.AddReportTables(out, listing);
}

CStr CGasAdsCollectedData::GetPressureCaption(int kind) const
{
    switch (kind) {
    case 1: {
        DPoPress po;
        po.SetValue(GetPo());
        return (FormatFromResource(6255) % po.GetTextWithLabel(0)).Str();
    }
    case 2:
        return (FormatFromResource(6455) % DPressureAbs().GetUnitsText()).Str();
    case 3:
        return CStr(6453);
    default:
        return CStr();
    }
}

CStr CGasAdsCollectedData::GetCompressibilitySourceText() const
{
    if (m_refProp != nullptr && !m_refPropFluid.IsEmpty())
        return (CFormat(u"%s  (%s)") % m_refPropFluid % u"NIST REFPROP 8.0").Str();
    return CStr(6637);
}

void CGasAdsCollectedData::ExportXml(pugi::xml_node& sampleInformation)
{
    const CSubsetOptions& options = GetSubsetOptions();
    xmlw::AddString(sampleInformation, "modelID", GetModelId());
    xmlw::AddString(sampleInformation, "serialNumber", GetSerialNumber());
    xmlw::AddNumber(sampleInformation, "portNumber", GetAnalysisPort());
    const bool useCompressibility = !(options.GetFieldFlag(kFlagNonIdealityCorrection) && m_freeSpace.correction != 0);
    xmlw::AddText(sampleInformation, "useCompressibility", useCompressibility ? "true" : "false");
    xmlw::AddText(sampleInformation, "useFullFPI", options.GetFieldFlag(8203) ? "true" : "false");
    xmlw::AddText(sampleInformation, "useFSCorrection",
                  m_compressibility.GetAdsorbedPhaseCorrection() != 0 ? "true" : "false");
    const bool transpiration = m_reportOptions != nullptr && m_reportOptions->UsesThermalTranspiration();
    xmlw::AddNumber(sampleInformation, "thermTransThreshold", transpiration ? kTranspirationThreshold : 0.0);
    xmlw::AddNumber(sampleInformation, "freeSpaceFactor", EffectiveFreeSpaceFactor(m_freeSpaceFactor));
    xmlw::AddNumber(sampleInformation, "nonidealityFactor",
                    CIsothermReduction(*this, GetReductionInputs(false)).NonIdealityFactor());
    xmlw::AddNumber(sampleInformation, "nonidealityCorrection",
                    EffectiveNonIdealityCorrection(m_nonIdealityCorrection));
}
