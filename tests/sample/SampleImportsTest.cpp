// Imports of older sample data, from byte blocks made by hand at the
// offsets the readers use.

#include "SampleFixture.h"
#include "foundation/BinaryIO.h"
#include "sample/HighPressureFile.h"
#include "sample/OldSampleRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using SampleImportsTest = test::SampleFixture;

// Binary mode keeps the bytes unchanged on every platform. The stream closes on return, so the
// file is complete before an import opens it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the value's bytes in the machine's own order, at any alignment. T sets how many bytes are
// written, and the caller must keep offset plus that size inside the block.
template <typename T>
void Put(std::string& block, std::size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// An older sample head of a data kind with a value list and adsorptive code.
std::string OldHead(std::uint8_t kind, std::uint16_t code, std::initializer_list<float> values)
{
    std::string head(SOldSampleRecord::kSize, '\0');
    head[0] = static_cast<char>(kind);
    // Byte 197 says whether there is a list, 198 holds its length and the floats start at 200.
    // Three values fill 200 to 211; up to 64 fit before the adsorptive code at 456.
    head[197] = values.size() ? 1 : 0;
    Put<std::uint16_t>(head, 198, static_cast<std::uint16_t>(values.size()));
    std::size_t at = 200;
    for (const float v : values) {
        Put<float>(head, at, v);
        at += 4;
    }
    Put<std::uint16_t>(head, 456, code);
    std::memcpy(head.data() + 1, "old silica", 10); // description 1 of the head
    return head;
}

// The cast to a reference throws if the sample holds another kind of conditions, so a wrong setup
// fails the test at once.
CConditionsStandIn& Conditions(CGasAdsSample& sample)
{
    return dynamic_cast<CConditionsStandIn&>(*sample.GetAnalysisConditions());
}

TEST_F(SampleImportsTest, OlderSampleFilesByNamePrefix)
{
    struct SCase {
        const char* name;
        std::uint8_t kind;
        std::uint16_t code;
        int result;
        std::uint16_t status;
        const char16_t* adsorptive;
    };
    // The kind decides the status, not the name prefix: SK files with kinds 3 and 4 end at 1 and
    // 4. The code selects the adsorptive: 0 is N2, 1 is Kr and 2 is OTH.
    const SCase cases[] = {
        {"si0001.dat", 3, 0, 1, 1, u"N2"},  // prefix compared in upper case
        {"SM0002.dat", 4, 0, 1, 4, u"N2"},
        {"SK0003.dat", 3, 1, 1, 1, u"Kr"},
        {"SK0004.dat", 4, 2, 1, 4, u"OTH"},
        {"SK0005.dat", 127, 0, 0, 8, u"N2"}, // unreadable head
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list averages (1 + 2 + 6) / 3 = 3, which differs from each of its values.
        WriteFile(m_dir.File(c.name), OldHead(c.kind, c.code, {1.0f, 2.0f, 6.0f}));
        auto sample = NewSample("target.SMP");
        CStr error;
        EXPECT_EQ(sample->ImportFile(error, Path(c.name), 0), c.result);
        EXPECT_EQ(sample->GetStatus(), c.status);
        EXPECT_EQ(sample->GetAdsorptiveData()->GetAdsorptiveName(), CStr(c.adsorptive));
        if (c.result == 1) {
            EXPECT_DOUBLE_EQ(Conditions(*sample).m_importedMean, 3.0) << "the mean of the list, not its first value";
            EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"old silica"_s);
        }
    }
}

