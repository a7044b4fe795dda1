#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/GasDescription.h"
#include "gasprops/CCompressibilityData.h"
#include "gasprops/CCompressibilityDataContainer.h"
#include "gasprops/CGasCompressibilityBase.h"

#include "Bytes.h"
#include "GasFilesFixture.h"
#include "datafiles/TestParts.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/CIniFile.h"
#include "datafiles/CRawBodySection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

struct SSection {
    std::uint8_t version = 15;
    std::uint16_t dosingMode = 0;
    std::vector<double> percents = {};
    std::string correction = std::string("\0\0", 2); // the two bytes of the mode
    std::string mixture = std::string("\x01\0\0", 3); // an empty gas list
    std::string description = "Old gas";
    std::string name = "N2";
    int nameChars = 0; // the stored name's width; 0: the version's own
    // The gas-property file name in the old narrow form, as files written
    // before the tagged text records hold it.
    bool narrowFpi = false;
    std::uint16_t supercritical = 0;
};

// A text in the old narrow form: marker, length, the characters and a zero.
void NarrowText(Bytes& b, const std::string& text)
{
    b.U32(0x05765768).U32(static_cast<std::uint32_t>(text.size())).Narrow(text, text.size() + 1);
}

// An "AdsProp" record of a version, with every item that version holds.
std::string Section(const SSection& s)
{
    const std::uint8_t v = s.version;
    Bytes b;
    b.U8(v);
    if (v == 1)
        b.Narrow(s.description, 40);
    else if (v <= 7)
        b.Narrow(s.description, 41);
    else
        b.Text(CStr::FromUtf8(s.description == "Old gas" ? "Nitrogen" : s.description));
    if (v >= 8)
        b.Text(CStr::FromUtf8(s.name));
    else
        b.Narrow(s.name, s.nameChars != 0 ? s.nameChars : v <= 5 ? 4 : 6);
    b.U16(s.dosingMode).F64(900.0);
    if (v >= 4)
        b.U16(s.supercritical);
    b.F64(7e-5).F64(0.0015).F64(3.6).F64(0.162);
    if (v >= 11)
        b.F64(28.0);
    if (v >= 13)
        b.F64(1.2);
    b.Raw(WriteOut(CPsatVsTDC()));
    if (v >= 5 && s.narrowFpi)
        NarrowText(b, "n2.fpi");
    else if (v >= 5)
        b.Text(u"n2.fpi"_s);
    if (v >= 6)
        b.Raw(s.correction);
    if (v == 15)
        b.U16(0).F64(0).F64(0).F64(0).F64(0).F64(0);
    if (v >= 7) {
        b.Raw(s.mixture).U32(static_cast<std::uint32_t>(s.percents.size()));
        for (double p : s.percents)
            b.F64(p);
    }
    if (v >= 9)
        b.Raw(WriteOut(CCompressibilityDataContainer()));
    if (v == 10 || v >= 12)
        b.U16(1).U16(1).U16(1).F64(30.0);
    if (v >= 14)
        b.F64(2.0).U16(0).F64(0.0).Text(u""_s).Text(u""_s);
    return b.Str();
}

class AdsorptiveRecordTest : public ::testing::Test {
protected:
    void TearDown() override { ClearSubsetOptionsRegistry(); }
    // A part whose document holds the given field flags.
    std::unique_ptr<CAdsorptiveDataSubset> Part(std::initializer_list<int> flags)
    {
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : flags)
            set->SetFieldFlag(id, true);
        RegisterSubsetOptions(u"test"_s, set);
        auto part = std::make_unique<CAdsorptiveDataSubset>(320);
        part->UseSubsetOptions(u"test"_s);
        part->SetDefaults();
        return part;
    }
};

} // namespace

TEST_F(AdsorptiveRecordTest, DosingModesOfOlderVersions)
{
    struct Case {
        std::uint8_t version;
        std::uint16_t stored;
        std::initializer_list<int> flags;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {2, 7, {}, 1},     // any mode other than 0 was the one other mode
        {9, 3, {}, 4},     // the old numbering had no mode 2
        {15, 2, {}, 0},    // mode 2 needs field flag 8198
        {15, 2, {8198}, 2},
        {15, 1, {8197}, 1},
        {15, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.version) << " " << c.stored);
        ClearSubsetOptionsRegistry();
        auto part = Part(c.flags);
        SSection s;
        s.version = c.version;
        s.dosingMode = c.stored;
        ASSERT_TRUE(ReadFrom(*part, Section(s)));
        EXPECT_EQ(part->GetDosingMode(), c.expected);
    }
}

