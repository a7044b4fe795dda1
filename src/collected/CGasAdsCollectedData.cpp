#include "collected/CGasAdsCollectedData.h"
#include "collected/CollectedReflection.h"
#include "conditions/CGasAdsAnalysisCond.h"

#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "gasprops/CCompressibilityData.h"
#include "gasprops/CNISTRefProp.h"
#include "platform/os/CIniFile.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

#include <algorithm>
#include <sstream>

namespace {
constexpr int kLegacyModelIdLength = 62;

bool SettingOn(const char* key) { return os::GetSettingsFile().GetInt("Testing", key, 0) != 0; }
} // namespace

CGasAdsCollectedData::CGasAdsCollectedData(CCoordSubset* parent, std::vector<std::uint16_t> reportList)
    : CGasAdsCollectedDataPart(parent), m_pressures(std::move(reportList)), m_poAndT(this, this), m_freeSpace(this)
{
    SetDefaults();
    InitFromFile();
    ReadOlderGasPropertySection();
    NotePsatGasSection(GetSubsetFile());
}

CGasAdsCollectedData::CGasAdsCollectedData(CFileManager* manager, const CFileSpec& path, std::int32_t access,
                                           std::vector<std::uint16_t> reportList)
    : CGasAdsCollectedDataPart(manager, path, access), m_pressures(std::move(reportList)), m_poAndT(this, this),
      m_freeSpace(this)
{
    SetDefaults();
    InitFromFile();
    ReadOlderGasPropertySection();
    NotePsatGasSection(GetSubsetFile());
}

CGasAdsCollectedData::~CGasAdsCollectedData() = default;

double CGasAdsCollectedData::DefaultFreeSpaceFactor()
{
    return SettingOn("DisableFSFactor") ? 0.0 : os::GetSettingsFile().GetDouble("private", "FSFactor", 0.003);
}

double CGasAdsCollectedData::DefaultNonIdealityCorrection()
{
    return SettingOn("DisableFSFactor") ? 0.0
                                        : os::GetSettingsFile().GetDouble("private", "NonidealityCorrection", 0.0);
}

void CGasAdsCollectedData::SetDefaults()
{
    CollectedDataBase::SetDefaults();
    m_pressures.SetDefaults();
    m_poAndT.SetDefaults();
    m_freeSpace.SetDefaults();
    m_compressibility.SetDefaults();
    SetModelId(CStr());
    SetAnalysisPort(1);
    m_freeSpaceFactor = DefaultFreeSpaceFactor();
    m_nonIdealityCorrection = DefaultNonIdealityCorrection();
    m_fpiFileName.Empty();
}

std::uint32_t CGasAdsCollectedData::GetSize() const
{
    std::size_t cells = m_masses.size();
    for (const auto& row : m_signals)
        cells += row.size();
    // The base part's size counts one version byte: this record's own.
    return CollectedDataBase::GetSize() + m_pressures.GetSize() + m_poAndT.GetSize() + m_freeSpace.GetSize() +
           m_fpiFileName.GetStreamSize() + 28 + static_cast<std::uint32_t>(8 * cells) + m_compressibility.GetSize();
}

bool CGasAdsCollectedData::WriteBody(std::ostream& os) const
{
    if (!CollectedDataBase::WriteBody(os) || !m_pressures.Write(os) || !m_poAndT.Write(os) || !m_freeSpace.Write(os))
        return false;
    bin::Write(os, m_freeSpaceFactor);
    bin::Write(os, m_nonIdealityCorrection);
    m_fpiFileName.Write(os);
    const std::uint32_t columns = m_signals.empty() ? 0u : static_cast<std::uint32_t>(m_signals.front().size());
    bin::Write(os, static_cast<std::uint32_t>(m_signals.size()));
    bin::Write(os, columns);
    for (const auto& row : m_signals)
        for (std::uint32_t c = 0; c < columns; ++c)
            bin::Write(os, c < row.size() ? row[c] : 0.0);
    bin::Write(os, static_cast<std::uint32_t>(m_masses.size()));
    for (double m : m_masses)
        bin::Write(os, m);
    return m_compressibility.Write(os) && static_cast<bool>(os);
}

