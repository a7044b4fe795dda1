// DFT model files, descriptors and the model list.
#include "calc/CDFTModel.h"
#include "calc/CDFTModelList.h"
#include "calc/CDFTModelSpec.h"
#include "calc/CDFTRegularization.h"

#include "calc/DFTTestModels.h"
#include "foundation/BinaryIO.h"
#include "support/CommaCLocale.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Compares the eight descriptor fields, leaving out path and headerValid, which may differ between
// a descriptor that was read and its source. The texts are compared as UTF-8, and the temperature
// must come back bit for bit. EXPECT rather than ASSERT, so one call reports each field that
// differs.
void ExpectSameDescriptor(const CDFTModelSpecBase& a, const CDFTModelSpecBase& b)
{
    EXPECT_EQ(a.category, b.category);
    EXPECT_EQ(a.dfttype, b.dfttype);
    EXPECT_EQ(a.geometry, b.geometry);
    EXPECT_EQ(a.bathTemperature, b.bathTemperature);
    EXPECT_EQ(a.gas.ToUtf8(), b.gas.ToUtf8());
    EXPECT_EQ(a.identifier.ToUtf8(), b.identifier.ToUtf8());
    EXPECT_EQ(a.type.ToUtf8(), b.type.ToUtf8());
    EXPECT_EQ(a.description.ToUtf8(), b.description.ToUtf8());
}

TEST(DFTModelTest, VersionOneAndTwoFilesReadAlike)
{
    test::TempDir dir;
    test::DFTTestKernel k = test::MakeTestKernel(kDFTCylinder, 8, 5);
    k.header.description = u"Zeolith \u00C5"; // a Windows-1252 character in the old form
    ASSERT_TRUE(test::WriteTestModel(dir.File("new.DF3"), k, 2));
    ASSERT_TRUE(test::WriteTestModel(dir.File("old.DF2"), k, 1));
    // The old form: a 4-byte gas field holding "N2" and two zero bytes.
    const std::string old = test::ReadFileBytes(dir.File("old.DF2"));
    // The four bytes start at offset 15, so the file must reach offset 19; on a position past the
    // end substr would throw instead of failing the test.
    ASSERT_GT(old.size(), 19u);
    // The explicit length 4 keeps the two zero bytes; without it the string would end after "N2".
    EXPECT_EQ(old.substr(15, 4), std::string("N2\0\0", 4));

    CDFTModel v2(CStr::FromUtf8(dir.File("new.DF3")));
    CDFTModel v1(CStr::FromUtf8(dir.File("old.DF2")));
    // Both models are held against the source kernel, not against each other, so an error common
    // to both versions still shows.
    for (const CDFTModel* m : {&v2, &v1}) {
        ASSERT_TRUE(m->IsValid());
        EXPECT_TRUE(m->header.headerValid);
        ExpectSameDescriptor(m->header, k.header);
        EXPECT_EQ(m->threshold, k.threshold);
        EXPECT_EQ(m->pressures, k.pressures);
        EXPECT_EQ(m->widths, k.widths);
        // The last row is indexed next, so a wrong row count has to end the test here.
        ASSERT_EQ(m->kernel.GetRowCount(), 8u);
        EXPECT_EQ(m->kernel[7], k.kernel[7]);
        EXPECT_EQ(m->measured.GetSize(), 8u);
    }
}