TEST_F(AdsorptiveRecordTest, VersionSevenGivesTheModeBytesBack)
{
    auto part = Part({});
    SSection s;
    s.version = 7;
    // The mode's two bytes are the start of the gas list: 01 00, then 00.
    s.correction = std::string("\x01\0", 2);
    s.mixture = std::string("\0", 1);
    s.percents = {1.0, 2.0};
    ASSERT_TRUE(ReadFrom(*part, Section(s)));
    EXPECT_TRUE(part->UsesNonIdealityFactor());
    EXPECT_EQ(part->GetData().mixtureGases.GetCount(), 0);
    EXPECT_EQ(part->GetData().mixturePercents, (std::vector<double>{1.0, 2.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(part->GetAdsorptiveName(), u"N2"_s);
}

TEST_F(AdsorptiveRecordTest, RoundTripAndStoredPercentages)
{
    auto part = Part({});
    SSection s;
    s.percents = {10.0, 20.0, 30.0};
    ASSERT_TRUE(ReadFrom(*part, Section(s)));
    EXPECT_EQ(part->GetData().mixturePercents, (std::vector<double>{10.0, 20.0, 30.0, 0.0, 0.0}));
    EXPECT_EQ(part->GetData().mfcGasFactor.GetValue(), 1.2);
    EXPECT_EQ(part->GetData().vaporOption, 0); // only with field flag 8208

    const std::string bytes = WriteOut(*part);
    EXPECT_EQ(bytes.size(), part->GetSize());
    auto back = Part({});
    ASSERT_TRUE(ReadFrom(*back, bytes));
    EXPECT_EQ(WriteOut(*back), bytes);

    SSection v12 = s;
    v12.version = 12;
    ASSERT_TRUE(ReadFrom(*part, Section(v12)));
    EXPECT_EQ(part->GetData().mfcGasFactor.GetValue(), 1.0);

    EXPECT_FALSE(ReadFrom(*part, Section(SSection{16})));
}

TEST_F(AdsorptiveRecordTest, DefaultsFollowTheFieldFlags)
{
    auto plain = Part({});
    EXPECT_EQ(plain->GetData().compressibilityCorrection, 0);
    EXPECT_EQ(plain->GetData().manifoldPressure.GetValue(), 925.0);
    ClearSubsetOptionsRegistry();
    auto flagged = Part({8205, 8206});
    EXPECT_EQ(flagged->GetData().compressibilityCorrection, 1);
    EXPECT_EQ(flagged->GetData().manifoldPressure.GetValue(), 1050.0);
}

TEST_F(AdsorptiveRecordTest, DilutedGasMixesItsProperties)
{
    CAdsorptiveDataSubset active(320), carrier(320), mixed(320);
    active.GetData().mfcGasFactor.SetValue(0.5);
    active.GetData().thermalConductivity.SetValue(3.0);
    carrier.GetData().mfcGasFactor.SetValue(1.5);
    carrier.GetData().thermalConductivity.SetValue(7.0);
    struct Case {
        double percent;
        double factor;
        double conductivity;
    };
    for (const Case& c : {Case{150.0, 0.5, 3.0}, Case{100.0, 0.5, 3.0}, Case{0.0, 1.5, 7.0}, Case{-5.0, 1.5, 7.0}}) {
        mixed.GetData().activeGasPercent = c.percent;
        mixed.CalcMixtureProperties(active, carrier);
        EXPECT_EQ(mixed.GetData().mfcGasFactor.GetValue(), c.factor) << c.percent;
        EXPECT_EQ(mixed.GetData().thermalConductivity.GetValue(), c.conductivity) << c.percent;
    }
    mixed.GetData().activeGasPercent = 50.0;
    mixed.CalcMixtureProperties(active, carrier);
    EXPECT_DOUBLE_EQ(mixed.GetData().mfcGasFactor.GetValue(), 0.5 * 1.5 / (0.5 * 0.5 + 1.5 * 0.5));
    EXPECT_GT(mixed.GetData().thermalConductivity.GetValue(), 3.0);
    EXPECT_LT(mixed.GetData().thermalConductivity.GetValue(), 7.0);

    // A quarter of active gas: the factor weighs the carrier by 1 - x (0.5 x
    // 1.5 / (0.5 x 0.75 + 1.5 x 0.25) = 1.0). Molecules of one size and
    // weight mix their conductivities by mole fraction (0.25 x 3 + 0.75 x 7);
    // unlike ones by the diameter and weight coefficients (worked by hand).
    mixed.GetData().activeGasPercent = 25.0;
    mixed.CalcMixtureProperties(active, carrier);
    EXPECT_DOUBLE_EQ(mixed.GetData().mfcGasFactor.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(mixed.GetData().thermalConductivity.GetValue(), 6.0);
    active.GetData().hardSphereDiameter = 3.0;
    carrier.GetData().hardSphereDiameter = 4.0;
    active.GetData().molecularWeight.SetValue(28.0);
    carrier.GetData().molecularWeight.SetValue(44.0);
    mixed.CalcMixtureProperties(active, carrier);
    EXPECT_NEAR(mixed.GetData().thermalConductivity.GetValue(), 6.068149805642175, 1e-12);
}

TEST_F(AdsorptiveRecordTest, ReportRowsFollowTheFlags)
{
    auto part = Part({});
    SReportTables out;
    part->AddReportLines(out, true);
    ASSERT_EQ(out.size(), 1u);
    auto has = [&](int label) {
        return std::any_of(out[0].rows.begin(), out[0].rows.end(),
                           [&](const SReportRow& r) { return r.label == CStr(label); });
    };
    EXPECT_TRUE(has(3225));
    EXPECT_TRUE(has(3207));
    EXPECT_TRUE(has(3208));
    EXPECT_FALSE(has(3228));
    EXPECT_FALSE(has(3231));
}

TEST(AdsorptiveFileTest, AdpExtensionWithoutCase)
{
    EXPECT_TRUE(IsAdsorptiveFile(CFileSpec(u"x.adp"_s)));
    EXPECT_TRUE(IsAdsorptiveFile(CFileSpec(u"/a/b/N2.ADP"_s)));
    EXPECT_FALSE(IsAdsorptiveFile(CFileSpec(u"x.ADP.bak"_s)));
}

namespace {

// A file subsystem whose adsorptive folder is below the test's data root.
class AdsorptiveFilesTest : public test::GasFilesTest {
protected:
    // Saves an adsorptive file with the name and description.
    void MakeAdsorptive(const char* file, const CStr& name, const CStr& description, double diameter)
    {
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder(file), accessvalue::kEdit, 320, u"N2"_s);
        part.SetAdsorptiveName(name);
        part.SetDescription(description);
        part.GetData().hardSphereDiameter = diameter;
        part.GetData().dosingMode = 3;
        ASSERT_TRUE(part.SaveAs(CFileSpec()));
    }
    static std::vector<CStr> Messages()
    {
        std::vector<CStr> texts;
        for (const auto& queued : CLogger::Instance().GetQueue())
            texts.push_back(queued.text);
        CLogger::Instance().Shutdown();
        return texts;
    }

};

} // namespace

TEST_F(AdsorptiveFilesTest, StandAloneFileCarriesItsAttributes)
{
    MakeAdsorptive("argon.ADP", u"Ar"_s, u"Argon"_s, 3.4);
    CSubsetFile* file = nullptr;
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("argon.ADP"), accessvalue::kRead, 320, u"N2"_s);
    file = part.GetSubsetFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetAttribute(2), u"AdsProp"_s);
    EXPECT_EQ(file->GetAttribute(4), u"Argon"_s);
    EXPECT_EQ(file->GetAttribute(6), u"Ar"_s);
    EXPECT_EQ(file->GetAttribute(10), u"0"_s);
    EXPECT_EQ(file->GetAttribute(11), u"3"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.4);
}

TEST_F(AdsorptiveFilesTest, NewPartTakesTheDefaultGasFile)
{
    MakeAdsorptive("n2.adp", u"N2"_s, u"Nitrogen at 77 K"_s, 3.7);
    EXPECT_EQ(ListAdsorptiveFiles(m_files->GetFileManager(), accessvalue::kQuickLook).size(), 1u);
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("fresh.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    EXPECT_EQ(part.GetDescription(), u"Nitrogen at 77 K"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.7);
}

TEST_F(AdsorptiveFilesTest, OldGasCodes)
{
    MakeAdsorptive("argon.ADP", u"Ar"_s, u"Argon"_s, 3.4);
    CAdsorptiveDataSubset part(320);
    CStr log;
    part.ImportOldGasCode(log, 1);
    EXPECT_EQ(part.GetAdsorptiveName(), u"??"_s);
    EXPECT_EQ(log, CStr(6597));

    log.Empty();
    part.ImportOldGasCode(log, 2);
    EXPECT_EQ(part.GetDescription(), u"Argon"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.4);
    EXPECT_TRUE(log.IsEmpty());

    part.ImportOldGasCode(log, 7);
    EXPECT_EQ(part.GetAdsorptiveName(), u"??"_s);
    EXPECT_EQ(log, CStr(FormatFromResource(6600) % u""_s));

    // A name is looked up without regard to case; a name no file carries is
    // logged and leaves the unknown-gas name.
    log.Empty();
    part.ImportOldByName(log, u"AR"_s);
    EXPECT_EQ(part.GetDescription(), u"Argon"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.4);
    EXPECT_TRUE(log.IsEmpty());
    part.ImportOldByName(log, u"Xe"_s);
    EXPECT_EQ(part.GetAdsorptiveName(), u"??"_s);
    EXPECT_EQ(part.GetDescription(), CStr(8235));
    EXPECT_EQ(log, CStr(FormatFromResource(6600) % u"Xe"_s));
    log.Empty();
    part.ImportOldGasCodeWithDiameter(log, 0, 3.6);
    EXPECT_EQ(part.GetAdsorptiveName(), u"??"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.6);
    EXPECT_EQ(log, CStr(6597));
}

// An older record's own adsorptive: a name an adsorptive file carries takes
// that file's properties; any other keeps the record's name, molecular
// weight and saturation flag (0: no saturation pressure, so supercritical).
// Either way no gas-property table or compressibility correction is kept.
// The correction factors come from the older record's single values.
TEST_F(AdsorptiveFilesTest, OldRecordAdsorptiveAndCorrectionFactors)
{
    MakeAdsorptive("argon.ADP", u"Ar"_s, u"Argon"_s, 3.4);
    struct SCase {
        const char16_t* name;
        std::uint8_t flag;
        const char16_t* description;
        double molecularWeight;
        std::uint16_t supercritical;
    };
    CAdsorptiveDataSubset probe(320);
    const double defaultWeight = probe.GetMolecularWeight().GetValue();
    const SCase cases[] = {
        {u"Ar", 0, u"Argon", defaultWeight, 0}, // the file's record, not the old one's
        {u"Xe", 0, u"Xe", 131.29, 1},
        {u"Xe", 1, u"Xe", 131.29, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.name).ToUtf8() + " flag " + std::to_string(c.flag));
        CAdsorptiveDataSubset part(320);
        part.GetData().compressibilityCorrection = 1;
        part.GetData().compressibilityData.SetAdsorbedPhaseCorrection(1);
        part.ImportFromOldRecord(CStr(c.name), 131.29, c.flag);
        EXPECT_EQ(part.GetDescription(), CStr(c.description));
        EXPECT_EQ(part.GetAdsorptiveName(), CStr(c.name));
        EXPECT_DOUBLE_EQ(part.GetMolecularWeight().GetValue(), c.molecularWeight);
        EXPECT_EQ(part.GetData().supercritical, c.supercritical);
        EXPECT_EQ(part.GetData().compressibilityCorrection, 0);
        EXPECT_EQ(part.GetData().compressibilityData.GetAdsorbedPhaseCorrection(), 0);
    }
    CAdsorptiveDataSubset part(320);
    part.ImportOldCorrectionFactors(5.016f, 0.162f, 0.0015468f);
    EXPECT_DOUBLE_EQ(part.GetData().nonIdealityFactor, static_cast<double>(5.016f) / 76000.0);
    EXPECT_DOUBLE_EQ(part.GetData().crossSectionalArea.GetValue(), static_cast<double>(0.162f));
    EXPECT_DOUBLE_EQ(part.GetData().densityConversionFactor, static_cast<double>(0.0015468f));
}

TEST_F(AdsorptiveFilesTest, GasPropertyTableImport)
{
    CGasCompressibilityTable table;
    table.hsd = 0.364;
    table.molecularWeight = 39.95;
    table.mfc = 1.4;
    table.tc = 0.5;
    table.pressures = CNumVector<double>{10.0, 100.0};
    table.temperatures = CNumVector<double>{77.0, 87.0};
    table.z = CNumMatrix(2, 2);
    for (std::uint32_t i = 0; i < 2; ++i)
        for (std::uint32_t j = 0; j < 2; ++j)
            table.z.At(i, j) = 1.0;
    const CFileSpec path = InFolder("argon.FPI");
    ASSERT_EQ(table.SaveFile(path.GetFullPath()), 0);

    CAdsorptiveDataSubset part(320);
    ASSERT_TRUE(part.ImportGasPropertyTable(path));
    EXPECT_DOUBLE_EQ(part.GetHardSphereDiameter(), 3.64);
    EXPECT_EQ(part.GetData().molecularWeight.GetValue(), 39.95);
    EXPECT_EQ(part.GetFpiFileName(), path.GetFullPath());
    EXPECT_FALSE(part.GetCompressibilityTable().IsEmpty());
    const std::vector<CStr> first = Messages();
    EXPECT_NE(std::find(first.begin(), first.end(), CStr(3241)), first.end());

    ASSERT_TRUE(part.ImportGasPropertyTable(path));
    const std::vector<CStr> second = Messages();
    EXPECT_EQ(std::find(second.begin(), second.end(), CStr(3241)), second.end());

    // A file that cannot be read leaves the table and its file name alone.
    EXPECT_FALSE(part.ImportGasPropertyTable(InFolder("missing.FPI")));
    EXPECT_EQ(part.GetFpiFileName(), path.GetFullPath());
    EXPECT_FALSE(part.GetCompressibilityTable().IsEmpty());
}

TEST_F(AdsorptiveRecordTest, XmlExportUnderSampleInformation)
{
    auto part = Part({});
    part->SetAdsorptiveName(u"N2"_s);
    part->GetData().fpiFileName = u"/gas/tables/nitrogen.FPI"_s;
    pugi::xml_document doc;
    doc.append_child("GasAdsSample").append_child("sampleInformation");
    part->ExportXml(doc);
    const pugi::xml_node info = doc.child("GasAdsSample").child("sampleInformation");
    EXPECT_STREQ(info.child("adsorptive").child("value").text().get(), "N2");
    EXPECT_STREQ(info.child("molecularWeight").child("type").text().get(), "float");
    EXPECT_STREQ(info.child("molecularWeight").child("value").text().get(), "28.01");
    EXPECT_STREQ(info.child("fpiFileName").child("value").text().get(), "nitrogen");
    EXPECT_STREQ(info.child("data").attribute("id").value(), "adsorptivePsatVsT");
    EXPECT_STREQ(info.child("liquidMolarVolume").child("value").text().get(), "34.67");

    ClearSubsetOptionsRegistry();
    auto plain = Part({8203});
    pugi::xml_document doc2;
    doc2.append_child("GasAdsSample").append_child("sampleInformation");
    plain->ExportXml(doc2);
    const pugi::xml_node info2 = doc2.child("GasAdsSample").child("sampleInformation");
    EXPECT_TRUE(info2.child("fpiFileName"));
    EXPECT_FALSE(info2.child("data"));
    EXPECT_FALSE(info2.child("liquidMolarVolume"));

    pugi::xml_document empty;
    empty.append_child("GasAdsSample");
    plain->ExportXml(empty);
    EXPECT_FALSE(empty.child("GasAdsSample").first_child());
}

TEST_F(AdsorptiveRecordTest, EditorFormByModel)
{
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t form;
    };
    // Tested in order: the first flag of 1029, 8193, 8196, 8199, 1053 that is
    // set decides; the simplified form of option switch 11 overrides them all.
    for (const Case& c : {Case{{}, 5178}, Case{{8193, 8196}, 5177}, Case{{8196}, 5176}, Case{{1029, 8193}, 5369},
                          Case{{8199}, 5177}, Case{{1053}, 5181}, Case{{8196, 1053}, 5176}}) {
        ClearSubsetOptionsRegistry();
        auto set = std::make_shared<CSubsetOptions>();
        for (int id : c.flags)
            set->SetFieldFlag(id, true);
        RegisterSubsetOptions(u"test"_s, set);
        CGasAdsAdsorptiveData part(nullptr, 320, u"N2"_s);
        part.UseSubsetOptions(u"test"_s);
        EXPECT_EQ(part.GetEditorTemplate(), c.form);
        SetOptionKey(11);
        EXPECT_EQ(part.GetEditorTemplate(), 5370);
        ClearOptionKey(11);
    }
}

