// Report options taken from the report settings of foreign sample files.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

// Feeds hand-made byte blocks to the record import functions and checks which report ids end up
// selected. A test sets individual bytes at fixed offsets in a zeroed record, builds options on a
// shared prototype list, imports, then compares the selection. The ids are read here by index, so
// their order must match as well as their membership. Several tests select a report beforehand to
// prove that an import replaces the old selection instead of adding to it.
std::vector<std::uint16_t> Selected(const CReportOptionsBase& options)
{
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < options.GetSelectedIdCount(); ++i)
        ids.push_back(options.GetSelectedId(i));
    return ids;
}

// A report type that converts older options and counts the records it saw.
class CConvertingType : public CStandInReportType {
public:
    // The counter is borrowed, so the caller's int must outlive this type and the converters that
    // receive the pointer.
    explicit CConvertingType(int* seen) : CStandInReportType(ReportID::kBET), m_seen(seen) {}
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override
    {
        // A local struct cannot reach m_seen of the enclosing object, so the pointer is handed
        // over after construction.
        struct SConverter : COldReportConverter {
            int* seen;
            // Adds the byte length of the record, not one per call, so the total also shows
            // whether the whole record arrived.
            void ConvertMgdRecord(std::vector<CStr>&, std::span<const std::uint8_t> r) override { *seen += int(r.size()); }
            void ConvertGasDatmRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}
            void ConvertGasDatRecord(std::vector<CStr>&, std::span<const std::uint8_t>, const CStr&) override {}
        };
        auto converter = std::make_unique<SConverter>();
        converter->seen = m_seen;
        return converter;
    }

private:
    int* m_seen;
};

TEST(ForeignReportOptions, MgdRecordSelectsBjhBranchesOnlyWithTheirSwitch)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    struct SCase {
        std::uint8_t bjh;
        std::uint8_t branches;
        bool bet;
        std::vector<std::uint16_t> want;
    };
    // With the first byte on, branches 3 gives 106 and 107 and branches 2 gives 107 alone. With it
    // off, 3 gives neither. The bet byte adds 103, while 102 and 100 appear in each row.
    const SCase cases[] = {
        {1, 3, false, {102, 106, 107, 100}},
        {0, 3, false, {102, 100}},
        {1, 2, true, {102, 103, 107, 100}},
    };
    for (const SCase& c : cases) {
        std::vector<std::uint8_t> record(19604, 0);
        record[8349] = c.bjh;
        record[8372] = c.branches;
        record[8296] = c.bet;
        CGasAdsReportOpt options(&prototypes);
        // No row wants 105, so a selection that survived the import would fail the comparison.
        options.AddSelectedReport(105); // replaced
        std::vector<CStr> errors;
        ImportMgdRecord(options, errors, record);
        // The casts print numbers; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(Selected(options), c.want) << int(c.bjh) << " " << int(c.branches);
    }
    // A short record reads its missing bytes as off.
    CGasAdsReportOpt options(&prototypes);
    std::vector<CStr> errors;
    // All 100 bytes are 1, yet the three switches sit at 8296 and beyond, past the end. The result
    // therefore equals the row with its first byte off.
    ImportMgdRecord(options, errors, std::vector<std::uint8_t>(100, 1));
    EXPECT_EQ(Selected(options), (std::vector<std::uint16_t>{102, 100}));
}

TEST(ForeignReportOptions, ConvertersOfTheReportTypesReadTheRecord)
{
    int seen = 0;
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    prototypes.Add(new CStandInReportType(ReportID::kIsotherm));
    CGasAdsReportOpt options(&prototypes);
    // The converting type goes into the options' list and not into the prototypes, so the count
    // rises only if the import asks the types of that list for converters.
    options.GetReportList().Add(new CConvertingType(&seen));
    std::vector<CStr> errors;
    ImportMgdRecord(options, errors, std::vector<std::uint8_t>(19604, 0));
    // Exactly one call with the full record gives 19604; a second call would give 39208.
    EXPECT_EQ(seen, 19604);
}

