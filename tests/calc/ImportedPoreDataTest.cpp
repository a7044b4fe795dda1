// Imported pore data: the text-table reader, its report, and the records.
#include "calc/CImportedPoreDataSet.h"

#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the table tests: the input text and what ReadImportedDataSet must make of it. The
// expected results are in the reader's internal form whatever units the text uses: full widths in
// angstrom from the largest down, volumes in cm3/g, and one value for each interval between
// neighbouring boundaries.
struct SetCase {
    const char* what;
    std::string text;   // Windows-1252 bytes
    // The expected return value: 0 for a set read to the end of the text, kImportReadMore for a
    // set ended by another header, and a larger code for a refused one.
    int code;
    std::vector<double> boundaries;
    // Always one entry fewer than boundaries in the accepted rows, since a value belongs to the
    // interval between two of them. Refused rows leave both vectors empty.
    std::vector<double> values;
    // Volume outside the table: leading lies above the largest width, trailing below the smallest.
    // In the accepted rows at most one of them is not 0, depending on the side the file was
    // cumulated from.
    double leading, trailing;
    const char* description;
};

// Compares to within 1e-12 because the expected numbers come from decimal text, unit factors and
// differences, so exact equality would fail on rounding alone.
void ExpectVector(const CNumVector<double>& v, const std::vector<double>& expected, const char* what)
{
    // The size check has to come first: a failed ASSERT leaves this helper, so the loop never
    // indexes past the shorter vector. It does not end the calling test, which goes on to its next
    // check. ASSERT macros also require the function to return void.
    ASSERT_EQ(v.GetSize(), expected.size()) << what;
    for (std::uint32_t i = 0; i < v.GetSize(); ++i)
        EXPECT_NEAR(v[i], expected[i], 1e-12) << what << " [" << i << "]";
}