TEST_F(AdsorptiveFilesTest, SaturationGasReadsAndWritesAdsorptiveFiles)
{
    MakeAdsorptive("krypton.adp", u"Kr"_s, u"Krypton"_s, 3.6);
    CAdsorptiveDataSubset host(320);
    CPsatAdsorptiveData psat(&host);
    EXPECT_EQ(psat.GetSubsetType(), 336);
    CSubsetFile* file = m_files->GetFileManager()->OpenFile(nullptr, InFolder("krypton.adp"), accessvalue::kRead,
                                                            false, CFileManager::kOpenReadOnly);
    ASSERT_NE(file, nullptr);
    psat.SetAttached(true);
    EXPECT_TRUE(psat.Load(file));
    EXPECT_EQ(psat.GetAdsorptiveName(), u"Kr"_s);
    EXPECT_EQ(psat.GetSubsetType(), 336);
    m_files->GetFileManager()->ReleaseFile(nullptr, file);

    // Written to an adsorptive file (extension in any case) it is an
    // adsorptive section that the adsorptive file itself reads.
    psat.SetAdsorptiveName(u"Xe"_s);
    psat.SetDescription(u"Xenon"_s);
    CSubsetFile* out = m_files->GetFileManager()->OpenFileForWrite(nullptr, InFolder("xenon.AdP"), accessvalue::kEdit,
                                                                   false);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(psat.Save(out));
    EXPECT_TRUE(out->Commit());
    EXPECT_EQ(psat.GetSubsetType(), 336);
    m_files->GetFileManager()->ReleaseFile(nullptr, out);
    CGasAdsAdsorptiveData back(m_files->GetFileManager(), InFolder("xenon.AdP"), accessvalue::kRead, 320, u"N2"_s);
    EXPECT_EQ(back.GetAdsorptiveName(), u"Xe"_s);
    EXPECT_EQ(back.GetDescription(), u"Xenon"_s);
}

