// The equation-of-state source over a small library of our own: ideal-gas
// densities and a vapour-pressure curve ln P = a - b / T, with a log of the
// calls it gets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gasprops/CNISTRefProp.h"
#include "gasprops/GasLaws.h"
#include "platform/os/DataRoot.h"

namespace {

// Stands in for the installed property library. Calls that reach the fluid functions are logged in
// order before they are answered, so a test can check both the answers and which calls were made.
// A method that leaves the error argument untouched thereby reports success.
class CTestLibrary : public IPropertyLibraryBackend {
public:
    // Not logged, so asking whether the library is there leaves the call list empty.
    bool IsInstalled() const override { return true; }
    void SetModel(std::int32_t&) override { calls.push_back("model"); }
    void SetupFluid(const std::string& fluidPath, const std::string& mixingPath, std::int32_t&) override
    {
        // Logs the bare file name, which keeps the expected lists free of the data folder's path.
        calls.push_back("setup " + std::filesystem::path(fluidPath).filename().string());
        mixing = mixingPath;
    }
    void GetFluidInfo(SFluidInfo& info) override
    {
        calls.push_back("info");
        info.molarMass = 28.0134;
        info.triplePointTemperature = 63.151;
        info.criticalTemperature = 126.192;
        info.criticalPressure = 3395.8;   // kPa
    }
    void SaturationAtTemperature(double t, std::int32_t phase, SSaturationState& state, std::int32_t& error) override
    {
        calls.push_back("satT " + std::to_string(phase));
        // Reports a failure and leaves the state as it was; the curve below divides by the
        // temperature.
        if (t <= 0.0) {
            error = 1;
            return;
        }
        state.pressure = std::exp(kA - kB / t);
        state.liquidDensity = 28.8;
    }
    void SaturationAtPressure(double p, std::int32_t phase, SSaturationState& state, std::int32_t&) override
    {
        calls.push_back("satP " + std::to_string(phase));
        // The curve of SaturationAtTemperature solved for T, so a pressure from there leads back
        // to the same temperature.
        state.temperature = kB / (kA - std::log(p));
    }
    void DensityAt(double t, double p, double& density, std::int32_t&) override
    {
        calls.push_back("density");
        // The ideal-gas density p / (R T), which makes Z = p / (density R T) come out as 1. A test
        // sets zeroDensity to provoke the division by zero that the caller has to avoid.
        density = zeroDensity ? 0.0 : p / (refprop::kGasConstant * t);
    }

    // Curve through 101.325 kPa at 77.35 K.
    static constexpr double kB = 700.0;
    // At 77.35 K the two 700.0 / 77.35 terms cancel and leave ln P = 4.6183, the logarithm of
    // 101.325 kPa rounded to four decimals.
    static constexpr double kA = 4.6183 + 700.0 / 77.35;
    std::vector<std::string> calls;
    std::string mixing;
    bool zeroDensity = false;
};

class RefPropSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = os::GetDataRoot() + "/fluids";
        std::filesystem::create_directories(m_folder);
        // Five files, of which three count as fluids. notes.txt has the wrong extension and
        // nameless.fld has no marker; in argon.fld the line that starts with the marker is passed
        // over for the one with "Ar" before it.
        Write("NITROGEN.FLD", "nitrogen\nN2                                  !chemical formula\nmore\n");
        Write("argon.fld", "argon\n!chemical formula at the start\nAr   !chemical formula\n");
        Write("notes.txt", "CO2 !chemical formula\n");
        Write("nameless.fld", "no marker here\n");
        // A line longer than 999 characters goes on as a line of its own.
        Write("METHANE.FLD", std::string(999, '-') + "CH4   !chemical formula\n");
        m_library = std::make_shared<CTestLibrary>();
        // Installed after the files are written, so any search of the folder from here on finds
        // them complete.
        InstallPropertyLibraryBackend(m_library);
    }
    void TearDown() override
    {
        // The installed library is shared by the whole process, so it is taken out again;
        // otherwise later tests would still run against this one.
        InstallPropertyLibraryBackend(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line feeds as written. The temporary stream closes at the end of
        // the statement, so the file is complete on return.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
    }

    std::string m_folder;
    // The test shares this object with the installed source, so it can read the call log and set
    // zeroDensity while the source is in use.
    std::shared_ptr<CTestLibrary> m_library;
};

