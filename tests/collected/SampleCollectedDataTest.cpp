// The collected data inside the sample document: a sample keeps its points
// across a save and a reopen, a method written from it carries none, and
// the section follows the sample's tube and analysis adsorptive.

#include "collected/CGasAdsCollectedData.h"
#include "collected/PoSources.h"
#include "conditions/CGasAdsAnalysisCond.h"

#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/ReportRows.h"
#include "gasprops/CCompressibilityDataContainer.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "gasprops/CNISTRefProp.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "platform/os/DataRoot.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "CollectedSampleFixture.h"
#include "conditions/Bytes.h"
#include "sample/SampleStandIns.h"
#include "sample/SampleFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

class SampleCollectedDataTest : public test::CollectedSampleFixture {
protected:
    static CGasAdsCollectedData& Collected(CGasAdsSample& sample)
    {
        return dynamic_cast<CGasAdsCollectedData&>(*sample.GetGasAdsCollectedData());
    }
    // Three adsorption points and one desorption point.
    static void Measure(CGasAdsCollectedData& data)
    {
        data.SetPoint(0, 38.0, 1.5, 10, true);
        data.SetPoint(1, 152.0, 3.0, 20, true);
        data.SetPoint(2, 608.0, 6.0, 30, true);
        data.SetPoint(3, 304.0, 5.0, 40, false);
        data.SetMeasuredPo(760.0, 5);
        data.SetInstrumentNumber(7);
    }
};

TEST_F(SampleCollectedDataTest, SampleCarriesTheSectionWithItsTubeAndAdsorptive)
{
    auto sample = NewSample("s.SMP");
    ASSERT_NE(dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()), nullptr);
    ASSERT_NE(dynamic_cast<CGasAdsCollectedData*>(m_default->GetGasAdsCollectedData()), nullptr);
    CGasAdsCollectedData& data = Collected(*sample);
    auto& adsorptive = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
    EXPECT_EQ(data.GetPoAndT().GetAdsorptivePsatVsT(), &adsorptive.GetPsatVsTData());
    EXPECT_EQ(data.GetFreeSpaceData().GetSampleTubeData(), &sample->GetSampleTube()->GetData());
    // The reduction reads the sample's mass and the analysis adsorptive.
    EXPECT_EQ(data.GetSampleInformation(), sample->GetInfo());
    EXPECT_EQ(data.GetAdsorptive(), &adsorptive);
    sample->GetInfo()->GetSampleMass().SampleMass = 0.25;
    const SReductionInputs inputs = data.GetReductionInputs(false);
    EXPECT_TRUE(inputs.hasSample);
    EXPECT_EQ(inputs.sampleMass, 0.25);
}

// A Po calculated from the Psat gas on a model whose temperatures come from
// the gas properties: the bath temperature follows from the saturation curve
// of the Psat gas the analysis took from the sample's conditions, and the
// sample keeps that gas when the conditions' one changes later.
TEST_F(SampleCollectedDataTest, PoFromThePsatGasTakesTheBathTemperatureFromThatGas)
{
    RegisterSubsetOptions(u"fullfpi"_s, test::OptionsWith({8203}));
    auto sample = NewSample("psat.SMP");
    sample->UseSubsetOptions(u"fullfpi"_s);
    auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
    ASSERT_NE(conditions, nullptr);
    CGasAdsCollectedData& data = Collected(*sample);
    conditions->poAndT.PoType = PoCalculateFromPsat;
    conditions->poAndT.temperatureType = TempCalculatedFromPo;
    CCompressibilityDataContainer none;
    const auto startAnalysis = [&] {
        data.ApplyAnalysisSettings(conditions->poAndT, conditions->PoPairInUse(), &conditions->psatAdsorptive,
                                   FreeSpaceEntered, 25.0, 12.0, false, 0.0, CStr(), none, 0.0);
        ASSERT_TRUE(data.GetPoAndT().SetPsatPoint(0, 760.0, 0));
    };
    startAnalysis();
    CGasCollPoAndT& po = data.GetPoAndT();
    ASSERT_EQ(po.GetTemperatureSourceKind(), 1);
    EXPECT_EQ(data.GetPsatGasCompressibility(), nullptr) << "an empty Psat gas table gives no temperature";

    // ln p = a + b / T through (70 K, 300 mmHg) and (80 K, 1000 mmHg).
    CGasCompressibilityTable& table = conditions->psatAdsorptive.GetCompressibilityTable();
    table.temperatures = CNumVector<double>{70.0, 80.0};
    table.pressures = CNumVector<double>{1.0};
    table.psat = CNumVector<double>{300.0, 1000.0};
    table.criticalPressure = 25000.0;
    EXPECT_EQ(data.GetPsatGasCompressibility(), nullptr) << "the conditions' gas is not the analysed one";
    startAnalysis();
    ASSERT_EQ(data.GetPsatGasCompressibility(), &data.GetPsatAdsorptive().GetCompressibilityTable());
    // The conditions' gas may change after the analysis started.
    conditions->psatAdsorptive.ClearCompressibilityTable();
    const std::shared_ptr<CPoAndT> source = po.GetPoSource();
    auto* fromPsat = dynamic_cast<CPoFromPsat*>(source.get());
    ASSERT_NE(fromPsat, nullptr);
    // T = b / (ln 760 - a) with b = ln(1000 / 300) / (1/80 - 1/70).
    const double b = std::log(1000.0 / 300.0) / (1.0 / 80.0 - 1.0 / 70.0);
    const double a = std::log(300.0) - b / 70.0;
    EXPECT_NEAR(fromPsat->GetAnalysisTemperatureAt(0), b / (std::log(760.0) - a), 1e-6);
}