TEST(ForeignReportOptions, SmBlockBoundsTheDescriptionAndTheDiameter)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    struct SCase {
        float diameter;
        double want;
    };
    // A diameter too small (0.5) and one too large (15.0) both become 9.53, while 6.0 is kept.
    const SCase cases[] = {{0.5f, 9.53}, {15.0f, 9.53}, {6.0f, 6.0}};
    for (const SCase& c : cases) {
        std::vector<std::uint8_t> block(100, 0);
        std::memset(block.data(), 'x', kForeignDescriptionBytes); // no ending zero inside the field
        block[25] = 1;
        // Offset 26 is not a multiple of four, so the float is copied bytewise instead of being
        // stored through a float pointer.
        std::memcpy(block.data() + 26, &c.diameter, sizeof c.diameter);
        // Bytes 36 and 43 account for 102 and 100, and 38 together with 68 for 103. The ids come
        // out in list order, not in byte order.
        block[36] = 1;
        block[38] = 1;
        block[68] = 1;
        block[43] = 1;
        CGasAdsReportOpt options(&prototypes);
        std::vector<CStr> errors;
        ImportGasDatmRecord(options, errors, u"Header"_s, block, u"N2"_s);
        // The text must stop at the field's width even though no zero byte ends it there.
        EXPECT_EQ(options.GetDescription(), CStr(std::u16string(kForeignDescriptionBytes, u'x')));
        EXPECT_EQ(options.GetHeaderText(), u"Header"_s);
        EXPECT_EQ(options.GetUseThermTransCorrection(), 1);
        // Compared as a double, 9.53 must not be a widened 9.53f, which would be too far off.
        EXPECT_DOUBLE_EQ(options.GetTubeInsideDiameter(), c.want);
        EXPECT_EQ(Selected(options), (std::vector<std::uint16_t>{102, 103, 100}));
    }

    std::vector<std::uint8_t> block(80, 0);
    // Four bytes take the ending zero along, so the description is cut at three characters.
    std::memcpy(block.data(), "Old", 4);
    block[27] = 1;
    block[71] = 1;
    block[30] = 1;
    CGasAdsReportOpt options(&prototypes);
    // Set to 1 first, so the 0 expected below can only come from the import.
    options.SetUseThermTransCorrection(1);
    std::vector<CStr> errors;
    ImportGasDatRecord(options, errors, u"H"_s, block, u"Ar"_s);
    EXPECT_EQ(options.GetDescription(), u"Old"_s);
    EXPECT_EQ(options.GetUseThermTransCorrection(), 0);
    EXPECT_EQ(Selected(options), (std::vector<std::uint16_t>{104, 107}));
}

// Each switch of an "SM" or "SI" block selects its own report, in the
// report list's order; the fit reports need the fits switch as well.
TEST(ForeignReportOptions, EachSwitchOfAnOldBlockSelectsItsReport)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    struct SCase {
        bool sm;
        std::vector<std::size_t> on;
        std::vector<std::uint16_t> want;
    };
    // The rows with 66 or 52 alone select nothing; they need 38 or 27 beside them to give 103.
    // Several bytes can lead to one report: 88 and 90 both give 104.
    const SCase cases[] = {
        {true, {37}, {102}},
        {true, {66}, {}},
        {true, {38, 66}, {103}},
        {true, {38, 88}, {104}},
        {true, {38, 90}, {104}},
        {true, {39}, {105}},
        {true, {40}, {108}},
        {true, {41}, {109}},
        {true, {42}, {110}},
        {true, {43, 36}, {102, 100}},
        {false, {25}, {102}},
        {false, {26}, {102}},
        {false, {52}, {}},
        {false, {27, 52}, {103}},
        {false, {27, 53, 70}, {103, 104}},
        {false, {28}, {105}},
        {false, {29}, {106}},
        {false, {30, 29}, {106, 107}},
        {false, {33}, {100}},
    };
    for (const SCase& c : cases) {
        std::vector<std::uint8_t> block(100, 0);
        for (std::size_t at : c.on)
            block[at] = 1;
        CGasAdsReportOpt options(&prototypes);
        // Rows that want an empty selection also check that this one is cleared when nothing takes
        // its place.
        options.AddSelectedReport(ReportID::kTPlot); // replaced
        std::vector<CStr> errors;
        if (c.sm)
            ImportGasDatmRecord(options, errors, CStr(), block, u"N2"_s);
        else
            ImportGasDatRecord(options, errors, CStr(), block, u"N2"_s);
        // Only the first offset is printed, so the rows starting with 38 share one label. Each row
        // needs at least one offset for front() to be valid.
        EXPECT_EQ(Selected(options), c.want) << (c.sm ? "SM " : "SI ") << c.on.front();
    }
}

} // namespace

TEST(ForeignReportOptions, HighPressureRecordChoosesByItsRelativePressureSwitch)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    for (const std::uint8_t relative : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(relative));
        std::vector<std::uint8_t> record(520, 0);
        record[504] = relative;
        CGasAdsReportOpt options(&prototypes);
        options.AddSelectedReport(ReportID::kSummary); // replaced
        // The pointer is fetched before the import and read after it, so the range has to change
        // in this very object.
        auto* user = dynamic_cast<CReportType*>(options.GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(user, nullptr);
        // A copy, since the import may change the range that the type holds.
        const CPressureRange before = user->GetPressureRange();
        std::vector<CStr> errors;
        ImportHishRecord(options, errors, record);
        // With the switch on, 103 joins the selection and the range maximum stays. With it off,
        // 103 is left out and the range is set.
        if (relative) {
            EXPECT_EQ(Selected(options), (std::vector<std::uint16_t>{102, 103, 104}));
            EXPECT_DOUBLE_EQ(user->GetPressureRange().GetMaximum(), before.GetMaximum());
        } else {
            // Absolute pressures up to 200 bar (mmHg, the base unit).
            EXPECT_EQ(Selected(options), (std::vector<std::uint16_t>{102, 104}));
            EXPECT_DOUBLE_EQ(user->GetPressureRange().GetMinimum(), 0.0);
            // One bar is about 750.0616 mmHg, and 200 times that gives this maximum.
            EXPECT_DOUBLE_EQ(user->GetPressureRange().GetMaximum(), 150012.312261);
            EXPECT_FALSE(user->GetPressureRange().IsRelative());
        }
    }
}