TEST(ImportedPoreDataTest, ReadsOneSet)
{
    // Cumulative rows become differences: 0.1 at 10 A and 0.3 at 20 A give the interval 20 to 10 A
    // the value 0.2, and the 0.1 already there at the smallest width is the trailing volume.
    // Incremental rows keep their values, each belonging to the interval above its own width: with
    // 2 nm 0.5 and 1 nm 0.25, the 0.25 fills 20 to 10 A, and the 0.5 of the largest width has no
    // interval above it and becomes the leading volume.
    const SetCase cases[] = {
        {"form A, two lines", "Title (A, cm3/g, Cumulative)\n10 0.1\n20 0.3\n", 0, {20, 10}, {0.2}, 0, 0.1, "Title"},
        {"CR LF and blanks around units",
         "  Carbon  ( nm ,  cm3/g , INCREMENTAL )\r\n2\t0.5\r\n1,0.25\r\n",
         0,
         {20, 10},
         {0.25},
         0.5,
         0,
         "Carbon"},
        {"angstrom sign, superscript three",
         "S (\xC5, cm\xB3/g, cumulative)\n30 0.5\n20 0.3\n10 0.1\n",
         0,
         {30, 20, 10},
         {0.2, 0.2},
         0,
         0.1,
         "S"},
        {"cumulative rising towards small widths",
         "S (A, cm3/g, cumulative)\n10 0.5\n20 0.3\n30 0.1\n",
         0,
         {30, 20, 10},
         {0.2, 0.2},
         0.1,
         0,
         "S"},
        {"micrometres and mm3/g",
         "S (\xB5m, mm3/g, Incremental)\n0.001 5\n0.002 7\n",
         0,
         {20, 10},
         {0.005},
         0.007,
         0,
         "S"},
        {"form B with a title line",
         "Sample 7\nPore Diameter (nm)  Cumulative Pore Volume (cm3/g)\n1 0.1\n2 0.3\n4 0.35\n",
         0,
         {40, 20, 10},
         {0.05, 0.2},
         0,
         0.1,
         "Sample 7"},
        {"a decimal-comma table: its commas are decimal points, not separators",
         "S (nm, cm3/g, Cumulative)\n1,5\t0,1\n3,0;0,3\n",
         0,
         {30, 15},
         {0.2},
         0,
         0.1,
         "S"},
        {"form B radii", "Pore Radius (A)\tIncremental Volume (ml/g)\n5 0.1\n10 0.2\n", 0, {20, 10}, {0.1}, 0.2, 0, ""},
        {"form B beginning with radius", "Radius (A)  Volume (cm3/g)\n5 0.1\n10 0.2\n", 0, {10, 5}, {0.1}, 0, 0.1, ""},
        {"extra tokens and junk lines",
         "T (A, cm3/g, cumulative)\n10 0.1 x\nnot data\n20, 0.3abc\n",
         0,
         {20, 10},
         {0.2},
         0,
         0.1,
         "T"},
        {"no header", "10 0.1\n20 0.2\n", kImportNoHeader, {}, {}, 0, 0, ""},
        {"unknown width unit", "T (pm, cm3/g, cumulative)\n1 2\n3 4\n", kImportBadWidthUnit, {}, {}, 0, 0, ""},
        {"lower-case a is no unit", "T (a, cm3/g, cumulative)\n1 2\n3 4\n", kImportBadWidthUnit, {}, {}, 0, 0, ""},
        {"cc/g", "T (nm, cc/g, cumulative)\n1 2\n3 4\n", kImportBadVolumeUnit, {}, {}, 0, 0, ""},
        {"volume unit too long", "T (nm, cm3/gram, cumulative)\n1 2\n3 4\n", kImportBadVolumeUnit, {}, {}, 0, 0, ""},
        {"unknown kind", "T (nm, cm3/g, differential)\n1 2\n3 4\n", kImportBadKind, {}, {}, 0, 0, ""},
        {"one point", "T (nm, cm3/g, cumulative)\n1 2\n", kImportTooFewPoints, {}, {}, 0, 0, ""},
        {"constant cumulative", "T (nm, cm3/g, cumulative)\n1 2\n3 2\n4 2\n", kImportNotCumulative, {}, {}, 0, 0, ""},
        {"equal widths rising", "T (nm, cm3/g, incremental)\n1 2\n1 3\n4 2\n", kImportBadOrder, {}, {}, 0, 0, ""},
        {"mixed order", "T (nm, cm3/g, incremental)\n1 2\n4 3\n2 2\n", kImportBadOrder, {}, {}, 0, 0, ""},
        {"a further header follows",
         "T (A, cm3/g, incremental)\n10 1\n20 2\nU (A, cm3/g, incremental)\n",
         kImportReadMore,
         {20, 10},
         {1},
         2,
         0,
         "T"},
    };
    for (const SetCase& c : cases) {
        std::istringstream in(c.text);
        // A fresh list for each row, so the counts below show what this one text added.
        CImportedPoreDataSetList list;
        EXPECT_EQ(ReadImportedDataSet(in, list), c.code) << c.what;
        // Codes above kImportReadMore are refusals and must add nothing to the list.
        // kImportReadMore itself is a success: the set before the next header is complete and is
        // checked like the others.
        if (c.code > kImportReadMore) {
            EXPECT_EQ(list.GetCount(), 0) << c.what;
            continue;
        }
        // Needed before GetDataSet(0), which relies on a set being there. A failure here ends the
        // whole test, so later rows are not run.
        ASSERT_EQ(list.GetCount(), 1) << c.what;
        const CImportedPoreDataSet& set = list.GetDataSet(0);
        ExpectVector(set.boundaries, c.boundaries, c.what);
        ExpectVector(set.values, c.values, c.what);
        EXPECT_NEAR(set.leadingCumulative, c.leading, 1e-12) << c.what;
        EXPECT_NEAR(set.trailingCumulative, c.trailing, 1e-12) << c.what;
        EXPECT_EQ(set.description.ToUtf8(), c.description) << c.what;
    }
    // The unit parsers return an index: for widths 0 is angstrom, 1 nanometre and 2 micrometre,
    // and for both parsers 3 means not recognised. Upper-case spellings are accepted here, whereas
    // a lone lower-case "a" is refused in the table above.
    EXPECT_EQ(ParsePoreWidthUnit(u"\u00C5"_s), 0);
    EXPECT_EQ(ParsePoreWidthUnit(u"NM"_s), 1);
    EXPECT_EQ(ParsePoreWidthUnit(u"AA"_s), 3);
    EXPECT_EQ(ParsePoreVolumeUnit(u"ML/G"_s), 0);
    EXPECT_EQ(ParsePoreVolumeUnit(u""_s), 3);
    // With false the width is taken as a radius and doubled: 1.5 micrometres are 15000 A, which
    // gives a diameter of 30000 A.
    EXPECT_EQ(ConvertPoreWidth(1.5, 2, false), 30000.0);
}