// The Po tube's gas is the sample's own: saved with it, named by the export
// and the Po report after the method's gas changed; a file written before
// the sample kept one still opens, with the conditions' gas.
TEST_F(SampleCollectedDataTest, SampleKeepsThePsatGasItWasAnalysedWith)
{
    const auto exportedPsatGas = [](CGasAdsCollectedData& data) {
        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        data.ExportXml(info);
        return std::string(info.child("psatGas").child_value("value"));
    };
    const auto useGas = [](CGasAdsAnalysisCond& c, const char16_t* name, const char16_t* description) {
        c.psatAdsorptive.SetAdsorptiveName(CStr(name));
        c.psatAdsorptive.SetDescription(u"From the adsorptive file"_s);
        c.poAndT.psatGasName = CStr(name);
        c.poAndT.psatGasDescription = CStr(description);
    };
    {
        auto sample = NewSample("argon.SMP");
        auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
        ASSERT_NE(conditions, nullptr);
        useGas(*conditions, u"Ar", u"Argon");
        conditions->poAndT.PoType = PoCalculateFromPsat;
        CGasAdsCollectedData& data = Collected(*sample);
        CCompressibilityDataContainer none;
        data.ApplyAnalysisSettings(conditions->poAndT, conditions->PoPairInUse(), &conditions->psatAdsorptive,
                                   FreeSpaceEntered, 25.0, 12.0, false, 0.0, CStr(), none, 0.0);
        // Without the gas-property source the Po options name the gas.
        EXPECT_EQ(data.GetPsatAdsorptive().GetDescription(), u"Argon"_s);
        ASSERT_TRUE(sample->SaveAs(Path("A.SMP")));
        useGas(*conditions, u"Kr", u"Krypton");
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    {
        CSubsetFile file(nullptr, Path("A.SMP"), SHubKey(), 3);
        EXPECT_TRUE(file.HasSubset(CCollPsatAdsorptiveData::kSubsetType));
    }
    {
        auto back = NewSample("A.SMP", accessvalue::kRead);
        CGasAdsCollectedData& data = Collected(*back);
        EXPECT_EQ(GetSamplePart<CGasAdsAnalysisCond>(*back)->psatAdsorptive.GetAdsorptiveName(), u"Kr"_s);
        EXPECT_EQ(data.GetPsatAdsorptive().GetAdsorptiveName(), u"Ar"_s);
        EXPECT_EQ(exportedPsatGas(data), "Ar");
        SReportTables tables;
        data.GetPoAndT().AddReportTables(tables, true);
        ASSERT_FALSE(tables.empty());
        const std::vector<SReportRow>& rows = tables.front().rows;
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[2].label, CStr(6332));
        EXPECT_EQ(rows[2].value, u"Argon"_s);
    }
    {
        auto older = NewSample("A.SMP");
        older->GetSubsetFile()->RemoveSubset(CCollPsatAdsorptiveData::kSubsetType);
        ASSERT_TRUE(older->GetSubsetFile()->Commit());
    }
    {
        auto older = NewSample("A.SMP", accessvalue::kRead);
        CGasAdsCollectedData& data = Collected(*older);
        EXPECT_EQ(data.GetPointCount(), 0u);
        EXPECT_EQ(data.GetPoAndT().PoType, PoCalculateFromPsat) << "the rest of the section reads as before";
        EXPECT_EQ(exportedPsatGas(data), "Kr");
    }
    // A sample not analysed follows its conditions' gas and stores none.
    {
        auto plain = NewSample("plain.SMP");
        useGas(*GetSamplePart<CGasAdsAnalysisCond>(*plain), u"Xe", u"Xenon");
        ASSERT_TRUE(plain->SaveAs(Path("P.SMP")));
    }
    {
        CSubsetFile file(nullptr, Path("P.SMP"), SHubKey(), 3);
        EXPECT_FALSE(file.HasSubset(CCollPsatAdsorptiveData::kSubsetType));
    }
    auto plain = NewSample("P.SMP", accessvalue::kRead);
    EXPECT_EQ(exportedPsatGas(Collected(*plain)), "Xe");
}

