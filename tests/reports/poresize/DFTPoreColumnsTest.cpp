// The DFT pore table's column choice: the default five columns, empty and
// repeated slots, an unknown kind, the number formats (dS/dW takes the
// area's), and the choice kept in the stored options (a table stored before
// the choice existed gets the defaults).

#include <gtest/gtest.h>

#include <sstream>

#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTReportType.h"
#include "support/TempDir.h"

namespace {

std::unique_ptr<GAD> PoreColumnsSet(const test::DFTTestKernel& k)
{
    const CNumVector<double> q = test::TestIsotherm(k, test::TestDistribution(k.widths));
    CReportPointTable table;
    for (std::uint32_t r = 0; r < k.pressures.GetSize(); ++r) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = k.pressures[r];
        // The corrected pressure is the relative one times 760, so 0.5 becomes 380.
        row.values[SReportPoint::kCorrected] = k.pressures[r] * 760.0;
        row.values[SReportPoint::kAdsorbed] = q[r];
        table.AddRow(row);
    }
    // The counts are 16 bits wide, so a kernel with more than 65535 pressures would wrap here.
    const auto n = static_cast<std::uint16_t>(k.pressures.GetSize());
    table.SetAdsorptionCount(n);
    auto set = std::make_unique<GAD>();
    set->CopyPoints(table);
    set->SetCounts(n, 0);
    set->SetAnalysisTemperature(77.35);
    set->SetAdsorptiveName(u"N2");
    return set;
}

class DFTPoreColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 30 pressures by 20 widths.
        kernel = test::MakeTestKernel(kDFTSlit, 30, 20);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), kernel));
        auto entry = std::make_unique<CDFTModelSpec>(kernel.header);
        entry->path = CStr::FromUtf8(dir.File("slit.DF3"));
        entry->headerValid = true;
        entry->fileKind = 2;
        // The list is shared by the whole process, so entries left by another test are dropped
        // before this kernel is added.
        CDFTModelList::Instance().RemoveAll();
        CDFTModelList::Instance().Add(std::move(entry));
        // The cast selects the base class's assignment, so only the base part of the model choice
        // is overwritten.
        static_cast<CDFTModelSpecBase&>(type.modelSpec) = kernel.header;
        list.Add(PoreColumnsSet(kernel));
        ASSERT_TRUE(type.DoInitReport(list, 1));
    }
    // The list outlives the fixture; an entry left in it would still point into this fixture's
    // directory.
    void TearDown() override { CDFTModelList::Instance().RemoveAll(); }

    // The pore table of the report (the last table of its first item).
    CReportTableData* PoreTable()
    {
        // Each call adds a new report to the same model. The cast gives null if item 0 yields no
        // table, so callers check the pointer first.
        report = model.AddReportTypeData(CStr(u"dft"));
        return dynamic_cast<CReportTableData*>(type.DoReport(0, model, *report, list, nullptr));
    }
    std::vector<std::string> Headings(CReportTableData& table)
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < table.GetColumnCount(); ++i)
            out.push_back(table.GetColumn(i)->heading.ToUtf8());
        return out;
    }

    test::TempDir dir;
    test::DFTTestKernel kernel;
    CDFTPoreSizeReportType type;
    GADList list;
    CReportModel model;
    CReportTypeData* report = nullptr;
};

