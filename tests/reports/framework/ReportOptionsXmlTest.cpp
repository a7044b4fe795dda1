// The report options' part of a sample's XML export.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsXml.h"
#include "reports/framework/ReportXml.h"

namespace {

// A report type that exports its options: one "report" element with its id.
class CXmlReportType : public CStandInReportType, public IReportOptionsXmlSource {
public:
    CXmlReportType(std::uint16_t id, std::vector<std::string>* log) : CStandInReportType(id), m_log(log) {}
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        // The clone keeps the same log pointer, so calls made on a copy held by the options still
        // reach the vector the test checks. The container argument is not used.
        return std::make_unique<CXmlReportType>(GetReportId(), m_log);
    }
    void WriteOptionsXml(pugi::xml_node root, const CStr& adsorptive) const override
    {
        m_log->push_back(std::to_string(GetReportId()) + " " + adsorptive.ToUtf8());
    }

private:
    std::vector<std::string>* m_log;
};

TEST(ReportOptionsXmlTest, SampleInformationThenTheExportingReportTypesInTheirOrder)
{
    std::vector<std::string> log;
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    // List order differs from the export order; 100 exports nothing.
    for (std::uint16_t id : {125, 100, 106, 103})
        prototypes.Add(new CXmlReportType(id, &log));
    prototypes.Add(new CStandInReportType(105));
    CGasAdsReportOpt options(&prototypes);
    options.SetUseThermTransCorrection(1);
    ASSERT_TRUE(options.SetTubeInsideDiameter(6.35));

    CXmlExportWriter writer;
    pugi::xml_node root = writer.Begin("sample", "1");
    root.append_child("reportOptions");
    WriteGasAdsReportOptionsXml(options, root, u"N2"_s);

    pugi::xml_node info = root.child("sampleInformation");
    pugi::xml_node flag = info.find_child_by_attribute("paramBool", "id", "useThermTransCorrection");
    ASSERT_TRUE(flag);
    EXPECT_STREQ(flag.attribute("value").as_string(), "true");
    EXPECT_STREQ(info.child("insideDiameterOfTube").child_value("type"), "float");
    // The value is compared as a number, so the test does not depend on how many digits the export
    // writes.
    EXPECT_DOUBLE_EQ(std::stod(info.child("insideDiameterOfTube").child_value("value")), 6.35);
    // The list was filled as 125, 100, 106, 103 and the calls come as 103, 106, 125, so the export
    // follows its own order of ids. Id 100 is absent although its type does implement the
    // interface, which means the interface alone does not bring a type into the export.
    EXPECT_EQ(log, (std::vector<std::string>{"103 N2", "106 N2", "125 N2"}));
}

} // namespace