TEST(GasDescriptionTest, CompactRecordOfEveryVersion)
{
    GasDescription gas(u"Argon"_s, u"Ar"_s);
    gas.GetData().SetDefaults();
    gas.GetData().description = u"Argon"_s;
    gas.GetData().adsorptive = u"Ar"_s;
    gas.GetData().activeGasPercent = 12.5;
    const std::string bytes = WriteOut(gas);
    EXPECT_EQ(bytes.size(), gas.GetSize());
    GasDescription back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.GetAdsorptiveName(), u"Ar"_s);
    EXPECT_EQ(back.GetActiveGasPercent().GetValue(), 12.5);

    // Untagged: the fixed 41- and 4-character fields, trimmed.
    ASSERT_TRUE(ReadFrom(back, Bytes().Narrow("  Krypton ", 41).Narrow("Kr ", 4).Str()));
    EXPECT_EQ(back.GetData().description, u"Krypton"_s);
    EXPECT_EQ(back.GetAdsorptiveName(), u"Kr"_s);

    // Version 3 carries a dropped 16-bit value after the manifold pressure.
    ASSERT_TRUE(ReadFrom(back, Bytes().U8(0xE0).U8(3).Text(u"Neon"_s).Text(u"Ne"_s).F64(1.1).F64(2.7).F64(800)
                                   .U16(0xFFFF).Str()));
    EXPECT_EQ(back.GetData().manifoldPressure.GetValue(), 800.0);
    EXPECT_EQ(back.GetData().hardSphereDiameter, 2.7);
    EXPECT_EQ(back.GetActiveGasPercent().GetValue(), 0.0);
}

