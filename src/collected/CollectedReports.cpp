// The collected data in reports: the data set every report type calculates
// from, the sample report's collected-data tables and the captions.
#include "collected/CGasAdsCollectedData.h"

#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "sample/XmlWrite.h"

#include <pugixml.hpp>

#include <algorithm>

// Recalculates, copies the header values and every row into the set, then cuts off the rows that
// belong to a second cycle. The set is filled whatever the recalculation answers, so the caller
// has to look at the returned status to know whether the reduced values can be used.
int CGasAdsCollectedData::BuildGADData(ICollectedDataSet& set)
{
    set.Reset();
    // Comes before the rows are read, so that whatever it changes in the pressure table reaches
    // the set.
    const int status = RecalculateWithStatus();

    const std::uint16_t rows = m_pressures.GetCount();
    // Held to the row count, because the rows after this number are taken as desorption below.
    const std::uint16_t adsorption = std::min(m_pressures.GetAdsorptionCount(), rows);
    const double temperature = GetAnalysisTemperature();
    set.SetAdsorptionPointCount(adsorption);
    set.SetAnalysisTemperature(temperature);
    if (m_adsorptive != nullptr) {
        set.SetAdsorptiveName(m_adsorptive->GetAdsorptiveName());
        // Without a compressibility source no conversion factor is set, and the set keeps what
        // Reset left there.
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
    // Without rows after the adsorption branch there is nothing to cut, so the turning points are
    // not looked for. Value 1 of a row is its relative pressure.
    if (rows > adsorption) {
        std::vector<double> relative(rows);
        for (std::uint16_t i = 0; i < rows; ++i)
            relative[i] = m_pressures.GetAt(i).ValueAtConst(1);
        std::size_t top = 0, bottom = 0;
        FindBranchTurningPoints(relative, 0, true, top, bottom);
        // The turning points count only when they agree with the stored adsorption count;
        // otherwise all rows stay. With 6 adsorption points the top must be row 5, and a bottom at
        // row 8 keeps 9 rows.
        if (adsorption > 0 && top + 1 == adsorption && bottom > top)
            used = bottom + 1;
    }
    // The top point counts in both branches unless Po was measured over the
    // sample (then the desorption branch starts after it). No rows: none.
    std::size_t desorption = 0;
    // With 9 rows in use and 6 adsorption points this gives 4 desorption points, or 3 when Po was
    // measured over the sample. The test on used keeps the unsigned subtraction from wrapping.
    if (rows > 0 && used >= adsorption)
        desorption = used - adsorption + (m_poAndT.havePoOverSample != 0 ? 0 : 1);
    set.SetDesorptionPointCount(static_cast<std::uint16_t>(std::min<std::size_t>(desorption, 0xFFFF)));
    // Rows are taken from the end until only those in use remain. The guard ends the loop even if
    // the row count should stop falling.
    for (std::size_t guard = 0; set.GetRowCount() > used && guard < 100001; ++guard)
        set.RemoveLastRow();
    return status;
}

// ---------------------------------------------------------------- sample report

void CGasAdsCollectedData::AddReportLines(SReportTables& out, const SCollectedReportContent& content)
{
    // The tables are added in a fixed order: collected data, Po and free space, then the points.
    // The first two groups depend on the content choices, while the points table is always asked
    // for and gets the flags.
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
    // The points table shows values the reduction stores in the rows, so they are renewed first.
    // The status is not needed here and is dropped.
    RecalculateWithStatus();
    m_pressures.Rows().AddPointsReportTable(out, m_poAndT.havePoOverSample != 0, content.flags);
}

// Asks the reduction for its free-space source, so the values are the ones the quantities adsorbed
// rest on, with the port volume included. It answers false without a Po source, without a
// free-space source or when a free space could not be calculated; both outputs are then 0.
bool CGasAdsCollectedData::GetFreeSpaces(double& ambient, double& analysis)
{
    ambient = analysis = 0.0;
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    if (!po)
        return false;
    CIsothermReduction reduction(*this, GetReductionInputs(false));
    const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get());
    if (!fs || !fs->IsComplete())
        return false;
    ambient = fs->GetAmbient(true);
    analysis = fs->GetAnalysis(true);
    return true;
}

