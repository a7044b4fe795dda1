/*
 * Checks how gas adsorption analysis conditions are read from stored bytes, imported from older
 * records, reported as tables and kept in files. The record cases lay out bytes by hand or change
 * written ones, read them into conditions without a file and compare the fields. The report cases
 * fill an option set, register it under a name, let the conditions use that name and compare the
 * titles, labels and values of the tables added. The registry of names outlives a single
 * conditions object, so the names used within one loop must differ or the registry must be emptied
 * between passes. Where a file has to be read back, the object that wrote it goes out of scope
 * before another opens it.
 */
#include "conditions/CGasAdsAnalysisCond.h"

#include "Bytes.h"
#include "GasFilesFixture.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/CIniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <cctype>
#include <filesystem>
#include <limits>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

// Conditions without a file.
std::unique_ptr<CGasAdsAnalysisCond> Detached()
{
    // With a null file manager and an empty file spec the conditions can be filled only through
    // streams and the import calls. The caller owns the result, and each call gives fresh default
    // values, on which several expectations below rely.
    return std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0);
}

// A section written as given bytes (version byte included).
class CRawSection : public CFileKVI {
public:
    CRawSection(std::uint16_t type, std::string bytes) : CFileKVI(nullptr), m_type(type), m_bytes(std::move(bytes)) {}
    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }
    bool ReadBody(std::istream&) override { return false; }
    bool WriteBody(std::ostream&) const override { return false; }
    bool Write(std::ostream& os) const override
    {
        os.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        return static_cast<bool>(os);
    }

private:
    std::uint16_t m_type;
    std::string m_bytes;
};

} // namespace

TEST(ConditionsRecordTest, VersionFourLayout)
{
    Bytes b;
    // The description field is 41 bytes wide here. A wrong width would shift every value after it.
    b.U8(4).Narrow("Old conditions", 41);
    // These are the eleven values the older bodies share, nearly all different so that a mixed-up
    // order shows. The first, 12, must come back as the first interval, the fourth, 4.0, as the
    // relative tolerance, the sixth, 700, as the high-pressure delay and the tenth, 90, as the
    // step value.
    b.U16(12).U16(1).F64(30.0).F64(4.0).F64(6.0).U16(700).U16(1).F64(8.0).U16(1).U16(90).F64(2.5);
    // Seven more bytes precede the target table in this version: one single byte and three 16-bit
    // values. Versions 1 and 2 have just one 16-bit value in this place.
    b.U8(0).U16(0).U16(1).U16(0);
    CPressureTable table;
    table.Append(CPressureData(0, 0.3, 0, 0, 0));
    // The parts are written by their own current Write, so only the head of the conditions is in
    // the old form. Their order after the table is part of the layout.
    b.Raw(WriteOut(table)).Raw(WriteOut(CGasAdsFreespace(nullptr))).Raw(WriteOut(CGasAdsPressureOpt(nullptr)));
    b.Raw(WriteOut(PoAndTDC(nullptr)));

    auto cond = Detached();
    // Both fields get values other than 0 first. The zeros expected after the read then prove that
    // it resets what this layout does not store, instead of leaving the object's earlier state in
    // place.
    cond->collectionType = 1;
    cond->equilibration.analysisMethod = 3;
    ASSERT_TRUE(ReadFrom(*cond, b.Str()));
    EXPECT_EQ(cond->description, u"Old conditions"_s);
    EXPECT_EQ(cond->collectionType, 0);
    EXPECT_EQ(cond->equilibration.analysisMethod, 0);
    // The value 10 is not among the bytes, so the read has to supply it itself.
    EXPECT_EQ(cond->equilibration.secondMethodValue, 10);
    EXPECT_EQ(cond->equilibration.GetInterval(0), 12);
    EXPECT_EQ(cond->equilibration.GetHighPressureDelay(), 700);
    EXPECT_EQ(cond->preparation.alternateEvacuationRate, 300.0);
    EXPECT_EQ(cond->preparation.stepValue, 90);
    EXPECT_EQ(cond->pressureOptions.relativeTolerance, 4.0);
    EXPECT_EQ(cond->backfill.gasName, u"He"_s);
    EXPECT_EQ(cond->backfill.backfill, 1);
    EXPECT_EQ(cond->backfill.terminationBackfill, 0);
    EXPECT_EQ(cond->targetTable.GetCount(), 1);
    EXPECT_EQ(cond->targetTable.GetPressureMode(), 0);
}

// The oldest bodies: a 60-character description before version 2, one
// 16-bit gas choice after the eleven values and no backfill switches.
TEST(ConditionsRecordTest, VersionOneAndTwoLayouts)
{
    struct Case {
        std::uint8_t version;
        std::size_t descriptionWidth;
        std::uint16_t gas;
        const char16_t* gasName;
    };
    // The two cases differ in both the description width and the gas choice. Stored 1 must become
    // N2 and stored 0 must become He.
    for (const Case& c : {Case{1, 60, 1, u"N2"}, Case{2, 41, 0, u"He"}}) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.U8(c.version).Narrow("Oldest conditions", c.descriptionWidth);
        b.U16(12).U16(1).F64(30.0).F64(4.0).F64(6.0).U16(700).U16(1).F64(8.0).U16(1).U16(90).F64(2.5);
        b.U16(c.gas);
        CPressureTable table;
        table.Append(CPressureData(0, 0.3, 0, 0, 0));
        b.Raw(WriteOut(table)).Raw(WriteOut(CGasAdsFreespace(nullptr))).Raw(WriteOut(CGasAdsPressureOpt(nullptr)));
        b.Raw(WriteOut(PoAndTDC(nullptr)));

        auto cond = Detached();
        // These bytes hold no backfill switches, so both fields must keep what they had before the
        // read. With 0 set here, a read that switched them on would be noticed.
        cond->backfill.backfill = 0;
        cond->backfill.terminationBackfill = 0;
        ASSERT_TRUE(ReadFrom(*cond, b.Str()));
        EXPECT_EQ(cond->description, u"Oldest conditions"_s);
        EXPECT_EQ(cond->backfill.gasName, CStr(c.gasName));
        EXPECT_EQ(cond->backfill.backfill, 0);
        EXPECT_EQ(cond->backfill.terminationBackfill, 0);
        // This is the last of the eleven values. It comes out as 2.5 only when the description was
        // taken at 60 or 41 bytes and each of the ten values before it at its own size.
        EXPECT_EQ(cond->preparation.evacuationTime, 2.5);
        EXPECT_EQ(cond->equilibration.secondMethodValue, 10);
        EXPECT_EQ(cond->targetTable.GetCount(), 1);
    }
}

// Version 6 keeps the equilibration method, its second value and the
// alternate evacuation rate after the parts, and has no absolute flag.
TEST(ConditionsRecordTest, VersionSixLayout)
{
    // A second set of default conditions supplies the parts, so that the object under test
    // contributes nothing to the bytes it reads.
    const auto source = Detached();
    Bytes b;
    b.U8(6).Narrow("Six", 41).U16(1);
    // The parts must be appended in the stored order: preparation, free space, equilibration,
    // backfill, target table, pressure options, dosing options, Po and temperature. They carry no
    // names or offsets here, so a swapped pair would be read as each other's bytes.
    b.Raw(WriteOut(source->preparation)).Raw(WriteOut(source->freeSpace)).Raw(WriteOut(source->equilibration));
    b.Raw(WriteOut(source->backfill)).Raw(WriteOut(source->targetTable)).Raw(WriteOut(source->pressureOptions));
    b.Raw(WriteOut(source->dosingOptions)).Raw(WriteOut(source->poAndT));
    // The tail holds the method 1, the rate 150 and the second value 25, in that order. It ends
    // with 0xFFFF, a pattern that would stand out if those two bytes were taken for the absolute
    // pressure flag.
    b.U16(1).F64(150.0).U16(25).U16(0xFFFF);

    auto cond = Detached();
    // Version 6 stores neither of these two, so they start at 1 and must be 0 after the read.
    cond->absolutePressure = 1;
    cond->secondOption = 1;
    ASSERT_TRUE(ReadFrom(*cond, b.Str()));
    EXPECT_EQ(cond->description, u"Six"_s);
    EXPECT_EQ(cond->collectionType, 1);
    EXPECT_EQ(cond->equilibration.analysisMethod, 1);
    EXPECT_EQ(cond->equilibration.secondMethodValue, 25);
    EXPECT_EQ(cond->preparation.alternateEvacuationRate, 150.0);
    EXPECT_EQ(cond->absolutePressure, 0);
    EXPECT_EQ(cond->secondOption, 0);
}

TEST(ConditionsRecordTest, FailedPartStopsTheRead)
{
    auto cond = Detached();
    std::string bytes = WriteOut(*cond);
    // The dosing record's entry count (after the pressure options) made 11.
    CGasAdsAnalysisCond::SHighPressureRecord unused;
    (void)unused;
    // The position is counted back from the end, which avoids needing the sizes of the parts in
    // front. The last 4 bytes are the two 16-bit flags; before them lies the Po and temperature
    // record, and before that the dosing record. Its first byte is skipped below and the low byte
    // of the count is overwritten.
    const std::size_t dosingAt = bytes.size() - 4 - cond->poAndT.GetSize() - cond->dosingOptions.GetSize();
    bytes[dosingAt + 1] = 11;
    // Set after the bytes were made, so it exists only in the object. The 0 expected below shows
    // that a failed read does not leave this part as it was.
    cond->poAndT.PoType = 4;
    EXPECT_FALSE(ReadFrom(*cond, bytes));
    EXPECT_EQ(cond->poAndT.PoType, 0);
    EXPECT_EQ(cond->description, CStr(2628));
}