// Builds a valid incremental set whose widths fall by 1 A from 100, so the order is acceptable.
// Two points are the least a set needs; passing 1 produces one that is refused for too few points.
std::string Set(int n, int points = 2)
{
    std::string s = "Set " + std::to_string(n) + " (A, cm3/g, incremental)\n";
    for (int i = 0; i < points; ++i)
        s += std::to_string(100 - i) + " 0.5\n";
    return s;
}

struct TextResult {
    int read;
    std::string message;
};

// Reads from memory under the fixed source name data.txt, which the tests then look for in the
// report. The message comes back as UTF-8 so that it can be searched with std::string.
TextResult ReadText(const std::string& text, CImportedPoreDataSetList& list)
{
    std::istringstream in(text);
    CStr message;
    const int read = ReadImportedDataSets(in, list, message, u"data.txt"_s);
    return {read, message.ToUtf8()};
}

// Looks for a numbered program text inside a report. An empty part is found in any string, so the
// text searched for must not be empty if the result is to mean something.
bool Contains(const std::string& text, const CStr& part)
{
    return text.find(part.ToUtf8()) != std::string::npos;
}

// Rebuilds the report line for one set. The number is the set's position in the text counted from
// 1, not its index in the list, and reason is the number of the program text that explains the
// refusal.
std::string Refusal(int set, int reason)
{
    CStr r(reason);
    return "Data set " + std::to_string(set) + " was not read: " + r.ToUtf8();
}

