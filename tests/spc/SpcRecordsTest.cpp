// The SPC records byte for byte: variables and their list, one sample's
// values, the sample list, the series and the options file's record.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "foundation/CTimeStamp.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "spc/CSPCAllData.h"
#include "spc/CSPCData.h"
#include "spc/CSPCSampleList.h"
#include "spc/SpcTestSupport.h"
#include "support/TempDir.h"

using namespace spctest;

namespace {

std::string VariableBytes(std::uint16_t id)
{
    std::ostringstream os(std::ios::binary);
    bin::Write(os, id);
    bin::Write(os, 760.0);
    bin::Write(os, 0.0);
    return os.str();
}

std::string U16(std::uint16_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 2);
}

std::string U32(std::uint32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

TEST(SpcVariables, ListAddsEachIdOnceAfterItsNoVariableEntry)
{
    CGasLibSPCVarList list;
    for (const std::uint16_t id : {108, 120, 108})
        list.AddId(id);
    EXPECT_EQ(list.GetIds(), (std::vector<std::uint16_t>{0, 108, 120}));
    EXPECT_EQ(list.GetSize(), 1u + 5u + 3u * 18u);
    EXPECT_EQ(Bytes(list).size(), list.GetSize());
    CGasLibSPCVarList copy;
    ASSERT_TRUE(ReadBytes(copy, Bytes(list)));
    EXPECT_EQ(copy.GetIds(), list.GetIds());
    EXPECT_EQ(copy.FindVariable(120)->GetFirstValue(), 0.0);
}

TEST(SpcVariables, OlderAndHostileTablesRead)
{
    struct Case {
        const char* what;
        std::string table; // the table record: version byte and body
        bool ok;
        std::vector<std::uint16_t> ids;
    };
    const std::vector<Case> cases = {
        // Version 1: a non-zero marker adds the prototype at its defaults (id 0).
        {"marker", std::string("\x01", 1) + U16(3) + U16(1) + U16(0) + VariableBytes(108) + U16(7), true, {0, 108}},
        // Ids from 0x8000 up were negative: no variable.
        {"high id", std::string("\x02", 1) + U32(2) + VariableBytes(0x8001) + VariableBytes(121), true, {0, 121}},
        // Duplicates collapse to the first.
        {"duplicate", std::string("\x02", 1) + U32(2) + VariableBytes(121) + VariableBytes(121), true, {121}},
        // A count beyond the bytes left fails before anything is allocated.
        {"count", std::string("\x02", 1) + U32(0x7FFFFFFF) + VariableBytes(108), false, {0}},
        {"old count", std::string("\x01", 1) + U16(60000) + U16(0), false, {0}},
    };
    for (const Case& c : cases) {
        CGasLibSPCVarList list;
        list.AddId(140);
        EXPECT_EQ(ReadBytes(list, std::string("\x01", 1) + c.table), c.ok) << c.what;
        EXPECT_EQ(list.GetIds(), c.ids) << c.what;
    }
    CGasLibSPCVariable none;
    EXPECT_EQ(none.GetLabel(1), CStr(2101));
}

TEST(SpcVariables, CatalogueLabelsAndValueTypes)
{
    // The two Dubinin pore volumes are the same quantity.
    EXPECT_EQ(&CGasLibSPCVariable::FormatterOf(130), &DPoreVolume::GetStaticFormatter());
    EXPECT_EQ(&CGasLibSPCVariable::FormatterOf(128), &DPoreVolume::GetStaticFormatter());
    EXPECT_EQ(&CGasLibSPCVariable::FormatterOf(108), &DSurfaceArea::GetStaticFormatter());
    EXPECT_EQ(CGasLibSPCVariable::FormatterOf(99).GetDefault(), 0.0);
    // Label text numbers of a few rows, all four forms.
    const std::vector<std::pair<std::uint16_t, std::array<int, 4>>> rows = {
        {100, {7630, 7673, 7716, 7759}}, {142, {7672, 7715, 7758, 7801}},
        {146, {8158, 7823, 8156, 8157}}, {147, {8070, 8076, 8082, 8088}},
        {152, {8075, 8081, 8087, 8093}}, {154, {8098, 8099, 8100, 8101}},
        {157, {8824, 8825, 8826, 8827}}, {143, {0, 0, 0, 0}}};
    for (const auto& [id, texts] : rows)
        for (int form = 0; form < 4; ++form)
            EXPECT_EQ(CGasLibSPCVariable::LabelTextNumber(id, form), texts[static_cast<std::size_t>(form)]) << id;
    // A label is its text fed with the unit; pore widths take the pore
    // dimension first.
    CGasLibSPCVariable area(108);
    EXPECT_NE(area.GetLabel(0).Str().find(DSurfaceArea().GetUnitsText().Str()), std::u16string::npos);
    CGasLibSPCVariable width(125);
    EXPECT_EQ(width.GetLabel(0).Str().find(u"%"), std::u16string::npos);
    // The list label names the reported pore dimension, not the unit.
    EXPECT_NE(width.GetLabel(1).Str().find(units::BJHPoreDim.GetUnitText().Str()), std::u16string::npos)
        << width.GetLabel(1).ToUtf8();
    EXPECT_TRUE(CGasLibSPCVariable(158).GetLabel(1).IsEmpty());
    // User parameters are named by the default sample, empty without one.
    CGasLibSPCVariable::SetUserParameterNames(nullptr);
    EXPECT_TRUE(CGasLibSPCVariable(144).GetLabel(1).IsEmpty());
    CGasLibSPCVariable::SetUserParameterNames(
        [](int i) { return std::optional<CStr>(CStr(i == 1 ? u"Density" : u"x")); });
    EXPECT_EQ(CGasLibSPCVariable(144).GetLabel(1), u"Density"_s);
    CGasLibSPCVariable::SetUserParameterNames(nullptr);
    // Dialog order: 135 before 134.
    EXPECT_EQ(CGasLibSPCVariable::DialogOrderId(34), 135);
    EXPECT_EQ(CGasLibSPCVariable::DialogOrderId(35), 134);
    EXPECT_EQ(CGasLibSPCVariable::DialogOrderId(57), 157);
}

TEST(SpcData, WritesItsValuesInIdOrderAndNeverIdZero)
{
    CSPCData empty(CFileSpec(u"/d/a.SMP"_s));
    empty.SetValue(0, 5.0);
    const std::string bytes = Bytes(empty);
    ASSERT_EQ(bytes.size(), empty.GetSize());
    EXPECT_EQ(bytes.substr(bytes.size() - 2), U16(0));

    auto data = Sample(u"b", 86400 * 400, {{120, 2.5}, {108, 301.25}});
    const std::string full = Bytes(*data);
    ASSERT_EQ(full.size(), data->GetSize());
    EXPECT_EQ(full.substr(full.size() - 20, 2), U16(108));
    CSPCData copy;
    ASSERT_TRUE(ReadBytes(copy, full));
    EXPECT_EQ(copy.FindValue(108), 301.25);
    EXPECT_EQ(copy.GetTime(), 86400 * 400);
    EXPECT_EQ(copy.GetText(), u"desc b"_s);
    EXPECT_FALSE(copy.FindValue(109).has_value());
    // A value count beyond the bytes left fails.
    std::string cut = full.substr(0, full.size() - 22) + U16(5000) + full.substr(full.size() - 20);
    EXPECT_FALSE(ReadBytes(copy, cut));
}

TEST(SpcSampleList, ReadsOlderVersionsAndRefusesTooManyPaths)
{
    const CFileSpec a(u"/data/A.SMP"_s), b(u"/data/B.SMP"_s);
    const std::string paths = U16(2) + Bytes(a) + Bytes(b);
    const std::string dropped = Bytes(CFileSpec(u"/old/Z.SMP"_s));
    CStr oldText = u"old"_s;
    std::ostringstream text(std::ios::binary);
    oldText.Write(text);
    const std::vector<std::pair<const char*, std::string>> records = {
        {"v3", std::string("\x03", 1) + U16(1) + paths},
        {"v2", std::string("\x02", 1) + U16(1) + "\x07" + U16(2) + U16(9) + dropped + Bytes(a) + Bytes(b)},
        {"v1", std::string("\x01", 1) + U16(1) + text.str() + "\x07" + U16(2) + U16(9) + dropped + Bytes(a) + Bytes(b)},
    };
    for (const auto& [what, bytes] : records) {
        CSPCSampleList list;
        ASSERT_TRUE(ReadBytes(list, bytes)) << what;
        ASSERT_EQ(list.GetPaths().size(), 2u) << what;
        EXPECT_EQ(list.GetPaths()[1].GetFullPath(), b.GetFullPath()) << what;
        EXPECT_EQ(list.GetWholeFolder(), 1) << what;
    }
    CSPCSampleList hostile;
    EXPECT_FALSE(ReadBytes(hostile, std::string("\x03", 1) + U16(0) + U16(65000) + Bytes(a)));
    EXPECT_TRUE(hostile.GetPaths().empty());

    CSPCSampleList big;
    big.SetPaths(std::vector<CFileSpec>(CSPCSampleList::kMaxPaths + 1, a));
    std::ostringstream os(std::ios::binary);
    EXPECT_FALSE(big.Write(os));
}

// The sample list counts its paths in 16 bits: exactly that many save and
// read back whole, one more is refused rather than written with a count that
// wraps. The paths are empty (the shortest record a path has), so the
// largest list costs little to write and read.
TEST(SpcSampleList, TheLargestListSavesAndReadsBackAndOneMoreIsRefused)
{
    CSPCSampleList list;
    list.SetPaths(std::vector<CFileSpec>(CSPCSampleList::kMaxPaths, EmptyFileSpec()));
    std::ostringstream written(std::ios::binary);
    ASSERT_TRUE(list.Write(written)) << "the largest sample list is refused";
    EXPECT_EQ(written.str().size(), list.GetSize());
    CSPCSampleList back;
    ASSERT_TRUE(ReadBytes(back, written.str()));
    EXPECT_EQ(back.GetPaths().size(), CSPCSampleList::kMaxPaths);

    list.AddPath(EmptyFileSpec());
    std::ostringstream os(std::ios::binary);
    EXPECT_FALSE(list.Write(os)) << "one path more than the count holds";
}

// The record counts its samples in 16 bits: a series of exactly that many
// saves, one more is refused rather than written with a count that wraps
// (a file that reads as a few samples and garbage).
TEST(SpcSeries, TheLargestSeriesSavesAndOneMoreIsRefused)
{
    auto options = MakeOptions();
    CSPCAllData series(options.get());
    const std::size_t largest = 0xFFFF;
    // Names in ascending order: each is inserted at the end.
    for (std::size_t i = 0; i < largest; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%05zu", i);
        series.InsertByName(Sample(CStr::FromUtf8(name).Str(), static_cast<std::int64_t>(i)));
    }
    ASSERT_EQ(series.GetCount(), largest);
    std::ostringstream written(std::ios::binary);
    ASSERT_TRUE(series.Write(written)) << "the largest series is refused";
    EXPECT_EQ(written.str().size(), series.GetSize());
    EXPECT_EQ(written.str().substr(1, 2), U16(0xFFFF)) << "the count after the version byte";

    series.InsertByName(Sample(u"S65535", 70000));
    std::ostringstream os(std::ios::binary);
    EXPECT_FALSE(series.Write(os)) << "one sample more than the count holds";
}

TEST(SpcSeries, OrdersByNameAndByDateWithTiesReversed)
{
    auto options = MakeOptions();
    CSPCAllData& series = options->GetSeries();
    const std::int64_t day = 86400;
    series.InsertByName(Sample(u"C", 5 * day));
    series.InsertByName(Sample(u"A", 9 * day));
    series.InsertByName(Sample(u"B", 5 * day));
    series.Rebuild();
    ASSERT_EQ(series.GetCount(), 3u);
    EXPECT_EQ(series.GetData(0, 1).GetFileSpec().GetBaseName(), u"A"_s);
    EXPECT_EQ(series.GetData(2, 1).GetFileSpec().GetBaseName(), u"C"_s);
    // B and C share a time: in date order the later name comes first.
    EXPECT_EQ(series.GetData(0, 0).GetFileSpec().GetBaseName(), u"C"_s);
    EXPECT_EQ(series.GetData(1, 0).GetFileSpec().GetBaseName(), u"B"_s);
    EXPECT_EQ(series.GetData(2, 0).GetFileSpec().GetBaseName(), u"A"_s);
    EXPECT_EQ(series.MapIndex(0, 1, 0), 2u);
    EXPECT_EQ(series.GetFirstTime(), 5 * day);
    EXPECT_EQ(series.GetLastTime(), 9 * day);
    // Decimal years from the start of 1972; days and minutes from the first.
    CSPCAllData one(options.get());
    one.InsertByName(Sample(u"Y", 730 * day));
    one.InsertByName(Sample(u"Z", 730 * day + static_cast<std::int64_t>(365.25 * day)));
    one.Rebuild();
    EXPECT_DOUBLE_EQ(one.GetXValue(0, NSPC::kYear), 1972.0);
    EXPECT_DOUBLE_EQ(one.GetXValue(1, NSPC::kYear), 1973.0);
    EXPECT_DOUBLE_EQ(one.GetXValue(1, NSPC::kDays), 366.25);
    EXPECT_DOUBLE_EQ(one.GetXValue(0, NSPC::kMinutes), 1.0);
    EXPECT_DOUBLE_EQ(one.GetXValue(1, NSPC::kName), 2.0);
    // A series cannot be read without its options.
    CSPCAllData orphan;
    EXPECT_FALSE(ReadBytes(orphan, Bytes(series)));
}

TEST(SpcOptions, RecordRoundTripsWithSamplesVariablesDestinationAndSeries)
{
    auto options = MakeOptions();
    options->GetSampleList().AddPath(CFileSpec(u"/data/A.SMP"_s));
    options->GetSampleList().AddPath(CFileSpec(u"/data/B.SMP"_s));
    options->GetVarList().AddId(108);
    options->GetVarList().AddId(120);
    options->SetRecalculate(0);
    options->SetPointLabels(1);
    options->GetReportDest().SetDestination(kDestFile);
    options->GetSeries().InsertByName(Sample(u"A", 86400 * 800, {{108, 200.0}}));
    options->GetSeries().Rebuild();
    ASSERT_TRUE(options->AddSelectedReport(3001));
    Chart(*options, 1).calculation = CSPCGraphSet::kControl;
    Table(*options).AddVariable(108);

    const std::string bytes = Bytes(*options);
    EXPECT_EQ(bytes.size(), options->GetSize());
    auto copy = MakeOptions();
    ASSERT_TRUE(ReadBytes(*copy, bytes));
    EXPECT_EQ(Bytes(*copy), bytes);
    EXPECT_EQ(copy->GetSampleList().GetPaths().size(), 2u);
    EXPECT_EQ(copy->GetVarList().GetIds(), (std::vector<std::uint16_t>{0, 108, 120}));
    EXPECT_EQ(copy->GetReportDest().GetDestination(), kDestFile);
    EXPECT_EQ(copy->GetRecalculate(), 0);
    EXPECT_EQ(copy->GetPointLabels(), 1);
    ASSERT_EQ(copy->GetSeries().GetCount(), 1u);
    EXPECT_EQ(copy->GetSeries().GetData(0, 0).FindValue(108), 200.0);
    EXPECT_TRUE(copy->IsReportSelected(3001));

    // The settings as the export lists them: the sample paths, the chosen
    // variables by their labels (never the id-0 entry), then the switches.
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"listing"_s);
    CExportOptions labelled;
    labelled.flag1 = 1; // the labels shown, as the export writes them
    ASSERT_NE(copy->AddOptionsTable(report, &model, &labelled, nullptr), nullptr);
    std::string listed;
    for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i))) {
            // A row's texts, column by column.
            for (std::size_t r = 0;; ++r) {
                std::string line;
                bool any = false;
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                    const auto* column = table->GetColumn(c) ? table->GetColumn(c)->bound : nullptr;
                    const bool has = column && r < column->Texts().size();
                    any = any || has;
                    line += (c ? "|" : "") + (has ? column->Texts()[r].ToUtf8() : std::string());
                }
                if (!any)
                    break;
                listed += line + "\n";
            }
        }
    const auto label = [&copy](std::uint16_t id) { return copy->GetVarList().FindVariable(id)->GetLabel(1).ToUtf8(); };
    const std::string blank = "  |  \n";
    const std::string settings = blank + CStr(3742).ToUtf8() + "|/data/A.SMP\n|/data/B.SMP\n" + blank +
                                 CStr(3741).ToUtf8() + "|" + label(108) + "\n|" + label(120) + "\n" + blank +
                                 CStr(3743).ToUtf8() + "|" + CStr(1481).ToUtf8() + "\n" + CStr(3744).ToUtf8() + "|" +
                                 CStr(1480).ToUtf8() + "\n";
    EXPECT_NE(listed.find(settings), std::string::npos) << listed;

    // With the whole-folder switch the listing names the folder's samples
    // as a run would take them, not only the path that names the folder.
    test::TempDir folder("spc-listing");
    for (const char* name : {"P.SMP", "Q.SMP"})
        ASSERT_TRUE(test::WriteFileBytes(folder.File(name), "x"));
    copy->GetSampleList().SetPaths({CFileSpec(CStr::FromUtf8(folder.File("P.SMP")))});
    copy->GetSampleList().SetWholeFolder(1);
    CReportTypeData* wholeFolder = model.AddReportTypeData(u"folder"_s);
    ASSERT_NE(copy->AddOptionsTable(wholeFolder, &model, &labelled, nullptr), nullptr);
    std::string folderListed;
    for (std::size_t i = 0; i < wholeFolder->GetItemList().GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(wholeFolder->GetItemList().GetAt(i)))
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                if (const auto* column = table->GetColumn(c) ? table->GetColumn(c)->bound : nullptr)
                    for (const CStr& text : column->Texts())
                        folderListed += text.ToUtf8() + "\n";
    for (const char* name : {"P.SMP", "Q.SMP"})
        EXPECT_NE(folderListed.find(CFileSpec(CStr::FromUtf8(folder.File(name))).GetFullPath().ToUtf8()),
                  std::string::npos)
            << name << " not in\n"
            << folderListed;
    copy->GetSampleList().SetWholeFolder(0);

    // The reports' header: the first and the last analysis of the series
    // and the time of the run; "no date" (2293) for both while the series is
    // empty.
    const auto infoTexts = [](const CSPCReportOpt& from) {
        CReportHeaderData header;
        from.FillReportHeader(header);
        std::string texts;
        CReportTableData* info = header.GetInfoTable();
        for (std::size_t r = 0; info; ++r) {
            bool any = false;
            for (std::size_t c = 0; c < info->GetColumnCount(); ++c) {
                const auto* column = info->GetColumn(c) ? info->GetColumn(c)->bound : nullptr;
                if (column && r < column->Texts().size()) {
                    any = true;
                    texts += column->Texts()[r].ToUtf8() + "|";
                }
            }
            if (!any)
                break;
        }
        return texts;
    };
    const std::string noDate = CStr(2293).ToUtf8();
    const std::string first = CStr(2294).ToUtf8(), last = CStr(2295).ToUtf8();
    const std::string empty = infoTexts(*MakeOptions());
    EXPECT_NE(empty.find(first + "|" + noDate + "|" + last + "|" + noDate + "|"), std::string::npos) << empty;
    copy->GetSeries().InsertByName(Sample(u"B", 86400 * 900));
    copy->GetSeries().Rebuild();
    const std::string dated = infoTexts(*copy);
    EXPECT_NE(dated.find(first + "|" + CTimeStamp(86400 * 800).GetLocaleText().ToUtf8() + "|" + last + "|" +
                         CTimeStamp(86400 * 900).GetLocaleText().ToUtf8() + "|"),
              std::string::npos)
        << dated;
    EXPECT_NE(dated.find(CStr(2296).ToUtf8() + "|"), std::string::npos) << dated;

    // The report types' own records travel beside the options (sections of
    // the file); each round-trips on its own.
    auto& chart = Chart(*options, 1);
    chart.yIds = {108, 0, 120};
    chart.control[2].limitKind = CSPCControlData::kEnteredLimits;
    chart.control[2].upper = 5.5;
    auto& other = Chart(*copy, 1);
    ASSERT_TRUE(ReadBytes(other, Bytes(chart)));
    EXPECT_EQ(other.yIds, chart.yIds);
    EXPECT_EQ(other.control[2].upper, 5.5);
    EXPECT_EQ(Bytes(chart).size(), chart.GetSize());
    auto& table = Table(*copy);
    ASSERT_TRUE(ReadBytes(table, Bytes(Table(*options))));
    EXPECT_EQ(table.GetIdSet().size(), 1u);
    EXPECT_FALSE(ReadBytes(table, std::string("\x01", 1) + U16(0) + U32(CSPCTabularReport::kMaxIds + 1)));
}