TEST_F(AdsorptiveFilesTest, PartAsTheAdsorptiveCombosDriveIt)
{
    MakeAdsorptive("argon.ADP", u"Ar"_s, u"Argon"_s, 3.4);
    CAdsorptiveDataSubset part(320);
    IAdsorptivePart& combo = part.GetAdsorptivePart();
    combo.PushSnapshot();
    EXPECT_TRUE(combo.HasSnapshot());
    combo.CopyValuesFromFile(InFolder("argon.ADP"));
    EXPECT_EQ(combo.GetDescription(), u"Argon"_s);
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.4);
    EXPECT_TRUE(combo.HasSnapshot()); // the copy keeps the snapshots
    combo.SetDescription(u"Argon, dried"_s);
    EXPECT_EQ(part.GetDescription(), u"Argon, dried"_s);
    combo.RestoreSnapshot();
    EXPECT_EQ(part.GetDescription(), CStr(3202));
    combo.DropSnapshot();
    EXPECT_FALSE(combo.HasSnapshot());

    part.GetCompressibilityTable().pressures = CNumVector<double>{1.0};
    part.GetCompressibilityTable().temperatures = CNumVector<double>{77.0};
    combo.ResetCompressibilityTable();
    EXPECT_TRUE(part.GetCompressibilityTable().IsEmpty());

    // A file that cannot be read gives the defaults.
    combo.CopyValuesFromFile(InFolder("missing.ADP"));
    EXPECT_EQ(part.GetDescription(), CStr(3202));
}

namespace {

// A gas-property source of fixed answers: a vapour-pressure curve that
// ends at the critical temperature, and a liquid molar volume.
class CFixedSource : public CGasCompressibilityBase {
public:
    double GetZAt(double, double) override { return 1.0; }
    bool GetSaturationPressure(double& pressure, double temperature, bool) override
    {
        if (temperature <= 0.0 || temperature >= critical)
            return false;
        pressure = 10.0 * temperature;
        return true;
    }
    bool GetSaturationTemperature(double& temperature, double pressure, bool) override
    {
        temperature = pressure / 10.0;
        return true;
    }
    double GetLiquidMolarVolume(double) override { return molarVolume; }
    std::int32_t GetNumberOfAtoms() override { return 2; }
    double GetMolecularWeight() override { return 28.0; }
    double GetCriticalTemperature() override { return critical; }
    double GetCriticalPressure() override { return 25000.0; }
    double GetTriplePointTemperature() override { return 63.0; }

    double critical = 126.2;
    double molarVolume = 34.67;
};

} // namespace

