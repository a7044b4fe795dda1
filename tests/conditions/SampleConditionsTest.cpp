// The conditions and adsorptive parts inside the sample document: samples,
// methods and stand-alone conditions files keep them across a save and a
// reopen, documents of each kind open as their own kind, and an older
// sample file hands its conditions to them.

#include "conditions/CGasAdsAnalysisCond.h"

#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "platform/os/Files.h"
#include "sample/SampleFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class SampleConditionsTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }

    static CGasAdsAnalysisCond& Conditions(CCoordSubset& document)
    {
        if (auto* cond = dynamic_cast<CGasAdsAnalysisCond*>(&document))
            return *cond;
        auto& sample = dynamic_cast<CGasAdsSample&>(document);
        return dynamic_cast<CGasAdsAnalysisCond&>(*sample.GetAnalysisConditions());
    }

    // Values away from every default, in the conditions and in two of
    // their adsorptives.
    static void Fill(CGasAdsAnalysisCond& cond)
    {
        cond.description = u"Micropore argon"_s;
        cond.collectionType = CGasAdsAnalysisCond::kByDosing;
        cond.absolutePressure = 1;
        cond.poAndT.PoType = 1;
        cond.preparation.evacuationTime = 2.5;
        cond.equilibration.analysisMethod = 1;
        cond.targetTable.Append(CPressureData(0, 0.05, 0, 0, 0));
        cond.targetTable.Append(CPressureData(0, 0.3, 0, 0, 0));
        cond.analysisAdsorptive.SetAdsorptiveName(u"Ar"_s);
        cond.analysisAdsorptive.SetMolecularWeight(39.948);
        cond.psatAdsorptive.SetAdsorptiveName(u"O2"_s);
    }
    static void ExpectFilled(const CGasAdsAnalysisCond& cond)
    {
        EXPECT_EQ(cond.description, u"Micropore argon"_s);
        EXPECT_EQ(cond.collectionType, CGasAdsAnalysisCond::kByDosing);
        EXPECT_EQ(cond.absolutePressure, 1);
        EXPECT_EQ(cond.poAndT.PoType, 1);
        EXPECT_EQ(cond.preparation.evacuationTime, 2.5);
        EXPECT_EQ(cond.equilibration.analysisMethod, 1);
        ASSERT_EQ(cond.targetTable.GetCount(), 2);
        EXPECT_EQ(cond.analysisAdsorptive.GetAdsorptiveName(), u"Ar"_s);
        EXPECT_EQ(cond.analysisAdsorptive.GetMolecularWeight().GetValue(), 39.948);
        EXPECT_EQ(cond.psatAdsorptive.GetAdsorptiveName(), u"O2"_s);
    }
};

TEST_F(SampleConditionsTest, SampleAndDefaultSampleCarryTheRealParts)
{
    auto sample = NewSample("s.SMP");
    ASSERT_NE(dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()), nullptr);
    ASSERT_NE(dynamic_cast<CGasAdsAnalysisCond*>(m_default->GetAnalysisConditions()), nullptr);
    CGasAdsAnalysisCond& cond = Conditions(*sample);
    EXPECT_EQ(sample->GetAdsorptiveData(), &cond.analysisAdsorptive) << "the sample's adsorptive is the analysis gas";
}

TEST_F(SampleConditionsTest, XmlExportHoldsTheAnalysisGas)
{
    auto sample = NewSample("x.SMP");
    Fill(Conditions(*sample));
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(sample->ExportXmlText().c_str()));
    const pugi::xml_node info = xml.child("root").child("sampleInformation");
    EXPECT_STREQ(info.child("adsorptive").child("value").text().get(), "Ar");
    EXPECT_STREQ(info.child("molecularWeight").child("value").text().get(), "39.948");
}

TEST_F(SampleConditionsTest, ConditionsAndAdsorptivesSurviveSaveAndReopen)
{
    {
        auto sample = NewSample("source.SMP");
        Fill(Conditions(*sample));
        ASSERT_TRUE(sample->SaveAs(Path("c.SMP")));
        ASSERT_TRUE(sample->SaveAs(Path("c.MTH")));
        CGasAdsAnalysisCond standAlone(&m_manager, Path("c.ANC"), accessvalue::kEdit);
        Fill(standAlone);
        ASSERT_TRUE(standAlone.SaveAs(CFileSpec()));
    }
    struct SCase {
        const char* name;
        bool sample; // opened as a sample document, else as conditions
    };
    const SCase cases[] = {{"c.SMP", true}, {"c.MTH", true}, {"c.ANC", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CSubsetFile file(nullptr, Path(c.name), SHubKey(), 3);
            for (std::uint16_t type : {302, 320, 334, 335, 336})
                EXPECT_TRUE(file.HasSubset(type)) << type;
        }
        // Opened by a caller that does not know the kind.
        std::unique_ptr<CCoordSubset> document = OpenDocument(Path(c.name), accessvalue::kRead, 0);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(dynamic_cast<CGasAdsSample*>(document.get()) != nullptr, c.sample);
        ExpectFilled(Conditions(*document));
        if (c.sample) {
            EXPECT_EQ(dynamic_cast<CGasAdsSample&>(*document).GetAdsorptiveData()->GetAdsorptiveName(), u"Ar"_s);
        }
    }
}

