// What a new SPC file becomes, from the sample groups the file manager has
// registered: none stops, one is taken without asking, more are asked.

#include <gtest/gtest.h>

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "spc/SPCKinds.h"

namespace {

// One row of the table: the registered groups go in, and the row states the offer, whether the
// user is asked and the kind that results. A kind of 0 means no file is made.
struct SKindCase {
    const char* what;
    std::vector<std::int32_t> groups; // the values of the file-group entries
    std::vector<std::uint16_t> offered;
    bool asks;
    std::uint16_t kind; // what a new file becomes when the user picks the last offered kind
};

TEST(SpcKinds, ANewFileTakesTheOnlyOfferedKindAsksAmongSeveralAndStopsWithNone)
{
    // The rows fix the mapping group 2 to 580, 4 to 581, 5 to 597 and 6 to 596. Repeats collapse,
    // so {2, 2, 2} offers 580 once, and the offer keeps its own order: {6, 5, 4, 2} still starts
    // with 580 and ends with 596.
    const SKindCase cases[] = {
        {"gas adsorption only, as the program registers", {2, 2, 2}, {580}, false, 580},
        {"two families", {4, 2}, {580, 581}, true, 581},
        {"every family, in the order of the offer", {6, 5, 4, 2}, {580, 581, 597, 596}, true, 596},
        {"only another family", {5}, {597}, false, 597},
        {"no sample group", {}, {}, false, 0},
        {"groups without an SPC kind", {0, 3, 7}, {}, false, 0},
    };
    for (const SKindCase& c : cases) {
        // A new manager for each row keeps the groups of one row out of the next.
        CFileManager manager{u"5135"_s, true};
        std::vector<SFileGroupEntry> entries;
        for (const std::int32_t g : c.groups)
            entries.emplace_back(0, u"5135", g);
        manager.SetFileGroups(entries);
        const std::vector<std::uint16_t> offered = OfferedSPCKinds(manager);
        EXPECT_EQ(offered, c.offered) << c.what;
        // Stays empty unless the callback runs, so it also records whether the question was asked.
        std::vector<std::uint16_t> asked;
        const std::uint16_t kind = ChooseNewSPCKind(offered, [&](const std::vector<std::uint16_t>& kinds) {
            asked = kinds;
            return kinds.back();
        });
        EXPECT_EQ(!asked.empty(), c.asks) << c.what;
        // With a single offered kind nothing is asked, so asked is empty while c.offered holds one
        // entry; comparing them would fail.
        if (c.asks) {
            EXPECT_EQ(asked, c.offered) << c.what << ": the question offers every kind";
        }
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST(SpcKinds, ACancelledOrStrayAnswerMakesNoFile)
{
    const std::vector<std::uint16_t> two{580, 581};
    EXPECT_EQ(ChooseNewSPCKind(two, [](const auto&) { return std::uint16_t{0}; }), 0) << "cancelled";
    // 596 is a real kind, but the answer counts only if it is among the offered ones.
    EXPECT_EQ(ChooseNewSPCKind(two, [](const auto&) { return std::uint16_t{596}; }), 0) << "not offered";
    EXPECT_EQ(ChooseNewSPCKind(two, {}), 0) << "nobody to ask";
    EXPECT_EQ(ChooseNewSPCKind({580}, {}), 580) << "one kind needs nobody to ask";
}

TEST(SpcKinds, EachKindHasItsFamilysTextAndSampleFileKind)
{
    // 582 is the row without a family: both lookups answer 0 for it.
    const struct {
        std::uint16_t kind;
        int text;
        std::uint16_t sampleFileKind;
    } kinds[] = {{580, 3104, 300}, {581, 3106, 625}, {597, 3107, 901}, {596, 3108, 1401}, {582, 0, 0}};
    for (const auto& k : kinds) {
        EXPECT_EQ(SPCKindText(k.kind), k.text) << k.kind;
        EXPECT_EQ(SPCKindSampleFileKind(k.kind), k.sampleFileKind) << k.kind;
    }
}

} // namespace