TEST_F(AdsorptiveRecordTest, DerivedValuesFollowTheCompressibilitySource)
{
    auto part = Part({});
    CFixedSource source;
    // The gas-property table gives the density factor (mode 0) ...
    EXPECT_DOUBLE_EQ(part->GetDensityConversionFactor(77.0, source), 34.67 / 22414.0);
    // ... and a table without a liquid volume there leaves the adsorptive's
    // own factor, not a zero that would empty every pore volume ...
    source.molarVolume = -1.0;
    EXPECT_EQ(part->GetDensityConversionFactor(77.0, source), 0.0015468);
    part->GetData().densityConversionFactor = 0.0;
    EXPECT_EQ(part->GetDensityConversionFactor(77.0, source), 0.0);
    part->GetData().densityConversionFactor = 0.0015468;
    // ... the non-ideality factor mode keeps the stored one.
    part->SetUsesNonIdealityFactor(true);
    EXPECT_EQ(part->GetDensityConversionFactor(77.0, source), 0.0015468);
    EXPECT_EQ(part->GetManifoldPressure(77.0).GetValue(), 925.0);

    // Switching to the equation-of-state source decides the saturation state.
    part->UseRefPropSource(source, 77.0);
    EXPECT_TRUE(part->UsesRefProp());
    EXPECT_FALSE(part->IsSupercritical());
    EXPECT_EQ(part->GetDensityConversionFactor(77.0, source), 0.0); // from the source now
    auto hot = Part({});
    hot->UseRefPropSource(source, 300.0);
    EXPECT_TRUE(hot->IsSupercritical());
    hot->SetDefaults();
    EXPECT_FALSE(hot->UsesRefProp());
}

TEST_F(AdsorptiveRecordTest, AssignKeepingIdentityKeepsSevenMembers)
{
    SAdsorptiveData diluted;
    diluted.SetDefaults();
    diluted.description = u"5% CO in He"_s;
    diluted.adsorptive = u"CO-He"_s;
    diluted.isDiluted = 1;
    diluted.activeGasPercent = 5.0;
    diluted.carrierGas = u"He"_s;
    diluted.activeGas = u"CO"_s;
    diluted.thermalConductivity = 4.0;
    SAdsorptiveData active;
    active.SetDefaults();
    active.description = u"Carbon monoxide"_s;
    active.hardSphereDiameter = 3.7;
    active.mfcGasFactor = 1.0;
    active.thermalConductivity = 1.5;
    SAdsorptiveData::AssignKeepingIdentity(diluted, active);
    EXPECT_EQ(diluted.description, u"5% CO in He"_s);
    EXPECT_EQ(diluted.adsorptive, u"CO-He"_s);
    EXPECT_EQ(diluted.activeGasPercent.GetValue(), 5.0);
    EXPECT_EQ(diluted.thermalConductivity.GetValue(), 4.0);
    EXPECT_EQ(diluted.carrierGas, u"He"_s);
    EXPECT_EQ(diluted.hardSphereDiameter, 3.7);
}