// The stored ambient temperature counts, and is reported, only on a model
// that measures it (field flag 1051); otherwise 298 K is taken.
TEST(ConditionsRecordTest, AmbientTemperatureFollowsTheModel)
{
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1051, true);
    RegisterSubsetOptions(u"ambient"_s, set);
    // The pass without the option set covers conditions whose model does not measure the
    // temperature. Both passes store 300, so 298 in the first one can only be the fixed value.
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured);
        auto cond = Detached();
        if (measured)
            cond->UseSubsetOptions(u"ambient"_s);
        cond->poAndT.ambientTemperature = 300.0;
        EXPECT_EQ(cond->poAndT.GetAmbientTemperature(), measured ? 300.0 : 298.0);
        SReportTables out;
        cond->poAndT.AddReportTables(out, true, false);
        ASSERT_EQ(out.size(), 1u);
        const std::vector<SReportRow>& rows = out[0].rows;
        ASSERT_FALSE(rows.empty());
        // One comparison serves both passes: the temperature row must be the last row when
        // measured, and the last row must be another one when not. It therefore depends on the
        // place of that row in the table.
        EXPECT_EQ(rows.back().label == CStr(6252), measured);
        if (measured)
            EXPECT_EQ(rows.back().value, DAmbientTemperature(300.0).GetTextWithLabel(0));
    }
}

TEST(ConditionsRecordTest, ListingWithFlag1047)
{
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1047, true);
    RegisterSubsetOptions(u"listing"_s, set);
    auto cond = Detached();
    cond->UseSubsetOptions(u"listing"_s);
    cond->collectionType = CGasAdsAnalysisCond::kByDosing;
    // Export flag 1 governs the labels of the first table and flag 6 the target table. Flag 6 is
    // on here, and still no target table may appear, because the run is by dosing.
    SReportExportFlags flags;
    flags.Set(1, true);
    flags.Set(6, true);
    SReportTables out;
    cond->AddReportLines(out, flags, true);
    // The four tables are the description, the preparation, the free space and the Po and
    // temperature. Field flag 1047 takes the equilibration table away, so one table more would
    // mean that the flag was ignored.
    ASSERT_EQ(out.size(), 4u);
    ASSERT_EQ(out[0].rows.size(), 1u);
    EXPECT_EQ(out[0].rows[0].label, CStr(3322));
    EXPECT_EQ(out[1].title, CStr(6665));
    EXPECT_EQ(out[2].title, CStr(6730));
    EXPECT_EQ(out[3].title, CStr(FormatFromResource(6230) % PoSymbolText()));

    SReportTables brief;
    // With the last argument false the first table still has one row, but it is labelled 6802 and
    // has an empty value in place of the description.
    cond->AddReportLines(brief, flags, false);
    ASSERT_EQ(brief[0].rows.size(), 1u);
    EXPECT_EQ(brief[0].rows[0].label, CStr(6802));
    EXPECT_TRUE(brief[0].rows[0].value.IsEmpty());
    ClearSubsetOptionsRegistry();
}

// What a user reads of the conditions, the listing of a model that shows
// every flag row and the member labels the parameter comparison names,
// carries no developer placeholder ("Second option" once stood for a flag
// that has no effect).
TEST(ConditionsRecordTest, TheListingAndMemberLabelsCarryNoPlaceholders)
{
    auto set = std::make_shared<CSubsetOptions>();
    // These flags bring in the three rows that depend on the model. Without them the loop over the
    // labels would have only the description to look at in the first table.
    for (std::uint16_t flag : {1025, 1026, 1028})
        set->SetFieldFlag(flag, true);
    RegisterSubsetOptions(u"every flag"_s, set);
    auto cond = Detached();
    cond->UseSubsetOptions(u"every flag"_s);
    SReportExportFlags flags;
    flags.Set(1, true);
    SReportTables out;
    cond->AddReportLines(out, flags, true);
    ASSERT_FALSE(out.empty());
    std::vector<std::string> labels;
    for (const SReportTable& table : out)
        for (const SReportRow& row : table.rows)
            labels.push_back(row.label.ToUtf8());
    // Guards the loop below, which would pass on an empty list without having checked a single
    // label.
    EXPECT_GE(labels.size(), 4u) << "the description and the three flag rows";
    const NMeta::STypeValue tree = NMeta::DescribeObject(*cond);
    // The labels of the top-level members only are added; the nested groups of the tree are not
    // walked.
    for (const NMeta::STypeValue& v : tree.values)
        labels.push_back(v.label.ToUtf8());
    // A search with rfind from position 0 can match only at the start of the label. "Option 3"
    // would be caught by "Option ", while a label with that word further on is let through.
    for (const std::string& label : labels)
        for (const char* placeholder : {"Second option", "First option", "Option "})
            EXPECT_EQ(label.rfind(placeholder, 0), std::string::npos) << "a developer label: \"" << label << "\"";
    ClearSubsetOptionsRegistry();
}

// A heating model's preparation names the hold pressure with its unit, in
// the unit the user reads pressures in.
TEST(ConditionsRecordTest, HeatingHoldPressureIsReportedWithItsUnit)
{
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1042, true);
    RegisterSubsetOptions(u"heating"_s, set);
    auto cond = Detached();
    cond->UseSubsetOptions(u"heating"_s);
    cond->preparation.heating = 1;
    cond->preparation.heatingHoldPressure = 250.0;
    SReportExportFlags flags;
    flags.Set(1, true);
    SReportTables out;
    cond->AddReportLines(out, flags, true);
    // The pointer refers to a row inside out, so out must not change while it is in use. If
    // several rows carried the label, the last one would be kept.
    const SReportRow* hold = nullptr;
    for (const SReportTable& table : out)
        for (const SReportRow& row : table.rows)
            if (row.label == CStr(8347))
                hold = &row;
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->value, DJQHoldPress(250.0).GetTextWithLabel(0));
    // The comparison above uses the same formatter on both sides and would hold even if that
    // formatter dropped the unit. This one looks for the unit text itself.
    EXPECT_NE(hold->value.ToUtf8().find(DJQHoldPress().GetUnitsText().ToUtf8()), std::string::npos)
        << hold->value.ToUtf8();
    ClearSubsetOptionsRegistry();
}

// The free-space rows a report prints for each kind and model: which
// values a reader is shown (and under which label) decides what can be
// checked against the analysis.
TEST(ConditionsRecordTest, FreeSpaceRowsFollowTheKindAndTheModel)
{
    struct SCase {
        std::uint16_t type;
        std::vector<int> flags;
        bool outgas;
        std::vector<int> labels;
    };
    // Each case gives the kind, the field flags, the outgas switch and the exact labels in order.
    // A measured kind adds 6697 only with the outgas test on; with flag 1031 it shows 6687 alone,
    // even with the test on. For an entered kind, flag 8204 replaces 6693 and 6694 by 6720 and
    // 6721, and flag 1031 leaves out 6693. Type 8 is no known kind and gives no rows, though its
    // titled table is still expected.
    const SCase cases[] = {
        {FreeSpaceMeasured, {}, true, {6687, 6695, 6671, 6696, 6697}},
        {FreeSpaceMeasured, {}, false, {6687, 6695, 6671, 6696}},
        {FreeSpaceMeasured, {1031}, true, {6687}},
        {FreeSpaceMeasuredPreset, {}, false, {8249, 6671, 8250, 8251}},
        {FreeSpaceEntered, {}, false, {6692, 6693, 6694}},
        {FreeSpaceEntered, {8204}, false, {6692, 6720, 6721}},
        {FreeSpaceEntered, {1031}, false, {6692, 6694}},
        {FreeSpaceMeasuredAlternate, {1031}, false, {6687}}, // the classic model has kinds 0 to 4: measured
        {FreeSpaceQuasiHalvard, {}, false, {6690}},
        {FreeSpaceCalculated, {}, false, {6691}},
        {FreeSpaceCalculatedFromBlank, {}, false, {6691}},
        {FreeSpaceMeasuredAlternate, {}, false, {6700}},
        {FreeSpaceNone, {}, false, {6701}},
        {8, {}, false, {}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " case " << n);
        auto set = std::make_shared<CSubsetOptions>();
        for (int flag : c.flags)
            set->SetFieldFlag(flag, true);
        // The counter goes up here, after the trace message has used it, so the message and the
        // registered name carry the same number. A name of its own keeps each case's flags apart
        // from those of the earlier cases.
        const CStr name = CStr::FromUtf8("free space " + std::to_string(n++));
        RegisterSubsetOptions(name, set);
        auto cond = Detached();
        cond->UseSubsetOptions(name);
        cond->freeSpace.type = c.type;
        cond->freeSpace.outgasTest = c.outgas ? 1 : 0;
        SReportTables out;
        cond->freeSpace.AddReportLines(out, true);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].title, CStr(6730));
        std::vector<CStr> labels;
        for (const SReportRow& row : out[0].rows)
            labels.push_back(row.label);
        std::vector<CStr> expected;
        for (int text : c.labels)
            expected.push_back(CStr(text));
        // Comparing whole lists checks the order of the rows and also that no further row appears.
        EXPECT_EQ(labels, expected);
        // The classic model reports the analysis free space a run uses: a
        // stored 45 (outside its -10..10) counts as 0 and stays stored.
        if (c.type == FreeSpaceEntered && c.flags == std::vector<int>{1031}) {
            // No line here sets the 45; it is what new conditions hold. Reporting must not write
            // the 0 back.
            EXPECT_EQ(cond->freeSpace.enteredAnalysis.GetValue(), 45.0);
            EXPECT_EQ(out[0].rows.back().value, DFreespaceVolume{0.0}.GetTextWithLabel(0));
        }
    }
    ClearSubsetOptionsRegistry();
}