TEST_F(SampleImportsTest, OneSampleRecordFileOfAnOlderProgram)
{
    // The record is zero apart from three fields: the first description at 8498, the second at 72
    // and the mass at 8520.
    std::string record(19604, '\0');
    std::memcpy(record.data() + 8498, "record sample", 13);
    std::memcpy(record.data() + 72, "line two", 8);
    // A negative mass is stored on purpose: the import is expected to drop the sign and give 0.5.
    Put<float>(record, 8520, -0.5f);
    WriteFile(m_dir.File("old.mgd"), record);
    WriteFile(m_dir.File("short.MGD"), record.substr(0, 100));

    auto sample = NewSample("target.SMP");
    CStr error;
    // A record cut short is refused, and the error text says so.
    EXPECT_EQ(sample->ImportFile(error, Path("short.MGD"), 0), 0);
    EXPECT_NE(error.Find(u"short.MGD"_s), -1) << error.ToUtf8();
    // Cleared so that the empty text checked at the end speaks for the second import and not the
    // refused one.
    error = CStr();
    ASSERT_EQ(sample->ImportFile(error, Path("old.mgd"), 0), 1);
    EXPECT_EQ(sample->GetStatus(), 1);
    EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"record sample"_s);
    EXPECT_EQ(sample->GetInfo()->GetDescription(2), u"line two"_s);
    EXPECT_DOUBLE_EQ(sample->GetInfo()->GetMass(), 0.5);
    EXPECT_TRUE(error.IsEmpty());
}

// A high-pressure file header of a version (366 bytes).
std::string HighPressureHeader(char version)
{
    std::string header(366, '\0');
    std::memcpy(header.data() + 2, "hp sample", 9);
    // The version character sits at offset 66, after two bytes and two texts of 32.
    header[2 + 32 + 32] = version;
    return header;
}