bool CGasAdsCollectedData::ReadSignals(std::istream& is)
{
    const std::uint32_t rows = bin::Read<std::uint32_t>(is);
    const std::uint32_t columns = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    if (rows > kMaxMatrixRows || columns > kMaxMatrixColumns ||
        (left >= 0 && std::int64_t(rows) * std::int64_t(columns) * 8 > left)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_signals.assign(rows, std::vector<double>(columns));
    for (auto& row : m_signals)
        for (double& v : row)
            v = bin::Read<double>(is);
    return static_cast<bool>(is);
}

bool CGasAdsCollectedData::ReadMasses(std::istream& is)
{
    const std::uint32_t count = bin::Read<std::uint32_t>(is);
    const std::int64_t left = bin::BytesLeft(is);
    if (!is || count > kMaxMasses || (left >= 0 && std::int64_t(count) * 8 > left)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_masses.assign(count, 0.0);
    for (double& m : m_masses)
        m = bin::Read<double>(is);
    return static_cast<bool>(is);
}

bool CGasAdsCollectedData::ReadOldestBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    bin::Read<std::uint16_t>(is);
    const std::uint16_t measured = bin::Read<std::uint16_t>(is);
    m_freeSpace.measuredAmbient = bin::Read<double>(is);
    m_freeSpace.measuredAnalysis = bin::Read<double>(is);
    m_freeSpace.measuredAmbientValid = m_freeSpace.measuredAnalysisValid = measured;
    // Instrument type and number, 24-character serial number, flag, times.
    if (!is || !CollectedDataBase::ReadBody(is) || !m_poAndT.Read(is) || !m_pressures.Rows().Read(is))
        return false;
    m_pressures.MarkOlderSelections();
    if (v == 2)
        m_pressures.SetAdsorptionCount(std::min(bin::Read<std::uint16_t>(is), m_pressures.GetCount()));
    if (!is)
        return false;
    if (m_poAndT.intervalPoPoints.IsEmpty() && m_poAndT.PoType == PoMeasureInterval)
        m_poAndT.PoType = PoEntered;
    if (v == 1) {
        // The adsorption branch ends at the last row with the highest pressure.
        std::uint16_t count = 0;
        double highest = 0.0;
        for (std::uint16_t i = 0; i < m_pressures.GetCount(); ++i) {
            const double p = m_pressures.GetAt(i).ValueAtConst(0);
            if (i == 0 || p >= highest) {
                highest = p;
                count = static_cast<std::uint16_t>(i + 1);
            }
        }
        m_pressures.SetAdsorptionCount(count);
    }
    CFileManager* manager = GetFileManager();
    SetModelId(manager != nullptr ? manager->GetFileGroupName(kSubsetType) : CStr());
    SetAnalysisPort(1);
    m_freeSpaceFactor = kOldFreeSpaceFactor;
    m_nonIdealityCorrection = 0.0;
    SetProgramName(CStr());
    return true;
}

bool CGasAdsCollectedData::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    m_doseUpgradePending = v != 0 && v < 7;
    if (v <= 2)
        return ReadOldestBody(is);
    if (!CollectedDataBase::ReadBody(is) || !m_pressures.Read(is) || !m_poAndT.Read(is) || !m_freeSpace.Read(is))
        return false;
    if (v == kVersion) {
        m_freeSpaceFactor = bin::Read<double>(is);
        m_nonIdealityCorrection = bin::Read<double>(is);
        m_fpiFileName.Read(is);
        return is && ReadSignals(is) && ReadMasses(is) && m_compressibility.Read(is);
    }
    CStr model;
    if (v <= 10)
        model.ReadLegacy(is, kLegacyModelIdLength);
    else
        model.Read(is);
    SetModelId(model);
    SetAnalysisPort(bin::Read<std::uint16_t>(is));
    m_freeSpaceFactor = v >= 4 ? bin::Read<double>(is) : DefaultFreeSpaceFactor();
    m_nonIdealityCorrection = v >= 8 ? bin::Read<double>(is) : DefaultNonIdealityCorrection();
    CStr program;
    if (v >= 6)
        program.Read(is);
    SetProgramName(program);
    if (!is)
        return false;
    // Version 9 files hold either the file name or the signals.
    const bool nameFollows = v >= 10 || (v == 9 && PeekCStrLegacyMarker(is));
    const bool signalsFollow = v >= 10 || (v == 9 && !nameFollows);
    m_fpiFileName.Empty();
    if (nameFollows)
        m_fpiFileName.Read(is);
    if (signalsFollow) {
        if (!ReadSignals(is) || !ReadMasses(is))
            return false;
    } else {
        m_signals.clear();
        m_masses.clear();
    }
    if (v >= 12 && !m_compressibility.Read(is))
        return false;
    return static_cast<bool>(is);
}