TEST_F(RefPropSource, FindsFluidFilesByFormula)
{
    ASSERT_TRUE(IsRefPropAvailable());
    const std::vector<CNISTRefProp::SFluid>& fluids = GetRefProp().GetFluids();
    ASSERT_EQ(fluids.size(), 3u); // the formula marker must not start its line
    // Names are matched without regard to case, by formula or by the file's own name: "n2" finds
    // NITROGEN through its formula, "argon" finds argon although its formula is Ar. An unknown gas
    // gives an empty string.
    EXPECT_EQ(GetRefPropFluidName(u"n2"_s), u"NITROGEN"_s);
    EXPECT_EQ(GetRefPropFluidName(u"argon"_s), u"argon"_s);
    EXPECT_EQ(GetRefPropFluidName(u"CO2"_s), CStr());
    EXPECT_EQ(GetRefPropFluidName(u"ch4"_s), u"METHANE"_s);
    // Start-up: the model, then the fluid "N2".
    ASSERT_GE(m_library->calls.size(), 2u);
    EXPECT_EQ(m_library->calls[0], "model");
    EXPECT_EQ(m_library->calls[1], "setup N2.fld");
    EXPECT_EQ(std::filesystem::path(m_library->mixing).filename(), "HMX.BNC");

    CNISTRefPropCompressibility n2(u"n2"_s);
    EXPECT_TRUE(n2.IsAvailable());
    EXPECT_EQ(n2.GetFluid(), u"NITROGEN"_s);
    // The library works in kPa and the source in mmHg: 3395.8 kPa is about 25470.6 mmHg.
    EXPECT_NEAR(n2.GetCriticalPressure(), 3395.8 / (101.325 / 760.0), 1e-6);
    EXPECT_NEAR(n2.GetZAt(760.0, 77.35), 1.0, 1e-12);
    double p = 0.0;
    ASSERT_TRUE(n2.GetSaturationPressure(p, 77.35, false));
    // The tolerance covers the rounded constant in the test curve, which puts the pressure about
    // 0.025 below 760.
    EXPECT_NEAR(p, 760.0, 0.05);
    double t = 0.0;
    // Uses the pressure just computed, not 760, so the round trip can be held to 1e-6 K. The flag
    // true reaches the library as phase 3.
    ASSERT_TRUE(n2.GetSaturationTemperature(t, p, true));
    EXPECT_NEAR(t, 77.35, 1e-6);
    EXPECT_EQ(m_library->calls.back(), "satP 3");
    EXPECT_NEAR(n2.GetLiquidMolarVolume(77.35), 1000.0 / 28.8, 1e-9);
    // The gas laws take Z from it like from any source.
    EXPECT_NEAR(FreeSpaceGasWithZ(20.0, 30.0, 380.0, 298.0, 77.35, n2), 15.0, 1e-9);
}

TEST_F(RefPropSource, AlternatingSourcesSelectBeforeEachCall)
{
    CNISTRefPropCompressibility n2(u"N2"_s);
    CNISTRefPropCompressibility ar(u"Ar"_s);
    // Drops the calls made while the two sources were created.
    m_library->calls.clear();
    n2.GetZAt(100.0, 77.0);
    ar.GetZAt(100.0, 87.0);
    ar.GetZAt(200.0, 87.0);
    n2.GetLiquidMolarVolume(77.0);
    // The library holds one fluid at a time, so a source must select its own when another was used
    // in between. The second argon query needs no new setup; the nitrogen query after it does.
    const std::vector<std::string> expected = {"setup NITROGEN.FLD", "density", "setup argon.fld", "density",
                                               "density", "setup NITROGEN.FLD", "satT 2"};
    EXPECT_EQ(m_library->calls, expected);
}

TEST_F(RefPropSource, RefusedWithoutACall)
{
    CNISTRefPropCompressibility n2(u"N2"_s);
    m_library->calls.clear();
    double v = 0.0;
    // The limits come from the fluid's stored data: 30000 is above the critical 25470.6 mmHg and
    // 130.0 above the critical 126.192 K. The empty log proves that the library was not asked.
    EXPECT_FALSE(n2.GetSaturationTemperature(v, 30000.0, false));   // above the critical pressure
    EXPECT_FALSE(n2.GetSaturationPressure(v, 130.0, false));        // above the critical temperature
    EXPECT_FALSE(n2.GetSaturationPressure(v, 0.0, false));
    EXPECT_TRUE(m_library->calls.empty());
    EXPECT_EQ(n2.GetZAt(100.0, 0.0), -1.0);
    m_library->zeroDensity = true;
    EXPECT_EQ(n2.GetZAt(100.0, 77.0), -1.0);   // no division by a zero density

    // A gas without a fluid file has no fluid: nothing is set up for it.
    CNISTRefPropCompressibility unknown(u"Kr"_s);
    // The Z queries above were logged, so the list is emptied again before the checks on the gas
    // without a fluid.
    m_library->calls.clear();
    EXPECT_FALSE(unknown.IsAvailable());
    EXPECT_EQ(unknown.GetZAt(100.0, 120.0), -1.0);
    EXPECT_FALSE(unknown.GetSaturationTemperature(v, 100.0, false));
    EXPECT_EQ(unknown.GetLiquidMolarVolume(120.0), 0.0);
    EXPECT_TRUE(m_library->calls.empty());
}

// Does not use the fixture, so there are no fluid files and no library. The queries must still
// answer with their failure values: -1 for Z, false for saturation, 0 for volume and critical
// data.
TEST(RefPropDefault, NotInstalledAnswersFailures)
{
    // Makes the test independent of what ran before it.
    InstallPropertyLibraryBackend(nullptr);
    EXPECT_FALSE(IsRefPropAvailable());
    EXPECT_FALSE(GetRefProp().IsLoaded());
    CNISTRefPropCompressibility n2(u"N2"_s);
    EXPECT_FALSE(n2.IsAvailable());
    double v = 0.0;
    EXPECT_EQ(n2.GetZAt(760.0, 77.35), -1.0);
    EXPECT_FALSE(n2.GetSaturationPressure(v, 77.35, false));
    EXPECT_EQ(n2.GetLiquidMolarVolume(77.35), 0.0);
    EXPECT_EQ(n2.GetCriticalTemperature(), 0.0);
    // The gas laws then treat the gas as ideal.
    EXPECT_DOUBLE_EQ(FreeSpaceGasWithZ(20.0, 30.0, 380.0, 298.0, 77.35, n2), 15.0);
}

} // namespace