// Builds one table whose rows depend on the free-space type. The labels are chosen first, then the
// values are fetched, and the switch decides which of them are shown.
void CGasAdsCollectedData::AddFreeSpaceReportLines(SReportTables& out, bool listing)
{
    const bool native = UsesNativeModelRules();
    const bool classic = GetSubsetOptions().GetFieldFlag(kFlagClassicFreeSpace);
    const int ambientLabel = native ? 6720 : 6693;
    // The native rules take precedence over the classic flag: with both set the label is 6721,
    // with classic alone 8252, with neither 6694.
    const int analysisLabel = native ? 6721 : classic ? 8252 : 6694;
    DFreespaceVolume ambient, analysis;
    double ambientValue = 0.0, analysisValue = 0.0;
    // The answer is not looked at: free spaces that are not available appear as 0 in the table.
    GetFreeSpaces(ambientValue, analysisValue);
    ambient.SetValue(ambientValue);
    analysis.SetValue(analysisValue);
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
        // Types 4 and 5 share text 6691, while types 0 and 2 have their own.
        kindRow(m_freeSpace.type == 0 ? 6687 : m_freeSpace.type == 2 ? 6692 : 6691);
        // The classic calculation uses only the analysis free space, so the ambient one is left
        // out for these types when the classic flag is set.
        ambientRow(!classic);
        table.AddValue(analysisLabel, analysis);
        break;
    case 1:
        kindRow(8249);
        ambientRow(true);
        table.AddValue(analysisLabel, analysis);
        break;
    // This type has no row naming the kind; the analysis value appears under a label of its own.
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
    // The ambient and analysis values above already include the port volume, so this row is not to
    // be added to them.
    if (GetSubsetOptions().GetFieldFlag(8206))
        table.AddValue(8148, m_freeSpace.portVolume);
    if (m_freeSpace.type == kQuasiHalvardFreeSpace)
        m_freeSpace.AddReportTables(out, listing);
}

// Turns a status into the text shown to the user, empty when all went well. A negative temperature
// and an incomplete Po both lead to the caption with the current Po, since both come from the Po
// and temperature data. Any status not listed gets the general text.
CStr CGasAdsCollectedData::DescribeRecalculation(int status) const
{
    switch (status) {
    case kReduceOk: return CStr();
    case kReduceNegativeTemperature:
    case kReduceIncompletePo: return GetPressureCaption(1);
    case kReduceSmoothingFailed: return CStr(kTextSmoothingFailed);
    default: return CStr(kTextCannotReduce);
    }
}

// Kind 1 puts the current Po with its label into the caption, kind 2 only the unit of absolute
// pressures, and kind 3 is a fixed text. Any other kind gives an empty text.
CStr CGasAdsCollectedData::GetPressureCaption(int kind) const
{
    switch (kind) {
    case 1: {
        DPoPress po;
        po.SetValue(GetPo());
        return (FormatFromResource(6255) % po.GetTextWithLabel(0)).Str();
    }
    case 2:
        // The pressure object is made only to ask for its unit text; its value plays no part.
        return (FormatFromResource(6455) % DPressureAbs().GetUnitsText()).Str();
    case 3:
        return CStr(6453);
    default:
        return CStr();
    }
}

CStr CGasAdsCollectedData::GetCompressibilitySourceText() const
{
    // Both the library object and a fluid name are needed before REFPROP is named as the source;
    // otherwise the fixed text is used.
    if (m_refProp != nullptr && !m_refPropFluid.IsEmpty())
        return (CFormat(u"%s  (%s)") % m_refPropFluid % u"NIST REFPROP 8.0").Str();
    return CStr(6637);
}