TEST_F(SampleConditionsTest, MethodParametersBringTheConditions)
{
    {
        auto method = NewSample("m.SMP");
        Fill(Conditions(*method));
        ASSERT_TRUE(method->SaveAs(Path("m.MTH")));
    }
    auto fresh = NewSample("new.SMP");
    ASSERT_TRUE(fresh->ApplyParametersFrom(Path("m.MTH"), false));
    ExpectFilled(Conditions(*fresh));
}

TEST_F(SampleConditionsTest, OlderSampleFileHandsOverItsConditions)
{
    // An "SK" head of kind 2 (absolute pressures) without a measured Po: the
    // stored pressures are divided by the stored Po.
    std::string head(3072, '\0');
    head[0] = 2;
    auto put = [&](std::size_t at, auto value) { std::memcpy(head.data() + at, &value, sizeof value); };
    constexpr std::size_t kBlock = 655;
    std::memcpy(head.data() + kBlock, "old run", 7);
    put(kBlock + 42, 800.0f); // stored Po
    put(kBlock + 88, std::int16_t{2});
    put(kBlock + 90, 80.0f);
    put(kBlock + 94, 400.0f);
    put(456, std::uint16_t{0}); // adsorptive code: N2
    std::ofstream(m_dir.File("SK0001.dat"), std::ios::binary) << head;

    auto sample = NewSample("target.SMP");
    CStr messages;
    ASSERT_EQ(sample->ImportFile(messages, Path("SK0001.dat"), 0), 1);
    const CGasAdsAnalysisCond& cond = Conditions(*sample);
    EXPECT_EQ(cond.description, u"old run"_s);
    ASSERT_EQ(cond.targetTable.GetCount(), 2);
    EXPECT_NEAR(cond.targetTable.GetAt(0).ValueAtConst(1), 0.1, 1e-6);
    EXPECT_NEAR(cond.targetTable.GetAt(1).ValueAtConst(1), 0.5, 1e-6);
    EXPECT_EQ(cond.backfill.gasName, u"N2"_s);
    // No adsorptive file named "N2" exists here: the lookup's failure is in
    // the import's messages.
    EXPECT_EQ(sample->GetAdsorptiveData()->GetAdsorptiveName(), u"??"_s);
    EXPECT_FALSE(messages.IsEmpty());
}

TEST_F(SampleConditionsTest, OlderSampleFileShowsTheUsersOwnAdsorptiveFromItsGasDataFile)
{
    // UTF-16 little-endian bytes of an ASCII text, zero-padded to the width.
    auto utf16 = [](const std::string& text, std::size_t width) {
        std::string bytes(width, '\0');
        for (std::size_t i = 0; i < text.size() && 2 * i + 1 < width; ++i)
            bytes[2 * i] = text[i];
        return bytes;
    };
    // Name (32 bytes) and abbreviation (8) lead both files; "GASDAT.DAT"
    // holds a 532-byte record, "GASDATM.DAT" 496 bytes (ten parameter sets).
    auto gasFile = [&](const std::string& name, const std::string& abbreviation, std::size_t size) {
        std::string bytes = utf16(name, 32) + utf16(abbreviation, 8);
        bytes.resize(size, '\0');
        return bytes;
    };
    struct SCase {
        const char* label;
        const char* sampleFile;
        std::uint16_t code;
        const char* gasFileName; // beside the data folder; none when null
        std::string gasBytes;
        const char16_t* description; // null: the unknown-gas text
        const char16_t* shortName;
    };
    const SCase cases[] = {
        {"own adsorptive", "SI0001.DAT", 1, "GASDAT.DAT", gasFile("Methane", "CH4", 532), u"Methane", u"CH4"},
        // Control characters are not carried into the sample.
        {"second file", "SM0002.DAT", 1, "GASDATM.DAT", gasFile("Neo\rpentane", "NeoP", 496), u"Neopentane", u"NeoP"},
        {"no gas-data file", "SI0003.DAT", 1, nullptr, {}, nullptr, u"??"},
        {"record cut short", "SI0004.DAT", 1, "GASDAT.DAT", gasFile("Methane", "CH4", 531), nullptr, u"??"},
        {"wrong file of the family", "SM0005.DAT", 1, "GASDAT.DAT", gasFile("Methane", "CH4", 532), nullptr, u"??"},
        // Only the own adsorptive (code 1) takes the file's name.
        {"argon", "SI0006.DAT", 2, "GASDAT.DAT", gasFile("Methane", "CH4", 532), nullptr, u"??"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        ASSERT_TRUE(os::CreateDirectories(dir.File("data")));
        std::string head(3072, '\0');
        head[0] = 2;
        std::memcpy(head.data() + 456, &c.code, sizeof c.code);
        ASSERT_TRUE(test::WriteFileBytes(dir.File("data/") + c.sampleFile, head));
        if (c.gasFileName)
            ASSERT_TRUE(test::WriteFileBytes(dir.File(c.gasFileName), c.gasBytes));

        auto sample = NewSample("target.SMP");
        CStr messages;
        ASSERT_EQ(sample->ImportFile(messages, CFileSpec(CStr::FromUtf8(dir.File("data/") + c.sampleFile)), 0), 1);
        const auto* adsorptive = dynamic_cast<const CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        EXPECT_EQ(adsorptive->GetAdsorptiveName(), CStr(c.shortName));
        EXPECT_EQ(adsorptive->GetDescription(), c.description ? CStr(c.description) : CStr(8235));
        // The properties are not in the older files: the import says so.
        if (c.code == 1)
            EXPECT_NE(messages.Find(CStr(6597)), -1) << messages;
    }
}

} // namespace