TEST_F(SampleCollectedDataTest, PointsSurviveSaveAndReopenAndMethodsCarryNone)
{
    {
        auto sample = NewSample("source.SMP");
        Measure(Collected(*sample));
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path("X.SMP")));
        ASSERT_TRUE(sample->SaveAs(Path("X.MTH")));
        EXPECT_EQ(Collected(*sample).GetPointCount(), 4u) << "saving a method keeps the sample's own points";
    }
    struct SCase {
        const char* name;
        std::size_t points;
    };
    const SCase cases[] = {{"X.SMP", 4}, {"X.MTH", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CSubsetFile file(nullptr, Path(c.name), SHubKey(), 3);
            EXPECT_TRUE(file.HasSubset(CGasAdsCollectedData::kSubsetType));
        }
        auto back = NewSample(c.name, accessvalue::kRead);
        CGasAdsCollectedData& data = Collected(*back);
        ASSERT_EQ(data.GetPointCount(), c.points);
        SSampleDataSet set;
        EXPECT_EQ(back->GetGasAdsCollectedData()->BuildDataSet(set), c.points > 0);
        if (c.points == 0) {
            EXPECT_EQ(back->GetStatus(), 8);
            continue;
        }
        EXPECT_EQ(data.GetInstrumentNumber(), 7);
        EXPECT_EQ(data.GetAdsorptionPointCount(), 3);
        EXPECT_DOUBLE_EQ(data.GetPo(), 760.0);
        ASSERT_EQ(set.points.size(), 4u);
        EXPECT_EQ(set.adsorptionCount, 3u);
        const double measured[] = {38.0, 152.0, 608.0, 304.0};
        const double dosed[] = {1.5, 3.0, 6.0, 5.0};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(set.points[i].measuredPressure, measured[i]) << i;
            EXPECT_DOUBLE_EQ(set.points[i].quantityDosed, dosed[i]) << i;
            EXPECT_EQ(set.points[i].elapsedMinutes, 10 * (i + 1)) << i;
        }
        EXPECT_EQ(data.GetPoAndT().GetAdsorptivePsatVsT(),
                  &dynamic_cast<CAdsorptiveDataSubset&>(*back->GetAdsorptiveData()).GetPsatVsTData())
            << "a reopened sample attaches its adsorptive again";
    }
}

