#pragma once
// The equation-of-state gas-property source: CNISTRefPropCompressibility is a
// CGasCompressibilityBase for one fluid whose values come from an external
// fluid-property library with six entry points (model choice, fluid setup,
// fluid constants, saturation at a temperature, saturation at a pressure,
// density at temperature and pressure). All sources share one CNISTRefProp,
// which knows the fluid files and the current fluid of the library.
//
// The library sits behind IPropertyLibraryBackend. The program installs no
// library: the default backend answers "not installed", IsRefPropAvailable is
// false, and the owners use the gas-property table instead. A backend can be
// installed with InstallPropertyLibraryBackend (tests install their own).
//
// Fluid files ("*.fld", any case) and the mixing file "HMX.BNC" live in a
// folder "fluids", looked for in the data root, then beside the executable.
// A fluid file names its fluid on the line holding "!chemical formula"
// after its first character: the text before the marker, trimmed.
//
// Units: the library's pressures are kPa (mmHg x 101.325/760), densities
// mol/L; the sources answer in mmHg, K and cm3/mol.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CStr.h"
#include "gasprops/CGasCompressibilityBase.h"

// Results of the fluid-constants entry point.
struct SFluidInfo {
    double molarMass = 0.0;              // g/mol
    double triplePointTemperature = 0.0; // K
    double normalBoilingPoint = 0.0;     // K
    double criticalTemperature = 0.0;    // K
    double criticalPressure = 0.0;       // kPa
    double criticalDensity = 0.0;        // mol/L
    double criticalCompressibility = 0.0;
    double acentricFactor = 0.0;
    double dipoleMoment = 0.0;
    double gasConstant = 0.0;
};

// Results of the two saturation entry points.
struct SSaturationState {
    double pressure = 0.0;       // kPa (given or found)
    double temperature = 0.0;    // K (given or found)
    double liquidDensity = 0.0;  // mol/L
    double vapourDensity = 0.0;  // mol/L
};

// The six entry points of the fluid-property library. Every call takes a
// 32-bit error flag, preset 0, that the library sets non-zero on failure.
// Phase flag: 2 liquid-vapour, 3 solid-vapour (sublimation).
class IPropertyLibraryBackend {
public:
    virtual ~IPropertyLibraryBackend() = default;
    // Whether the library is installed and could be loaded.
    virtual bool IsInstalled() const = 0;
    // Model choice for one component: "EOS", "NBS", "NBS".
    virtual void SetModel(std::int32_t& error) = 0;
    // One component from a fluid file, with the mixing file and the
    // reference state "DEF". Paths are at most 255 bytes.
    virtual void SetupFluid(const std::string& fluidPath, const std::string& mixingPath, std::int32_t& error) = 0;
    virtual void GetFluidInfo(SFluidInfo& info) = 0;
    virtual void SaturationAtTemperature(double temperature, std::int32_t phase, SSaturationState& state,
                                         std::int32_t& error) = 0;
    virtual void SaturationAtPressure(double pressureKPa, std::int32_t phase, SSaturationState& state,
                                      std::int32_t& error) = 0;
    // Density (mol/L) at T and P, phase flag 2, no initial guess.
    virtual void DensityAt(double temperature, double pressureKPa, double& density, std::int32_t& error) = 0;
};

// The backend of a system without the library: not installed, every call fails.
class CNoPropertyLibrary : public IPropertyLibraryBackend {
public:
    bool IsInstalled() const override { return false; }
    void SetModel(std::int32_t& error) override { error = 1; }
    void SetupFluid(const std::string&, const std::string&, std::int32_t& error) override { error = 1; }
    void GetFluidInfo(SFluidInfo& info) override { info = SFluidInfo{}; }
    void SaturationAtTemperature(double, std::int32_t, SSaturationState&, std::int32_t& error) override { error = 1; }
    void SaturationAtPressure(double, std::int32_t, SSaturationState&, std::int32_t& error) override { error = 1; }
    void DensityAt(double, double, double&, std::int32_t& error) override { error = 1; }
};