TEST(ImportedPoreDataTest, ReadsWholeTextsAndReports)
{
    {
        CImportedPoreDataSetList list;
        TextResult r = ReadText("Title (nm, cm3/g, Cumulative)\n1 0.1\n2 0.3\n", list);
        EXPECT_EQ(r.read, 1);
        // An empty message stands for a reading with nothing to report.
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(list.GetCount(), 1);
    }
    {
        // The second set has one data line: the first and third are kept.
        CImportedPoreDataSetList list;
        TextResult r = ReadText(Set(1) + Set(2, 1) + Set(3), list);
        EXPECT_EQ(r.read, 2);
        ASSERT_EQ(list.GetCount(), 2);
        // Refused sets leave no gap: the third set of the text moves up to index 1, while the
        // report still calls the refused one set 2.
        EXPECT_EQ(list.GetDataSet(1).description.ToUtf8(), "Set 3");
        // Only the first 15 characters of this text are compared; the source name is looked for
        // separately below.
        EXPECT_TRUE(Contains(r.message, CStr(3113).Left(15)));
        EXPECT_NE(r.message.find("data.txt"), std::string::npos);
        EXPECT_NE(r.message.find(Refusal(2, 3133)), std::string::npos) << r.message;
        EXPECT_TRUE(Contains(r.message, CStr(3121)));
        EXPECT_TRUE(Contains(r.message, CStr(3128)));
    }
    {
        // Thirty sets into an empty list: 25 are kept and the limit is reported.
        CImportedPoreDataSetList list;
        std::string text;
        for (int i = 1; i <= 30; ++i)
            text += Set(i);
        TextResult r = ReadText(text, list);
        EXPECT_EQ(r.read, 25);
        EXPECT_EQ(list.GetStoredCount(), 25u);
        EXPECT_NE(r.message.find("at most 25 data sets"), std::string::npos) << r.message;
        // A full list takes no more, and says so instead of counting the set as read.
        TextResult again = ReadText(Set(31), list);
        // The count covers sets that were stored, so a full list yields 0 even though the text
        // itself is valid.
        EXPECT_EQ(again.read, 0);
        EXPECT_EQ(list.GetStoredCount(), 25u);
        EXPECT_NE(again.message.find("at most 25 data sets"), std::string::npos) << again.message;
        // A refusal says "was not read", which does not contain this phrase, so the check fails
        // only if the set were reported as read.
        EXPECT_EQ(again.message.find("Data set 1 was read"), std::string::npos);
    }
    {
        // 10001 data lines: 10000 kept and reported; the rest is passed over.
        CImportedPoreDataSetList list;
        // The widths run from 20000 down to 10000 A, strictly falling, so the number of lines is
        // the only thing out of the ordinary in this set.
        std::string text = "Big (A, cm3/g, incremental)\n";
        for (int i = 0; i < 10001; ++i)
            text += std::to_string(20000 - i) + " 0.001\n";
        // The set appended after the long one shows that the surplus line is skipped and the
        // reader still finds the next header.
        TextResult r = ReadText(text + Set(2), list);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(r.read, 2);
        EXPECT_EQ(list.GetDataSet(0).boundaries.GetSize(), 10000u);
        EXPECT_NE(r.message.find(Refusal(1, 3118)), std::string::npos) << r.message.substr(0, 300);
    }
    {
        // A unit that is not known stops the reading; sets before it stay.
        CImportedPoreDataSetList list;
        TextResult r = ReadText(Set(1) + "T (nm, cc/g, cumulative)\n1 2\n3 4\n" + Set(3), list);
        // Unlike a set with too few points, which is skipped, the bad unit ends the reading: the
        // valid third set is not read either.
        EXPECT_EQ(r.read, 1);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_NE(r.message.find(Refusal(2, 3116)), std::string::npos);
    }
    {
        // A line of 1000 characters ends the reading.
        CImportedPoreDataSetList list;
        TextResult r = ReadText(Set(1) + Set(2) + std::string(1000, '1') + "\n" + Set(3), list);
        // Set 1 was completed by the header of set 2. Set 2 was still being read when the long
        // line came, so it is dropped as well, and only one set remains.
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_NE(r.message, "");
        CImportedPoreDataSetList list2;
        // One character fewer is within the limit: 999 blanks count as a line without data and are
        // passed over with no report.
        TextResult ok = ReadText(Set(1) + std::string(999, ' ') + "\n" + Set(2), list2);
        EXPECT_EQ(list2.GetCount(), 2);
        EXPECT_EQ(ok.message, "");
    }
    {
        // Pasting: no text on the clipboard; a cycle export asks for a prefix.
        CImportedPoreDataSetList list;
        CStr message;
        EXPECT_EQ(list.ReadFromText(nullptr, message), 0);
        EXPECT_EQ(message.ToUtf8(), CStr(3132).ToUtf8());
        const std::string text = "Intrusion for Cycle 1 (A, cm3/g, incremental)\n10 1\n20 2\n";
        EXPECT_EQ(list.ReadFromText(&text, message), 1);
        // The message still held the text of the failed paste above, so this also shows that a
        // successful reading clears it.
        EXPECT_TRUE(message.IsEmpty());
        EXPECT_TRUE(list.WantsCyclePrefix(0));
        // The prefix is put before the existing description with " : " between them.
        list.ApplyPrefix(0, u"Run 4"_s);
        EXPECT_EQ(list.GetDataSet(0).description.ToUtf8(), "Run 4 : Intrusion for Cycle 1");
    }
}