void CGasAdsCollectedData::NotePsatGasSection(CSubsetFile* file)
{
    m_psatGasFromConditions = file == nullptr || !file->HasSubset(CCollPsatAdsorptiveData::kSubsetType);
}

bool CGasAdsCollectedData::Load(CSubsetFile* file)
{
    if (!CollectedDataBase::Load(file))
        return false;
    // A file without the sample's own Psat gas (or with one that cannot be
    // read) keeps its points: the gas comes from the conditions instead.
    NotePsatGasSection(file);
    if (!m_psatGasFromConditions && !m_psatAdsorptive.Load(file))
        m_psatGasFromConditions = true;
    return LoadOlderGasPropertySection(file);
}

void CGasAdsCollectedData::ReadOlderGasPropertySection()
{
    // The section was read by the part's own read when it was made; the
    // gas-property table of versions 9 to 11 lies in sections of its own.
    CSubsetFile* file = GetSubsetFile();
    if (IsAttached() && GetLastResult() && file && file->HasSubset(GetSubsetType()))
        LoadOlderGasPropertySection(file);
}

bool CGasAdsCollectedData::LoadOlderGasPropertySection(CSubsetFile* file)
{
    const std::uint8_t v = GetVersionByte();
    if (v <= 8) {
        m_compressibility.SetDefaults(); // no table of their own yet
    } else if (v <= 11) {
        CCompressibilityData old(this, m_compressibility, CCompressibilityData::kCollectedBaseType);
        if (!old.Load(file)) {
            // Points reduced with a table that lacks rows would be plainly
            // wrong: the collected data count as unreadable.
            SetDefaults();
            MarkLoadFailed();
            return false;
        }
    }
    return true;
}

bool CGasAdsCollectedData::Save(CSubsetFile* file)
{
    // Until an analysis gives the sample a Psat gas of its own it follows
    // the conditions' one, so there is nothing of its own to store.
    if (!CollectedDataBase::Save(file))
        return false;
    return m_psatGasFromConditions || m_psatAdsorptive.Save(file);
}

void CGasAdsCollectedData::TakePsatGasOf(const CGasAdsCollectedData& other)
{
    if (other.m_psatGasFromConditions)
        return;
    m_psatAdsorptive.CopyFrom(other.m_psatAdsorptive);
    m_psatGasFromConditions = false;
}

void CGasAdsCollectedData::TakePsatGas(const CAdsorptiveDataSubset& gas, const PoAndTDC& po)
{
    m_psatAdsorptive.CopyFrom(gas);
    if (!GetSubsetOptions().GetFieldFlag(CGasCollPoAndT::kFlagGasPropertySource)) {
        m_psatAdsorptive.SetDescription(po.psatGasDescription);
        m_psatAdsorptive.SetAdsorptiveName(po.psatGasName);
    }
    m_psatGasFromConditions = false;
}