TEST_F(AdsorptiveFilesTest, UnreadableDefaultGasFileEndsTheLookup)
{
    // An adsorptive file named "N2" whose section cannot be read: the part
    // opened for the lookup keeps its defaults and looks up nothing itself.
    {
        CSubsetFile file(nullptr, InFolder("broken.ADP"), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        test::CBytesPart part(nullptr, 320, "\x63garbage");
        ASSERT_TRUE(file.WriteSubset(part));
        file.SetAttribute(0, u"5135"_s);
        file.SetAttribute(6, u"N2"_s);
        file.Commit();
    }
    ASSERT_FALSE(FindAdsorptiveFile(u"N2"_s, false).IsEmpty());
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("fresh.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    EXPECT_EQ(part.GetDescription(), CStr(3202));
    EXPECT_EQ(part.GetHardSphereDiameter(), 3.86);
}

// Adsorptive records of every older layout, each read as the user then sees
// the gas: the description and name at their old fixed widths (a version-6
// file tells a six-character name from a four-character one by the old text
// record that follows the fixed items), the supercritical mark from
// version 4, the gas-property file name from version 5, the non-ideality
// choice stored from version 6 and before that taken from the document's
// field flag (which also clears the gas-property table).
TEST_F(AdsorptiveRecordTest, OlderLayoutsShowTheGasTheirFilesHold)
{
    struct SCase {
        const char* what;
        SSection s;
        std::initializer_list<int> flags;
        const char16_t* description;
        const char16_t* name;
        bool supercritical;
        const char16_t* fpi;
        bool nonIdeality;
        bool tableCleared;
    };
    const auto section = [](std::uint8_t v, const char* description, const char* name) {
        SSection s;
        s.version = v;
        s.description = description;
        s.name = name;
        s.narrowFpi = true;
        s.supercritical = 1;
        s.dosingMode = 1;
        return s;
    };
    SSection sixWide = section(6, "Xenon 129", "Xe-129");
    SSection fourInSix = section(6, "Ethane", "C2H6");
    fourInSix.nameChars = 4;
    SSection sixStoredOn = sixWide;
    sixStoredOn.correction = std::string("\x01\0", 2);
    const SCase cases[] = {
        {"version 1", section(1, "Krypton at 77 K", "Kr"), {}, u"Krypton at 77 K", u"Kr", false, u"", false, false},
        {"version 2", section(2, "Argon at 87 K", "Ar"), {}, u"Argon at 87 K", u"Ar", false, u"", false, false},
        {"version 3, field flag on",
         section(3, "Carbon dioxide", "CO2"),
         {8205},
         u"Carbon dioxide",
         u"CO2",
         false,
         u"",
         true,
         true},
        {"version 4", section(4, "Methane", "CH4"), {}, u"Methane", u"CH4", true, u"", false, false},
        {"version 5, field flag on", section(5, "Oxygen", "O2"), {8205}, u"Oxygen", u"O2", true, u"n2.fpi", true, true},
        {"version 6, six characters", sixWide, {}, u"Xenon 129", u"Xe-129", true, u"n2.fpi", false, false},
        {"version 6, four characters", fourInSix, {}, u"Ethane", u"C2H6", true, u"n2.fpi", false, false},
        {"version 6, stored on, field flag on",
         sixStoredOn,
         {8205},
         u"Xenon 129",
         u"Xe-129",
         true,
         u"n2.fpi",
         true,
         false},
        {"version 6, stored on, field flag off",
         sixStoredOn,
         {},
         u"Xenon 129",
         u"Xe-129",
         true,
         u"n2.fpi",
         false,
         false},
        {"version 7", section(7, "Butane", "nC4H10"), {}, u"Butane", u"nC4H10", true, u"n2.fpi", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSubsetOptionsRegistry();
        auto part = Part(c.flags);
        // What the part held before: an older file must not leave it there.
        part->GetData().fpiFileName = u"stale.FPI"_s;
        part->GetData().supercritical = 1;
        part->GetCompressibilityTable().pressures = CNumVector<double>{10.0};
        part->GetCompressibilityTable().temperatures = CNumVector<double>{77.0};
        ASSERT_TRUE(ReadFrom(*part, Section(c.s)));
        EXPECT_EQ(part->GetDescription(), CStr(c.description));
        EXPECT_EQ(part->GetAdsorptiveName(), CStr(c.name));
        EXPECT_EQ(part->IsSupercritical(), c.supercritical);
        EXPECT_EQ(part->GetFpiFileName(), CStr(c.fpi));
        EXPECT_EQ(part->UsesNonIdealityFactor(), c.nonIdeality);
        EXPECT_EQ(part->GetCompressibilityTable().IsEmpty(), c.tableCleared);
        // The fixed values after the name land where they were written.
        EXPECT_EQ(part->GetData().manifoldPressure.GetValue(), 900.0);
        EXPECT_EQ(part->GetHardSphereDiameter(), 3.6);
        EXPECT_EQ(part->GetData().crossSectionalArea.GetValue(), 0.162);
        // The two oldest layouts had one other mode, taken whatever the flags.
        EXPECT_EQ(part->GetDosingMode(), c.s.version <= 2 ? 1 : 0);
    }
}

namespace {

using CHandMadeSection = test::CRawBodySection;

// A gas-property table of two pressures at two temperatures.
CGasCompressibilityTable SmallTable()
{
    CGasCompressibilityTable t;
    t.pressures = CNumVector<double>{10.0, 100.0};
    t.temperatures = CNumVector<double>{77.0, 87.0};
    t.ResetProperties();
    t.z = CNumMatrix(2, 2);
    for (std::uint32_t i = 0; i < 2; ++i)
        for (std::uint32_t j = 0; j < 2; ++j)
            t.z.At(i, j) = 0.99 - 0.01 * i - 0.001 * j;
    return t;
}

} // namespace

// Adsorptive files of versions 5 to 8 keep their gas-property table in a
// section of its own beside the adsorptive section: opening one shows the
// table, and a broken table section makes the load fail rather than pass
// off a table with missing rows as the file's.
TEST_F(AdsorptiveFilesTest, AnOlderFileBringsItsSeparateGasPropertyTable)
{
    const CGasCompressibilityTable table = SmallTable();
    const auto makeFile = [&](const char* name, std::uint8_t version, bool brokenSegment) {
        CSubsetFile file(nullptr, InFolder(name), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded());
        SSection s;
        s.version = version;
        s.description = "Argon at 87 K";
        s.name = "Ar";
        s.narrowFpi = version < 8;
        CHandMadeSection adsorptive(320, version, Section(s).substr(1));
        ASSERT_TRUE(file.WriteSubset(adsorptive));
        // The table's head (its axes and property rows), then its rows in
        // segments, as the program wrote them then.
        std::ostringstream head(std::ios::binary);
        CStr(u"argon"_s).Write(head);
        table.pressures.Write(head);
        table.temperatures.Write(head);
        table.psat.Write(head);
        table.gamma.Write(head);
        table.vliquid.Write(head);
        bin::Write<std::int16_t>(head, 1);
        CHandMadeSection tableHead(CCompressibilityData::kAdsorptiveBaseType, 5, head.str());
        ASSERT_TRUE(file.WriteSubset(tableHead));
        CCompressibilityDataContainer source;
        source.SetTable(table);
        CAdsorptiveDataSubset owner(320);
        CCompressibilityData writer(&owner, source, CCompressibilityData::kAdsorptiveBaseType);
        for (int k = 0; k < CCompressibilityData::kSegments; ++k) {
            CCompressibilityData::CCompressibilitySegment segment(&writer, source, k,
                                                                  CCompressibilityData::kAdsorptiveBaseType);
            CHandMadeSection broken(segment.GetSubsetType(), 1, std::string("\x05\x00\x12\x00", 4));
            ASSERT_TRUE(file.WriteSubset(brokenSegment && k == 8 ? static_cast<CFileKVI&>(broken) : segment));
        }
        file.SetAttribute(0, u"5135"_s);
        ASSERT_TRUE(file.Commit());
    };
    const struct {
        const char* file;
        std::uint8_t version;
        bool broken;
        bool opens;
        bool tableShown;
    } cases[] = {
        // Before version 5 no such section belonged to the adsorptive.
        {"v4.ADP", 4, false, true, false},
        {"v5.ADP", 5, false, true, true},
        {"v8.ADP", 8, false, true, true},
        {"v8broken.ADP", 8, true, false, false},
        // Before version 7 a segment that cannot be read is passed over.
        {"v6broken.ADP", 6, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        makeFile(c.file, c.version, c.broken);
        CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder(c.file), accessvalue::kRead, 320, u"N2"_s);
        // What the file's readers look at once the part is made (File > Open,
        // the conditions' adsorptive choice): a broken table fails the read.
        EXPECT_EQ(part.GetLastResult(), c.opens);
        EXPECT_EQ(part.Load(part.GetSubsetFile()), c.opens);
        EXPECT_EQ(part.GetLastResult(), c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(part.GetDescription(), u"Argon at 87 K"_s);
        EXPECT_EQ(part.GetAdsorptiveName(), u"Ar"_s);
        const CGasCompressibilityTable& read = part.GetCompressibilityTable();
        if (!c.tableShown) {
            EXPECT_TRUE(read.IsEmpty());
            continue;
        }
        EXPECT_EQ(read.pressures, table.pressures);
        EXPECT_EQ(read.temperatures, table.temperatures);
        ASSERT_EQ(read.z.GetRowCount(), 2u);
        if (!c.broken) // the rows of the unread segment hold no values of the file
            EXPECT_EQ(read.z.At(1, 1), table.z.At(1, 1));
    }
}

// A new stand-alone adsorptive file is labelled before its first save: its
// file group (unless it already has one), the format version and the
// section tag by which file lists know it.
TEST_F(AdsorptiveFilesTest, ANewFileIsLabelledAsAdsorptiveProperties)
{
    CGasAdsAdsorptiveData part(m_files->GetFileManager(), InFolder("new.ADP"), accessvalue::kEdit, 320, u"N2"_s);
    CSubsetFile* file = part.GetSubsetFile();
    ASSERT_NE(file, nullptr);
    const CStr group = m_files->GetFileManager()->GetFileGroupName(320);
    ASSERT_FALSE(group.IsEmpty());
    EXPECT_EQ(file->GetAttribute(0), group);
    EXPECT_EQ(file->GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(file->GetAttribute(2), u"AdsProp"_s);

    file->SetAttribute(0, u"own group"_s);
    file->SetAttribute(1, u""_s);
    file->SetAttribute(2, u""_s);
    part.SetDefaults();
    EXPECT_EQ(file->GetAttribute(0), u"own group"_s) << "a group the file has stays";
    EXPECT_EQ(file->GetAttribute(1), u"V01.00"_s);
    EXPECT_EQ(file->GetAttribute(2), u"AdsProp"_s);
}

// Version 10 had the dosing flags and the vapor temperature but no
// molecular weight; version 11 the molecular weight but neither of the
// others: what a version lacks keeps the value the part held.
TEST_F(AdsorptiveRecordTest, VersionsTenAndElevenEachKeepWhatTheyLack)
{
    const struct {
        std::uint8_t version;
        double molecularWeight;
        std::uint16_t dosingOption;
        double vaporTemperature;
    } cases[] = {{10, 44.0, 1, 30.0}, {11, 28.0, 0, 25.0}, {12, 28.0, 1, 30.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.version));
        auto part = Part({});
        part->GetData().molecularWeight = 44.0;
        part->GetData().dosingOption1 = 0;
        part->GetData().vaporTemperature = 25.0;
        SSection s;
        s.version = c.version;
        ASSERT_TRUE(ReadFrom(*part, Section(s)));
        EXPECT_EQ(part->GetData().molecularWeight.GetValue(), c.molecularWeight);
        EXPECT_EQ(part->GetData().dosingOption1, c.dosingOption);
        EXPECT_EQ(part->GetData().vaporTemperature.GetValue(), c.vaporTemperature);
        EXPECT_EQ(part->GetHardSphereDiameter(), 3.6);
    }
}

// A model that lists the saturation-pressure points (field flag 8195) adds
// them below the options: numbered from 1, in the user's pressure and
// temperature units, every column right-aligned.
TEST_F(AdsorptiveRecordTest, SaturationPointsFollowTheOptionsAsARightAlignedTable)
{
    auto part = Part({8195});
    SReportTables out;
    part->AddReportLines(out, false);
    ASSERT_EQ(out.size(), 2u);
    const SReportTable& points = out[1];
    EXPECT_TRUE(points.standard);
    EXPECT_TRUE(points.showLabels) << "the point table always shows its headings";
    EXPECT_EQ(points.title, CStr(3232));
    ASSERT_EQ(points.columns.size(), 3u);
    EXPECT_TRUE(points.columns[0].IsEmpty());
    EXPECT_EQ(points.columns[1], CStr(FormatFromResource(3233) % DPoPress().GetUnitsText()));
    EXPECT_EQ(points.columns[2], CStr(FormatFromResource(3234) % DPsatTemperature().GetUnitsText()));
    ASSERT_EQ(points.layout.size(), 3u);
    for (const SReportTable::SColumnLayout& column : points.layout)
        EXPECT_EQ(column.alignment, 4) << "right-aligned";
    ASSERT_EQ(points.lines.size(), 10u);
    const std::vector<CStr> first{u"1"_s, DPoPress(600.193).GetEditText(), DPsatTemperature(75.4).GetEditText()};
    EXPECT_EQ(points.lines[0], first);
    EXPECT_EQ(points.lines[9][0], u"10"_s);
    // The stored values are mmHg and kelvin, the default units.
    EXPECT_EQ(points.lines[0][1], u"600.193"_s);
    EXPECT_EQ(points.lines[0][2], u"75.40"_s);

    ClearSubsetOptionsRegistry();
    SReportTables without;
    Part({})->AddReportLines(without, true);
    EXPECT_EQ(without.size(), 1u) << "no point table without the flag";
}