// Two holders of one sample file: the saver measures points (nothing else
// changes) and saves while the editor holds the file; the editor answers the
// saver's write request, so the saver follows it (take-over). The points
// must reach the file, the editor's copy and every later reader, whether the
// editor saves again while the saver is open or after it closed.
TEST_F(SampleCollectedDataTest, TwoHoldersKeepTheSaversPoints)
{
    struct SCase {
        std::int32_t editor;
        std::int32_t saver;
    };
    const SCase cases[] = {{accessvalue::kEdit, accessvalue::kEditable},
                           {accessvalue::kEditable, accessvalue::kEdit},
                           {accessvalue::kEditable, accessvalue::kAnalysis}};
    for (const SCase& c : cases) {
        for (const bool saverClosesFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "editor " << c.editor << " saver " << c.saver << " saver closes first "
                                            << saverClosesFirst);
            ASSERT_TRUE(NewSample("source.SMP")->SaveAs(Path("X.SMP")));
            auto editor = NewSample("X.SMP", c.editor);
            auto saver = NewSample("X.SMP", c.saver);
            CGasAdsCollectedData& measured = Collected(*saver);
            measured.SetPoint(0, 38.0, 1.5, 10, true);
            measured.SetPoint(1, 152.0, 3.0, 20, true);
            measured.GetPoAndT().SetPoOverSample(745.0, 33);
            measured.GetPoAndT().SetMeasuredPoPoint(0, 751.0, 12);
            measured.GetPoAndT().SetMeasuredPoPoint(1, 753.0, 24);
            measured.SetMeasuredAmbientFreeSpace(15.5, 1);
            // The saver's run took the gas-property table of its conditions.
            CGasCompressibilityTable table;
            table.temperatures = CNumVector<double>{70.0, 80.0};
            table.vliquid = CNumVector<double>{33.3, 35.1};
            CCompressibilityDataContainer gas = measured.GetCompressibilityContainer();
            gas.SetTable(table);
            measured.SetFPIFileName(u"N2.FPI"_s, gas);
            ASSERT_TRUE(saver->SaveAs(CFileSpec()));
            EXPECT_EQ(Collected(*editor).GetPointCount(), 2u) << "the editor's copy takes the written points";
            EXPECT_EQ(Collected(*editor).GetCompressibilityContainer().GetTable().temperatures.GetSize(), 2u)
                << "the editor's copy takes the written gas-property table";
            EXPECT_EQ(NewSample("X.SMP", accessvalue::kRead)->GetGasAdsCollectedData()->GetPointCount(), 2u)
                << "a reader while both hold the file";
            if (saverClosesFirst)
                saver.reset();
            editor->GetInfo()->SetDescriptionAt(1, u"edited"_s);
            ASSERT_TRUE(editor->SaveAs(CFileSpec()));
            editor.reset();
            saver.reset();
            auto back = NewSample("X.SMP", accessvalue::kRead);
            EXPECT_EQ(back->GetInfo()->GetDescription(1), u"edited"_s);
            ASSERT_EQ(back->GetGasAdsCollectedData()->GetPointCount(), 2u);
            EXPECT_DOUBLE_EQ(Collected(*back).GetPressureTable().GetAt(1).ValueAtConst(0), 152.0);
            EXPECT_EQ(Collected(*back).GetCompressibilityContainer().GetTable().vliquid.GetSize(), 2u)
                << "the editor's later save put its own gas-property table back";
            EXPECT_EQ(Collected(*back).GetFPIFileName(), u"N2.FPI"_s);
            // The saver's measured Po (over the sample, with the minutes it
            // was measured at, and its series) and free space survive the
            // take-over of the editor's older record and the editor's later
            // save, whatever the saver's access.
            const CGasCollPoAndT& po = Collected(*back).GetPoAndT();
            EXPECT_EQ(po.havePoOverSample, 1);
            EXPECT_EQ(po.poOverSample.GetValue(), 745.0);
            EXPECT_EQ(po.poOverSampleTime, 33);
            EXPECT_EQ(po.measuredPoPoints.GetCount(), 2u);
            EXPECT_EQ(po.GetLastMeasuredPoMinutes(), 24);
            const CGasCollFreespace& space = Collected(*back).GetFreeSpaceData();
            EXPECT_EQ(space.measuredAmbientValid, 1);
            EXPECT_DOUBLE_EQ(space.measuredAmbient.GetValue() + space.portVolume.GetValue(), 15.5);
        }
    }
}

} // namespace

// The points' exclusion bits are numbered over the data-reduction report
// types only, as the report data sets number them: a report's bit in the
// collected points is its bit in a data set's point table.
TEST_F(SampleCollectedDataTest, ExclusionBitsFollowTheDataReductionNumbering)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    RegisterGasAdsReportList(files);
    const CReportListBase* list = files.FindReportList(CGasAdsSample::kTypeCode);
    ASSERT_NE(list, nullptr);
    {
        auto sample = NewSample("bits.SMP");
        const std::vector<std::uint16_t>& bits = Collected(*sample).GetPressureTable().Rows().GetReportList();
        EXPECT_EQ(bits, list->GetDataReductionIds());
        EXPECT_LT(bits.size(), static_cast<std::size_t>(list->GetCount())) << "every report type numbered";
        CReportPointTable table;
        table.SetReportList(list);
        for (std::size_t n = 0; n < bits.size(); ++n)
            EXPECT_EQ(table.BitOf(bits[n]), static_cast<int>(n));
    }
    SetFileSubsystem(nullptr);
}