TEST(ConditionsRecordTest, ReportedDoseAndEquilibrationRange)
{
    auto cond = Detached();
    // With both dose switches off the reported dose is 0. The steps below switch on one dose after
    // the other without switching the first one off, which shows that the range dose of 2.5 wins
    // over the low-pressure dose of 0.5.
    EXPECT_EQ(cond->GetReportedDose(), 0.0);
    cond->pressureOptions.lowPressureDoseSwitch = 1;
    cond->pressureOptions.lowPressureDose = 0.5;
    EXPECT_EQ(cond->GetReportedDose(), 0.5);
    // Range dosing, when on, is the dose the analysis gives first.
    cond->pressureOptions.rangeDosing = 1;
    cond->pressureOptions.rangeDose = 2.5;
    EXPECT_EQ(cond->GetReportedDose(), 2.5);
    // Both start at 0, so the 5 expected in each comes from the call. New conditions have one
    // interval, which makes the smallest and the largest the same.
    std::uint16_t low = 0, high = 0;
    cond->GetEquilibrationRange(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 5);
}

// The preparation rows a model's listing shows: fast evacuation leaves out
// the rate and the threshold it skips, the alternate rate belongs to the
// 1030 model, the backfill gas, vacuum level, heating and
// elevator rows to the 1042 model.
TEST(ConditionsRecordTest, PreparationRowsFollowTheModel)
{
    struct SCase {
        std::vector<int> flags;
        bool fast;
        bool step;
        std::vector<int> first;
        std::vector<int> second;
    };
    // The pairs of cases show what each setting changes. With flags 1037 and 1040, fast evacuation
    // removes 6667 and 6670 and keeps 6716. With 1030 the row 6667 stays even in fast mode, and
    // 6666 is gone. Flag 1040 is what brings 6670 into the 1042 model. Row 6681 needs both flag
    // 1033 and the step switch, so it is missing for 1038 alone although the step is on.
    const SCase cases[] = {
        {{}, false, false, {6666, 6671}, {}},
        {{1037, 1040}, false, false, {6666, 6667, 6670, 6716, 6671}, {}},
        {{1037, 1040}, true, false, {6666, 6716, 6671}, {}},
        {{1030}, true, false, {6667, 6671}, {}},
        {{1042, 1040}, false, false, {8253, 6714, 6670, 6717, 6671, 8254}, {8255}},
        {{1033, 1038}, false, true, {6666, 6671}, {6680, 6681, 6718}},
        {{1033, 1038}, false, false, {6666, 6671}, {6680, 6718}},
        {{1038, 1042}, false, false, {8253, 6714, 6717, 6671, 8254}, {8255}},
        {{1038}, false, true, {6666, 6671}, {6718}},
        {{1033}, false, true, {6666, 6671}, {6680, 6681}},
    };
    const auto labelsOf = [](const SReportTable& table) {
        std::vector<CStr> labels;
        for (const SReportRow& row : table.rows)
            labels.push_back(row.label);
        return labels;
    };
    const auto texts = [](const std::vector<int>& ids) {
        std::vector<CStr> out;
        for (int id : ids)
            out.push_back(CStr(id));
        return out;
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        auto set = std::make_shared<CSubsetOptions>();
        for (int flag : c.flags)
            set->SetFieldFlag(flag, true);
        const CStr name = CStr::FromUtf8("preparation " + std::to_string(n++));
        RegisterSubsetOptions(name, set);
        auto cond = Detached();
        cond->UseSubsetOptions(name);
        cond->preparation.evacuationMode = c.fast ? 1 : 0;
        cond->preparation.step = c.step ? 1 : 0;
        SReportTables out;
        cond->preparation.AddReportLines(out, true);
        // An empty second list means that no second table may be added at all, not that it has no
        // rows. The count is asserted first because out[1] is read below.
        ASSERT_EQ(out.size(), c.second.empty() ? 1u : 2u);
        EXPECT_EQ(out[0].title, CStr(6665));
        EXPECT_EQ(labelsOf(out[0]), texts(c.first));
        if (!c.second.empty())
            EXPECT_EQ(labelsOf(out[1]), texts(c.second));
    }
    ClearSubsetOptionsRegistry();
}

// The evacuation time carries the units of its model (text 10279 with the
// alternate rate, else 10277; both read "min" today), and the elevator row
// names operations 0 to 2 only.
TEST(ConditionsRecordTest, PreparationValuesNameTheirUnitsAndElevatorOperation)
{
    // Returns the first row with the label, or null when there is none, so each use is preceded by
    // an assertion. The pointer is good only as long as the table it came from.
    const auto rowOf = [](const SReportTable& table, int label) -> const SReportRow* {
        for (const SReportRow& row : table.rows)
            if (row.label == CStr(label))
                return &row;
        return nullptr;
    };
    for (bool alternate : {false, true}) {
        SCOPED_TRACE(alternate);
        auto set = std::make_shared<CSubsetOptions>();
        set->SetFieldFlag(1042, true);
        set->SetFieldFlag(1030, alternate);
        const CStr name = alternate ? u"preparation units 1030"_s : u"preparation units"_s;
        RegisterSubsetOptions(name, set);
        auto cond = Detached();
        cond->UseSubsetOptions(name);
        // Operation 3 lies just past the named ones. For 0, 1 and 2 the value is text 8256, 8257
        // and 8258; for 3 the row must still be there, with an empty value.
        for (std::uint32_t op : {0u, 1u, 2u, 3u}) {
            cond->preparation.elevatorOperation = op;
            SReportTables out;
            cond->preparation.AddReportLines(out, true);
            ASSERT_EQ(out.size(), 2u);
            const SReportRow* time = rowOf(out[0], 6671);
            ASSERT_NE(time, nullptr);
            EXPECT_NE(time->value.FindText(CStr(alternate ? 10279 : 10277).GetWide()), -1) << time->value.ToUtf8();
            const SReportRow* elevator = rowOf(out[1], 8255);
            ASSERT_NE(elevator, nullptr);
            EXPECT_EQ(elevator->value, op <= 2 ? CStr(8256 + static_cast<int>(op)) : CStr()) << op;
        }
    }
    ClearSubsetOptionsRegistry();
}

// The backfill rows: the model that picks the end-of-analysis gas as an
// adsorptive (field flag 1047) names that adsorptive and has no start
// backfill row; the others name the stored gas.
TEST(ConditionsRecordTest, BackfillRowsNameTheGasOfTheModelsChoice)
{
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1047, true);
    RegisterSubsetOptions(u"adsorptive backfill"_s, set);
    struct SCase {
        bool perAdsorptive;
        bool atEnd;
        int title;
        std::vector<int> labels;
        const char16_t* gas;
    };
    // Flag 1047 changes the title from 6711 to 8264, drops row 6712 and takes the gas name from
    // another field. Row 6714 names the gas and comes last, but only with the backfill at the end;
    // a null gas marks the cases that have no such row to compare.
    const SCase cases[] = {
        {false, true, 6711, {6712, 6713, 6714}, u"He"},
        {false, false, 6711, {6712, 6713}, nullptr},
        {true, true, 8264, {6713, 6714}, u"Ar"},
        {true, false, 8264, {6713}, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "1047 " << c.perAdsorptive << " at end " << c.atEnd);
        auto cond = Detached();
        if (c.perAdsorptive)
            cond->UseSubsetOptions(u"adsorptive backfill"_s);
        // Both sources are filled in every case, with different gases. The printed name then tells
        // which one was used: He for the stored gas, Ar for the adsorptive.
        cond->backfill.gasName = u"He"_s;
        cond->termBackfillAdsorptive.SetAdsorptiveName(u"Ar"_s);
        cond->backfill.terminationBackfill = c.atEnd ? 1 : 0;
        SReportTables out;
        cond->backfill.AddReportLines(out, true);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].title, CStr(c.title));
        std::vector<CStr> labels;
        for (const SReportRow& row : out[0].rows)
            labels.push_back(row.label);
        std::vector<CStr> expected;
        for (int text : c.labels)
            expected.push_back(CStr(text));
        EXPECT_EQ(labels, expected);
        if (c.gas)
            EXPECT_EQ(out[0].rows.back().value, CStr(c.gas));
    }
    ClearSubsetOptionsRegistry();
}

