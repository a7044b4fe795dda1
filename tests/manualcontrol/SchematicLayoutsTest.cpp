// The shipped layouts and the layout files of the data root.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "manualcontrol/SchematicLayouts.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

namespace {

// Checks the built-in schematic layouts as plain lines of text, the parser's refusal of bad input,
// and loading from the data root. The reduced layouts are compared row by row with the six-port
// one, where Blank overwrites the columns from one position up to but not including another,
// stopping at the end of a shorter line. The last test points the data root at a temporary
// directory and puts the earlier root back when it is done.
std::string Blank(std::string line, std::size_t from, std::size_t to)
{
    for (std::size_t c = from; c < to && c < line.size(); ++c)
        line[c] = ' ';
    return line;
}

TEST(SchematicLayouts, ReducedLayoutsAreTheSixPortOnesWithPortsRemoved)
{
    for (const char kind : {'A', 'N', 'B'}) {
        const auto six = mclayout::BuiltInLayout(std::string(1, kind) + "6");
        ASSERT_EQ(six.size(), 65u);
        // The column is where the removed ports begin: four ports keep columns 0 to 56 of the port
        // area, two ports keep 0 to 30.
        for (const auto& [ports, column] : {std::pair<int, std::size_t>{4, 57}, {2, 31}}) {
            const auto reduced = mclayout::BuiltInLayout(std::string(1, kind) + std::to_string(ports));
            ASSERT_EQ(reduced.size(), 65u) << kind << ports;
            for (std::size_t r = 0; r < 65; ++r) {
                ASSERT_EQ(reduced[r].size(), 96u);
                if (r == 27 || r == 48)
                    continue;   // the replaced pipe lines
                std::string expected = six[r];
                // Rows 28 to 39 are blanked only up to column 86, so whatever stands from column
                // 87 on must survive in the reduced layout.
                if (r >= 28 && r <= 39)
                    expected = Blank(expected, column, 87);
                if (r >= 49 && r <= 57)
                    expected = Blank(expected, column, 96);
                EXPECT_EQ(reduced[r], expected) << kind << ports << " line " << r;
            }
        }
    }
    EXPECT_EQ(mclayout::BuiltInLayout(mclayout::kDegasLayout).size(), 39u);
    EXPECT_TRUE(mclayout::BuiltInLayout("X9").empty());
}

TEST(SchematicLayouts, UnsoundFilesAreRefused)
{
    std::vector<std::string> lines;
    std::string why;
    EXPECT_TRUE(mclayout::ParseLayout("V1--\r\n----\n", lines, &why));
    EXPECT_EQ(lines, (std::vector<std::string>{"V1--", "----"}));
    EXPECT_FALSE(mclayout::ParseLayout("V1\x01\n", lines, &why));
    EXPECT_FALSE(mclayout::ParseLayout(std::string(300, ' '), lines, &why));
    EXPECT_FALSE(mclayout::ParseLayout(std::string(201, '\n'), lines, &why));
    EXPECT_FALSE(mclayout::ParseLayout("", lines, &why));
    EXPECT_FALSE(why.empty());
}

TEST(SchematicLayouts, TheDataRootKeepsACopyAndItsSoundEditIsUsed)
{
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/porosa-layouts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root);
    std::string problem;
    const auto first = mclayout::LoadLayout("N2", &problem);
    EXPECT_EQ(first, mclayout::BuiltInLayout("N2"));
    const std::string path = root + "/service/manual/N2.txt";
    EXPECT_TRUE(os::FileExists(path)) << "a copy where the engineer finds it";

    ASSERT_TRUE(os::WriteFileAtomic(path, "V1--\n"));
    EXPECT_EQ(mclayout::LoadLayout("N2", &problem), (std::vector<std::string>{"V1--"}));
    EXPECT_TRUE(problem.empty());

    // 0x7f is a control character, so this edit is refused and the problem text names the file.
    ASSERT_TRUE(os::WriteFileAtomic(path, "V1\x7f\n"));
    EXPECT_EQ(mclayout::LoadLayout("N2", &problem), mclayout::BuiltInLayout("N2")) << "the built-in one instead";
    EXPECT_NE(problem.find("N2.txt"), std::string::npos);

    os::SetDataRootOverride(previous);
    std::system(("rm -rf '" + root + "'").c_str());
}

} // namespace