// The conditions' target rows number their report selections as the
// collected points do, so the selections an older file's import sets are
// kept and stored as report ids (an empty list dropped them all).
TEST_F(SampleCollectedDataTest, TargetRowsKeepReportSelectionsByTheSamplesReportList)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    RegisterGasAdsReportList(files);
    const CReportListBase* list = files.FindReportList(CGasAdsSample::kTypeCode);
    ASSERT_NE(list, nullptr);
    {
        auto sample = NewSample("targets.SMP");
        auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
        ASSERT_NE(conditions, nullptr);
        CPressureTable& table = conditions->targetTable;
        EXPECT_EQ(table.GetReportList(), list->GetDataReductionIds());
        table.Clear();
        table.Append(CPressureData());
        table.Append(CPressureData());
        table.SelectFromLegacyFlagsB({0x01, 0x02});
        std::stringstream stream;
        ASSERT_TRUE(table.Write(stream));

        auto other = NewSample("targets2.SMP");
        CPressureTable& read = GetSamplePart<CGasAdsAnalysisCond>(*other)->targetTable;
        ASSERT_TRUE(read.Read(stream));
        ASSERT_EQ(read.GetCount(), 2);
        const std::vector<std::uint16_t>& ids = read.GetReportList();
        const auto bit = [&ids](std::uint16_t id) {
            return static_cast<std::uint16_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
        };
        ASSERT_LT(bit(103), ids.size());
        ASSERT_LT(bit(105), ids.size());
        EXPECT_TRUE(read.GetAt(0).TestFlag(bit(103)));
        EXPECT_FALSE(read.GetAt(0).TestFlag(bit(105)));
        EXPECT_TRUE(read.GetAt(1).TestFlag(bit(105)));
        EXPECT_FALSE(read.GetAt(1).TestFlag(bit(103)));
    }
    SetFileSubsystem(nullptr);
}

namespace {

// Report options that keep a pressure range per report id.
class CRangeOptions : public CReportOptionsStandIn, public ICollectedReportOptions {
public:
    using CReportOptionsStandIn::CReportOptionsStandIn;
    bool GetPressureRange(std::uint16_t id, SReportPressureRange& range) const override
    {
        auto it = ranges.find(id);
        if (it == ranges.end())
            return false;
        range = it->second;
        return true;
    }
    void SetPressureRange(std::uint16_t id, const SReportPressureRange& range) override { ranges[id] = range; }
    void SetSummaryPressures(double, double) override {}
    std::map<std::uint16_t, SReportPressureRange> ranges;
};

// A section written as given (the collected data as an older program wrote
// them).
class CRawSection : public CFileKVI {
public:
    explicit CRawSection(std::string bytes) : CFileKVI(nullptr), m_bytes(std::move(bytes)) {}
    std::uint16_t GetSubsetType() const override { return CGasAdsCollectedData::kSubsetType; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }
    bool Write(std::ostream& os) const override
    {
        os.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        return static_cast<bool>(os);
    }

private:
    std::string m_bytes;
};

// A report script is told the analysis temperature of the sample's Po
// source, the same the reduction uses.
TEST_F(SampleCollectedDataTest, ScriptDataCarryTheAnalysisTemperature)
{
    auto sample = NewSample("t.SMP");
    Measure(Collected(*sample));
    const double temperature = Collected(*sample).GetAnalysisTemperature();
    ASSERT_GT(temperature, 0.0);
    std::vector<std::pair<std::string, CGasAdsSample::ScriptValue>> values;
    sample->FillScriptData(values);
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[3].first, "average temperature");
    EXPECT_EQ(std::get<double>(values[3].second), temperature);
}