// The interval range a report header prints: every row of the
// equilibration table; with a model that times each target (field flag
// 1047) the target rows' intervals once there are any.
TEST(ConditionsRecordTest, EquilibrationRangeSpansEveryRowInUse)
{
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1047, true);
    RegisterSubsetOptions(u"per-target"_s, set);
    struct SCase {
        const char* name;
        bool perTarget;
        std::vector<std::pair<std::uint16_t, double>> equilibration;
        std::vector<std::uint16_t> targets;
        std::uint16_t low, high;
    };
    // The cases put the extremes in different places. For the intervals 30, 60, 15 the range is 15
    // to 60, which taking the first and last row would miss. In the last case the targets 25, 5,
    // 90 give 5 to 90, and the table's 10 to 45 plays no part.
    const SCase cases[] = {
        {"one interval", false, {{20, 1.0}}, {}, 20, 20},
        {"a table, largest last", false, {{10, 0.2}, {45, 1.0}}, {}, 10, 45},
        {"a table, smallest last", false, {{30, 0.1}, {60, 0.8}, {15, 0.5}}, {}, 15, 60},
        {"per target, no targets yet", true, {{10, 0.2}, {45, 1.0}}, {}, 10, 45},
        {"per target", true, {{10, 0.2}, {45, 1.0}}, {25, 5, 90}, 5, 90},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto cond = Detached();
        if (c.perTarget)
            cond->UseSubsetOptions(u"per-target"_s);
        // The array has room for all rows and is zeroed; the count passed to SetRows says how many
        // are in use. If the unused rows were included, the low end would come out as 0.
        std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows> rows{};
        for (std::size_t i = 0; i < c.equilibration.size(); ++i)
            rows[i] = {c.equilibration[i].first, c.equilibration[i].second};
        ASSERT_TRUE(cond->equilibration.SetRows(rows, static_cast<std::uint16_t>(c.equilibration.size())));
        for (std::uint16_t interval : c.targets) {
            CPressureData row;
            // All rows share one pressure, since only their intervals matter here.
            row.ValueAt(1) = 0.1;
            row.interval = interval;
            ASSERT_TRUE(cond->targetTable.Append(row));
        }
        std::uint16_t low = 0, high = 0;
        cond->GetEquilibrationRange(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    ClearSubsetOptionsRegistry();
}

namespace {

// The raw start of an older "SI", "SK" or "SM" file from its record start.
class COldFile {
public:
    // The default length is 2460 bytes, well beyond offset 917, the highest one written to an
    // image of this size below. A layout that reaches further has to pass its own size.
    explicit COldFile(std::size_t size = 3072 - 612) : m_bytes(size, '\0') {}
    template <typename T>
    COldFile& Put(std::size_t at, T value)
    {
        std::memcpy(&m_bytes[at], &value, sizeof value);
        return *this;
    }
    // Writes a pressure list as a 16-bit count followed directly by 4-byte floats. With the count
    // at 87 the values go to 89, 93, 97 and so on.
    COldFile& Pressures(std::size_t countAt, const std::vector<float>& values)
    {
        Put<std::int16_t>(countAt, static_cast<std::int16_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            Put<float>(countAt + 2 + 4 * i, values[i]);
        return *this;
    }
    // The view points into this object, so it must not outlive it. Put changes bytes in place and
    // keeps the length.
    std::string_view View() const { return m_bytes; }
    char* Data() { return m_bytes.data(); }

private:
    std::string m_bytes;
};

std::vector<double> Targets(const CGasAdsAnalysisCond& cond)
{
    std::vector<double> values;
    // Column 1 of a target row holds its pressure, the one the imports fill; the values come back
    // in table order.
    for (std::uint16_t i = 0; i < cond.targetTable.GetCount(); ++i)
        values.push_back(cond.targetTable.GetAt(i).ValueAtConst(1));
    return values;
}

} // namespace

TEST(ConditionsImportTest, SiPressuresRiseThenFall)
{
    auto cond = Detached();
    COldFile file;
    // The smallest value is 0.1, so the 0.3 before it is left out. From there the list rises to
    // 0.5 and falls to 0.4; 0.45 would rise again and is left out too. Four of the six values
    // remain, and message 1791 says that some are missing.
    file.Put<float>(42, 760.0f).Pressures(87, {0.3f, 0.1f, 0.2f, 0.5f, 0.4f, 0.45f});
    CStr messages;
    ASSERT_TRUE(cond->ImportFromSiRecord(messages, 1, file.View(), 0.0, 0, 0));
    const std::vector<double> targets = Targets(*cond);
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_FLOAT_EQ(float(targets[0]), 0.1f);
    EXPECT_FLOAT_EQ(float(targets[1]), 0.2f);
    EXPECT_FLOAT_EQ(float(targets[2]), 0.5f);
    EXPECT_FLOAT_EQ(float(targets[3]), 0.4f);
    EXPECT_EQ(messages, CStr(1791));
    EXPECT_EQ(cond->backfill.gasName, u"N2"_s);
    // The record is given no temperature, so 77.15 is a value the import sets itself.
    EXPECT_EQ(cond->poAndT.enteredTemperature.GetValue(), 77.15);
}

// The older "SI" list is taken from its smallest value on; the import says
// so whenever a value is left out, a leading one included.
TEST(ConditionsImportTest, SiListSaysWhenItLeavesValuesOut)
{
    struct Case {
        std::vector<float> stored;
        std::vector<float> taken;
        bool message;
    };
    // The first case shows that a fall after the peak is no reason for the message: 0.1, 0.3, 0.2
    // is taken whole. The other two each lose one value, one at the front and one at the end.
    const Case cases[] = {
        {{0.1f, 0.3f, 0.2f}, {0.1f, 0.3f, 0.2f}, false},
        {{0.2f, 0.1f, 0.3f}, {0.1f, 0.3f}, true},              // a value before the smallest
        {{0.1f, 0.3f, 0.2f, 0.25f}, {0.1f, 0.3f, 0.2f}, true}, // rising again while falling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        auto cond = Detached();
        COldFile file;
        file.Put<float>(42, 760.0f).Pressures(87, c.stored);
        CStr messages;
        ASSERT_TRUE(cond->ImportFromSiRecord(messages, 1, file.View(), 0.0, 0, 0));
        const std::vector<double> targets = Targets(*cond);
        ASSERT_EQ(targets.size(), c.taken.size());
        for (std::size_t i = 0; i < targets.size(); ++i)
            EXPECT_FLOAT_EQ(float(targets[i]), c.taken[i]) << i;
        // An empty text is expected when nothing was left out, so the import may not add any other
        // message either.
        EXPECT_EQ(messages, c.message ? CStr(1791) : CStr());
    }
}

// Every option an older record carries lands in its place, and the values
// these files never stored are fixed ones (set otherwise beforehand here).
TEST(ConditionsImportTest, OlderRecordsFillTheirOptions)
{
    // Puts the fields into a state the import has to overwrite. The volume increment switch goes
    // from 1 to 0 for SI and SM, the outgas test from 0 to 1 in all three blocks. Range dosing,
    // also on beforehand, must be off after an SI import, while the SM record stores a range dose
    // of its own.
    const auto preset = [](CGasAdsAnalysisCond& cond) {
        cond.pressureOptions.volumeIncrementSwitch = 1;
        cond.pressureOptions.rangeDosing = 1;
        cond.pressureOptions.lowPressureDoseSwitch = 1;
        cond.backfill.backfill = 0;
        cond.backfill.terminationBackfill = 0;
        cond.backfill.gasName = u"He"_s;
        cond.poAndT.temperatureType = TempCalculatedFromPo;
        cond.freeSpace.evacuation = 1;
        cond.freeSpace.outgasTest = 0;
    };
    {
        SCOPED_TRACE("SI, sample mode, Po measured");
        auto cond = Detached();
        preset(*cond);
        COldFile file;
        // The values are packed without gaps: two single bytes at 25 and 26, the step value at 27,
        // the interval at 29, then the two tolerances at 31 and 35. Byte 39 marks the Po as
        // measured.
        file.Put<std::uint8_t>(25, 1).Put<std::uint8_t>(26, 1).Put<std::uint16_t>(27, 5).Put<std::uint16_t>(29, 30);
        file.Put<float>(31, 0.5f).Put<float>(35, 2.5f).Put<std::uint8_t>(39, 1).Put<std::int16_t>(40, 90);
        file.Put<float>(42, 760.0f).Put<float>(46, 3.0f).Pressures(87, {0.125f, 0.25f});
        // Copies the 13 letters without their terminator; the zero fill after them ends the text.
        // It must stay clear of offset 25, where the options begin.
        std::memcpy(file.Data(), "Old SI sample", 13);
        CStr messages;
        ASSERT_TRUE(cond->ImportFromSiRecord(messages, 1, file.View(), 750.0, 4, 1));
        EXPECT_EQ(cond->description, u"Old SI sample"_s);
        EXPECT_EQ(cond->preparation.evacuationMode, 1);
        EXPECT_EQ(cond->preparation.step, 1);
        EXPECT_EQ(cond->preparation.stepValue, 5);
        // The record holds no 10 for this; the import fixes the pressure itself, unlike the SM
        // record below, which stores one.
        EXPECT_EQ(cond->preparation.evacuationPressure, 10.0);
        EXPECT_EQ(cond->equilibration.GetInterval(0), 30);
        EXPECT_EQ(cond->pressureOptions.absoluteTolerance.GetValue(), 0.5);
        EXPECT_EQ(cond->pressureOptions.relativeTolerance, 2.5);
        EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 1);
        EXPECT_EQ(cond->pressureOptions.lowPressureDose.GetValue(), 3.0);
        EXPECT_EQ(cond->pressureOptions.volumeIncrementSwitch, 0);
        EXPECT_EQ(cond->pressureOptions.rangeDosing, 0);
        EXPECT_EQ(cond->poAndT.PoType, PoCalculateFromPsat); // mode byte 4
        EXPECT_EQ(cond->poAndT.temperatureType, TempEntered);
        EXPECT_EQ(cond->poAndT.poInterval.GetValue(), 90.0);
        // The Po kept in the conditions is the stored 760, not the 750 passed to the call.
        EXPECT_EQ(cond->poAndT.GetPoValue().GetValue(), 760.0);
        EXPECT_EQ(cond->freeSpace.evacuation, 1);
        EXPECT_EQ(cond->freeSpace.evacuationTime.GetValue(), 0.25);
        EXPECT_EQ(cond->freeSpace.outgasTest, 1);
        // The stored 90 at offset 40 serves twice: as the Po interval checked above and as the
        // outgas duration here. The SK block shows the same with 45.
        EXPECT_EQ(cond->freeSpace.outgasDuration.GetValue(), 90.0);
        EXPECT_EQ(cond->backfill.backfill, 1);
        EXPECT_EQ(cond->backfill.terminationBackfill, 1);
        EXPECT_EQ(cond->backfill.gasName, u"N2"_s);
        EXPECT_EQ(Targets(*cond), (std::vector<double>{0.125, 0.25}));
    }
    {
        SCOPED_TRACE("SK, its own mode byte, Po measured");
        auto cond = Detached();
        preset(*cond);
        COldFile file;
        file.Put<std::uint8_t>(39, 1).Put<std::int16_t>(40, 45).Put<float>(42, 760.0f).Put<float>(46, 3.0f);
        // An SK record has its mode at offset 62, so the call takes no mode argument, whereas the
        // SI call is passed the 4. Its pressure list starts at 88, one byte later than in SI.
        file.Put<std::uint8_t>(62, 1).Pressures(88, {0.5f});
        CStr messages;
        ASSERT_TRUE(cond->ImportFromSkRecord(messages, 1, file.View(), 750.0));
        EXPECT_EQ(cond->poAndT.PoType, PoMeasureInterval);
        // The record stores 3.0 at offset 46 just as the SI one does, but for SK the switch must
        // still end up off, although it was on beforehand.
        EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 0);
        EXPECT_EQ(cond->freeSpace.evacuation, 0);
        EXPECT_EQ(cond->freeSpace.outgasTest, 1);
        EXPECT_EQ(cond->freeSpace.outgasDuration.GetValue(), 45.0);
        EXPECT_EQ(Targets(*cond), (std::vector<double>{0.5}));
    }
    {
        SCOPED_TRACE("SM, entered free space, Po measured");
        auto cond = Detached();
        preset(*cond);
        COldFile file;
        // The SM layout shares few offsets with the other two: the evacuation time is at 25, the
        // Po at 51 and the pressure count at 115. A float at 30 follows a single byte at 29, so
        // there is no padding to count on.
        file.Put<float>(25, 2.0f).Put<std::uint8_t>(29, 1).Put<float>(30, 12.5f).Put<std::uint8_t>(34, 1);
        file.Put<std::uint16_t>(35, 7).Put<std::uint16_t>(37, 200).Put<float>(39, 87.25f).Put<float>(44, 0.75f);
        file.Put<std::uint8_t>(48, 1).Put<std::int16_t>(49, 60).Put<float>(51, 740.0f).Put<std::uint16_t>(55, 45);
        file.Put<float>(57, 1.5f).Put<float>(61, 3.5f).Put<float>(65, 0.125f).Put<float>(69, 0.875f);
        // The 0 at offset 73 selects the entered free space, whose two volumes follow at 74 and
        // 78.
        file.Put<std::uint8_t>(73, 0).Put<float>(74, 14.5f).Put<float>(78, 40.5f).Put<float>(82, 0.5f);
        file.Pressures(115, {0.25f, 0.75f});
        CStr messages;
        ASSERT_TRUE(cond->ImportFromSmRecord(messages, 1, file.View(), 700.0));
        EXPECT_EQ(cond->preparation.evacuationTime, 2.0);
        EXPECT_EQ(cond->preparation.evacuationMode, 1);
        EXPECT_EQ(cond->preparation.evacuationPressure, 12.5);
        EXPECT_EQ(cond->preparation.step, 1);
        EXPECT_EQ(cond->preparation.stepValue, 7);
        EXPECT_EQ(cond->freeSpace.outgasTest, 1);
        EXPECT_EQ(cond->freeSpace.outgasDuration.GetValue(), 200.0);
        EXPECT_EQ(cond->poAndT.enteredTemperature.GetValue(), 87.25);
        EXPECT_EQ(cond->poAndT.temperatureType, TempEntered);
        EXPECT_EQ(cond->pressureOptions.rangeDosing, 1);
        EXPECT_EQ(cond->pressureOptions.rangeDose.GetValue(), 0.75);
        EXPECT_EQ(cond->pressureOptions.rangeMinimum, 0.125);
        EXPECT_EQ(cond->pressureOptions.rangeMaximum, 0.875);
        EXPECT_EQ(cond->pressureOptions.absoluteTolerance.GetValue(), 1.5);
        EXPECT_EQ(cond->pressureOptions.relativeTolerance, 3.5);
        EXPECT_EQ(cond->pressureOptions.volumeIncrementSwitch, 0);
        EXPECT_EQ(cond->pressureOptions.lowPressureDoseSwitch, 0);
        EXPECT_EQ(cond->poAndT.PoType, PoMeasureInterval);
        EXPECT_EQ(cond->poAndT.poInterval.GetValue(), 60.0);
        EXPECT_EQ(cond->poAndT.GetPoValue().GetValue(), 740.0);
        EXPECT_EQ(cond->equilibration.GetInterval(0), 45);
        EXPECT_EQ(cond->freeSpace.type, FreeSpaceEntered);
        EXPECT_EQ(cond->freeSpace.enteredAmbient.GetValue(), 14.5);
        EXPECT_EQ(cond->freeSpace.enteredAnalysis.GetValue(), 40.5);
        EXPECT_EQ(cond->freeSpace.evacuationTime.GetValue(), 0.5);
        EXPECT_EQ(cond->backfill.backfill, 1);
        EXPECT_EQ(cond->backfill.gasName, u"N2"_s);
        // The stored numbers in these blocks are sums of powers of two, such as 87.25 or 0.875. A
        // float holds them exactly, so the doubles can be compared for equality.
        EXPECT_EQ(Targets(*cond), (std::vector<double>{0.25, 0.75}));
    }
}

