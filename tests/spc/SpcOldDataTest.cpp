// The older SPC data file: its variable list, its regression and control
// sections, and the options made from them.
#include <gtest/gtest.h>

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "platform/os/Files.h"
#include "datafiles/CReportDest.h"
#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CGraphAxisOptions.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/OldSPCData.h"
#include "spc/SpcTestSupport.h"

namespace {

// Writes one variable record of 18 bytes: a 16-bit id and two doubles. The id is signed so that a
// section can hold a negative one, such as the -3 in the regression section.
void OldVariable(std::ostream& os, std::int16_t id)
{
    bin::Write(os, id);
    bin::Write(os, 760.0);
    bin::Write(os, 0.0);
}

// Writes the start that the control and regression sections share. The fields carry no tags, so
// their order and widths must match what the conversion reads. The text and the single sample path
// come back as the header text and the sample list of the converted options.
bool Header(std::ostream& os, std::uint16_t tabular, std::uint16_t recalculate)
{
    CReportDest destination;
    destination.SetDestination(kDestPrinter);
    destination.Write(os);
    bin::Write(os, std::uint16_t{1});
    CStr(u"Lot control"_s).Write(os);
    bin::Write(os, std::uint16_t{0});
    CStr().Write(os);
    bin::Write(os, tabular);
    bin::Write(os, recalculate);
    bin::Write(os, 0.5);
    bin::Write(os, 2.5);
    CSPCSampleList samples;
    samples.AddPath(CFileSpec(u"/data/A.SMP"_s));
    return samples.Write(os);
}

// Points the data root at the test's temporary directory, so that the older file and the standard
// files are looked up and written there and each test starts without them.
class SpcOldData : public test::DocumentHostTest {
protected:
    void SetUp() override
    {
        DocumentHostTest::SetUp();
        // Read before the override is set; afterwards the previous root could no longer be asked
        // for.
        m_root = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
    }
    void TearDown() override
    {
        os::SetDataRootOverride(m_root);
        DocumentHostTest::TearDown();
    }
    // The three sections: markers 0, 1, 0 in the variable list; a control
    // section whose second y id is 0; a regression section with point
    // labels 2.
    void WriteOldFile()
    {
        // The argument 2 is the one the tests pass to OldSPCDataExists and ReadOldVarList, so
        // writer and readers meet at the same file.
        const CFileSpec path = OldSPCDataPath(2);
        ASSERT_TRUE(WriteOldSPCSection(&m_manager, path, kOldSPCVarList, [](std::ostream& os) {
            bin::Write(os, std::uint8_t{0});
            // The count covers markers, not variables: a marker of 0 is followed by a variable
            // record, the marker 1 stands alone. Three markers therefore yield two ids, 108 and
            // 120.
            bin::Write(os, std::uint16_t{3});
            bin::Write(os, std::uint16_t{0});
            OldVariable(os, 108);
            bin::Write(os, std::uint16_t{1});
            bin::Write(os, std::uint16_t{0});
            OldVariable(os, 120);
            return static_cast<bool>(os);
        }));
        ASSERT_TRUE(WriteOldSPCSection(&m_manager, path, kOldSPCControl, [](std::ostream& os) {
            Header(os, 1, 0);
            bin::Write(os, std::uint16_t{2});
            // The 0 in the middle is an empty slot that still takes a full record. It keeps 120 at
            // index 2, which is why the test looks for its limits in control[2].
            const std::int16_t ys[3] = {108, 0, 120};
            for (const std::int16_t y : ys) {
                OldVariable(os, y);
                CGraphAxisOptions().Write(os);
                bin::Write(os, std::uint16_t{1});
                bin::Write(os, std::uint16_t{2});
                // The first and third values come back as sigma 2.0 and upper limit 9.0; four
                // different numbers make a swapped field show.
                for (const double v : {2.0, 5.0, 9.0, 1.0})
                    bin::Write(os, v);
            }
            return static_cast<bool>(os);
        }));
        ASSERT_TRUE(WriteOldSPCSection(&m_manager, path, kOldSPCRegression, [](std::ostream& os) {
            Header(os, 1, 1);
            // The stored value is not taken over as it is: this 2 becomes point labels 1 in the
            // converted options.
            bin::Write(os, std::uint16_t{2});
            // The x variable with its axis comes before the three y variables. Unlike in the
            // control section, no limit values follow a y axis here.
            OldVariable(os, 100);
            CGraphAxisOptions().Write(os);
            const std::int16_t ys[3] = {108, -3, 0};
            for (const std::int16_t y : ys) {
                OldVariable(os, y);
                CGraphAxisOptions().Write(os);
            }
            return static_cast<bool>(os);
        }));
    }

    std::string m_root;
};

} // namespace