// Where the desorption branch starts depends on whether the Po was measured
// over the sample, which is not stored with the points: a sample opened
// again splits its branches where its analysis did, whatever its conditions
// say by then.
TEST_F(SampleCollectedDataTest, ASampleOpenedAgainSplitsItsBranchesWhereItsAnalysisDid)
{
    const struct {
        const char* name;
        std::uint16_t poType;
        std::uint16_t laterConditions;
        std::uint16_t desorptionStart; // of three adsorption points
    } cases[] = {
        {"over.SMP", PoMeasureSample, PoEntered, 3},
        {"entered.SMP", PoEntered, PoMeasureSample, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto sample = NewSample(c.name);
            auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
            ASSERT_NE(conditions, nullptr);
            CGasAdsCollectedData& data = Collected(*sample);
            PoAndTDC::SPair inUse;
            inUse.poType = c.poType;
            CCompressibilityDataContainer none;
            data.ApplyAnalysisSettings(conditions->poAndT, inUse, nullptr, FreeSpaceEntered, 25.0, 12.0, false, 0.0,
                                       CStr(), none, 0.0);
            Measure(data);
            ASSERT_EQ(data.GetPressureTable().GetDesorptionStart(), c.desorptionStart);
            conditions->poAndT.PoType = c.laterConditions;
            sample->SetStatus(1);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        auto back = NewSample(c.name, accessvalue::kRead);
        EXPECT_EQ(Collected(*back).GetPressureTable().GetDesorptionStart(), c.desorptionStart);
    }
}

// What a reopened sample shows and exports is its isotherm reduced afresh,
// not the values stored with its points (those were reduced with the
// settings of their day, or not at all by an older writer).
TEST_F(SampleCollectedDataTest, AReopenedSampleIsReducedAfresh)
{
    std::vector<double> relative, adsorbed;
    {
        auto sample = NewSample("stale.SMP");
        auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
        ASSERT_NE(conditions, nullptr);
        CGasAdsCollectedData& data = Collected(*sample);
        PoAndTDC::SPair inUse;
        inUse.poType = PoMeasureSample;
        CCompressibilityDataContainer none;
        data.ApplyAnalysisSettings(conditions->poAndT, inUse, nullptr, FreeSpaceEntered, 25.0, 12.0, false, 0.0, CStr(),
                                   none, 0.0);
        Measure(data);
        data.Recalculate();
        std::vector<double> corrected;
        ASSERT_EQ(data.GetPressureTable().GetReducedColumns(corrected, relative, adsorbed), 4u);
        ASSERT_GT(relative[1], 0.0);
        ASSERT_TRUE(std::isfinite(adsorbed[1]));
        for (std::uint16_t i = 0; i < 4; ++i) {
            CPressureData& row = data.GetPressureTable().GetAt(i);
            row.ValueAt(1) = 0.0;
            row.ValueAt(4) = -1.0;
        }
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    auto back = NewSample("stale.SMP", accessvalue::kRead);
    SSampleDataSet set;
    ASSERT_TRUE(Collected(*back).BuildDataSet(set));
    ASSERT_EQ(set.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(set.points[i].relativePressure, relative[i]) << i;
        EXPECT_DOUBLE_EQ(set.points[i].quantityAdsorbed, adsorbed[i]) << i;
    }
}

// An older file marked the points each report used; once the sample has
// its report options, those choices become the report's pressure range,
// and only then: a sample opened again keeps what it was given.
TEST_F(SampleCollectedDataTest, PointChoicesOfAnOlderFileBecomeReportRangesWhenTheSampleLinksItsParts)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    RegisterGasAdsReportList(files);
    SetSamplePartFactory<CRangeOptions>([](CCoordSubset& s) { return std::make_unique<CRangeOptions>(&s); });
    {
        auto sample = NewSample("older.SMP");
        auto& options = dynamic_cast<CRangeOptions&>(*sample->GetReportOptions());
        CGasCollPressTable& table = Collected(*sample).GetPressureTable();
        const std::uint16_t report = table.Rows().GetReportList().at(0);
        Measure(Collected(*sample));
        table.GetAt(1).SetFlag(0, true);
        table.GetAt(2).SetFlag(0, true);
        std::string stored = test::WriteOut(table);
        stored[0] = 1;
        stored += test::Bytes().U16(1).Str();
        ASSERT_TRUE(test::ReadFrom(table, stored));

        options.ranges[report] = {false, -1.0, -1.0};
        Collected(*sample).AttachSampleParts();
        EXPECT_NE(options.ranges[report].low, -1.0);
        EXPECT_FALSE(table.GetAt(1).TestFlag(0)) << "the used point is not left out";

        options.ranges[report] = {false, -1.0, -1.0};
        Collected(*sample).AttachSampleParts();
        EXPECT_EQ(options.ranges[report].low, -1.0) << "converted once";
    }
    SetSamplePartFactories({});
    InstallConditionsParts();
    InstallCollectedDataParts();
    SetFileSubsystem(nullptr);
}

// Parameters taken from a file of an older program bring the points its
// reports used as those reports' ranges; the sample's own points stay.
TEST_F(SampleCollectedDataTest, ParametersOfAnOlderFileBringItsPointChoicesAsReportRanges)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    RegisterGasAdsReportList(files);
    SetSamplePartFactory<CRangeOptions>([](CCoordSubset& s) { return std::make_unique<CRangeOptions>(&s); });
    std::uint16_t report = 0;
    {
        auto older = NewSample("older.SMP");
        CGasAdsCollectedData& data = Collected(*older);
        CGasCollPressTable& table = data.GetPressureTable();
        report = table.Rows().GetReportList().at(0);
        Measure(data);
        table.GetAt(1).SetFlag(0, true);
        table.GetAt(2).SetFlag(0, true);
        ASSERT_TRUE(older->SaveAs(CFileSpec()));
        // The point table in the layout before report ranges (its choices
        // are the bits of the points each report used).
        std::string section = test::WriteOut(data);
        const std::string current = test::WriteOut(table);
        const std::string::size_type at = section.find(current);
        ASSERT_NE(at, std::string::npos);
        std::string layoutOne = current;
        layoutOne[0] = 1;
        layoutOne += test::Bytes().U16(1).Str();
        section.replace(at, current.size(), layoutOne);
        CRawSection raw(section);
        ASSERT_TRUE(older->GetSubsetFile()->WriteSubset(raw));
        ASSERT_TRUE(older->GetSubsetFile()->Commit().committed);
    }
    auto sample = NewSample("new.SMP");
    auto& options = dynamic_cast<CRangeOptions&>(*sample->GetReportOptions());
    options.ranges[report] = {false, -1.0, -1.0};
    ASSERT_TRUE(sample->ApplyParametersFrom(Path("older.SMP"), false));
    EXPECT_NE(options.ranges[report].low, -1.0) << "the older file's choices did not become the range";
    EXPECT_EQ(Collected(*sample).GetPressureTable().GetCount(), 0) << "the sample's own points stay";
    SetSamplePartFactories({});
    InstallConditionsParts();
    InstallCollectedDataParts();
    SetFileSubsystem(nullptr);
}

} // namespace

