/*
 * Finds the fluid files, keeps one library state for the whole program and answers gas-property
 * questions by converting units around calls to the installed backend. A source takes the shared
 * instance when it is constructed and looks its gas up in the fluid list. It then selects its
 * fluid again before each query, because the library has one current fluid that another source may
 * have changed. The mutex guards the installed backend and the shared instance pointer; selecting
 * and querying run outside it.
 */
#include "gasprops/CNISTRefProp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

namespace {

// A function-local static is built on first use, so the mutex is ready even when it is needed
// during static initialisation.
std::mutex& SharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read or change this only while holding SharedMutex. It is never null: it starts as the "not
// installed" backend, and installing null puts that one back.
std::shared_ptr<IPropertyLibraryBackend>& InstalledBackend()
{
    static std::shared_ptr<IPropertyLibraryBackend> backend = std::make_shared<CNoPropertyLibrary>();
    return backend;
}

std::shared_ptr<CNISTRefProp>& SharedInstance()
{
    static std::shared_ptr<CNISTRefProp> instance;
    return instance;
}

bool HasFluidExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // Only A to Z are lowered, so the result does not depend on the locale: ".FLD" and ".Fld" both
    // match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return ext == ".fld";
}

} // namespace

std::string FindFluidFolder()
{
    // The first base that has the folder wins, so fluids in the data root hide those beside the
    // program.
    for (const std::string& base : {os::GetDataRoot(), os::GetProgramDir()}) {
        if (base.empty())
            continue;
        const std::string folder = base + "/fluids";
        if (os::DirectoryExists(folder))
            return folder;
    }
    return {};
}

std::vector<CNISTRefProp::SFluid> CNISTRefProp::ReadFluidList(const std::string& folder)
{
    std::vector<SFluid> fluids;
    if (folder.empty())
        return fluids;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code forms do not throw on a folder that cannot be read: the scan just ends,
    // keeping the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (HasFluidExtension(it->path()) && os::FileExists(it->path().string()))
            files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the list, and so the first match in FindFluid,
    // the same on every run.
    std::sort(files.begin(), files.end());
    static constexpr std::string_view kMarker = "!chemical formula";
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // Lines are read in pieces of at most 999 characters, each piece a
        // line of its own: the rest of a longer line is read on, not lost.
        static constexpr std::size_t kPiece = 999;
        std::string line;
        bool found = false;
        while (!found && in && std::getline(in, line)) {
            // The test from == 0 lets an empty line through once. A line of 2000 characters is
            // searched in pieces starting at 0, 999 and 1998.
            for (std::size_t from = 0; !found && (from == 0 || from < line.size()); from += kPiece) {
                const std::string piece = line.substr(from, kPiece);
                const std::size_t at = piece.find(kMarker);
                // A marker at position 0 has no formula text before it, so the search goes on. "N2
                // !chemical formula" gives "N2".
                if (at == std::string::npos || at == 0)
                    continue;
                CStr formula = CStr::FromUtf8(piece.substr(0, at));
                formula.Trim();
                fluids.push_back({formula, CStr::FromUtf8(file.stem().string()), file.filename().string()});
                // The first usable marker ends the file, giving one entry per file. A file without
                // one is not listed, so FindFluid cannot return it.
                found = true;
            }
        }
    }
    return fluids;
}

CNISTRefProp::CNISTRefProp(std::shared_ptr<IPropertyLibraryBackend> backend, std::string fluidFolder)
    : m_backend(backend ? std::move(backend) : std::make_shared<CNoPropertyLibrary>()), m_folder(std::move(fluidFolder))
{
    // Decided once, here: an instance built without a library or folder stays unloaded, and
    // SelectFluid then refuses every fluid.
    m_loaded = m_backend->IsInstalled() && !m_folder.empty();
    if (!m_loaded)
        return;
    m_fluids = ReadFluidList(m_folder);
    std::int32_t error = 0;
    // The model is chosen before the first fluid is set up. Nitrogen then becomes the current
    // fluid, so selecting it next needs no further setup call.
    m_backend->SetModel(error);
    SelectFluid(u"N2"_s);
}

// Goes through the list in file-name order and compares the formula, then the base name. The
// result is the base name because SelectFluid matches on that, not on the formula.
CStr CNISTRefProp::FindFluid(const CStr& name) const
{
    for (const SFluid& fluid : m_fluids)
        if (fluid.formula.CompareNoCase(name) == 0 || fluid.baseName.CompareNoCase(name) == 0)
            return fluid.baseName;
    return {};
}

bool CNISTRefProp::SelectFluid(const CStr& fluid)
{
    // A gas without a fluid file has no fluid: the library is not asked to
    // set up a file named only by its extension.
    if (!m_loaded || fluid.IsEmpty())
        return false;
    if (m_currentFluid.CompareNoCase(fluid) == 0)
        return true;
    // The file as the folder spells it (names compare without case, file
    // systems may not).
    std::string path = m_folder + "/" + fluid.ToUtf8() + ".fld";
    for (const SFluid& known : m_fluids)
        if (known.baseName.CompareNoCase(fluid) == 0) {
            path = m_folder + "/" + known.fileName;
            break;
        }
    // Both paths are checked before m_currentFluid changes, so a refused fluid leaves the earlier
    // one current, in step with the library. The limit counts UTF-8 bytes, not characters, and
    // exactly 255 still passes.
    const std::string mixing = m_folder + "/HMX.BNC";
    if (path.size() > refprop::kMaxPathBytes || mixing.size() > refprop::kMaxPathBytes)
        return false;
    m_currentFluid = fluid;
    // The flag of the setup is not examined: a failure shows in the flags
    // of the calls that follow.
    std::int32_t error = 0;
    m_backend->SetupFluid(path, mixing, error);
    return true;
}