TEST(DFTModelTest, DamagedFilesAreRefusedWithoutLargeAllocations)
{
    test::DFTTestKernel k = test::MakeTestKernel(kDFTSlit, 6, 4);
    std::ostringstream out;
    ASSERT_TRUE(WriteDFTModelFile(out, 2, k.header, k.threshold, k.pressures, k.widths, k.kernel));
    const std::string good = out.str();
    // The file ends with two 4-byte counts, rows then columns, and 6 * 4 doubles. That is 8 + 192
    // bytes, so the row count starts 200 bytes before the end.
    const std::size_t shapeAt = good.size() - 6 * 4 * 8 - 8;   // the kernel's row count

    // Every shorter prefix of the file fails.
    for (std::size_t n = 1; n < good.size(); n += 3) {
        // The prefix holds at least one byte, because the version is read here and handed to Read,
        // which expects the stream to stand just behind it.
        std::istringstream in(good.substr(0, n));
        CDFTModel m;
        const auto version = bin::Read<std::uint8_t>(in);
        EXPECT_FALSE(m.Read(in, version)) << n;
        EXPECT_EQ(m.status, CDFTModel::kNotLoaded);
    }

    // The true shape is 6 by 4. Five rows need only 20 of the 24 stored doubles, so the data does
    // not run out and only a comparison with the pressure count can refuse them. 357913941 rows of
    // 4 doubles would take about 11 GB, so the counts must be checked before memory is reserved.
    struct Damage {
        const char* what;
        std::uint32_t rows, columns;
    } damages[] = {
        {"one column more than widths", 6, 5},
        {"one row fewer than pressures", 5, 4},
        {"huge row count", 357913941u, 4},
        {"row count beyond the limit", 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        // memcpy because shapeAt need not be aligned for a 32-bit write. The counts go in with the
        // host's byte order, so the cases mean what they say only where the file uses the same
        // order.
        std::memcpy(&bytes[shapeAt], &d.rows, 4);
        std::memcpy(&bytes[shapeAt + 4], &d.columns, 4);
        std::istringstream in(bytes);
        CDFTModel m;
        // Skips the version byte, which is passed to Read as 2 instead.
        in.ignore(1);
        EXPECT_FALSE(m.Read(in, 2)) << d.what;
        EXPECT_FALSE(m.IsValid()) << d.what;
        // A refused shape must not size the kernel: more than the six rows of the intact file
        // would mean the damaged count had been used.
        EXPECT_LE(m.kernel.GetRowCount(), 6u) << d.what;
    }

    // A model file that cannot be opened: empty vectors and status 1.
    CDFTModel missing(u"/nonexistent/model.DF2"_s);
    EXPECT_EQ(missing.status, CDFTModel::kNotLoaded);
    EXPECT_EQ(missing.pressures.GetSize(), 0u);
}

TEST(DFTModelTest, DescriptorComparisons)
{
    CDFTModelSpecBase a;
    a.Set(kDFTPorosity, kDFTTypeDFT, kDFTSlit, 77.0, u"N2", u"Carbon Slit");
    // The band around 77 K is open at both ends: 75 and 79 are exactly 2 K off and do not match,
    // while 78.9 is 1.9 K off and does. These whole numbers are exact in a double, so the limit
    // itself is tested without rounding.
    for (const auto& [t, match] : {std::pair{75.0, false}, {79.0, false}, {75.5, true}, {78.9, true}, {77.0, true}})
        EXPECT_EQ(a.BathTemperatureMatches(t), match) << t;
    CDFTModelSpecBase b = a;
    // Only the letter case changes, so Matches has to ignore case in the identifier.
    b.identifier = u"carbon SLIT";
    EXPECT_TRUE(a.Matches(b));
    b.geometry = kDFTCylinder;
    EXPECT_FALSE(a.Matches(b));
    EXPECT_TRUE(a.GasMatches(u"n2"_s));
    EXPECT_FALSE(a.GasMatches(u"Ar"_s));
    a.path = u"/models/x.DF2";
    a.headerValid = true;
    // Clear empties the descriptor but keeps the path, so a cleared entry still tells which file
    // it belongs to.
    a.Clear();
    EXPECT_EQ(a.path.ToUtf8(), "/models/x.DF2");
    EXPECT_FALSE(a.headerValid);
    EXPECT_TRUE(a.identifier.IsEmpty());
}

TEST(DFTModelTest, KernelValueScalesByWidthAndGeometry)
{
    test::TempDir dir;
    for (EDFTGeometry geometry : {kDFTSlit, kDFTCylinder}) {
        // Rows are pressures and columns are widths. The stored kernel is scaled differently for
        // slit and cylinder, so both geometries are run; the tolerance below allows for rounding
        // when the scaling is undone.
        test::DFTTestKernel k = test::MakeTestKernel(geometry, 10, 6);
        test::WriteTestModel(dir.File("k.DF2"), k);
        CDFTModel m(CStr::FromUtf8(dir.File("k.DF2")));
        ASSERT_TRUE(m.IsValid());
        // The scaled value is the pore density of the generating model.
        EXPECT_NEAR(m.GetKernelValue(3, 2), test::TestPoreDensity(k.pressures[3], k.widths[2]), 1e-12);
        // With 10 rows and 6 columns, row 10 and column 6 are the first indices outside; they give
        // 0 instead of reading past the kernel.
        EXPECT_EQ(m.GetKernelValue(10, 0), 0.0);
        EXPECT_EQ(m.GetKernelValue(0, 6), 0.0);
    }
    // A surface energy model loads as valid, yet GetKernelValue gives 0 for each of its cells:
    // callers cannot take a valid model as a sign of usable pore densities.
    test::DFTTestKernel se = test::MakeTestKernel(kDFTSlit, 10, 6, 1e-6, 0.99, 3.5, 300, kDFTSurfaceEnergy);
    test::WriteTestModel(dir.File("se.DF2"), se);
    CDFTModel m(CStr::FromUtf8(dir.File("se.DF2")));
    ASSERT_TRUE(m.IsValid());
    for (std::uint32_t r = 0; r < 10; ++r)
        for (std::uint32_t c = 0; c < 6; ++c)
            ASSERT_EQ(m.GetKernelValue(r, c), 0.0);
}

TEST(DFTModelTest, ModelListReadsHeadersOfModelFiles)
{
    test::TempDir dir;
    test::DFTTestKernel slit = test::MakeTestKernel(kDFTSlit, 5, 4);
    test::DFTTestKernel cyl = test::MakeTestKernel(kDFTCylinder, 5, 4);
    ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF2"), slit));
    ASSERT_TRUE(test::WriteTestModel(dir.File("cyl.df3"), cyl));
    // This file and the next hold a proper model, so only their extensions can keep them out of
    // the list. The lower-case ".df3" above must be accepted.
    ASSERT_TRUE(test::WriteTestModel(dir.File("other.DF4"), cyl));
    ASSERT_TRUE(test::WriteTestModel(dir.File("notes.TXT"), cyl));
    std::filesystem::create_directory(dir.File("folder.DF2"));

    CDFTModelList list;
    EXPECT_FALSE(list.AddFolder(dir.Path()));   // the folder named like a model is dropped
    ASSERT_EQ(list.GetCount(), 2u);
    // Entries are looked up by descriptor because the order in which a folder is listed is not
    // fixed.
    const int s = list.Find(slit.header);
    const int c = list.Find(cyl.header);
    // Find returns -1 when nothing matches, which the casts below would turn into a huge index.
    ASSERT_GE(s, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(list[static_cast<std::size_t>(s)].fileKind, 1);
    EXPECT_EQ(list[static_cast<std::size_t>(c)].fileKind, 2);
    EXPECT_EQ(list[static_cast<std::size_t>(c)].path.ToUtf8(), dir.File("cyl.df3"));
    EXPECT_TRUE(list[static_cast<std::size_t>(c)].headerValid);
    CDFTModelSpecBase unknown = slit.header;
    unknown.identifier = u"Nothing";
    EXPECT_EQ(list.Find(unknown), -1);

    // Not cleared: a second call appends again.
    std::filesystem::remove(dir.File("folder.DF2"));
    // With the folder gone nothing fails, so the result is true. The same two files are appended
    // without a check for duplicates: 2 + 2 = 4.
    EXPECT_TRUE(list.AddFolder(dir.Path()));
    EXPECT_EQ(list.GetCount(), 4u);

    // The program's "models" folder.
    EXPECT_FALSE(LoadDFTModelList(dir.File("no-such-program-dir")));
    std::filesystem::create_directory(dir.File("prog"));
    std::filesystem::create_directory(dir.File("prog/models"));
    ASSERT_TRUE(test::WriteTestModel(dir.File("prog/models/a.DF3"), cyl));
    // The instance is shared by the whole process and may already hold entries, so the test counts
    // the increase and not the total.
    const std::size_t before = CDFTModelList::Instance().GetCount();
    EXPECT_TRUE(LoadDFTModelList(dir.File("prog")));
    EXPECT_EQ(CDFTModelList::Instance().GetCount(), before + 1);
    // Leaves the shared list empty for later tests; entries that were there before go too.
    CDFTModelList::Instance().RemoveAll();
}

TEST(DFTModelTest, SpecificationRecordAndXml)
{
    CDFTModelSpec spec;
    spec.Set(kDFTPorosity, kDFTTypeClassical, kDFTCylinder, 87.3, u"Ar", u"Oxide Cylinder");
    spec.type = u"NLDFT";
    spec.description = u"argon at 87 K";
    spec.path = u"/m/x.DF3";
    std::stringstream io;
    ASSERT_TRUE(spec.Write(io));
    // GetSize must agree with Write to the byte, including the leading version byte checked next.
    EXPECT_EQ(io.str().size(), spec.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(io.str()[0]), 2);
    CDFTModelSpec back;
    ASSERT_TRUE(back.Read(io));
    ExpectSameDescriptor(back, spec);
    EXPECT_TRUE(back.path.IsEmpty());   // not stored

    // A version-1 record carries the fixed-length texts of the old model files.
    std::ostringstream old;
    // A model file starts with the same version byte and descriptor as a stored record, so the
    // file writer can supply the old form. The small kernel only fills the arguments for the part
    // behind the descriptor.
    test::DFTTestKernel k = test::MakeTestKernel(kDFTSlit, 2, 2);
    WriteDFTModelFile(old, 1, spec, 0, k.pressures, k.widths, k.kernel);
    std::istringstream oldIn(old.str());
    CDFTModelSpec fromOld;
    ASSERT_TRUE(fromOld.Read(oldIn));
    ExpectSameDescriptor(fromOld, spec);

    EXPECT_EQ(spec.GetCategoryText().ToUtf8(), CStr(3340).ToUtf8());

    pugi::xml_document doc;
    // The caller's name goes into the "type" child, while the element name stays fixed. Each
    // select list marks the current choice with selected="true".
    pugi::xml_node node = spec.WriteXml(doc.append_child("report"), u"dualModelSpec"_s);
    EXPECT_STREQ(node.name(), "dftModelSpec");
    EXPECT_STREQ(node.child_value("type"), "dualModelSpec");
    EXPECT_STREQ(node.find_child_by_attribute("selectList", "id", "geometry")
                     .find_child_by_attribute("item", "selected", "true")
                     .attribute("id")
                     .value(),
                 "cyl");
    EXPECT_STREQ(node.find_child_by_attribute("selectList", "id", "dfttype")
                     .find_child_by_attribute("item", "selected", "true")
                     .child_value(),
                 "Classical");
    EXPECT_STREQ(node.child("gas").child_value("value"), "Ar");
    EXPECT_STREQ(node.child("bathTemperature").child_value("type"), "float");
    EXPECT_STREQ(node.child("bathTemperature").child_value("value"), "87.3");

    // The same with a decimal comma in the C locale: the report's XML keeps
    // its full stop.
    test::TempDir dir;
    // Has to stay in scope while WriteXml runs, since a number formatted through the C locale
    // would come out as "87,3". This part stands last because the skip below leaves the test, and
    // the checks above need no such locale.
    const test::CommaCLocale comma(dir.Path());
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    pugi::xml_document commaDoc;
    node = spec.WriteXml(commaDoc.append_child("report"), u"dualModelSpec"_s);
    EXPECT_STREQ(node.child("bathTemperature").child_value("value"), "87.3");
}

} // namespace

namespace {

TEST(DFTRegularizationTest, EntriesAndTexts)
{
    CDFTRegularization r;
    EXPECT_EQ(r.GetIndex(), 0);
    EXPECT_EQ(r.GetRegParam(), 0.0);
    EXPECT_EQ(r.logWidthSmoothing, 1);
    // Index 8 is a table value, 14 is the user's entry with its default of 0.2, and 15 is the
    // first index outside, which gives 0.
    EXPECT_EQ(r.GetParam(8), 0.0316);
    EXPECT_EQ(r.GetParam(14), 0.2);
    EXPECT_EQ(r.GetParam(15), 0.0);
    EXPECT_EQ(r.GetParamText(8).ToUtf8(), " 0.03160");

    // A value found in the table selects its own index, as 10.0 selects 13. Another value goes
    // into the user's entry 14 by its magnitude, so 0.02 and -0.02 both give 0.02.
    const struct {
        double value;
        int index;
        double param;
    } cases[] = {{0.0316, 8, 0.0316}, {0.02, 14, 0.02}, {-0.02, 14, 0.02}, {10.0, 13, 10.0}, {0.0, 0, 0.0}};
    for (const auto& c : cases) {
        CDFTRegularization chosen(c.value);
        EXPECT_EQ(chosen.GetIndex(), c.index) << c.value;
        EXPECT_DOUBLE_EQ(chosen.GetRegParam(), c.param) << c.value;
    }
    const std::string text = CDFTRegularization(0.0316).GetText().ToUtf8();
    EXPECT_NE(text.find("0.03160"), std::string::npos) << text;
    r.index = 15;
    EXPECT_TRUE(r.GetText().IsEmpty());
}

TEST(DFTRegularizationTest, StoredVersions)
{
    CDFTRegularization r(0.02);
    // The default is 1, so a 0 after reading shows that the flag came from the record.
    r.logWidthSmoothing = 0;
    std::stringstream io;
    ASSERT_TRUE(r.Write(io));
    // Version 1 byte, index 2, fifteen doubles 120 and flag 2 make 125.
    EXPECT_EQ(io.str().size(), 125u);
    CDFTRegularization back;
    ASSERT_TRUE(back.Read(io));
    EXPECT_EQ(back.GetIndex(), 14);
    EXPECT_EQ(back.GetRegParam(), 0.02);
    EXPECT_EQ(back.logWidthSmoothing, 0);

    // Builds a record by hand. Value i is 0.5 + i, so a number read back tells which position it
    // came from; the caller must pick the count and flag that suit the version.
    auto record = [](std::uint8_t version, std::uint16_t index, int values, bool flag) {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, version);
        bin::Write<std::uint16_t>(os, index);
        for (int i = 0; i < values; ++i)
            bin::Write<double>(os, 0.5 + i);
        if (flag)
            bin::Write<std::uint16_t>(os, 1);
        return os.str();
    };
    // Version 1: five values; the selected one becomes the user's entry.
    std::istringstream v1(record(1, 3, 5, false));
    CDFTRegularization a;
    ASSERT_TRUE(a.Read(v1));
    // Index 3 of the five old values holds 0.5 + 3 = 3.5. It moves to entry 14 and the index
    // follows it, while entries 0 to 13 keep the present defaults.
    EXPECT_EQ(a.GetIndex(), 14);
    EXPECT_EQ(a.GetParam(14), 3.5);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(a.GetParam(i), CDFTRegularization::GetDefaultParam(i)) << i;
    // A record without the flag means 0, not the 1 of a new object.
    EXPECT_EQ(a.logWidthSmoothing, 0);
    // Version 2: fifteen values, no flag; an index above 14 reads as 0.
    std::istringstream v2(record(2, 20, 15, false));
    CDFTRegularization b;
    ASSERT_TRUE(b.Read(v2));
    // Only the index 20 is replaced; the values are still taken over, so entry 14 holds 0.5 + 14.
    EXPECT_EQ(b.GetIndex(), 0);
    EXPECT_EQ(b.GetParam(14), 14.5);
    EXPECT_EQ(b.logWidthSmoothing, 0);
    // Version 3 restores the flag; a short record fails to defaults.
    std::istringstream v3(record(3, 2, 15, true));
    CDFTRegularization c;
    ASSERT_TRUE(c.Read(v3));
    EXPECT_EQ(c.logWidthSmoothing, 1);
    EXPECT_EQ(c.GetRegParam(), 2.5);
    // Ten of fifteen values. It is read into c, which still holds index 2 and 2.5 from the good
    // record, so the checks below show that a failed read resets the object and leaves nothing old
    // or half read.
    std::istringstream cut(record(3, 2, 10, false));
    EXPECT_FALSE(c.Read(cut));
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_EQ(c.GetParam(2), 3.16e-5);
}

} // namespace