namespace {

// A fluid-property library of our own: ideal-gas densities scaled by a fixed
// compressibility, so that a value taken from it can be told apart from the
// gas-property table's.
class CIdealLibrary : public IPropertyLibraryBackend {
public:
    bool IsInstalled() const override { return true; }
    void SetModel(std::int32_t&) override {}
    void SetupFluid(const std::string&, const std::string&, std::int32_t&) override {}
    void GetFluidInfo(SFluidInfo& info) override
    {
        info.molarMass = 28.0134;
        info.criticalTemperature = 126.192;
        info.criticalPressure = 3395.8;
    }
    void SaturationAtTemperature(double, std::int32_t, SSaturationState& state, std::int32_t&) override
    {
        state.pressure = 101.325;
        state.liquidDensity = 28.8;
    }
    void SaturationAtPressure(double, std::int32_t, SSaturationState& state, std::int32_t&) override
    {
        state.temperature = 77.35;
    }
    void DensityAt(double t, double p, double& density, std::int32_t&) override
    {
        density = p / (refprop::kGasConstant * t) / kZ;
    }
    static constexpr double kZ = 0.95;
};

} // namespace

// Data of this program's own model take the analysis gas's properties from
// the equation of state when its library and a fluid file for the gas are
// there; other data, or a gas without a fluid file, keep the table.
// Collected data stored without a gas-property table are reduced with the
// analysis gas's table when the sample is opened; data that carry their own
// table keep it.
TEST_F(SampleCollectedDataTest, DataWithoutAGasTableTakeTheAdsorptivesWhenOpened)
{
    const auto grid = [](double z) {
        CGasCompressibilityTable t;
        t.pressures = CNumVector<double>{0.0, 1000.0};
        t.temperatures = CNumVector<double>{50.0, 300.0};
        t.z = CNumMatrix(2, 2);
        for (std::uint32_t i = 0; i < 2; ++i)
            for (std::uint32_t j = 0; j < 2; ++j)
                t.z.At(i, j) = z;
        return t;
    };
    struct Case {
        const char* what;
        bool ownTable;
        double expectedZ;
        const char16_t* expectedName;
    };
    const Case cases[] = {
        {"no table of their own", false, 0.9, u"ADS.FPI"},
        {"a table of their own", true, 0.8, u"OWN.FPI"},
    };
    for (const Case& c : cases) {
        {
            auto sample = NewSample("gas.SMP");
            Measure(Collected(*sample));
            auto& gas = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
            gas.GetData().fpiFileName = u"ADS.FPI"_s;
            gas.GetCompressibilityTable() = grid(0.9);
            CCompressibilityDataContainer own = Collected(*sample).GetCompressibilityContainer();
            own.SetTable(c.ownTable ? grid(0.8) : CGasCompressibilityTable());
            Collected(*sample).SetFPIFileName(c.ownTable ? u"OWN.FPI"_s : CStr(), own);
            ASSERT_TRUE(sample->SaveAs(CFileSpec())) << c.what;
        }
        auto back = NewSample("gas.SMP", accessvalue::kRead);
        CGasAdsCollectedData& data = Collected(*back);
        EXPECT_EQ(data.GetFPIFileName(), CStr(c.expectedName)) << c.what;
        CGasCompressibilityBase* z = data.GetGasCompressibility();
        ASSERT_NE(z, nullptr) << c.what;
        EXPECT_NEAR(z->GetZAt(400.0, 77.0), c.expectedZ, 1e-9) << c.what;
    }
}