// Appends the sample's identity, the Po record, the free-space record and the correction factors
// to the given node, in that order. The two factors that the testing override can replace are
// passed through their Effective functions, so the file holds the numbers the reduction works
// with.
void CGasAdsCollectedData::ExportXml(pugi::xml_node& sampleInformation)
{
    const CSubsetOptions& options = GetSubsetOptions();
    xmlw::AddString(sampleInformation, "modelID", GetModelId());
    xmlw::AddString(sampleInformation, "serialNumber", GetSerialNumber());
    xmlw::AddNumber(sampleInformation, "portNumber", GetAnalysisPort());
    // False only when the correction flag is set and the correction switch of the free-space
    // record is on as well. With the flag set and the switch at 0 the text is "true".
    const bool useCompressibility = !(options.GetFieldFlag(kFlagNonIdealityCorrection) && m_freeSpace.correction != 0);
    xmlw::AddText(sampleInformation, "useCompressibility", useCompressibility ? "true" : "false");
    xmlw::AddText(sampleInformation, "useFullFPI", options.GetFieldFlag(8203) ? "true" : "false");
    // The Psat gas is the one the sample was analysed with.
    m_poAndT.ExportXml(sampleInformation, m_psatAdsorptive.GetAdsorptiveName(),
                       CFileSpec(m_psatAdsorptive.GetFpiFileName()).GetBaseName());
    m_freeSpace.ExportXml(sampleInformation);
    xmlw::AddText(sampleInformation, "useFSCorrection",
                  m_compressibility.GetAdsorbedPhaseCorrection() != 0 ? "true" : "false");
    // Missing report options count as no thermal transpiration, and the threshold is then written
    // as 0.
    const bool transpiration = m_reportOptions != nullptr && m_reportOptions->UsesThermalTranspiration();
    xmlw::AddNumber(sampleInformation, "thermTransThreshold", transpiration ? kTranspirationThreshold : 0.0);
    xmlw::AddNumber(sampleInformation, "freeSpaceFactor", EffectiveFreeSpaceFactor(m_freeSpaceFactor));
    // A reduction object is made just for this value, because it knows whether the factor comes
    // from the adsorptive or from the free-space record.
    xmlw::AddNumber(sampleInformation, "nonidealityFactor",
                    CIsothermReduction(*this, GetReductionInputs(false)).NonIdealityFactor());
    xmlw::AddNumber(sampleInformation, "nonidealityCorrection",
                    EffectiveNonIdealityCorrection(m_nonIdealityCorrection));
}

// Adds to an existing sampleInformation element and does nothing when root has none, so that
// element must be created before this call.
void CGasAdsCollectedData::AddToSampleXml(pugi::xml_node& root)
{
    pugi::xml_node info = root.child("sampleInformation");
    if (info)
        ExportXml(info);
}

// ---------------------------------------------------------------- export of the Po and free-space records

namespace {

// <name><type>int</type><value>n</value></name>
void AddInteger(pugi::xml_node& parent, const char* name, long value)
{
    pugi::xml_node node = parent.append_child(name);
    node.append_child("type").text().set("int");
    node.append_child("value").text().set(value);
}

// Holds pointers only, so the strings must live until the list is written; the callers here pass
// literals.
struct SSelectItem {
    const char* id;
    const char* text;
    bool selected;
};

// A "selectList" of items with their id, selected flag (as selectedText)
// and display text.
void AddSelectList(pugi::xml_node& parent, const char* id, const std::vector<SSelectItem>& items,
                   const char* selectedText, const char* clearText)
{
    pugi::xml_node list = parent.append_child("selectList");
    list.append_attribute("id").set_value(id);
    for (const SSelectItem& item : items) {
        pugi::xml_node node = list.append_child("item");
        node.append_attribute("id").set_value(item.id);
        // Every item is written, selected or not. The caller supplies the two words because the
        // lists differ: the Po and temperature lists use 1 and 0, the free-space list true and
        // false.
        node.append_attribute("selected").set_value(item.selected ? selectedText : clearText);
        node.text().set(item.text);
    }
}

} // namespace