TEST(ImportedPoreDataTest, Records)
{
    CImportedPoreDataSetList list;
    // One incremental set of three points and one cumulative set, so the record holds sets of
    // different lengths and with volumes on different sides.
    std::istringstream text(Set(1, 3) + "Cum (nm, cm3/g, cumulative)\n1 0.1\n2 0.3\n");
    CStr message;
    ASSERT_EQ(ReadImportedDataSets(text, list, message, u"x"_s), 2);
    std::stringstream io;
    ASSERT_TRUE(list.Write(io));
    // GetSize must predict exactly the number of bytes that Write produces.
    EXPECT_EQ(io.str().size(), list.GetSize());
    CImportedPoreDataSetList back;
    ASSERT_TRUE(back.Read(io));
    ASSERT_EQ(back.GetCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        // Compared exactly, not within a tolerance: the doubles are stored in binary and must come
        // back unchanged.
        EXPECT_EQ(back.GetDataSet(i).boundaries, list.GetDataSet(i).boundaries);
        EXPECT_EQ(back.GetDataSet(i).values, list.GetDataSet(i).values);
        EXPECT_EQ(back.GetDataSet(i).leadingCumulative, list.GetDataSet(i).leadingCumulative);
        EXPECT_EQ(back.GetDataSet(i).description.ToUtf8(), list.GetDataSet(i).description.ToUtf8());
    }

    // Version 1 of a set: one value per boundary, the first being cumulative.
    auto oldSet = [](std::uint32_t nb, std::uint32_t nv) {
        // Writes the old layout by hand: a version byte, the name, then each vector as a 32-bit
        // count followed by its doubles. Boundaries are 40, 30, 20, 10 and values 1, 2, 3, 4, as
        // far as the counts ask for. Separate counts allow a record whose vectors do not match.
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 1);
        CStr(u"old").Write(os);
        bin::Write<std::uint32_t>(os, nb);
        for (std::uint32_t i = 0; i < nb; ++i)
            bin::Write<double>(os, 40.0 - 10 * i);
        bin::Write<std::uint32_t>(os, nv);
        for (std::uint32_t i = 0; i < nv; ++i)
            bin::Write<double>(os, 1.0 + i);
        return os.str();
    };
    std::istringstream v1(oldSet(4, 4));
    CImportedPoreDataSet a;
    ASSERT_TRUE(a.Read(v1));
    EXPECT_EQ(a.boundaries.GetSize(), 4u);
    // Four values for four boundaries: the first, 1, becomes the leading volume and the other
    // three go to the three intervals.
    ExpectVector(a.values, {2, 3, 4}, "version 1");
    EXPECT_EQ(a.leadingCumulative, 1.0);
    std::istringstream v1bad(oldSet(4, 3));
    CImportedPoreDataSet b;
    // With three values for four boundaries the record is still read to its end and Read succeeds,
    // but the set comes out empty.
    ASSERT_TRUE(b.Read(v1bad));
    EXPECT_EQ(b.boundaries.GetSize(), 0u);
    EXPECT_EQ(b.values.GetSize(), 0u);

    // A list record with more than 25 sets fails and leaves the list empty.
    std::ostringstream big;
    bin::Write<std::uint8_t>(big, 1);
    bin::Write<std::uint32_t>(big, 26);
    std::istringstream bigIn(big.str());
    EXPECT_FALSE(back.Read(bigIn));
    // The list held two sets from the reading above, so a count of 0 shows that the failed Read
    // discarded them.
    EXPECT_EQ(back.GetCount(), 0);

    back = list;
    back.RemoveAt({0});
    ASSERT_EQ(back.GetCount(), 1);
    // The second set has moved down to index 0.
    EXPECT_EQ(back.GetDataSet(0).description.ToUtf8(), "Cum");
}

