// The sample's XML export, alpha-s reference file and script values.

#include "SampleFixture.h"
#include "support/FileOpOrder.h"

#include "sample/ThicknessExportHook.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using SampleExportsTest = test::SampleFixture;

// Exports the sample and parses the text into the caller's document. The returned node is a handle
// into that document, so xml has to outlive it. A parse failure is recorded but does not stop the
// test; the lookup then gives a null node, and reads from a null node answer empty text.
pugi::xml_node Root(pugi::xml_document& xml, CGasAdsSample& sample)
{
    const std::string text = sample.ExportXmlText();
    EXPECT_TRUE(xml.load_string(text.c_str()));
    return xml.child("root");
}

// The sample has one description and no points, so this covers the sections that are written
// regardless of data and the elements that must stay out until there is some.
TEST_F(SampleExportsTest, XmlRootAndSections)
{
    auto sample = NewSample("x.SMP");
    sample->GetInfo()->SetDescriptionAt(1, u"carbon"_s);
    pugi::xml_document xml;
    pugi::xml_node root = Root(xml, *sample);
    ASSERT_TRUE(root);
    // Checks the position, not just the presence: the type element comes before the sections.
    EXPECT_STREQ(root.first_child().name(), "type");
    EXPECT_STREQ(root.child("type").text().get(), "GasAdsSample");
    EXPECT_STREQ(root.child("type").attribute("version").value(), "1.0");
    const pugi::xml_node info = root.child("sampleInformation");
    EXPECT_STREQ(info.child("type").text().get(), "GasAdsSampleInformation");
    // The element itself is asserted first, because pugixml answers empty text for a missing node
    // too and the comparison below would then pass without any sampleId.
    ASSERT_TRUE(info.child("sampleId"));
    EXPECT_STREQ(info.child("sampleId").text().get(), "") << "identifier 0 is written empty";
    EXPECT_STREQ(info.child("description1").child("value").text().get(), "carbon");
    EXPECT_FALSE(info.child("description4")) << "line 4 is not in use";
    EXPECT_STREQ(info.child("mass").child("value").text().get(), "1");
    EXPECT_STREQ(root.child("collectedData").child("type").text().get(), "GasAdsCollectedData");
    EXPECT_STREQ(root.child("reportOptions").child("type").text().get(), "GasAdsReportOptions");
    EXPECT_FALSE(root.child("collectedData").child("data")) << "no points, no data set";
    EXPECT_FALSE(info.child("densityConversionFactor"));
}

// SetIsotherm hands over the adsorption count, and the points after it form the desorption branch.
// Each case gets a new sample, so no points carry over from the case before.
TEST_F(SampleExportsTest, XmlBranchesByPointCount)
{
    struct SCase {
        std::vector<double> adsorption, desorption;
        std::size_t adsorptionPoints;
        bool desorptionBranch;
    };
    const SCase cases[] = {
        {{0.1, 0.2, 0.9}, {}, 3, false},
        {{0.1, 0.2, 0.9}, {0.5}, 3, true}, // the shared top point and one of its own
        {{0.1, 0.2, 0.9}, {0.7, 0.5}, 3, true},
    };
    for (const SCase& c : cases) {
        auto sample = NewSample("x.SMP");
        SetIsotherm(*sample, c.adsorption, c.desorption);
        // The number is larger than 32 bits can hold (4294967295), so an identifier narrowed on
        // its way to the text would show up here.
        Data(*sample).SetSampleId(123456789012ull);
        pugi::xml_document xml;
        pugi::xml_node root = Root(xml, *sample);
        EXPECT_STREQ(root.child("sampleInformation").child("sampleId").text().get(), "123456789012");
        for (const char* name : {"startTime", "endTime"}) {
            const pugi::xml_node time = root.child("sampleInformation").child(name);
            EXPECT_STREQ(time.child("type").text().get(), "string") << name;
            EXPECT_TRUE(time.child("value")) << name;
        }
        const pugi::xml_node density = root.child("sampleInformation").child("densityConversionFactor");
        EXPECT_STREQ(density.child("type").text().get(), "float") << "written with a data set";
        EXPECT_GT(std::stod(density.child("value").text().get()), 0.0);
        // Both results start from nothing found: a missing adsorption branch leaves 0 and fails
        // against the expected 3.
        std::size_t adsorption = 0;
        bool desorption = false;
        for (pugi::xml_node data : root.child("collectedData").children("data")) {
            const std::string id = data.attribute("id").value();
            if (id == "AdsorptionData")
                adsorption = static_cast<std::size_t>(std::distance(data.children("point").begin(),
                                                                    data.children("point").end()));
            // Once a desorption branch was seen the flag stays set, whatever data elements follow.
            desorption = desorption || id == "DesorptionData";
        }
        EXPECT_EQ(adsorption, c.adsorptionPoints);
        EXPECT_EQ(desorption, c.desorptionBranch) << c.desorption.size();
        // Takes the first data element, which has to be the adsorption branch: its first point is
        // at 0.1, and SetIsotherm gives adsorption points the time 5 and desorption points 7.
        const pugi::xml_node point = root.child("collectedData").child("data").child("point");
        EXPECT_STREQ(point.child("relativePressure").text().get(), "0.1");
        EXPECT_STREQ(point.child("elapsedTime").text().get(), "5");
    }
}