void CGasAdsCollectedData::MergeStored(const CGasAdsCollectedData& stored, bool storedIsNewer)
{
    TakePsatGasOf(stored);
    m_pressures.MergeFrom(stored.m_pressures);
    m_poAndT.CopySettings(stored.m_poAndT);
    m_freeSpace.CopySettings(stored.m_freeSpace);
    if (storedIsNewer) {
        m_poAndT.CopyMeasuredData(stored.m_poAndT);
        m_freeSpace.CopyMeasuredResults(stored.m_freeSpace);
    } else {
        m_poAndT.MergeMeasuredData(stored.m_poAndT);
        m_freeSpace.MergeMeasuredResults(stored.m_freeSpace);
    }
    SetInstrumentType(stored.GetInstrumentType());
    SetInstrumentNumber(stored.GetInstrumentNumber());
    SetSerialNumber(stored.GetSerialNumber());
    SetReportFlag(stored.GetReportFlag());
    SetModelId(stored.GetModelId());
    SetAnalysisPort(stored.GetAnalysisPort());
    SetUploadInfo(stored.GetUploadId(), stored.GetUploadTime());
    SetStartTime(stored.GetStartTime().GetTime64());
    if (stored.GetEndTime().IsNull())
        ClearEndTime();
    else
        SetEndTime(stored.GetEndTime().GetTime64());
    m_freeSpaceFactor = stored.m_freeSpaceFactor;
    m_nonIdealityCorrection = stored.m_nonIdealityCorrection;
}

void CGasAdsCollectedData::TakeWrittenData(const CollectedDataBase& writer)
{
    if (const auto* written = dynamic_cast<const CGasAdsCollectedData*>(&writer)) {
        MergeStored(*written, true);
        // The gas-property table the writer's analysis took from its
        // conditions is part of what was written: a holder that kept its own
        // (often empty) table would put it back at its next save, and every
        // later reader would reduce without it.
        m_fpiFileName = written->m_fpiFileName;
        m_compressibility = written->m_compressibility;
        Notify();
    }
}

bool CGasAdsCollectedData::TakeOver(CSubsetFile* file)
{
    if (file == nullptr)
        return false;
    CGasAdsCollectedData stored(GetFileManager(), file->GetFileSpec(), accessvalue::kRead);
    // Without a second, readable copy nothing can be taken over: the save
    // has not happened and must not look done.
    if (stored.GetAccessState() != accessvalue::kRead)
        return false;
    const std::int32_t state = GetAccessState();
    if (state == accessvalue::kEdit || state == accessvalue::kEditable) {
        // The stored copy may be a live holder's record rather than the
        // file's, so a copy equal to it says nothing about the file: the
        // merged copy (everything stored holds, plus this copy's own points)
        // is always written.
        MergeStored(stored, false);
        return CCoordSubset::Save(file);
    }
    if (state == accessvalue::kAnalysis) {
        m_pressures.CopySelectionsFrom(stored.m_pressures);
        m_poAndT.CopySettings(stored.m_poAndT);
        m_freeSpace.CopySettings(stored.m_freeSpace);
    }
    return CCoordSubset::Save(file);
}

double CGasAdsCollectedData::GetPo() const
{
    const auto source = m_poAndT.GetPoSource();
    return source ? source->GetMeanPo() : 0.0;
}

double CGasAdsCollectedData::GetAnalysisTemperature() const
{
    const auto source = m_poAndT.GetPoSource();
    return source ? source->GetAnalysisTemperature() : 0.0;
}

void CGasAdsCollectedData::SetFPIFileName(const CStr& name, const CCompressibilityDataContainer& data)
{
    m_fpiFileName = name;
    m_compressibility = data;
}

void CGasAdsCollectedData::SetAdsorptiveData(const CPsatVsT* psat, const CStr& fpiName,
                                             const CCompressibilityDataContainer* data)
{
    m_poAndT.SetAdsorptivePsatVsT(psat);
    if (GetVersionByte() != 0 && GetVersionByte() < 10 && data != nullptr)
        SetFPIFileName(fpiName, *data);
}

