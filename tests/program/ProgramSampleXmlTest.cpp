// The sample's XML export in the running program, as the results upload
// writes it beside the sample file and sends it: with BET, t-plot, BJH,
// Horvath-Kawazoe and DFT selected, "reportOptions" holds one "report"
// element per exporting report type, in the export's order, each with its
// own options, and the sample information carries the thermal-transpiration
// switch and the tube diameter of the report options, and the collected
// data's instrument, Po, free-space and reduction values.
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "accounts/CUploadResults.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollPressTable.h"
#include "collected/IsothermReduction.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "platform/os/Files.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleTube.h"
#include "sample/SampleParts.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

TEST(ProgramSampleXml, TheUploadedXmlCarriesTheOptionsOfEveryExportingReport)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop&) {
        const std::string path = os::GetDataRoot() + "/XMLOPTS.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        std::shared_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsAttached());
        auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(part, nullptr) << "the program's sample has no report options of the report framework";
        ASSERT_NE(sample->GetAdsorptiveData(), nullptr);
        const CStr adsorptive = sample->GetAdsorptiveData()->GetAdsorptiveName();
        ASSERT_FALSE(adsorptive.IsEmpty());

        CGasAdsReportOpt& options = part->GetOptions();
        for (std::uint16_t id : {ReportID::kBET, ReportID::kTPlot, ReportID::kBJHAdsorption, ReportID::kBJHDesorption,
                                 ReportID::kHorvathKawazoe, ReportID::kDFTPoreSize, ReportID::kDFTDualModel})
            ASSERT_TRUE(options.IsReportSelected(id) || options.AddSelectedReport(id)) << id;
        options.SetUseThermTransCorrection(1);
        ASSERT_TRUE(options.SetTubeInsideDiameter(6.35));
        // The tube's entered free spaces are the blank ones of the export:
        // the first the ambient, the second the analysis side.
        sample->GetSampleTube()->GetData().FreeSpace1 = 16.5;
        sample->GetSampleTube()->GetData().FreeSpace2 = 45.25;

        std::unique_ptr<IUploadTarget> upload = MakeSampleUploadTarget(sample);
        ASSERT_NE(upload, nullptr);
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(upload->ExportXmlText().c_str()));
        pugi::xml_node root = xml.child("root");

        pugi::xml_node info = root.child("sampleInformation");
        EXPECT_STREQ(
            info.find_child_by_attribute("paramBool", "id", "useThermTransCorrection").attribute("value").as_string(),
            "true");
        EXPECT_DOUBLE_EQ(info.child("insideDiameterOfTube").child("value").text().as_double(), 6.35);
        EXPECT_DOUBLE_EQ(info.child("blankAmbientFreeSpace").child("value").text().as_double(), 16.5);
        EXPECT_DOUBLE_EQ(info.child("blankAnalysisFreeSpace").child("value").text().as_double(), 45.25);
        // The collected data's values follow the adsorptive's: the instrument,
        // the Po and free-space settings and the reduction's rules, once each.
        for (const char* name :
             {"modelID", "serialNumber", "portNumber", "useCompressibility", "useFullFPI", "useFSCorrection",
              "thermTransThreshold", "freeSpaceFactor", "nonidealityFactor", "nonidealityCorrection"}) {
            int count = 0;
            for (pugi::xml_node n = info.child(name); n; n = n.next_sibling(name))
                ++count;
            EXPECT_EQ(count, 1) << name;
        }
        EXPECT_TRUE(info.find_child_by_attribute("selectList", "id", "PoType"));
        EXPECT_TRUE(info.find_child_by_attribute("selectList", "id", "freespaceType"));
        EXPECT_DOUBLE_EQ(info.child("thermTransThreshold").child("value").text().as_double(), 0.99);
        bool collectedFirst = false;
        for (pugi::xml_node n : info.children()) {
            if (std::string(n.name()) == "modelID")
                collectedFirst = true;
            if (n == info.child("insideDiameterOfTube"))
                break;
        }
        EXPECT_TRUE(collectedFirst) << "the collected data's elements come before the report options'";

        pugi::xml_node section = root.child("reportOptions");
        EXPECT_STREQ(section.child_value("type"), "GasAdsReportOptions");
        std::vector<std::string> ids;
        for (pugi::xml_node report : section.children("report")) {
            ids.push_back(report.attribute("id").as_string());
            EXPECT_TRUE(report.find_child_by_attribute("range", "id", "relativePressure")) << ids.back();
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"bet", "tplot", "bjhads", "bjhdes", "hk", "dft", "nldft"}));

        auto report = [&](const char* id) { return section.find_child_by_attribute("report", "id", id); };
        EXPECT_TRUE(report("bet").find_child_by_attribute("range", "scope", "lineFit"));
        EXPECT_TRUE(report("tplot").find_child_by_attribute("range", "id", "thickness"));
        // The t-plot's entered numbers as typed float elements, like the other reports' numbers.
        EXPECT_STREQ(report("tplot").child("enteredArea").child_value("type"), "float");
        EXPECT_DOUBLE_EQ(report("tplot").child("surfaceAreaCorrectionFactor").child("value").text().as_double(), 1.0);
        // BJH: the factor of the sample's own adsorptive (nitrogen, 9.53 Å).
        for (const char* bjh : {"bjhads", "bjhdes"}) {
            pugi::xml_node factor = report(bjh).child("adsorbatePropertyFactor");
            EXPECT_DOUBLE_EQ(factor.child("value").text().as_double(), 9.53) << bjh;
            EXPECT_TRUE(report(bjh).find_child_by_attribute("selectList", "id", "BJHCorrection")) << bjh;
        }
        pugi::xml_node hkAdsorptive = report("hk").find_child_by_attribute("physicalParameters", "id", "adsorptive");
        EXPECT_EQ(CStr::FromUtf8(hkAdsorptive.child("mnemonic").child_value("value")), adsorptive);
        EXPECT_TRUE(report("hk").find_child_by_attribute("selectList", "id", "poreGeometry"));
        EXPECT_STREQ(report("dft").child("dftModelSpec").child_value("type"), "modelSpec");
        EXPECT_TRUE(report("dft").child("regularization").child("value"));
        EXPECT_TRUE(report("nldft").find_child_by_attribute("range", "id", "dualRelativePressure"));
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The report options' thermal-transpiration switch and tube diameter, and
// their smoothing switch, reach the reduction of the sample's collected
// data: with the switch on, the corrected pressure of a point in the
// molecular-flow range differs from the measured one; off, they are equal.
TEST(ProgramSampleXml, TheReportOptionsSwitchesReachTheReductionOfTheCollectedData)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop&) {
        const std::string path = os::GetDataRoot() + "/TRANSPIR.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        std::shared_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
        ASSERT_TRUE(sample && sample->IsAttached());
        auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(part, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        auto correctedDiffers = [&] {
            collected->Recalculate();
            const CGasCollPressTable& table = collected->GetPressureTable();
            bool differs = false;
            for (std::uint16_t i = 0; i < table.GetCount(); ++i)
                differs = differs || table.GetAt(i).ValueAtConst(3) != table.GetAt(i).ValueAtConst(0);
            return differs;
        };
        // The correction matters only in the molecular-flow range: a first
        // point at 0.005 mmHg.
        const CPressureData first = collected->GetPressureTable().GetAt(0);
        collected->SetPoint(0, 0.005, first.ValueAtConst(2), first.GetMinutes(), true);
        CGasAdsReportOpt& options = part->GetOptions();
        options.SetUseThermTransCorrection(0);
        EXPECT_FALSE(correctedDiffers());
        options.SetUseThermTransCorrection(1);
        ASSERT_TRUE(options.SetTubeInsideDiameter(6.35));
        EXPECT_TRUE(correctedDiffers()) << "the switch does not reach the reduction";
        options.SetUseThermTransCorrection(0);

        // Smoothing asked for moves the corrected pressures of the low end
        // (or says why it could not).
        options.SetIsothermSmoothing(1);
        const int status = collected->Recalculate();
        EXPECT_TRUE(status == kReduceSmoothingFailed || correctedDiffers()) << status;
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