TEST_F(SampleCollectedDataTest, OwnModelDataTakeTheEquationOfStateWhenItsLibraryIsThere)
{
    const std::string folder = os::GetDataRoot() + "/fluids";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/NITROGEN.FLD") << "nitrogen\nN2                 !chemical formula\n";
    InstallPropertyLibraryBackend(std::make_shared<CIdealLibrary>());
    // The library and its folder go again whatever the outcome, so that the
    // later tests of this program see the machine as it is.
    const std::shared_ptr<void> restore(nullptr, [&folder](void*) {
        InstallPropertyLibraryBackend(nullptr);
        std::filesystem::remove_all(folder);
    });
    struct Case {
        const char* what;
        bool ownModel;
        const char* gas;
        bool equationOfState;
    };
    const Case cases[] = {
        {"own model, nitrogen", true, "N2", true},
        {"another model", false, "N2", false},
        {"own model, a gas without a fluid file", true, "Kr", false},
    };
    for (const Case& c : cases) {
        {
            auto sample = NewSample("eos.SMP");
            Collected(*sample).SetModelId(c.ownModel ? CStr(CGasAdsCollectedData::kNativeModelText) : CStr(u"X-1"));
            auto& gas = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
            gas.GetData().adsorptive = CStr::FromUtf8(c.gas);
            ASSERT_TRUE(sample->SaveAs(CFileSpec())) << c.what;
        }
        auto back = NewSample("eos.SMP", accessvalue::kRead);
        CGasAdsCollectedData& data = Collected(*back);
        auto& adsorptive = dynamic_cast<CAdsorptiveDataSubset&>(*back->GetAdsorptiveData());
        CGasCompressibilityBase* z = data.GetGasCompressibility();
        ASSERT_NE(z, nullptr) << c.what;
        EXPECT_EQ(z != &data.GetCompressibilityContainer().GetTable(), c.equationOfState) << c.what;
        EXPECT_EQ(adsorptive.UsesRefProp(), c.equationOfState) << c.what;
        if (c.equationOfState) {
            EXPECT_NEAR(z->GetZ(400.0, 298.0), CIdealLibrary::kZ, 1e-9) << c.what;
            EXPECT_NE(data.GetCompressibilitySourceText().ToUtf8().find("NITROGEN"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(data.GetCompressibilitySourceText(), CStr(6637)) << c.what;
        }
    }
}