// Writes the Po type and temperature type in use, the Psat gas and its curve, the measured Po
// points and the single Po and temperature values. The gas name and file name come from the
// caller.
void CGasCollPoAndT::ExportXml(pugi::xml_node& info, const CStr& psatGas, const CStr& psatFpiBaseName) const
{
    // Po type 6 without a Po over the sample is measured as type 5.
    const PoAndTDC::SPair inUse = PairInUse();
    const std::uint16_t type = inUse.poType == PoMeasureAndAdjust && havePoOverSample == 0
                                   ? std::uint16_t{PoMeasureEach}
                                   : inUse.poType;
    struct SPoItem {
        const char* id;
        const char* text;
        std::uint16_t type;
    };
    // Types 0 to 8 occur once each, in the order of the output and not of their numbers. An item
    // is therefore found by its type field, never by its index.
    static const SPoItem kPoItems[] = {
        {"measureEach", "Measure each", 5},          {"measureInterval", "Measure interval", 1},
        {"measureSample", "Measure sample", 4},      {"measurePort3", "Measure port 3", 3},
        {"measureOverSource", "Measure over source", 8}, {"measureAndAdjust", "Measure and adjust", 6},
        {"enter", "Enter", 0},                       {"calculateFromPsat", "Calculate from Psat", 2},
        {"calculateFromT", "Calculate from temperature", 7},
    };
    std::vector<SSelectItem> items;
    for (const SPoItem& item : kPoItems)
        items.push_back({item.id, item.text, item.type == type});
    AddSelectList(info, "PoType", items, "1", "0");
    AddSelectList(info, "temperatureType",
                  {{"entered", "Entered", inUse.temperatureType == 0},
                   {"calculated", "Calculated from Po", inUse.temperatureType == 1}},
                  "1", "0");
    xmlw::AddString(info, "psatGas", psatGas);
    xmlw::AddString(info, "psatFpiFileName", psatFpiBaseName);
    // The points of the Psat curve are written only while this field flag is clear.
    if (!GetFieldFlag(8203)) {
        pugi::xml_node list = info.append_child("data");
        list.append_attribute("id").set_value("psatGasPsatVsT");
        psatGasPsatVsT.ExportPoints(list);
    }
    pugi::xml_node measured = info.append_child("data");
    measured.append_attribute("id").set_value("measuredPsat");
    std::vector<double> po;
    std::vector<std::uint32_t> ms;
    GetPoPoints(po, ms);
    // Stops at the shorter of the two lists, so a value without a time, or a time without a value,
    // is left out.
    for (std::size_t i = 0; i < po.size() && i < ms.size(); ++i) {
        pugi::xml_node point = measured.append_child("point");
        point.append_child("saturationPressure").text().set(xmlw::FormatNumber(po[i]).c_str());
        // Milliseconds become whole minutes, rounded down: 119999 ms is written as 1.
        point.append_child("elapsedTime").text().set(static_cast<unsigned long>(ms[i] / 60000u));
    }
    pugi::xml_node over = info.append_child("paramBool");
    over.append_attribute("id").set_value("havePoOverSample");
    over.append_attribute("value").set_value(havePoOverSample != 0 ? 1 : 0);
    xmlw::AddNumber(info, "poOverSample", poOverSample.GetValue());
    AddInteger(info, "poOverSampleTime", poOverSampleTime);
    xmlw::AddNumber(info, "enteredPo", enteredPo.GetValue());
    xmlw::AddNumber(info, "enteredTemperature", enteredTemperature.GetValue());
    xmlw::AddNumber(info, "ambientTemperature", GetAmbientTemperature());
}

