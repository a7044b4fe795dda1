// Report-options files of the oldest layout (options record version 1, the
// summary's own record version 1): the selected report types note their
// selection while the options are read, the summary takes its include flags
// from what those types left, and nothing one file left decides the next.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "datafiles/CFileKVI.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/poresize/CBJHBaseReportType.h"

namespace {

// A section written as given: version byte and body bytes.
class CRawSection : public CFileKVI {
public:
    CRawSection(std::uint16_t type, std::uint8_t version, std::string body)
        : CFileKVI(nullptr), m_type(type), m_version(version), m_body(std::move(body))
    {
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint8_t GetVersion() const override { return m_version; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_body.size() + 1); }
    bool ReadBody(std::istream&) override { return false; }
    bool WriteBody(std::ostream& os) const override
    {
        os.write(m_body.data(), static_cast<std::streamsize>(m_body.size()));
        return static_cast<bool>(os);
    }

private:
    std::uint16_t m_type;
    std::uint8_t m_version;
    std::string m_body;
};

void WriteFixed(std::ostream& os, const std::string& text, std::size_t width)
{
    std::string field(width, '\0');
    field.replace(0, std::min(text.size(), width), text.substr(0, width));
    os.write(field.data(), static_cast<std::streamsize>(width));
}

// The body of a version-1 options record selecting the ids.
std::string OldOptionsBody(const std::vector<std::uint16_t>& ids)
{
    std::ostringstream os;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(ids.size()));
    for (std::size_t i = 0; i < 30; ++i)
        bin::Write<std::uint16_t>(os, i < ids.size() ? ids[i] : 0);
    WriteFixed(os, "old", 41);
    WriteFixed(os, "", 51);
    bin::Write<double>(os, 9.53);
    bin::Write<std::uint16_t>(os, 0);
    bin::Write<std::uint16_t>(os, 0);
    bin::Write<std::uint16_t>(os, 0);
    bin::Write<std::uint8_t>(os, 1); // overlay list of version 1: three names
    for (int i = 0; i < 3; ++i)
        WriteFixed(os, "", 80);
    bin::Write<std::uint8_t>(os, 1); // the old report block, empty
    bin::Write<std::uint16_t>(os, 0);
    bin::Write<std::uint16_t>(os, 0);
    WriteFixed(os, "", 80);
    return os.str();
}

// The body of a version-1 summary record: the old head and the switch.
std::string OldSummaryBody()
{
    std::ostringstream os;
    os << std::string(168, '\0');
    bin::Write<std::int16_t>(os, 1);
    return os.str();
}

class LegacyReportFlagsTest : public test::DocumentHostTest {
protected:
    LegacyReportFlagsTest()
    {
        m_prototypes.SetOwning(true);
        m_prototypes.Add(new CSummaryReportType());
        auto* bet = new CBETReportType();
        bet->ReportSwitches()[CBETReportType::eInSummaryReport] = 1;
        m_prototypes.Add(bet);
        m_prototypes.Add(new CTPlotReportType());
    }

    // An options file whose BET record asks for the summary, with the
    // options record and the summary's record in their oldest layouts.
    void WriteOldFile(const char* name, const std::vector<std::uint16_t>& ids)
    {
        CReportOptionsFile f(&m_prototypes, &m_manager, Path(name), accessvalue::kEdit);
        ASSERT_TRUE(f.IsAttached());
        ASSERT_TRUE(f.Save(f.GetSubsetFile()));
        CRawSection options(CReportOptionsSubset::kSubsetType, 1, OldOptionsBody(ids));
        CRawSection summary(m_prototypes.FindReport(ReportID::kSummary)->GetSectionType(), 1, OldSummaryBody());
        ASSERT_TRUE(f.GetSubsetFile()->WriteSubset(options));
        ASSERT_TRUE(f.GetSubsetFile()->WriteSubset(summary));
        ASSERT_TRUE(f.GetSubsetFile()->Commit());
    }

    CReportListBase m_prototypes;
};

TEST_F(LegacyReportFlagsTest, OldFilesReadInTurnGiveTheSummaryOnlyTheirOwnSelection)
{
    WriteOldFile("A.RPO", {ReportID::kBET, ReportID::kSummary});
    WriteOldFile("B.RPO", {ReportID::kTPlot, ReportID::kSummary});
    legacy_flags::Clear();

    // File A selects BET, whose record asks for the summary: the summary
    // shows the BET area (value 1).
    {
        CReportOptionsFile a(&m_prototypes, &m_manager, Path("A.RPO"), accessvalue::kRead);
        ASSERT_TRUE(a.IsAttached());
        EXPECT_EQ(a.GetOptions().GetSelectedIdCount(), 2);
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kBET), 1);
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kTPlot), 0);
        const auto& summary =
            dynamic_cast<const CSummaryReportType&>(*a.GetOptions().GetReportList().FindReport(ReportID::kSummary));
        EXPECT_TRUE(summary.IsIncluded(1));
    }
    // File B does not select BET: A's selection must not survive into it.
    {
        CReportOptionsFile b(&m_prototypes, &m_manager, Path("B.RPO"), accessvalue::kRead);
        ASSERT_TRUE(b.IsAttached());
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kBET), 0);
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kTPlot), 1);
        const auto& summary =
            dynamic_cast<const CSummaryReportType&>(*b.GetOptions().GetReportList().FindReport(ReportID::kSummary));
        EXPECT_FALSE(summary.IsIncluded(1));
    }
}

TEST(LegacyReportFlags, OnlyTheBJHMethodNotesItsSelection)
{
    const struct {
        std::unique_ptr<CReportTypeBase> type;
        std::int16_t expected;
    } cases[] = {
        {std::make_unique<CBJHAdReportType>(), 1},
        {std::make_unique<CBJHDesReportType>(), 1},
        {std::make_unique<CDHAdReportType>(), 0},
        {std::make_unique<CDHDesReportType>(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type->GetReportId());
        legacy_flags::Clear();
        dynamic_cast<CReportType&>(*c.type).NotifySelected(true);
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kBJHAdsorption), c.expected);
        EXPECT_EQ(legacy_flags::Get(legacy_flags::kSelected, legacy_flags::kBJHDesorption), c.expected);
    }
}

} // namespace