TEST_F(DFTPoreColumns, DefaultsEmptyRepeatedAndUnknownSlots)
{
    CReportTableData* table = PoreTable();
    ASSERT_NE(table, nullptr);
    // The widths in the default length unit.
    EXPECT_EQ(Headings(*table),
              (std::vector<std::string>{"Pore Width (nm)", "Cumulative Pore Volume (cm³/g)",
                                        "Incremental Pore Volume (cm³/g)", "Cumulative Surface Area (m²/g)",
                                        "Incremental Surface Area (m²/g)"}));
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), type.GetCalc(0)->poreWidths.GetSize());

    // Kind 0 marks a slot as empty; the six slots are 0 to 5.
    for (unsigned s = 0; s < 6; ++s)
        type.poreColumns.SetColumn(s, 0);
    table = PoreTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnCount(), 0u) << "no columns, after the options and summary";

    type.poreColumns.SetColumn(0, NPoreCols::kAreaPerWidth);
    type.poreColumns.SetColumn(1, NPoreCols::kAreaPerWidth);
    type.poreColumns.SetColumn(2, 12);   // stored by a newer program
    table = PoreTable();
    ASSERT_NE(table, nullptr);
    // Two equal columns plus the unknown kind make three; the three slots still at 0 add none.
    ASSERT_EQ(table->GetColumnCount(), 3u);
    EXPECT_EQ(table->GetColumn(0)->GetCellText(3).ToUtf8(), table->GetColumn(1)->GetCellText(3).ToUtf8());
    // Holds for an empty heading as well as one of spaces only.
    EXPECT_TRUE(table->GetColumn(2)->heading.ToUtf8().find_first_not_of(' ') == std::string::npos);
    EXPECT_EQ(table->GetColumn(2)->GetRowCount(), 0u);

    // dS/dW is an area: the area's number format, not the volume's.
    const SNumberFormat area = DDFTSurfaceArea::GetStaticFormatter().GetDisplayFormat();
    const SNumberFormat volume = DDFTPoreVolume::GetStaticFormatter().GetDisplayFormat();
    // If both formats had the same number of digits, the checks below could not tell them apart.
    ASSERT_NE(area.digits, volume.digits);
    EXPECT_EQ(CPoreColumns::NumberFormat(NPoreCols::kAreaPerWidth).digits, area.digits);
    EXPECT_EQ(table->GetColumn(0)->digits, area.digits);
    EXPECT_EQ(CPoreColumns::NumberFormat(NPoreCols::kVolumePerWidth).digits, volume.digits);

    // SetColumn ignores a slot beyond the sixth and a negative kind.
    type.poreColumns.SetColumn(6, 3);
    type.poreColumns.SetColumn(0, -1);
    // Slot 0 keeps the kind set earlier, and reading past the sixth slot gives 0.
    EXPECT_EQ(type.poreColumns.GetColumn(0), NPoreCols::kAreaPerWidth);
    EXPECT_EQ(type.poreColumns.GetColumn(7), 0);
}

TEST_F(DFTPoreColumns, TheChoiceTravelsWithTheStoredOptions)
{
    type.poreColumns.SetColumn(0, NPoreCols::kVolumePerLogWidth);
    type.poreColumns.SetColumn(5, NPoreCols::kPoreWidth);
    std::stringstream stored;
    ASSERT_TRUE(type.Write(stored));
    EXPECT_EQ(stored.str().size(), type.GetSize());
    CDFTPoreSizeReportType back;
    ASSERT_TRUE(back.Read(stored));
    EXPECT_EQ(back.poreColumns.GetColumn(0), NPoreCols::kVolumePerLogWidth);
    EXPECT_EQ(back.poreColumns.GetColumn(5), NPoreCols::kPoreWidth);

    // The same options with the pore table stored as item version 1 (before
    // the column choice): the defaults.
    std::string bytes = stored.str();
    // The columns are written alone to get the exact byte run to look for in the full record.
    const std::string withColumns = [&] {
        std::stringstream s;
        EXPECT_TRUE(type.poreColumns.Write(s));
        return s.str();
    }();
    const std::size_t at = bytes.find(withColumns);
    ASSERT_NE(at, std::string::npos);
    // The item's version byte is followed by a two-byte selection flag and then the columns, which
    // puts the version three bytes before them.
    ASSERT_EQ(static_cast<unsigned char>(bytes[at - 3]), 2u) << "the pore table's item version";
    bytes.erase(at, withColumns.size());
    // The erased run starts after this byte, so its index is still valid.
    bytes[at - 3] = 1;
    std::stringstream old(bytes);
    CDFTPoreSizeReportType older;
    // A non-default kind is set first, so the check on slot 0 proves that Read restored the
    // default and did not just leave the constructor's value.
    older.poreColumns.SetColumn(0, 9);
    ASSERT_TRUE(older.Read(old));
    EXPECT_EQ(older.poreColumns.GetColumn(0), NPoreCols::kPoreWidth);
    EXPECT_EQ(older.poreColumns.CountColumns(), 5u);
}

} // namespace