void CGasAdsCollectedData::AttachAdsorptive(CAdsorptiveDataSubset* adsorptive)
{
    m_adsorptive = adsorptive;
    if (adsorptive != nullptr)
        SetAdsorptiveData(&adsorptive->GetPsatVsTData(), adsorptive->GetFpiFileName(),
                          &adsorptive->GetCompressibilityData());
    else
        SetAdsorptiveData(nullptr, CStr(), nullptr);
}

// ---------------------------------------------------------------- reduction

SReductionInputs CGasAdsCollectedData::GetReductionInputs(bool thermalTranspiration) const
{
    SReductionInputs inputs;
    inputs.thermalTranspiration = thermalTranspiration;
    if (m_sampleInfo != nullptr) {
        inputs.hasSample = true;
        inputs.sampleMass = m_sampleInfo->GetMass();
        inputs.sampleDensity = m_sampleInfo->GetSampleMass().Density;
    }
    inputs.adsorptive = m_adsorptive;
    if (m_reportOptions != nullptr) {
        inputs.hasReportOptions = true;
        inputs.tubeInsideDiameter = m_reportOptions->GetTubeDiameter();
        inputs.smoothing = m_reportOptions->SmoothsIsotherm();
    }
    return inputs;
}

int CGasAdsCollectedData::ReduceIsotherm(bool thermalTranspiration)
{
    CIsothermReduction reduction(*this, GetReductionInputs(thermalTranspiration));
    const SReductionResult result = reduction.Reduce();
    CalcMassSpecComposition();
    m_reductionStatus = result.status;
    return result.status;
}

int CGasAdsCollectedData::RecalculateWithStatus()
{
    return ReduceIsotherm(m_reportOptions != nullptr && m_reportOptions->UsesThermalTranspiration());
}

std::uint16_t CGasAdsCollectedData::GetReducedPoints(std::vector<double>& corrected, std::vector<double>& relative,
                                                     std::vector<double>& adsorbed, bool thermalTranspiration,
                                                     int* status)
{
    const int result = ReduceIsotherm(thermalTranspiration);
    if (status != nullptr)
        *status = result;
    return m_pressures.GetReducedColumns(corrected, relative, adsorbed);
}

void CGasAdsCollectedData::SetPoint(std::uint16_t index, double measured, double dosed, std::uint16_t minutes,
                                    bool adsorption)
{
    m_pressures.SetPoint(index, measured, dosed, minutes, adsorption);
    Notify();
}

bool CGasAdsCollectedData::SetPoPoint(std::uint16_t index, double po, std::uint16_t minutes)
{
    const bool ok = m_poAndT.SetMeasuredPoPoint(index, po, minutes);
    Notify();
    return ok;
}

bool CGasAdsCollectedData::SetSecondaryPoPoint(std::uint16_t index, double po, std::uint16_t minutes)
{
    const bool ok = m_poAndT.SetPsatPoint(index, po, minutes);
    Notify();
    return ok;
}

void CGasAdsCollectedData::SetMeasuredPo(double po, std::uint16_t minutes)
{
    m_poAndT.SetPoOverSample(po, minutes);
    Notify();
}

void CGasAdsCollectedData::SetMeasuredAmbientFreeSpace(double value, std::uint16_t reportValue)
{
    m_freeSpace.SetMeasuredAmbient(value, reportValue);
    Notify();
}

void CGasAdsCollectedData::SetMeasuredAnalysisFreeSpace(double value, std::uint16_t reportValue)
{
    m_freeSpace.SetMeasuredAnalysis(value, reportValue);
    Notify();
}