// Each kind reads one selection byte per taken row, 827 bytes after its
// own start, and its bits name that kind's reports.
TEST(ConditionsImportTest, OlderRecordsTakeTheirRowsReportSelections)
{
    const std::vector<std::uint16_t> reports{103, 104, 105, 106, 107, 100, 108, 109, 110};
    // Translates a row's flags into report ids. TestFlag takes a place in the report list, not an
    // id: 105 is place 2, 106 place 3 and 108 place 6. The ids come out in list order, whatever
    // the order of the bits in the file.
    const auto selected = [&](const CGasAdsAnalysisCond& cond, std::uint16_t row) {
        std::vector<std::uint16_t> ids;
        for (std::uint16_t i = 0; i < reports.size(); ++i)
            if (cond.targetTable.GetAt(row).TestFlag(i))
                ids.push_back(reports[i]);
        return ids;
    };
    struct Case {
        const char* name;
        std::size_t countAt, selectionAt;
        std::uint16_t expected;
    };
    // In each kind the selection bytes start 802 bytes after the count: 87 gives 889, 88 gives 890
    // and 115 gives 917. That is the 2-byte count and room for 200 values of 4 bytes.
    for (const Case& c : {Case{"SI", 87, 889, 106}, Case{"SK", 88, 890, 106}, Case{"SM", 115, 917, 108}}) {
        SCOPED_TRACE(c.name);
        auto cond = Detached();
        cond->targetTable.SetReportList(reports);
        COldFile file;
        // Two bits are set for the first row only; the byte of the second row stays zero, and that
        // row must end up with no report. The same bits name 105 and 106 for SI and SK but 105 and
        // 108 for SM.
        file.Pressures(c.countAt, {0.25f, 0.5f}).Put<std::uint8_t>(c.selectionAt, 4 | 2);
        CStr messages;
        const std::string_view name = c.name;
        const bool ok = name == "SI"   ? cond->ImportFromSiRecord(messages, 1, file.View(), 0.0, 0, 0)
                        : name == "SK" ? cond->ImportFromSkRecord(messages, 1, file.View(), 0.0)
                                       : cond->ImportFromSmRecord(messages, 1, file.View(), 0.0);
        ASSERT_TRUE(ok);
        ASSERT_EQ(cond->targetTable.GetCount(), 2);
        EXPECT_EQ(selected(*cond, 0), (std::vector<std::uint16_t>{105, c.expected}));
        EXPECT_TRUE(selected(*cond, 1).empty());
    }
}