// Types 0, 1 and 6 all count as measured. A type that meets none of the three tests leaves every
// item unselected.
void CGasCollFreespace::ExportXml(pugi::xml_node& info) const
{
    AddSelectList(info, "freespaceType",
                  {{"measured", "Measured", type == 0 || type == 1 || type == 6},
                   {"entered", "Entered", type == FreeSpaceEntered},
                   {"calculated", "Calculated", type == 4}},
                  "true", "false");
    // While no valid measurement exists the entered value stands in, so a measured element may
    // repeat the entered one. The analysis value below follows the same rule.
    xmlw::AddNumber(info, "measuredAmbientFreeSpace",
                    measuredAmbientValid != 0 ? measuredAmbient.GetValue() : enteredAmbient.GetValue());
    xmlw::AddNumber(info, "measuredAnalysisFreeSpace",
                    measuredAnalysisValid != 0 ? measuredAnalysis.GetValue() : enteredAnalysis.GetValue());
    xmlw::AddNumber(info, "enteredAmbientFreeSpace", enteredAmbient.GetValue());
    xmlw::AddNumber(info, "enteredAnalysisFreeSpace", enteredAnalysis.GetValue());
    xmlw::AddNumber(info, "portVolume", portVolume.GetValue());
}

// ---------------------------------------------------------------- the record's own tube data

void CGasCollFreespace::AddTubeReportLines(SReportTables& out, bool listing) const
{
    const CSampleTubeData& tube = tubeData;
    SReportTable& table = NewOptionsTable(out, CStr(6961), listing);
    table.AddRow(7591, tube.Description);
    // Tubes of type 0 are described by stem size and volume, all others by two free spaces and a
    // seal; the two yes/no rows appear in both layouts.
    if (tube.TubeType == 0) {
        // Stem sizes 0, 1 and 2 map to texts 7592, 7593 and 7594, which also head the columns of
        // the volumes table below. A larger value gives id 0.
        table.AddRowId(7590, tube.StemSize <= 2 ? 7592 + tube.StemSize : 0);
        table.AddNumber(7601, 4, tube.TubeVolume, 10291);
        table.AddYesNo(7602, tube.FlagA != 0);
        table.AddYesNo(7603, tube.FlagB != 0);
    } else {
        table.AddNumber(6995, 4, tube.FreeSpace1, 10291);
        table.AddNumber(6996, 4, tube.FreeSpace2, 10291);
        if (GetFieldFlag(kFlagCorrection)) {
            DNonIdeality alpha;
            alpha.SetValue(tube.NonIdeality);
            table.AddValue(6999, alpha);
        }
        table.AddYesNo(7602, tube.FlagA != 0);
        table.AddYesNo(7603, tube.FlagB != 0);
        // Seal 1 of a tube of type 2 is the filler rod.
        const int seal = tube.SealType == 1 && tube.TubeType == 2 ? 7606 : tube.SealType <= 2 ? 7001 + tube.SealType : 0;
        table.AddRowId(7000, seal);
    }
    // The volumes table needs both the record's flag and the service option key.
    if (tube.SystemFlag != 0 && IsOptionKeySet(kServiceModeSwitch)) {
        SReportTable& volumes =
            NewStandardTable(out, CStr(6990), listing, {CStr(u" "), CStr(7592), CStr(7593), CStr(7594)});
        const std::array<double, 3>* rows[] = {&tube.System.A, &tube.System.B, &tube.System.C, &tube.System.D};
        // Runs parallel to the rows above: the label at an index belongs to the volumes at the
        // same index, so both arrays must change together.
        const int labels[] = {6973, 6991, 6992, 6993};
        for (std::size_t r = 0; r < 4; ++r) {
            std::vector<CStr> line{CStr(labels[r])};
            for (double v : *rows[r])
                line.push_back(FixedText(v, 4));
            volumes.lines.push_back(std::move(line));
        }
    }
}