CGasCollPressTable& CGasAdsCollectedData::ApplyAnalysisSettings(
    const PoAndTDC& po, PoAndTDC::SPair poInUse, const CAdsorptiveDataSubset* psatGas, std::uint16_t freeSpaceType,
    double analysisFreeSpace, double ambientFreeSpace, bool correction, double nonIdeality, const CStr& fpiName,
    const CCompressibilityDataContainer& data, double portVolume)
{
    m_poAndT.ApplyAnalysisSettings(po, poInUse);
    if (psatGas != nullptr)
        TakePsatGas(*psatGas, po);
    m_freeSpace.ApplyFreeSpaceSettings(freeSpaceType, analysisFreeSpace, ambientFreeSpace, correction, nonIdeality,
                                       portVolume);
    SetFPIFileName(fpiName, data);
    m_pressures.SetPoOnSample(poInUse.poType == PoMeasureSample);
    return m_pressures;
}

bool CGasAdsCollectedData::IsNativeModel() const { return GetModelId().Compare(CStr(kNativeModelText)) == 0; }

bool CGasAdsCollectedData::UsesNativeModelRules() const
{
    return GetSubsetOptions().GetFieldFlag(8204) || IsNativeModel();
}

CGasCompressibilityBase* CGasAdsCollectedData::GetGasCompressibility()
{
    if (IsNativeModel() && m_refProp != nullptr)
        return m_refProp;
    return &m_compressibility.GetTable();
}

bool CGasAdsCollectedData::CreateRefPropCompressibility(CAdsorptiveDataSubset& adsorptive)
{
    auto source = std::make_unique<CNISTRefPropCompressibility>(adsorptive.GetAdsorptiveName());
    const bool available = source->IsAvailable();
    const CStr fluid = source->GetFluid();
    if (m_refProp == m_ownRefProp.get())
        SetRefPropSource(nullptr);
    m_ownRefProp.reset();
    if (!available)
        return false;
    m_ownRefProp = std::move(source);
    SetRefPropSource(m_ownRefProp.get(), fluid);
    adsorptive.UseRefPropSource(*m_ownRefProp, GetAnalysisTemperature());
    return true;
}

CGasCompressibilityBase* CGasAdsCollectedData::GetPsatGasCompressibility()
{
    CGasCompressibilityTable& table = m_psatAdsorptive.GetCompressibilityTable();
    return table.IsEmpty() ? nullptr : &table;
}

void CGasAdsCollectedData::AddObserver(ICollectedDataObserver* observer)
{
    for (auto& slot : m_observers)
        if (slot == nullptr) {
            slot = observer;
            return;
        }
}

void CGasAdsCollectedData::RemoveObserver(ICollectedDataObserver* observer)
{
    for (auto& slot : m_observers)
        if (slot == observer)
            slot = nullptr;
}

int CGasAdsCollectedData::ResumeNotifications()
{
    if (m_suspended == 0)
        return 0;
    --m_suspended;
    return Notify();
}

namespace {

FCollectedDataChanged& ChangeSink()
{
    static FCollectedDataChanged sink;
    return sink;
}

} // namespace

void SetCollectedDataChangeSink(FCollectedDataChanged sink)
{
    ChangeSink() = std::move(sink);
}

int CGasAdsCollectedData::Notify()
{
    if (m_suspended > 0)
        return 0;
    int result = 0;
    for (ICollectedDataObserver* observer : m_observers)
        if (observer != nullptr)
            result = observer->OnCollectedDataChanged(*this);
    if (const FCollectedDataChanged& sink = ChangeSink())
        sink(*this);
    return result;
}

// ---------------------------------------------------------------- sample part

bool CGasAdsCollectedData::BuildDataSet(SSampleDataSet& set) const
{
    set = SSampleDataSet();
    const std::uint16_t count = m_pressures.GetCount();
    if (count == 0)
        return false;
    set.points.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const CPressureData& row = m_pressures.GetAt(i);
        SSamplePoint point;
        point.measuredPressure = row.ValueAtConst(0);
        point.relativePressure = row.ValueAtConst(1);
        point.quantityDosed = row.ValueAtConst(2);
        point.quantityAdsorbed = row.ValueAtConst(4);
        point.elapsedMinutes = row.GetMinutes();
        set.points.push_back(point);
    }
    set.adsorptionCount = std::min<std::size_t>(m_pressures.GetAdsorptionCount(), count);
    return true;
}