TEST(ConditionsImportTest, AbsolutePressuresAreDividedByThePo)
{
    struct Case {
        const char* name;
        std::size_t countAt;
        bool sm;
    };
    for (const Case& c : {Case{"SK", 88, false}, Case{"SM", 115, true}}) {
        SCOPED_TRACE(c.name);
        auto cond = Detached();
        COldFile file;
        // The Po is at offset 51 for SM and at 42 for SK. The measured flag is left at zero, so
        // the stored 800 is the divisor, and the 700 passed to the calls must not be used.
        file.Put<float>(c.sm ? 51 : 42, 800.0f).Pressures(c.countAt, {80.0f, 400.0f, 200.0f});
        CStr messages;
        const bool ok = c.sm ? cond->ImportFromSmRecord(messages, 2, file.View(), 700.0)
                             : cond->ImportFromSkRecord(messages, 2, file.View(), 700.0);
        ASSERT_TRUE(ok);
        // 80, 400 and 200 divided by 800 give 0.1, 0.5 and 0.25. Equality with the literal 0.1
        // holds only if the division is done in double; a float result would differ.
        EXPECT_EQ(Targets(*cond), (std::vector<double>{0.1, 0.5, 0.25}));
        EXPECT_EQ(cond->poAndT.PoType, PoEntered);
        EXPECT_EQ(cond->poAndT.GetPoValue().GetValue(), 800.0);
        EXPECT_TRUE(messages.IsEmpty());
    }
}

TEST(ConditionsImportTest, UnusablePoAndShortRecordsConvertNothing)
{
    // NaN is among the values because every ordered comparison with it is false, so a test for
    // "zero or less" alone would let it through.
    for (float po : {0.0f, std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        auto cond = Detached();
        COldFile file;
        file.Put<float>(42, po).Pressures(88, {80.0f, 400.0f});
        CStr messages;
        EXPECT_FALSE(cond->ImportFromSkRecord(messages, 2, file.View(), 0.0));
        EXPECT_EQ(cond->targetTable.GetCount(), 0);
        EXPECT_FALSE(messages.IsEmpty());
    }
    // A measured Po flag with a NaN divisor: the divisor is no Po either.
    auto measured = Detached();
    COldFile file;
    // With the measured flag set, the divisor is the argument and not the stored 760. A usable
    // number in the record therefore does not rescue the import.
    file.Put<std::uint8_t>(39, 1).Put<float>(42, 760.0f).Pressures(88, {80.0f});
    CStr messages;
    EXPECT_FALSE(measured->ImportFromSkRecord(messages, 2, file.View(), std::numeric_limits<double>::quiet_NaN()));

    auto shortRecord = Detached();
    COldFile tooMany;
    tooMany.Pressures(115, {});
    // 30000 values would need 120000 bytes after the count, far more than the image has. The
    // pressures are relative here, so a missing Po cannot be what makes the import fail.
    tooMany.Put<std::int16_t>(115, 30000);
    EXPECT_FALSE(shortRecord->ImportFromSmRecord(messages, 1, tooMany.View(), 0.0));
    EXPECT_EQ(shortRecord->targetTable.GetCount(), 0);
}

TEST(ConditionsImportTest, MgdDesorptionListSkipsItsFirstValue)
{
    auto cond = Detached();
    // This layout reaches much further than the others, with the Po at offset 8524, so the image
    // gets its own size.
    COldFile file(19604);
    // The first list has its count at 274 and its values from 278, so two bytes lie between them.
    // In the second list the values follow the count at 4278 directly.
    file.Put<std::int16_t>(274, 2).Put<float>(278, 0.1f).Put<float>(282, 0.2f);
    file.Put<std::int16_t>(4278, 1).Put<float>(4280, 0.9f).Put<float>(4284, 0.5f);
    file.Put<float>(8524, 755.0f).Put<std::uint16_t>(8282, 15).Put<float>(256, 0.75f);
    CStr messages;
    ASSERT_TRUE(cond->ImportFromMgdRecord(messages, file.View()));
    // The second list has a count of 1, and its single value 0.9 is the one skipped. Only the two
    // values of the first list remain.
    EXPECT_EQ(cond->targetTable.GetCount(), 2);
    EXPECT_EQ(cond->preparation.evacuationTime, 0.75);
    EXPECT_EQ(cond->equilibration.GetInterval(0), 15);
    EXPECT_EQ(cond->poAndT.GetPoValue().GetValue(), 755.0);
    EXPECT_EQ(cond->poAndT.PoType, PoEntered);
    EXPECT_EQ(cond->poAndT.temperatureType, TempEntered);
    EXPECT_EQ(cond->poAndT.enteredTemperature.GetValue(), 77.15);
    EXPECT_EQ(cond->freeSpace.type, FreeSpaceMeasured);
    // With a count of 3 the second list is 0.9, 0.5 and the zero-filled bytes at 4288. After the
    // skip two values are left.
    file.Put<std::int16_t>(4278, 3);
    ASSERT_TRUE(cond->ImportFromMgdRecord(messages, file.View()));
    // Two rows from each list make 4. The conditions already held two rows from the first import,
    // so 4 also shows that the table is replaced and not added to.
    EXPECT_EQ(cond->targetTable.GetCount(), 4);
    EXPECT_FLOAT_EQ(float(cond->targetTable.GetAt(2).ValueAtConst(1)), 0.5f);
}

TEST(ConditionsImportTest, HighPressureFileWorksInAbsolutePressures)
{
    auto cond = Detached();
    CStr messages;
    cond->ImportFromHighPressureRecord(messages, {12.0, 30.0, 25000.0, 298.0});
    EXPECT_EQ(cond->absolutePressure, 1);
    EXPECT_EQ(cond->secondOption, 0);
    // The table keeps a pressure mode of its own, which has to agree with the absolute pressure
    // flag of the conditions.
    EXPECT_EQ(cond->targetTable.GetPressureMode(), 1);
    EXPECT_EQ(cond->freeSpace.enteredAnalysis.GetValue(), 30.0);
    // The description names the property library the file's gas data came
    // from, which is what the editor looks for to hold such conditions fixed.
    EXPECT_EQ(cond->description, CStr(CFormat("%s  (%s)") % CStr(8620) % CStr(u"NIST REFPROP 8.0"_s)));
    EXPECT_GE(cond->description.Find(CStr(8620)), 0);
    EXPECT_GE(cond->description.Find(u"NIST"_s), 0);
}

namespace {

// Gives the tests paths inside the fixture's folder; the fixture's m_files supplies the file
// manager the conditions are opened with.
class ConditionsFileTest : public test::GasFilesTest {
protected:
    CFileSpec Path(const char* name) const { return InFolder(name); }
};

} // namespace

TEST_F(ConditionsFileTest, StandAloneFileRoundTripsWithItsAdsorptives)
{
    {
        CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("run.ANC"), accessvalue::kEdit);
        cond.description = u"Micropore run"_s;
        cond.collectionType = CGasAdsAnalysisCond::kByDosing;
        cond.absolutePressure = 1;
        cond.secondOption = 1;
        // Each of the four adsorptives gets a different name, so that two sections written or read
        // in each other's place would show.
        cond.analysisAdsorptive.SetAdsorptiveName(u"Ar"_s);
        cond.prepBackfillAdsorptive.SetAdsorptiveName(u"He"_s);
        cond.termBackfillAdsorptive.SetAdsorptiveName(u"N2"_s);
        cond.psatAdsorptive.SetAdsorptiveName(u"O2"_s);
        cond.targetTable.Append(CPressureData(0, 0.2, 0, 0, 0));
        // An empty file spec saves to the file the conditions were opened on, which the second
        // object then reads by the same path.
        ASSERT_TRUE(cond.SaveAs(CFileSpec()));
    }
    CGasAdsAnalysisCond back(m_files->GetFileManager(), Path("run.ANC"), accessvalue::kRead);
    EXPECT_EQ(back.GetVersionByte(), 11);
    EXPECT_EQ(back.description, u"Micropore run"_s);
    EXPECT_EQ(back.collectionType, 1);
    EXPECT_EQ(back.absolutePressure, 1);
    EXPECT_EQ(back.secondOption, 1);
    EXPECT_EQ(back.targetTable.GetCount(), 1);
    EXPECT_EQ(back.analysisAdsorptive.GetAdsorptiveName(), u"Ar"_s);
    EXPECT_EQ(back.prepBackfillAdsorptive.GetAdsorptiveName(), u"He"_s);
    EXPECT_EQ(back.termBackfillAdsorptive.GetAdsorptiveName(), u"N2"_s);
    EXPECT_EQ(back.psatAdsorptive.GetAdsorptiveName(), u"O2"_s);
    CSubsetFile* file = back.GetSubsetFile();
    ASSERT_NE(file, nullptr);
    // Type 302 is the section of the conditions themselves; the four adsorptives have been given
    // sections beside it.
    for (std::uint16_t type : {302, 320, 334, 335, 336})
        EXPECT_TRUE(file->HasSubset(type)) << type;
    EXPECT_EQ(file->GetAttribute(2), u"AnlCond"_s);
    EXPECT_EQ(file->GetAttribute(4), u"Micropore run"_s);
}