TEST_F(SampleExportsTest, XmlHasNoDesorptionBranchWithOnlyTheSharedTopPoint)
{
    auto sample = NewSample("x.SMP");
    // Adsorption up to 0.9, and the desorption branch holding nothing but
    // the top point it shares with the adsorption branch.
    std::vector<SSamplePoint> points{{0.1, 2, 0, 76, 1}, {0.9, 9, 0, 684, 2}};
    // The count of 2 covers both points, so nothing is left after the adsorption branch, and its
    // last point at 0.9 is the top one.
    Data(*sample).SetPoints(points, 2);
    pugi::xml_document xml;
    pugi::xml_node root = Root(xml, *sample);
    int branches = 0;
    for (pugi::xml_node data : root.child("collectedData").children("data")) {
        ++branches;
        EXPECT_STREQ(data.attribute("id").value(), "AdsorptionData");
    }
    // The count is needed beside the check in the loop, which would pass unnoticed if no data
    // element were written at all.
    EXPECT_EQ(branches, 1);
}

// The file has one line for each point: relative pressure, a tab, and the quantity divided by the
// quantity at 0.4. SetIsotherm gives 10 * p + 1, so the reference is 5 and the point at 0.4 itself
// reads 1.
TEST_F(SampleExportsTest, AlphaSReferenceIsOneAtPointFour)
{
    auto sample = NewSample("x.SMP");
    SetIsotherm(*sample, {0.1, 0.2, 0.4, 0.6});
    ASSERT_TRUE(sample->ExportToFile(Path("ref.ALS")));
    std::ifstream in(m_dir.File("ref.ALS"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "0.4\t1");
    EXPECT_EQ(lines[0], "0.1\t0.4"); // 2 / 5
    // The extension selects the export. One that belongs to no export type answers false and
    // leaves no file behind.
    EXPECT_FALSE(sample->ExportToFile(Path("ref.XYZ")));
    EXPECT_FALSE(CFileSpec(Path("ref.XYZ")).FileExists());
}

// The reference quantity at 0.4 comes from the points in the order they
// were measured, as the alpha-s report reads them: a point whose relative
// pressure falls back below the one before it is passed over, not sorted in.
TEST_F(SampleExportsTest, AlphaSReferencePassesOverAPointThatFallsBack)
{
    auto sample = NewSample("drift.SMP");
    std::vector<SSamplePoint> points;
    for (const auto& [p, q] :
         std::vector<std::pair<double, double>>{{0.1, 2.0}, {0.38, 4.0}, {0.36, 3.6}, {0.45, 5.5}, {0.6, 7.0}})
        points.push_back({p, q, 0.0, 760 * p, 5});
    // All five points count as adsorption, so the fall from 0.38 to 0.36 lies inside that branch
    // and is not taken for the start of desorption.
    Data(*sample).SetPoints(points, points.size());
    ASSERT_TRUE(sample->ExportToFile(Path("drift.ALS")));
    std::ifstream in(m_dir.File("drift.ALS"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // The falling point still gets its own line; it is passed over just for the reference. The
    // second line is then 4 / 4.41043 = 0.9069, where sorting would give 0.8951 and a straight
    // line from 0.38 to 0.45 would give 0.9032.
    ASSERT_EQ(lines.size(), 5u);
    // Reference 4.41043 (sorting the falling point in would give 4.46863).
    EXPECT_EQ(lines[1], "0.38\t0.9069");
}

// If the rename came before the data was flushed, a crash in between could leave a cut-off file
// under the final name, in place of a good older one.
TEST_F(SampleExportsTest, TheExportedFileIsFlushedWholeBeforeItsRename)
{
    auto sample = NewSample("x.SMP");
    SetIsotherm(*sample, {0.1, 0.2, 0.4, 0.6});
    for (int round = 0; round < 2; ++round) { // a new file, then one replaced
        SCOPED_TRACE(round);
        // Just the export runs inside the recorder, so the recorded operations belong to this
        // round and not to the setup.
        const auto ops = test::RecordFileOps([&] { EXPECT_TRUE(sample->ExportToFile(Path("ref.ALS"))); });
        EXPECT_EQ(test::CheckFlushedBeforeRename(ops, m_dir.File("ref.ALS")), "");
    }
}

TEST_F(SampleExportsTest, AlphaSReferenceReportsWhatWentWrong)
{
    auto empty = NewSample("e.SMP");
    // Takes away whatever creating the sample may have reported, so the count below is the
    // export's own.
    test::TakeMessages();
    EXPECT_FALSE(empty->ExportAlphaSReference(Path("e.ALS")));
    EXPECT_EQ(test::TakeMessages().size(), 1u);
    EXPECT_FALSE(CFileSpec(Path("e.ALS")).FileExists());

    auto sample = NewSample("x.SMP");
    // The points reach 0.4, so a reference quantity exists and the path is what makes this export
    // fail.
    SetIsotherm(*sample, {0.2, 0.4});
    const CFileSpec unwritable(CStr::FromUtf8(m_dir.File("missing/folder/r.ALS")));
    EXPECT_FALSE(sample->ExportAlphaSReference(unwritable));
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The message has to name the file that could not be written.
    EXPECT_NE(messages[0].text.Find(u"r.ALS"_s), -1);
}

TEST_F(SampleExportsTest, ThicknessCurveRunsItsDialogAndIsRefusedWhereThereIsNone)
{
    auto sample = NewSample("x.SMP");
    SetIsotherm(*sample, {0.1, 0.2});
    // The keys are the export type numbers and the values the file patterns offered for them.
    EXPECT_EQ(sample->GetExportFileTypes(), (std::map<int, CStr>{{10, u"*.ALS"_s}, {11, u"*.THK"_s}}));

    // No window system installed the dialog: a message, no file, no success.
    SetThicknessExportRunner({});
    // Empties the message list so that the single message expected below comes from this export.
    test::TakeMessages();
    EXPECT_FALSE(sample->ExportToFile(Path("c.THK")));
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(u"c.THK"_s), -1);
    EXPECT_FALSE(CFileSpec(Path("c.THK")).FileExists());

    // With the dialog: it gets the sample and the path, and its answer is
    // the export's.
    for (bool answer : {true, false}) {
        // Declared inside the loop, so the second pass cannot succeed on the sample and path seen
        // in the first.
        const CGasAdsSample* seen = nullptr;
        CFileSpec seenPath;
        // The runner holds references to locals of this pass, so it must not be called after the
        // pass ends. The next pass replaces it, and the last one is cleared after the loop.
        SetThicknessExportRunner([&](CGasAdsSample& s, const CFileSpec& p) {
            seen = &s;
            seenPath = p;
            return answer;
        });
        // The lower-case extension reaches the same export as c.THK above, so the match does not
        // depend on case.
        EXPECT_EQ(sample->ExportToFile(Path("c.thk")), answer);
        EXPECT_EQ(seen, sample.get());
        EXPECT_TRUE(seenPath.IsSamePathAs(Path("c.thk")));
    }
    // The installed runner outlives the loop and the test; left in place, a later thickness export
    // would call into variables that are gone.
    SetThicknessExportRunner({});
}

// Seven values are handed over for every sample here; the three curves follow them once there are
// points.
TEST_F(SampleExportsTest, ScriptValuesWithAndWithoutPoints)
{
    auto sample = NewSample("x.SMP");
    std::vector<std::pair<std::string, CGasAdsSample::ScriptValue>> values;
    sample->FillScriptData(values);
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[0].first, "sample description");
    EXPECT_EQ(values[6].first, "port number");
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(values[6].second)) << "a script reads the port as a whole number";

    SetIsotherm(*sample, {0.1, 0.3}, {0.2});
    // Cleared so that the ten values counted below all come from the second call.
    values.clear();
    sample->FillScriptData(values);
    ASSERT_EQ(values.size(), 10u);
    // Scripts look the values up by these names; the order is the one they are
    // handed over in.
    const char* const keys[] = {"sample description", "sample mass",      "analysis gas", "average temperature",
                                "model id",           "serial number",    "port number",  "relative pressure",
                                "absolute pressure",  "quantity adsorbed"};
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].first, keys[i]) << i;
    // The desorption point at 0.2 is absent: the curves hold the adsorption branch alone.
    EXPECT_EQ(std::get<std::vector<double>>(values[7].second), (std::vector<double>{0.1, 0.3}));
    // SetIsotherm sets the pressure to 760 * p, so 0.1 and 0.3 give 76 and 228.
    EXPECT_EQ(std::get<std::vector<double>>(values[8].second), (std::vector<double>{76.0, 228.0}))
        << "the measured pressures, not the relative ones";
    // From 10 * p + 1: 2 at 0.1 and 4 at 0.3.
    EXPECT_EQ(std::get<std::vector<double>>(values[9].second), (std::vector<double>{2.0, 4.0}));
}

} // namespace