void CGasAdsCollectedData::ResetPoints(bool /*table*/)
{
    m_pressures.SetDefaults();
    Notify();
}

bool CGasAdsCollectedData::GetMeasuredFreeSpace(double& warm, double& cold, double& nonIdeality) const
{
    if (m_freeSpace.measuredAmbientValid == 0 || m_freeSpace.measuredAnalysisValid == 0)
        return false;
    warm = m_freeSpace.measuredAmbient.GetValue();
    cold = m_freeSpace.measuredAnalysis.GetValue();
    nonIdeality = m_freeSpace.GetNonIdealityFactor();
    return true;
}

void CGasAdsCollectedData::AttachSampleParts()
{
    auto* sample = dynamic_cast<CGasAdsSample*>(GetParent());
    if (sample == nullptr)
        return;
    if (CSampleTube* tube = sample->GetSampleTube())
        SetSampleTube(&tube->GetData());
    SetSampleInformation(sample->GetInfo());
    auto* options = dynamic_cast<ICollectedReportOptions*>(sample->GetReportOptions());
    SetReportOptions(options);
    // Whether the Po was measured over the sample is not stored with the
    // points; it follows from the Po type the analysis ran with (stored),
    // not from the conditions, which may have changed since. A sample
    // opened again thus splits its branches where its analysis did.
    m_pressures.SetPoOnSample(m_poAndT.PoType == PoMeasureSample);
    // The point choices of an older file (a set bit: the report used the
    // point) become each report's pressure range and leave-out bits once
    // the report options are there to take the ranges.
    if (options != nullptr && m_pressures.GetCount() > 0)
        m_pressures.InitPointSelections(*options, false);
    AttachAdsorptive(GetSamplePart<CAdsorptiveDataSubset>(*sample));
    // Data of this program's own model take the analysis gas's properties
    // from the equation of state when its library is installed.
    if (m_adsorptive != nullptr && IsNativeModel() && IsRefPropAvailable()) {
        CreateRefPropCompressibility(*m_adsorptive);
    } else if (m_adsorptive != nullptr && m_fpiFileName.IsEmpty() && m_compressibility.IsEmpty()) {
        // Data that were stored without a gas-property table (written by an
        // import or by a release that kept none) are reduced with the
        // analysis gas's table rather than as an ideal gas.
        SetFPIFileName(m_adsorptive->GetFpiFileName(), m_adsorptive->GetCompressibilityData());
    }
    auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
    // A sample not analysed since it keeps its own Psat gas (also a file
    // written before it did): the conditions' one is the best that is known
    // of it.
    if (m_psatGasFromConditions && conditions != nullptr)
        m_psatAdsorptive.CopyFrom(conditions->psatAdsorptive);
    if (m_doseUpgradePending) {
        UpgradeStoredDoses(conditions != nullptr ? conditions->freeSpace.type : std::uint16_t{FreeSpaceMeasured});
    }
}

void CGasAdsCollectedData::TakeOlderPointChoicesOf(const CFileSpec& source)
{
    auto* sample = dynamic_cast<CGasAdsSample*>(GetParent());
    auto* options = sample ? dynamic_cast<ICollectedReportOptions*>(sample->GetReportOptions()) : nullptr;
    CFileManager* manager = GetFileManager();
    if (options == nullptr || manager == nullptr || source.IsEmpty())
        return;
    // The source's points are read only for their choices: the sample keeps
    // its own points, and the copy is dropped once the ranges are set.
    CGasAdsCollectedData older(manager, source, accessvalue::kRead, m_pressures.Rows().GetReportList());
    if (!older.IsAttached() || !older.GetLastResult() || older.m_pressures.GetCount() == 0)
        return;
    older.AttachAdsorptive(GetSamplePart<CAdsorptiveDataSubset>(*sample));
    older.m_pressures.InitPointSelections(*options, false);
}