// A new stand-alone conditions file is labelled when its defaults are set:
// its file group (unless it has one), the format version and the section
// tag by which file lists know it.
TEST_F(ConditionsFileTest, ANewFileIsLabelledAsAnalysisConditions)
{
    CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("new.ANC"), accessvalue::kEdit);
    CSubsetFile* file = cond.GetSubsetFile();
    ASSERT_NE(file, nullptr);
    const CStr group = m_files->GetFileManager()->GetFileGroupName(302);
    // Without this check two empty texts would compare equal below and a missing group name would
    // go unnoticed.
    ASSERT_FALSE(group.IsEmpty());
    EXPECT_EQ(file->GetAttribute(0), group);
    EXPECT_EQ(file->GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(file->GetAttribute(2), u"AnlCond"_s);

    // The file gets a group of its own, and the other two attributes are emptied. Setting the
    // defaults again must fill in only the emptied ones.
    file->SetAttribute(0, u"own group"_s);
    file->SetAttribute(1, u""_s);
    file->SetAttribute(2, u""_s);
    cond.SetDefaults();
    EXPECT_EQ(file->GetAttribute(0), u"own group"_s) << "a group the file has stays";
    EXPECT_EQ(file->GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(file->GetAttribute(2), u"AnlCond"_s);
}

TEST_F(ConditionsFileTest, AdsorptivesLoadFromVersionTenOn)
{
    std::string section;
    {
        CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("old.ANC"), accessvalue::kEdit);
        cond.analysisAdsorptive.SetAdsorptiveName(u"Ar"_s);
        ASSERT_TRUE(cond.SaveAs(CFileSpec()));
        // The whole section is kept as bytes, the version byte first, to be stored again under
        // older version numbers. The file itself keeps the adsorptive sections from the save
        // above.
        section = WriteOut(cond);
    }
    section.resize(section.size() - 2); // no second flag before version 11
    for (std::uint8_t version : {9, 10}) {
        SCOPED_TRACE(int(version));
        section[0] = static_cast<char>(version);
        {
            CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("old.ANC"), accessvalue::kEdit);
            CRawSection raw(302, section);
            // Only section 302 is replaced, and the commit has to follow before the file is opened
            // anew below.
            ASSERT_TRUE(cond.GetSubsetFile()->WriteSubset(raw));
            ASSERT_TRUE(cond.GetSubsetFile()->Commit());
        }
        CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("old.ANC"), accessvalue::kRead);
        // The placeholder name shows whether Load touches the adsorptive. Version 9 must leave X
        // in place, while version 10 must read Ar, although the file holds the adsorptive's
        // section both times.
        cond.analysisAdsorptive.SetAdsorptiveName(u"X"_s);
        ASSERT_TRUE(cond.Load(cond.GetSubsetFile()));
        EXPECT_EQ(cond.GetVersionByte(), version);
        EXPECT_EQ(cond.secondOption, 0);
        EXPECT_EQ(cond.analysisAdsorptive.GetAdsorptiveName(), version >= 10 ? u"Ar"_s : u"X"_s);
    }
}

TEST(ConditionsRecordTest, MemberTreeOfTheConditions)
{
    auto cond = Detached();
    cond->targetTable.Append(CPressureData(0, 0.2, 0, 0, 0));
    const NMeta::STypeValue tree = NMeta::DescribeObject(*cond);
    ASSERT_FALSE(tree.values.empty());
    EXPECT_EQ(tree.values[0].value, CStr(2628));
    // Options and parts are nested records: one group each.
    EXPECT_EQ(tree.groups.size(), 12u);
    // The index follows the order in which the members are described; group 4 is the target table.
    // The row appended above gives it values, and the label of the first must begin with the row
    // number 0.
    const NMeta::STypeValue& table = tree.groups[4];
    ASSERT_FALSE(table.values.empty());
    EXPECT_EQ(table.values[0].label.Left(1), u"0"_s);
}

TEST_F(ConditionsFileTest, FailedSaveCommitsNoAttributes)
{
    CGasAdsAnalysisCond cond(m_files->GetFileManager(), Path("keep.ANC"), accessvalue::kEdit);
    cond.description = u"First"_s;
    ASSERT_TRUE(cond.SaveAs(CFileSpec()));
    cond.description = u"Second"_s;
    // The description has already changed in memory when this save fails. Attribute 4 must still
    // read "First", so the attributes may be changed only once every section has been written.
    cond.termBackfillAdsorptive.SetAttached(false); // its section cannot be written
    EXPECT_FALSE(cond.SaveAs(CFileSpec()));
    EXPECT_EQ(cond.GetSubsetFile()->GetAttribute(4), u"First"_s);
}

// The equilibration options in a report: a model with the method choice
// (1029) shows the method and its one value; any other shows the interval
// table, every column centred, with the high-pressure delay below it unless
// the pressures are absolute or the model runs by targets with its own
// dosing (1047).
TEST(ConditionsRecordTest, EquilibrationReportFollowsTheModel)
{
    const CStr delay = FormatFromResource(6704) % DPressureRel().GetUnitsText();
    const auto T = [](int id) { return CStr(id); };
    struct SCase {
        std::vector<int> flags;
        bool absolute;
        std::uint16_t method;
        std::vector<CStr> titles;
        std::vector<CStr> optionLabels; // of the last table
    };
    // An empty title stands for the untitled table that carries the delay. In absolute mode and
    // with flag 1047 that table is absent, so the last table is the interval table itself, which
    // has lines but no labelled rows. With flag 1029 a single table remains, and its second label
    // depends on the method.
    const SCase cases[] = {
        {{}, false, 0, {T(6702), CStr()}, {delay}},
        {{}, true, 0, {T(6702)}, {}},
        {{1047}, false, 0, {T(6702)}, {}},
        {{1029}, false, 0, {T(6707)}, {T(6924), T(6705)}},
        {{1029}, false, 1, {T(6707)}, {T(6924), T(6911)}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        auto set = std::make_shared<CSubsetOptions>();
        for (int flag : c.flags)
            set->SetFieldFlag(flag, true);
        const CStr name = CStr::FromUtf8("equilibration report " + std::to_string(n++));
        RegisterSubsetOptions(name, set);
        auto cond = Detached();
        cond->UseSubsetOptions(name);
        CGasAdsAnalysisEquil& equil = cond->equilibration;
        std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows> rows{};
        rows[0] = {20, 0.1};
        rows[1] = {30, 0.76};
        ASSERT_TRUE(equil.SetRows(rows, 2));
        equil.analysisMethod = c.method;
        equil.secondMethodValue = 45;
        SReportTables out;
        equil.AddReportTables(out, c.absolute, true);
        std::vector<CStr> titles;
        for (const SReportTable& t : out)
            titles.push_back(t.title);
        EXPECT_EQ(titles, c.titles);
        std::vector<CStr> labels;
        for (const SReportRow& row : out.back().rows)
            labels.push_back(row.label);
        EXPECT_EQ(labels, c.optionLabels);
        if (c.flags == std::vector<int>{1029}) {
            ASSERT_EQ(out.back().rows.size(), 2u);
            EXPECT_EQ(out.back().rows[0].value, CStr(c.method ? 6927 : 6925));
            // Method 0 shows 20, the interval of the first row, and method 1 shows the second
            // value, 45, with unit text 10279. The formatted interval is trimmed before the
            // comparison.
            EXPECT_EQ(out.back().rows[1].value, c.method ? CStr(CFormat("%s %s") % u"45"_s % CStr(10279))
                                                         : UIEquilibrationInterval(20).GetTextWithLabel(0).Trim());
            // The checks below are for the interval table, which a model with the method choice
            // does not have.
            continue;
        }
        const SReportTable& table = out[0];
        ASSERT_TRUE(table.standard);
        EXPECT_EQ(table.columns[1], CStr(FormatFromResource(c.absolute ? 6300 : 6295) %
                                         (c.absolute ? DPressureAbs().GetUnitsText() : DPressureRel().GetUnitsText())));
        // The limits are stored as relative pressures. In absolute mode they are shown multiplied
        // by 1000, so 0.1 appears as 100 and 0.76 as 760. The first column counts the rows from 1.
        const std::vector<std::vector<CStr>> lines = {
            {u"1"_s, c.absolute ? DPressureAbs(100.0).GetEditText() : DPressureRel(0.1).GetEditText(), u"20"_s},
            {u"2"_s, c.absolute ? DPressureAbs(760.0).GetEditText() : DPressureRel(0.76).GetEditText(), u"30"_s}};
        EXPECT_EQ(table.lines, lines);
        ASSERT_EQ(table.layout.size(), 3u);
        for (const SReportTable::SColumnLayout& column : table.layout)
            EXPECT_EQ(column.alignment, 6) << "every column centred";
        // The delay is not set in this test; 600 is what new conditions hold.
        if (!c.absolute && c.flags.empty())
            EXPECT_EQ(out.back().rows[0].value, DHighPressureEquilDelay(600.0).GetTextWithLabel(0));
    }
}

// The pressure options' rows a model's listing shows: the dose switches
// (with their values only when on) unless the model runs by targets with
// its own dosing (1047), the tolerance always, and the range group only for
// a model with range dosing (1034): its flag row and, when on, the dose,
// range and decants; a target-run model shows instead the high-pressure
// delay (not in absolute mode), the range and, with the flag on, the
// decants.
TEST(ConditionsRecordTest, PressureOptionRowsFollowTheModel)
{
    const CStr delay = FormatFromResource(6704) % DPressureRel().GetUnitsText();
    struct SCase {
        std::vector<int> flags;
        bool doseSwitches, range, absolute;
        std::vector<CStr> labels;
    };
    const auto T = [](int id) { return CStr(id); };
    // Row 6653 appears after 6652, and 6655 after 6654, only when the switches are on. With flag
    // 1047 alone both switches are on and still not shown. With 1034 and 1047 together the flag
    // row 6661 and the dose row 6662 stay away even while range dosing is on; only 6668 depends on
    // it then.
    const SCase cases[] = {
        {{}, false, false, false, {T(6652), T(6654), T(6656)}},
        {{}, true, true, false, {T(6652), T(6653), T(6654), T(6655), T(6656)}},
        {{1047}, true, false, false, {T(6656)}},
        {{1034}, false, false, false, {T(6652), T(6654), T(6656), T(6661)}},
        {{1034}, false, true, false, {T(6652), T(6654), T(6656), T(6661), T(6662), T(6663), T(6664), T(6668)}},
        {{1034, 1047}, false, false, false, {T(6656), delay, T(6663), T(6664)}},
        {{1034, 1047}, false, true, true, {T(6656), T(6663), T(6664), T(6668)}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        auto set = std::make_shared<CSubsetOptions>();
        for (int flag : c.flags)
            set->SetFieldFlag(flag, true);
        const CStr name = CStr::FromUtf8("pressure options " + std::to_string(n++));
        RegisterSubsetOptions(name, set);
        auto cond = Detached();
        cond->UseSubsetOptions(name);
        CGasAdsPressureOpt& po = cond->pressureOptions;
        po.lowPressureDoseSwitch = c.doseSwitches ? 1 : 0;
        po.volumeIncrementSwitch = c.doseSwitches ? 1 : 0;
        po.lowPressureDose = 0.25;
        po.rangeDosing = c.range ? 1 : 0;
        po.rangeMinimum = 12.5;
        SReportTables out;
        po.AddReportTables(out, c.absolute, true);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].title, CStr(6651));
        std::vector<CStr> labels;
        for (const SReportRow& row : out[0].rows) {
            labels.push_back(row.label);
            if (row.label == CStr(6653))
                EXPECT_EQ(row.value, po.lowPressureDose.GetTextWithLabel(0));
            // The minimum of 12.5 has to be printed with two decimals. Only the start of the text
            // is compared, so what follows the number is left open.
            if (row.label == CStr(6663))
                EXPECT_EQ(row.value.ToUtf8().rfind("12.50", 0), 0u) << row.value.ToUtf8();
            if (row.label == CStr(6668))
                EXPECT_EQ(row.value, po.maxDecants.GetTextWithLabel(0));
        }
        EXPECT_EQ(labels, c.labels);
    }
    ClearSubsetOptionsRegistry();
}