#include "foundation/NMeta.h"

namespace {

TEST(DFTRegularizationTest, RecordsDescribeTheirMembers)
{
    CDFTModelSpec spec;
    spec.Set(kDFTPorosity, kDFTTypeDFT, kDFTCylinder, 77.35, u"N2", u"Carbon Cylinder");
    const NMeta::STypeValue specTree = NMeta::DescribeObject(spec);
    CDFTRegularization reg(0.02);
    const NMeta::STypeValue regTree = NMeta::DescribeObject(reg);
    // Looks at the top level of the tree only, and accepts a match in either the raw value or its
    // display text.
    auto has = [](const NMeta::STypeValue& tree, const std::string& text) {
        for (const NMeta::STypeValue& v : tree.values)
            if (v.value.ToUtf8() == text || v.text.ToUtf8() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(specTree, "Carbon Cylinder"));
    EXPECT_TRUE(has(specTree, CStr(3345).ToUtf8()));
    EXPECT_TRUE(has(regTree, "14"));

    // The audit line of a model read with values no model has says so.
    CDFTModelSpec damaged;
    // Category 5 and type 2 are outside the known values, but the geometry is valid. The third
    // value must therefore keep its normal text: each field is judged by itself.
    damaged.Set(static_cast<EDFTCategory>(5), static_cast<EDFTType>(2), kDFTSlit, 77.35, u"N2", u"Odd");
    const NMeta::STypeValue damagedTree = NMeta::DescribeObject(damaged);
    // The first three values are category, type and geometry in that order, and are indexed
    // without a further check.
    ASSERT_GE(damagedTree.values.size(), 3u);
    EXPECT_EQ(damagedTree.values[0].text, CStr(3433));
    EXPECT_EQ(damagedTree.values[1].text, CStr(3433));
    EXPECT_EQ(damagedTree.values[2].text, CStr(3344));
    EXPECT_EQ(NMeta::DescribeObject(spec).values[0].text, CStr(3340));
}

} // namespace