namespace {
// A matrix: its label and its size ("rows=2 cols=3"), one child per row
// numbered from 1 whose value lists the row's numbers, each followed by ",".
NMeta::STypeValue& SerializeMatrix(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    if (desc.data == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto& rows = *static_cast<const std::vector<std::vector<double>>*>(desc.data);
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    const CStr size = CFormat("rows=%u cols=%u") % unsigned(rows.size()) % unsigned(columns);
    NMeta::STypeValue matrix(size, size, desc.label);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        CStr values;
        for (const double value : rows[r])
            values += NMeta::NumberText(value, 14) + u","_s;
        matrix.values.emplace_back(values, values, [r] { return NMeta::OneBasedIndexText(r); });
    }
    parent.values.push_back(std::move(matrix));
    return parent;
}

// The collected data in the sample's text tree, so the secure-mode audit
// names whatever changed after the analysis: the analysis record, a point,
// the Po or bath temperature, the free space, the free-space factor, the
// non-ideality correction, the gas-property file, the signals and masses,
// the gas properties or the Psat gas.
[[maybe_unused]] const bool s_collectedRegistered = [] {
    using NMeta::MakeMemberEntry;
    const auto data = [](const void* o) { return static_cast<const CGasAdsCollectedData*>(o); };
    const NMeta::ElementAccessor mass = [](const void* o, std::size_t i) -> const void* {
        return &static_cast<const std::vector<double>*>(o)->at(i);
    };
    LinkCollectedReflection();
    NMeta::MemberTable members = {
        NMeta::MakeBaseEntry<CGasAdsCollectedData, CollectedDataBase>(),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetPressureTable(); },
                        DescriberFromValue(8695), NMeta::MakeGroupSerializer<CGasCollPressTable>()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetPoAndT(); },
                        DescriberFromValue(8680), NMeta::MakeGroupSerializer<CGasCollPoAndT>()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetFreeSpaceData(); },
                        DescriberFromValue(8692), NMeta::MakeGroupSerializer<CGasCollFreespace>()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetFreeSpaceFactorRef(); },
                        DescriberFromValue(8764), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetNonIdealityCorrectionRef(); },
                        DescriberFromValue(3484), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetFPIFileName(); },
                        DescriberFromValue(3492), NMeta::MakeValueSerializerC()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetSignalMatrix(); },
                        ComposeDescribers2(DescriberFromValue(3476), DescriberFromValue(3523)), SerializeMatrix),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetMassList(); },
                        ComposeDescribers2(DescriberFromValue(3476), DescriberFromValue(3522)),
                        [mass](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* list = static_cast<const std::vector<double>*>(desc.data);
                            return NMeta::SerializeStructArray(list != nullptr ? list->size() : 0, mass,
                                                               NMeta::MakeValueSerializerB(), NMeta::OneBasedIndexText,
                                                               desc, parent);
                        }),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetCompressibilityContainer(); },
                        DescriberFromValue(3498), NMeta::MakeGroupSerializer<CCompressibilityDataContainer>()),
        MakeMemberEntry([data](const void* o) -> const void* { return &data(o)->GetPsatAdsorptive(); },
                        DescriberFromValue(8684), NMeta::MakeGroupSerializer<CCollPsatAdsorptiveData>()),
    };
    return NMeta::RegisterType(typeid(CGasAdsCollectedData),
                               NMeta::MakeStructDesc(DescriberFromValue(3438), std::move(members)));
}();
} // namespace

void InstallCollectedDataParts()
{
    SetSamplePartFactory<CGasAdsCollectedData>([](CCoordSubset& sample) {
        // Selection bit n of every point belongs to the n-th data-reduction
        // report type of the samples' report list, the numbering the
        // report data sets use (counting every report type would give the
        // same report another bit there).
        std::vector<std::uint16_t> reportList;
        if (CFileSubsystem* files = GetFileSubsystem())
            if (const CReportListBase* list = files->FindReportList(CGasAdsSample::kTypeCode))
                reportList = list->GetDataReductionIds();
        return std::make_unique<CGasAdsCollectedData>(&sample, std::move(reportList));
    });
}
