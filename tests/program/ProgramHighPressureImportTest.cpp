// File > Import of a high-pressure analyzer's sample file (".HIsh" with its
// companion ".HiHe") in the running program: the doses are computed with
// the compressibility of helium and of the sample's gas from the
// equation-of-state library when it is installed with fluid files for both
// gases; without the library the conversion reports the missing gas
// properties and writes no sample.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/CSampleFileConversion.h"
#include "collected/CGasAdsCollectedData.h"
#include "datafiles/CFileSubsystem.h"
#include "gasprops/CNISTRefProp.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsSample.h"

#include "collected/HighPressureFileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fluid-property library answering ideal-gas densities divided by a fixed
// compressibility, so that doses taken through it can be told from ideal ones.
class CFixedZLibrary : public IPropertyLibraryBackend {
public:
    static constexpr double kZ = 0.8;
    bool IsInstalled() const override { return true; }
    void SetModel(std::int32_t&) override {}
    void SetupFluid(const std::string&, const std::string&, std::int32_t&) override {}
    void GetFluidInfo(SFluidInfo& info) override
    {
        info.molarMass = 28.0134;
        info.criticalTemperature = 126.192;
        info.criticalPressure = 3395.8;
    }
    void SaturationAtTemperature(double, std::int32_t, SSaturationState&, std::int32_t& error) override { error = 1; }
    void SaturationAtPressure(double, std::int32_t, SSaturationState&, std::int32_t& error) override { error = 1; }
    void DensityAt(double t, double p, double& density, std::int32_t&) override
    {
        density = p / (refprop::kGasConstant * t) / kZ;
    }
};

} // namespace

TEST(ProgramHighPressureImport, DosesComeFromTheGasLibraryAndItsAbsenceIsReported)
{
    struct SCase {
        const char* what;
        bool library;
    };
    const SCase cases[] = {{"with the gas library", true}, {"without it", false}};
    for (const SCase& c : cases) {
        bool ran = false;
        const int code = progtest::RunProgram(
            [&](os::CTestEventLoop& loop) {
                // The library goes again whatever the outcome, so that later
                // tests see the machine as it is.
                const std::shared_ptr<void> restore(nullptr, [](void*) { InstallPropertyLibraryBackend(nullptr); });
                if (c.library)
                    InstallPropertyLibraryBackend(std::make_shared<CFixedZLibrary>());
                CMainFrameBase* frame = GetMainFrameBase();
                ASSERT_NE(frame, nullptr);
                CFileSubsystem* files = GetFileSubsystem();
                ASSERT_NE(files, nullptr);
                const std::string samples = files->GetSelectorInfo(1).GetFolder().ToUtf8();
                const std::string older = samples + "/highpressure";
                os::CreateDirectories(older);
                // Helium of the companion file: 300 mmHg let out of the
                // manifold; nitrogen doses of 300, 300 and 50 mmHg.
                ASSERT_TRUE(test::WriteFileBytes(
                    older + "/run.HiHe",
                    test::HighPressureFileBytes({{0, 0, 0}, {800, 50, 500}, {800, 60, 500}, {800, 70, 500}})));
                const std::string source = older + "/run.HIsh";
                ASSERT_TRUE(test::WriteFileBytes(
                    source,
                    test::HighPressureFileBytes({{0, 0, 0}, {500, 100, 800}, {600, 200, 900}, {650, 150, 700}})));

                const std::string target = samples + "/HIGHPRESSURE.SMP";
                CSampleFileConversion conversion(*frame);
                std::uint16_t type = 0;
                const int count = conversion.ConvertFile(CFileSpec(CStr::FromUtf8(source)), 0,
                                                         CFileSpec(CStr::FromUtf8(target)), false, type);
                if (!c.library) {
                    EXPECT_EQ(count, 0) << c.what;
                    EXPECT_NE(conversion.GetLog().ToUtf8().find(CStr(6637).ToUtf8()), std::string::npos)
                        << c.what << ": " << conversion.GetLog().ToUtf8();
                    EXPECT_FALSE(os::FileExists(target)) << c.what;
                    ran = true;
                    return;
                }
                ASSERT_EQ(count, 1) << conversion.GetLog().ToUtf8();

                progtest::CDialogAnswers answers;
                CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, target);
                ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
                const auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
                ASSERT_NE(sample, nullptr);
                const auto* data = GetSamplePart<CGasAdsCollectedData>(*sample);
                ASSERT_NE(data, nullptr);
                const CGasCollPressTable& table = data->GetPressureTable();
                ASSERT_EQ(table.GetCount(), 3u);
                // cm3 STP per mmHg let out of the 10 cm3 manifold at 300 K,
                // with the library's compressibility.
                const double k = 10.0 / 760.0 * 273.15 / (300.0 * CFixedZLibrary::kZ);
                const double pressures[] = {100, 200, 150}, doses[] = {300 * k, 600 * k, 650 * k};
                for (std::uint16_t i = 0; i < 3; ++i) {
                    EXPECT_DOUBLE_EQ(table.GetAt(i).ValueAtConst(0), pressures[i]) << i;
                    EXPECT_NEAR(table.GetAt(i).ValueAtConst(2), doses[i], 1e-6) << i;
                }
                EXPECT_NEAR(data->GetFreeSpaceData().measuredAnalysis.GetValue(), 300 * k, 1e-6)
                    << "helium's compressibility in the free space";
                ran = true;
            },
            [](const std::string& root) {
                // The library's fluid files for the sample gas and helium.
                const std::string fluids = root + "/fluids";
                std::filesystem::create_directories(fluids);
                std::ofstream(fluids + "/NITROGEN.FLD") << "nitrogen\nN2                 !chemical formula\n";
                std::ofstream(fluids + "/HELIUM.FLD") << "helium\nHe                 !chemical formula\n";
            });
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_TRUE(ran) << c.what;
    }
}