TEST_F(SpcOldData, ControlAndRegressionSettingsBecomeOptions)
{
    WriteOldFile();
    ASSERT_TRUE(OldSPCDataExists(2));
    EXPECT_EQ(ReadOldVarList(&m_manager, 2), (std::vector<std::uint16_t>{108, 120}));

    auto control = spctest::MakeOptions();
    // The last argument picks the section to convert: 1 for control, 0 for regression. Each
    // conversion gets its own options, so nothing from one can satisfy the checks of the other.
    ASSERT_TRUE(ConvertOldSPCData(&m_manager, *control, 1));
    EXPECT_EQ(control->GetDescription(), CStr(2288));
    // The leading 0 is the list's entry for no variable; 108 and 120 come from the variable list
    // section.
    EXPECT_EQ(control->GetVarList().GetIds(), (std::vector<std::uint16_t>{0, 108, 120}));
    EXPECT_EQ(control->GetRecalculate(), 0);
    EXPECT_EQ(control->GetPointLabels(), 0);
    EXPECT_EQ(control->GetHeaderText(), u"Lot control"_s);
    EXPECT_EQ(control->GetReportDest().GetDestination(), kDestPrinter);
    EXPECT_EQ(control->GetSampleList().GetPaths().size(), 1u);
    CSPCGraphSet& chart = spctest::Chart(*control, 1);
    EXPECT_EQ(chart.calculation, CSPCGraphSet::kControl);
    EXPECT_EQ(chart.order, 2);
    EXPECT_EQ(chart.yIds, (std::array<std::uint16_t, 3>{108, 0, 120}));
    EXPECT_EQ(chart.control[2].limitKind, CSPCControlData::kEnteredLimits);
    EXPECT_EQ(chart.control[2].upper, 9.0);
    EXPECT_EQ(chart.control[2].sigma, 2.0);
    // A failed conversion leaves 3001 unselected, as the next test shows, so the selection here is
    // the work of the conversion.
    EXPECT_TRUE(control->IsReportSelected(3001));
    EXPECT_TRUE(control->IsReportSelected(3000));
    // The table takes the ids the chart uses and drops the empty slot, so {108, 0, 120} gives two
    // ids.
    EXPECT_EQ(spctest::Table(*control).GetIdSet(), (std::set<std::uint16_t>{108, 120}));

    auto regression = spctest::MakeOptions();
    ASSERT_TRUE(ConvertOldSPCData(&m_manager, *regression, 0));
    EXPECT_EQ(regression->GetDescription(), CStr(2287));
    EXPECT_EQ(regression->GetPointLabels(), 1);
    CSPCGraphSet& fit = spctest::Chart(*regression, 1);
    EXPECT_EQ(fit.calculation, CSPCGraphSet::kRegression);
    EXPECT_EQ(fit.xId, 100);
    // A negative id is no variable.
    EXPECT_EQ(fit.yIds, (std::array<std::uint16_t, 3>{108, 0, 0}));
    // The x variable joins the table too. 120 is missing although the older variable list has it,
    // because this chart does not use it.
    EXPECT_EQ(spctest::Table(*regression).GetIdSet(), (std::set<std::uint16_t>{100, 108}));

    // Other kinds read nothing; the options go back to their defaults.
    auto other = spctest::MakeOptions();
    EXPECT_FALSE(ConvertOldSPCData(&m_manager, *other, 2));
    EXPECT_EQ(other->GetVarList().GetIds(), (std::vector<std::uint16_t>{0}));
}

TEST_F(SpcOldData, WithoutTheOlderFileNothingIsRead)
{
    EXPECT_FALSE(OldSPCDataExists(2));
    EXPECT_TRUE(ReadOldVarList(&m_manager, 2).empty());
    auto options = spctest::MakeOptions();
    EXPECT_FALSE(ConvertOldSPCData(&m_manager, *options, 1));
    EXPECT_FALSE(options->IsReportSelected(3001));
    // Only the name is built here, so no such file has to exist.
    EXPECT_EQ(OldSPCDataPath(4, true).GetFileName(), u"SPC_DATAHG.dat"_s);
}

TEST_F(SpcOldData, MissingStandardFilesAreMadeFromTheOlderData)
{
    CFileSubsystem files{u"5135"_s};
    // The subsystem is a local object registered by address, so it has to be unregistered before
    // the test returns.
    SetFileSubsystem(&files);
    const CFileSpec regress = MakeSPCOptionFileSpec(0);
    const CFileSpec control = MakeSPCOptionFileSpec(1);
    EXPECT_EQ(control.GetFileName(), u"porosaSPC_Control.SPC"_s);
    // The folder exists before the first attempt, so the refusal that follows comes from the lack
    // of older data and not from a missing folder.
    os::CreateDirectories(regress.NativeFolder());
    // Without older data no standard file is made.
    EXPECT_FALSE(CreateDefaultSPCOptionFile(1));
    WriteOldFile();
    // Each call makes the file of one kind, so both are needed, and both draw on the same older
    // file.
    EXPECT_TRUE(CreateDefaultSPCOptionFile(0));
    EXPECT_TRUE(CreateDefaultSPCOptionFile(1));
    ASSERT_TRUE(control.FileExists());
    EXPECT_TRUE(regress.FileExists());
    // An existing standard file is left as it is.
    EXPECT_FALSE(CreateDefaultSPCOptionFile(1));
    {
        // Reading the file back shows that the converted settings reached the disk, with the empty
        // middle slot kept. The inner scope ends the reopened file's life before the subsystem is
        // unregistered.
        CGasLibSPCOptFile reopened(GetSPCReportPrototypes(), &m_manager, control, accessvalue::kRead);
        ASSERT_TRUE(reopened.IsAttached());
        EXPECT_EQ(reopened.GetOptions().GetDescription(), CStr(2288));
        EXPECT_EQ(spctest::Chart(reopened.GetOptions(), 1).yIds, (std::array<std::uint16_t, 3>{108, 0, 120}));
    }
    SetFileSubsystem(nullptr);
}