// The conditions' listing by model and collection type: the first table's
// rows follow field flags 1025, 1026 and 1028; the target table comes only
// with export flag 6 for a target-table run; field flag 8201 adds the
// pressure options (target table) or the dosing options (dosing); the
// equilibration table comes without field flag 1047, the backfill table
// with field flag 1027; export flag 1 off blanks the first table's labels.
TEST(ConditionsRecordTest, ListingPartsFollowTheModelTheTypeAndTheExportFlags)
{
    struct SCase {
        const char* name;
        std::vector<std::uint16_t> fields;
        std::uint16_t type;
        bool labels;
        bool targets;
        std::vector<int> rowLabels;
        int typeValue;           // value text of row 6795, 0 when absent
        std::vector<int> titles; // after the first table; 0 stands for the equilibration table
    };
    // The value lies above the text numbers in the table, so it cannot be mistaken for one of
    // them.
    const int poT = 0x10000; // stands for the Po/T title, formatted with the Po symbol
    // The first two cases have the same flags and differ in the type: the target run shows 6293
    // and 6651, the dosing run 6787 instead. In the last case flag 1027 adds the backfill table,
    // but under title 8264, because 1047 is on as well.
    const SCase cases[] = {
        {"every row, target table",
         {1025, 1026, 1027, 1028, 8201},
         0,
         true,
         true,
         {3322, 6795, 6805, 6807},
         6796,
         {6293, 6665, 6730, poT, 6651, 0, 6711}},
        {"every row, dosing",
         {1025, 1026, 1027, 1028, 8201},
         1,
         true,
         true,
         {3322, 6795, 6805, 6807},
         6797,
         {6665, 6730, poT, 6787, 0, 6711}},
        {"no flags, target table without export flag 6", {}, 0, false, false, {3322}, 0, {6665, 6730, poT, 0}},
        {"1047 drops the equilibration", {1047, 1027}, 1, true, true, {3322}, 0, {6665, 6730, poT, 8264}},
    };
    const CStr poTitle = FormatFromResource(6230) % PoSymbolText();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = std::make_shared<CSubsetOptions>();
        for (std::uint16_t f : c.fields)
            set->SetFieldFlag(f, true);
        RegisterSubsetOptions(u"listing parts"_s, set);
        auto cond = Detached();
        cond->UseSubsetOptions(u"listing parts"_s);
        cond->collectionType = c.type;
        // One flag is on and the other off, so the yes and no texts checked below would show if
        // the two rows were swapped.
        cond->absolutePressure = 1;
        cond->secondOption = 0;
        cond->description = u"Run A"_s;
        SReportExportFlags flags;
        flags.Set(1, c.labels);
        flags.Set(6, c.targets);
        SReportTables out;
        cond->AddReportLines(out, flags, true);
        ASSERT_FALSE(out.empty());
        EXPECT_FALSE(out[0].standard);
        EXPECT_TRUE(out[0].title.IsEmpty());
        EXPECT_EQ(out[0].showLabels, c.labels);
        std::vector<CStr> labels, expectedLabels;
        for (const SReportRow& row : out[0].rows)
            labels.push_back(row.label);
        for (int id : c.rowLabels)
            expectedLabels.push_back(CStr(id));
        EXPECT_EQ(labels, expectedLabels);
        EXPECT_EQ(out[0].rows[0].value, u"Run A"_s);
        // The type value is given only for the cases that show all four rows, so the fixed row
        // positions below exist.
        if (c.typeValue) {
            ASSERT_GE(out[0].rows.size(), 4u);
            EXPECT_EQ(out[0].rows[1].value, CStr(c.typeValue));
            EXPECT_EQ(out[0].rows[2].value, CStr(1480)) << "absolute pressures: yes";
            EXPECT_EQ(out[0].rows[3].value, CStr(1481)) << "second option: no";
        }
        // The first table of each part, in order (a part may add more than one).
        std::vector<CStr> titles;
        for (std::size_t i = 1; i < out.size(); ++i)
            titles.push_back(out[i].title);
        // The walk looks for each expected title from the place after the previous match. Other
        // tables may lie in between, but a title that comes too early is not found and fails the
        // test.
        std::size_t at = 0;
        for (int expected : c.titles) {
            const auto matches = [&](const CStr& title) {
                if (expected == poT)
                    return title == poTitle;
                if (expected == 0)
                    return title == CStr(6702) || title == CStr(6707);
                return title == CStr(expected);
            };
            const auto found = std::find_if(titles.begin() + static_cast<std::ptrdiff_t>(at), titles.end(), matches);
            ASSERT_NE(found, titles.end()) << "missing or out of order: " << expected;
            at = static_cast<std::size_t>(found - titles.begin()) + 1;
        }
        // The walk above accepts additional tables, so the titles that a case does not name are
        // ruled out here one by one. The equilibration table has two possible titles and is
        // handled separately.
        for (int absent : {6293, 6651, 6787, 6711}) {
            if (std::find(c.titles.begin(), c.titles.end(), absent) == c.titles.end())
                EXPECT_EQ(std::count(titles.begin(), titles.end(), CStr(absent)), 0) << "not expected: " << absent;
        }
        if (std::find(c.titles.begin(), c.titles.end(), 0) == c.titles.end())
            for (int equilibration : {6702, 6707})
                EXPECT_EQ(std::count(titles.begin(), titles.end(), CStr(equilibration)), 0) << "no equilibration table";
        // Each pass registers its options under the same name, so the registry is emptied before
        // the next one.
        ClearSubsetOptionsRegistry();
    }
}