// Tables written with few digits may list a width twice. From the largest
// width down that is an interval of no width; rising data, or one width
// only, are refused. The plots give such an interval a derivative of 0 and
// leave its neighbours their own values.
TEST(ImportedPoreDataTest, ARepeatedWidthIsAnIntervalOfNoWidth)
{
    // In the cumulative row the volumes 1, 2, 3, 5 at 30, 20, 20, 10 A give the differences 1, 1,
    // 2; the middle one belongs to the interval from 20 to 20 A. The first volume, 1, is what lies
    // above 30 A.
    const SetCase cases[] = {
        {"incremental", "T (nm, cm3/g, incremental)\n4 2\n1 3\n1 2\n", 0, {40, 10, 10}, {3, 2}, 2, 0, "T"},
        {"cumulative", "T (A, cm3/g, cumulative)\n30 1\n20 2\n20 3\n10 5\n", 0, {30, 20, 20, 10}, {1, 1, 2}, 1, 0, "T"},
        {"rising", "T (nm, cm3/g, incremental)\n1 2\n1 3\n4 2\n", kImportBadOrder, {}, {}, 0, 0, ""},
        {"one width only", "T (nm, cm3/g, incremental)\n2 1\n2 3\n", kImportBadOrder, {}, {}, 0, 0, ""},
    };
    for (const SetCase& c : cases) {
        std::istringstream in(c.text);
        CImportedPoreDataSetList list;
        EXPECT_EQ(ReadImportedDataSet(in, list), c.code) << c.what;
        if (c.code != 0) {
            EXPECT_EQ(list.GetCount(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(list.GetCount(), 1) << c.what;
        const CImportedPoreDataSet& set = list.GetDataSet(0);
        ExpectVector(set.boundaries, c.boundaries, c.what);
        ExpectVector(set.values, c.values, c.what);
        // Exact comparison is possible here because the volumes in the table are whole numbers.
        EXPECT_EQ(set.leadingCumulative, c.leading) << c.what;
        EXPECT_EQ(set.trailingCumulative, c.trailing) << c.what;
    }

    // Uses the cumulative row by its position, so the order of the table matters to everything
    // below.
    std::istringstream in(cases[1].text);
    CImportedPoreDataSetList list;
    ASSERT_EQ(ReadImportedDataSet(in, list), 0);
    const CImportedPoreDataSet& set = list.GetDataSet(0);
    CNumVector<double> x, y;
    GetImportedPlotData(set, SPoreDataKind(SPoreDataKind::kCumulative), true, false, x, y);
    // The leading 1 followed by the running sum of 1, 1 and 2. The repeated width keeps two
    // points, one above the other.
    ExpectVector(y, {1, 2, 3, 5}, "cumulative y");
    GetImportedPlotData(set, SPoreDataKind(SPoreDataKind::kDerivative), true, false, x, y);
    // Derivatives sit at the middle of their interval: 30 to 20 A gives 25, 20 to 20 gives 20, and
    // 20 to 10 gives 15.
    ExpectVector(x, {25, 20, 15}, "derivative x");
    // Volume divided by interval width: 1 / 10, then 0 in place of a division by zero, then 2 /
    // 10.
    ExpectVector(y, {0.1, 0.0, 0.2}, "derivative y");
    GetImportedPlotData(set, SPoreDataKind(SPoreDataKind::kLogDerivative), true, false, x, y);
    // Here the divisor is the log10 of the ratio of the two boundaries, 30/20 and 20/10. It would
    // be log10(1) = 0 for the repeated width, which again must give 0.
    ExpectVector(y, {1 / std::log10(1.5), 0.0, 2 / std::log10(2.0)}, "log derivative y");
    for (const int kind : {SPoreDataKind::kDerivative, SPoreDataKind::kLogDerivative}) {
        // The fourth argument turns smoothing on. The smoothed values are not fixed here, only
        // that there is still one for each interval and none is infinite or NaN.
        GetImportedPlotData(set, SPoreDataKind(kind), true, true, x, y);
        ASSERT_EQ(y.GetSize(), 3u) << kind;
        for (std::uint32_t i = 0; i < y.GetSize(); ++i)
            EXPECT_TRUE(std::isfinite(y[i])) << kind << " smoothed [" << i << "]";
    }
}

TEST(ImportedPoreDataTest, PlotData)
{
    CImportedPoreDataSet set;
    CNumVector<double> x, y;
    // A set without data must give empty curves for every kind, not read a first boundary that is
    // not there.
    for (int kind = 0; kind <= 4; ++kind) {
        GetImportedPlotData(set, SPoreDataKind(kind), true, false, x, y);
        EXPECT_EQ(x.GetSize(), 0u) << kind;
    }
    // Assigns only the base part, the boundaries and volumes, and leaves the set's own members
    // such as the description as they were.
    static_cast<CImportedPoreDistribution&>(set) =
        CImportedPoreDistribution(CNumVector<double>{40, 20, 10}, CNumVector<double>{0.2, 0.1}, 0.05, 0.0);
    GetImportedPlotData(set, SPoreDataKind(SPoreDataKind::kCumulative), true, false, x, y);
    ExpectVector(x, {40, 20, 10}, "cumulative x");
    ExpectVector(y, {0.05, 0.25, 0.35}, "cumulative y");
    GetImportedPlotData(set, SPoreDataKind(SPoreDataKind::kDerivative), true, false, x, y);
    ExpectVector(x, {30, 15}, "derivative x");
    // 0.2 over the 20 A from 40 to 20, and 0.1 over the 10 A from 20 to 10.
    ExpectVector(y, {0.01, 0.01}, "derivative y");
    GetImportedPlotData(set, SPoreDataKind(), true, false, x, y);
    // y still held the derivative from the call before, so a default kind has to empty the output,
    // not just leave it alone.
    EXPECT_EQ(y.GetSize(), 0u);
    CNumVector<double> px, py;
    set.GetPoreData(px, py);
    EXPECT_EQ(px.GetSize(), 3u);
    EXPECT_EQ(py.GetSize(), 3u);
}

// A cumulative curve holds at each boundary the volume on the side it is
// summed from, whichever way the file itself was cumulated. Pores of 40 to
// 20 A hold 0.2 cm3/g, 20 to 10 A 0.1, and 0.05 lie outside the table: above
// 40 A in a file cumulated from the largest pores, below 10 A in one
// cumulated from the smallest. By hand: summed from the largest pores the
// curve is 0 at 40 A (plus what lies above), 0.2 at 20 A and 0.3 at 10 A;
// summed from the smallest it is 0 at 10 A (plus what lies below), 0.1 at
// 20 A and 0.3 at 40 A.
TEST(ImportedPoreDataTest, CumulativeCurveSitsAtTheBoundaryItSumsUpTo)
{
    const struct {
        const char* what;
        const char* text;
        // True sums from the largest width and starts with the leading volume; false sums from the
        // smallest and starts with the trailing one. The volume at the far end is left out: in the
        // second row the 0.05 above 40 A does not appear, and the curve ends at 0.3.
        bool fromFirst;
        std::vector<double> y; // at 40, 20, 10 A
    } cases[] = {
        {"file from the largest, plotted the same way",
         "T (A, cm3/g, cumulative)\n40 0.05\n20 0.25\n10 0.35\n",
         true,
         {0.05, 0.25, 0.35}},
        {"file from the largest, plotted from the smallest",
         "T (A, cm3/g, cumulative)\n40 0.05\n20 0.25\n10 0.35\n",
         false,
         {0.3, 0.1, 0.0}},
        {"file from the smallest, plotted the same way",
         "T (A, cm3/g, cumulative)\n40 0.35\n20 0.15\n10 0.05\n",
         false,
         {0.35, 0.15, 0.05}},
        {"file from the smallest, plotted from the largest",
         "T (A, cm3/g, cumulative)\n40 0.35\n20 0.15\n10 0.05\n",
         true,
         {0.0, 0.2, 0.3}},
        {"incremental file, plotted from the smallest",
         "T (A, cm3/g, incremental)\n40 0.05\n20 0.2\n10 0.1\n",
         false,
         {0.3, 0.1, 0.0}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        CImportedPoreDataSetList list;
        ASSERT_EQ(ReadImportedDataSet(in, list), 0) << c.what;
        CNumVector<double> x, y;
        GetImportedPlotData(list.GetDataSet(0), SPoreDataKind(SPoreDataKind::kCumulative), c.fromFirst, false, x, y);
        // The widths keep their order, largest first, in both directions; only y depends on where
        // the sum starts.
        ExpectVector(x, {40, 20, 10}, c.what);
        ExpectVector(y, c.y, c.what);
    }
}

// The text tree of a data set: its five members in order, described as
// soon as the type is linked in (no start-up step registers it).
TEST(ImportedPoreDataSetReflection, DescribesTheFiveMembersInOrder)
{
    CImportedPoreDataSet set;
    set.description = u"Cycle 1"_s;
    set.boundaries = CNumVector<double>{500.0, 100.0, 20.0};
    set.values = CNumVector<double>{0.01, 0.02};
    set.leadingCumulative = 0.5;
    set.trailingCumulative = 0.75;
    const NMeta::STypeValue tree = NMeta::DescribeObject(set);
    // Stops the test before the indexed checks below if a member is missing.
    ASSERT_EQ(tree.values.size(), 5u);
    EXPECT_EQ(tree.values[0].label, CStr(3531));
    EXPECT_EQ(tree.values[0].value, u"Cycle 1"_s);
    EXPECT_EQ(tree.values[1].label, CStr(3527));
    // A vector is described by one child entry for each element, whereas the description and the
    // volumes are single values in text form.
    EXPECT_EQ(tree.values[1].values.size(), 3u);
    EXPECT_EQ(tree.values[2].values.size(), 2u);
    // The label is put together from two texts: the member's own, then in brackets the one that
    // also labels the interval values.
    EXPECT_EQ(tree.values[3].label, CStr(3529) + u" ("_s + CStr(3532) + u")"_s);
    EXPECT_EQ(tree.values[4].value, u"0.75"_s);
    // The values and the trailing volume carry their own labels; the class
    // is named by its own text.
    EXPECT_EQ(tree.values[2].label, CStr(3532));
    EXPECT_EQ(tree.values[4].label, CStr(3530) + u" ("_s + CStr(3532) + u")"_s);
    // Finds the entry by the C++ type alone, without an object, and checks the label of the class
    // itself.
    EXPECT_EQ(NMeta::LabelText(NMeta::FindTypeEntry(typeid(CImportedPoreDataSet)).label), CStr(3528));
}

} // namespace