bool IsRefPropAvailable()
{
    std::shared_ptr<IPropertyLibraryBackend> backend;
    {
        // Only the pointer is copied under the lock. The copy keeps the backend alive during the
        // slower checks below, even if another one is installed meanwhile.
        std::lock_guard<std::mutex> lock(SharedMutex());
        backend = InstalledBackend();
    }
    return backend->IsInstalled() && !FindFluidFolder().empty();
}

std::shared_ptr<CNISTRefProp> GetRefPropShared()
{
    // Held while the instance is built, so concurrent first callers wait and get the same one. The
    // mutex is not recursive: nothing called from the constructor may take it again.
    std::lock_guard<std::mutex> lock(SharedMutex());
    std::shared_ptr<CNISTRefProp>& instance = SharedInstance();
    if (!instance) {
        std::shared_ptr<IPropertyLibraryBackend> backend = InstalledBackend();
        const std::string folder = backend->IsInstalled() ? FindFluidFolder() : std::string();
        instance = std::make_shared<CNISTRefProp>(backend, folder);
    }
    return instance;
}

CNISTRefProp& GetRefProp()
{
    // The reference lasts only as long as the instance has an owner, and installing a backend
    // drops the shared one. Code that keeps the instance should hold the pointer from
    // GetRefPropShared, as CNISTRefPropCompressibility does.
    return *GetRefPropShared();
}

void InstallPropertyLibraryBackend(std::shared_ptr<IPropertyLibraryBackend> backend)
{
    std::lock_guard<std::mutex> lock(SharedMutex());
    // Backend and instance change under one lock, so no caller can get the old instance once the
    // new backend is in place.
    InstalledBackend() = backend ? std::move(backend) : std::make_shared<CNoPropertyLibrary>();
    SharedInstance().reset();
}

CStr GetRefPropFluidName(const CStr& adsorptiveName)
{
    return GetRefProp().FindFluid(adsorptiveName);
}

CNISTRefPropCompressibility::CNISTRefPropCompressibility(const CStr& gasName)
    : m_shared(GetRefPropShared()), m_refProp(*m_shared)
{
    m_fluid = m_refProp.FindFluid(gasName);
    // Without a fluid the constants stay 0. A critical temperature and pressure of 0 then make
    // both saturation lookups refuse every input.
    if (!Select())
        return;
    SFluidInfo info;
    m_refProp.Backend().GetFluidInfo(info);
    m_molecularWeight = info.molarMass;
    m_triplePointTemperature = info.triplePointTemperature;
    m_criticalTemperature = info.criticalTemperature;
    m_criticalPressure = info.criticalPressure / refprop::kKPaPerMmHg;
}

bool CNISTRefPropCompressibility::Select()
{
    return m_refProp.SelectFluid(m_fluid);
}

double CNISTRefPropCompressibility::GetZAt(double pressure, double temperature)
{
    if (!Select())
        return -1.0;
    const double kPa = pressure * refprop::kKPaPerMmHg;
    double density = 0.0;
    std::int32_t error = 0;
    m_refProp.Backend().DensityAt(temperature, kPa, density, error);
    // A density not above 0 gives no Z (and no division by 0).
    if (error != 0 || !(temperature > 1e-9) || !(density > 0.0))
        return -1.0;
    // Z = P / (R T density). kPa divided by mol/L is J/mol, so the units cancel: 101.325 kPa at
    // 273.15 K and 0.0446 mol/L gives about 1.0003.
    return kPa / (temperature * refprop::kGasConstant) / density;
}

bool CNISTRefPropCompressibility::GetSaturationPressure(double& pressure, double temperature, bool sublimation)
{
    // There is no saturation above the critical point. The negated comparison also refuses NaN,
    // and pressure is left untouched on every false return.
    if (temperature > m_criticalTemperature || !(temperature > 0.0))
        return false;
    if (!Select())
        return false;
    SSaturationState state;
    state.temperature = temperature;
    std::int32_t error = 0;
    m_refProp.Backend().SaturationAtTemperature(temperature, sublimation ? 3 : 2, state, error);
    if (error != 0)
        return false;
    pressure = state.pressure / refprop::kKPaPerMmHg;
    return true;
}

bool CNISTRefPropCompressibility::GetSaturationTemperature(double& temperature, double pressure, bool sublimation)
{
    // Compared in mmHg, the unit of both values, before the conversion to kPa below.
    if (pressure > m_criticalPressure || !(pressure > 0.0))
        return false;
    if (!Select())
        return false;
    SSaturationState state;
    state.pressure = pressure * refprop::kKPaPerMmHg;
    std::int32_t error = 0;
    m_refProp.Backend().SaturationAtPressure(state.pressure, sublimation ? 3 : 2, state, error);
    if (error != 0)
        return false;
    temperature = state.temperature;
    return true;
}

double CNISTRefPropCompressibility::GetLiquidMolarVolume(double temperature)
{
    if (!Select())
        return 0.0;
    SSaturationState state;
    state.temperature = temperature;
    std::int32_t error = 0;
    m_refProp.Backend().SaturationAtTemperature(temperature, 2, state, error);
    if (error != 0 || !(state.liquidDensity > 0.0))
        return 0.0;
    // 1000 cm3 per litre over mol/L gives cm3/mol: 25 mol/L is 40 cm3/mol.
    return 1000.0 / state.liquidDensity;
}