// A .HIsh file is imported together with the .HiHe file of the same name, and a failure in either
// one refuses the import and leaves the status at 8.
TEST_F(SampleImportsTest, HighPressureFileFailuresAnswerNothingImported)
{
    WriteFile(m_dir.File("run.HIsh"), HighPressureHeader('7'));
    WriteFile(m_dir.File("lonely.HIsh"), HighPressureHeader('7'));
    WriteFile(m_dir.File("run.HiHe"), HighPressureHeader('3'));
    struct SCase {
        const char* name;
        const char* fragment;
    };
    // In turn: the companion has a version that is refused, the companion does not exist, and the
    // named file itself does not exist. The error names the cause each time.
    const SCase cases[] = {{"run.HIsh", "version 3"}, {"lonely.HIsh", "lonely.HiHe"}, {"none.HIsh", "none.HIsh"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto sample = NewSample("target.SMP");
        CStr error;
        EXPECT_EQ(sample->ImportFile(error, Path(c.name), 0), 0);
        EXPECT_NE(error.ToUtf8().find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(sample->GetStatus(), 8);
    }
}

TEST_F(SampleImportsTest, UnknownSourceIsNamed)
{
    WriteFile(m_dir.File("data.txt"), "x");
    auto sample = NewSample("target.SMP");
    CStr error;
    EXPECT_EQ(sample->ImportFile(error, Path("data.txt"), 0), 0);
    // The fixed message text has to open the error, at position 0, with the file name somewhere
    // after it.
    EXPECT_EQ(error.Find(CStr(6603)), 0);
    EXPECT_NE(error.Find(u"data.txt"_s), -1);
}

// Builds a whole file in memory with two data sets that differ in temperature, gas and values, so
// reading the wrong set would show in the results.
TEST(HighPressureFileTest, ReadsTheRequestedDataSetsPoints)
{
    std::ostringstream os;
    std::string header = HighPressureHeader('5');
    // The date and time texts follow the version text.
    std::memcpy(header.data() + 2 + 32 + 32 + 10, "06-15-2020", 10);
    // The time starts 12 bytes after the date, whose text takes 10 of them.
    std::memcpy(header.data() + 2 + 32 + 32 + 10 + 12, "12:30:00", 8);
    os.write(header.data(), static_cast<std::streamsize>(header.size()));
    // Four blocks of a 32-byte text and a volume, 10 to 13, so the last volume read must be 13.
    for (int m = 0; m < 4; ++m) {
        os.write(std::string(32, '\0').data(), 32);
        bin::Write<float>(os, 10.0f + static_cast<float>(m));
    }
    os.write(std::string(15 * 12 + 15 * 8, '\0').data(), 15 * 20);
    bin::Write<std::int16_t>(os, 2); // data sets
    for (int set = 0; set < 2; ++set) {
        std::string record(758, '\0');
        // The set's temperature in °C: the second set holds 21, expected back as 294.15 K.
        Put<std::int16_t>(record, 0, static_cast<std::int16_t>(20 + set));
        std::memcpy(record.data() + 2 + 8 + 12 + 400 + 8, set ? "H2" : "He", 2);
        os.write(record.data(), static_cast<std::streamsize>(record.size()));
        bin::Write<std::int32_t>(os, 1); // one dose block
        // Column 4 is 25 throughout and the others hold 100 * set + p. The second set's points
        // thus start with 100, 101, 102 and 103; the first is dropped, which leaves 101 in front.
        for (int p = 0; p < 4; ++p) {
            bin::Write<std::int16_t>(os, 0);
            bin::Write<std::int16_t>(os, 0);
            for (int v = 0; v < 13; ++v)
                bin::Write<double>(os, v == 4 ? 25.0 : 100.0 * set + p);
        }
    }
    SHighPressureFile file;
    std::istringstream is(os.str());
    // The index counts from 0, so 1 asks for the second set.
    ASSERT_TRUE(ReadHighPressureFile(is, 1, file));
    EXPECT_EQ(file.version, 5);
    EXPECT_EQ(file.dataSetCount, 2);
    EXPECT_EQ(file.gasName, u"H2"_s);
    EXPECT_DOUBLE_EQ(file.temperature, 21 + 273.15);
    EXPECT_DOUBLE_EQ(file.manifoldVolumes[3], 13.0);
    EXPECT_EQ(file.dateText, u"06-15-2020"_s);
    EXPECT_EQ(file.timeText, u"12:30:00"_s);
    ASSERT_EQ(file.points.size(), 3u) << "the first point of the first block is the starting state";
    EXPECT_DOUBLE_EQ(file.points[0].values[0], 101.0);
    EXPECT_DOUBLE_EQ(file.points[0].values[4], 25.0 + 273.15);

    // Ten bytes less cuts into the last point of the requested set, and the read fails instead of
    // returning the points before it.
    std::istringstream cut(os.str().substr(0, os.str().size() - 10));
    EXPECT_FALSE(ReadHighPressureFile(cut, 1, file));
    // Two sets are stored, so index 2 is past the end. A new stream is needed because each read
    // uses up its own.
    std::istringstream missing(os.str());
    EXPECT_FALSE(ReadHighPressureFile(missing, 2, file));
}

TEST(HighPressureFileTest, StartTimeFromDateAndTimeTexts)
{
    // An empty date and one before 1970 both answer 0.
    EXPECT_EQ(HighPressureStartTime(CStr(), u"10:00:00"_s), 0);
    EXPECT_EQ(HighPressureStartTime(u"01-01-1960"_s, u"10:00:00"_s), 0);
    const std::int64_t t = HighPressureStartTime(u"06-15-2020"_s, u"12:30:00"_s);
    // The bounds run from about June 12 to June 16, 2020 in UTC, which leaves room for whatever
    // time zone the machine running the test uses.
    EXPECT_GT(t, 1592000000);
    EXPECT_LT(t, 1592300000);
    // The system's conversion takes the fields as they stand: month 13 is
    // the January after, the day and the time are kept.
    EXPECT_EQ(HighPressureStartTime(u"13-15-2020"_s, u"12:30:00"_s),
              HighPressureStartTime(u"01-15-2021"_s, u"12:30:00"_s));
    EXPECT_EQ(HighPressureStartTime(u"06-15-2020"_s, u"12:30:05"_s) - t, 5);
}

} // namespace