namespace refprop {
constexpr double kKPaPerMmHg = 101.325 / 760.0; // 760 mmHg = 101.325 kPa
constexpr double kGasConstant = 8.31441;   // J/(mol K) as the Z formula uses it
constexpr std::size_t kMaxPathBytes = 255;
} // namespace refprop

// The shared state: backend, fluid folder, fluid list and current fluid.
class CNISTRefProp {
public:
    struct SFluid {
        CStr formula;
        CStr baseName;
        std::string fileName;   // as the folder spells it
    };

    CNISTRefProp(std::shared_ptr<IPropertyLibraryBackend> backend, std::string fluidFolder);

    // True when the backend is installed and loaded.
    bool IsLoaded() const { return m_loaded; }
    const std::vector<SFluid>& GetFluids() const { return m_fluids; }
    const CStr& GetCurrentFluid() const { return m_currentFluid; }
    const std::string& GetFluidFolder() const { return m_folder; }
    IPropertyLibraryBackend& Backend() { return *m_backend; }

    // The file base name of the fluid whose formula or base name equals
    // name (ignoring case); empty when none does.
    CStr FindFluid(const CStr& name) const;
    // Makes fluid the library's current fluid (one setup call when it
    // changes). False, with no call, when nothing is loaded, the fluid is
    // empty or its path does not fit the library's 255-byte field.
    bool SelectFluid(const CStr& fluid);

    // Reads the fluid list of a folder (sorted by file name).
    static std::vector<SFluid> ReadFluidList(const std::string& folder);

private:
    std::shared_ptr<IPropertyLibraryBackend> m_backend;
    std::string m_folder;
    bool m_loaded = false;
    CStr m_currentFluid;
    std::vector<SFluid> m_fluids;
};

// The folder "fluids" in the data root, else beside the executable; empty
// when neither exists.
std::string FindFluidFolder();
// True when the installed backend reports the library and a fluid folder exists.
bool IsRefPropAvailable();
// The shared instance, created on first use (safe against concurrent first use).
CNISTRefProp& GetRefProp();
std::shared_ptr<CNISTRefProp> GetRefPropShared();
// Installs a backend (null: the "not installed" one) and drops the shared
// instance, so the next use builds it anew with this backend and the fluid
// folder found then. Sources made before keep the instance they were made
// with.
void InstallPropertyLibraryBackend(std::shared_ptr<IPropertyLibraryBackend> backend);
// The library's fluid name for an adsorptive name (formula or file base
// name, ignoring case); empty when there is none.
CStr GetRefPropFluidName(const CStr& adsorptiveName);

// The gas-property source for one fluid.
class CNISTRefPropCompressibility : public CGasCompressibilityBase {
public:
    explicit CNISTRefPropCompressibility(const CStr& gasName);

    // True when a fluid file was found for the gas and the library is loaded.
    bool IsAvailable() const { return !m_fluid.IsEmpty() && m_refProp.IsLoaded(); }
    const CStr& GetFluid() const { return m_fluid; }

    double GetZAt(double pressure, double temperature) override;
    bool GetSaturationPressure(double& pressure, double temperature, bool sublimation) override;
    bool GetSaturationTemperature(double& temperature, double pressure, bool sublimation) override;
    double GetLiquidMolarVolume(double temperature) override;
    std::int32_t GetNumberOfAtoms() override { return 1; }
    double GetMolecularWeight() override { return m_molecularWeight; }
    double GetCriticalTemperature() override { return m_criticalTemperature; }
    double GetCriticalPressure() override { return m_criticalPressure; }
    double GetTriplePointTemperature() override { return m_triplePointTemperature; }

private:
    bool Select();

    std::shared_ptr<CNISTRefProp> m_shared;
    CNISTRefProp& m_refProp;
    CStr m_fluid;
    double m_molecularWeight = 0.0;
    double m_criticalTemperature = 0.0;
    double m_criticalPressure = 0.0;   // mmHg
    double m_triplePointTemperature = 0.0;
};
