#pragma once
// The SPC options of the gas-adsorption kind (document kind 580): the
// options over a CGasLibSPCVarList whose per-sample computation opens a
// gas-adsorption sample file and takes the chosen values from it.
//
// The values of one sample (ComputeGasAdsSampleData):
//   - a missing file, one that cannot be opened or one whose sample status
//     is 8 (no collected points) gives a record with its path and no values;
//   - the sample's own report types that the requested ids need are
//     prepared once each (GetUsedSampleCount, DoInitReport) on one data set
//     of the sample; an absent or failed report type gives no values, the
//     others are still filled;
//   - the summary's calculations (total pore volumes for 114/115, average
//     pore widths for 153/154) run once per sample when they succeed and
//     are tried again for the second id of a pair when they failed;
//   - every value is in base units of the variable's value type.
//
// CGasLibSPCOptFile is the options as a document of their own ("*.SPC"):
// the options' record is the file's root section (subset type 580, tag
// "SPCOpts", version "V01.00"), and each SPC report type keeps its section
// beside it. Saving applies the keeping rule of the computed values first.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datafiles/CCoordSubset.h"
#include "spc/CSPCReportOpt.h"

class CContainer;
class CFileManager;

// What one computation did, for the callers that care (tests, benchmarks).
struct SGasAdsSpcWork {
    unsigned preparedReportTypes = 0;
    unsigned poreVolumeCalculations = 0;
    unsigned poreWidthCalculations = 0;
    unsigned samplesOpened = 0;
};

std::shared_ptr<CSPCData> ComputeGasAdsSampleData(CFileManager* manager, const CFileSpec& path,
                                                  const std::vector<std::uint16_t>& ids,
                                                  SGasAdsSpcWork* work = nullptr);

class CGasLibSPCOpt : public CSPCReportOpt {
public:
    static constexpr std::uint16_t kSubsetType = 580;

    CGasLibSPCOpt(const CReportListBase* prototypes, CFileManager* manager);

    std::shared_ptr<CSPCData> ComputeSampleData(const CFileSpec& path,
                                                const std::vector<std::uint16_t>& ids) override;
    // Work counted over every computation of these options.
    const SGasAdsSpcWork& GetWork() const { return m_work; }

private:
    CFileManager* m_manager;
    SGasAdsSpcWork m_work;
};

class CGasLibSPCOptFile : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = CGasLibSPCOpt::kSubsetType;

    CGasLibSPCOptFile(const CReportListBase* prototypes, CFileManager* manager, const CFileSpec& path,
                      std::int32_t access);

    CGasLibSPCOpt& GetOptions() { return m_options; }
    const CGasLibSPCOpt& GetOptions() const { return m_options; }

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return m_options.GetVersion(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_options.GetSize(); }
    bool Read(std::istream& is) override { return m_options.Read(is); }
    bool Write(std::ostream& os) const override { return m_options.Write(os); }
    bool ReadBody(std::istream& is) override { return m_options.ReadBody(is); }
    bool WriteBody(std::ostream& os) const override { return m_options.WriteBody(os); }
    CStr GetDescription() const override { return m_options.GetDescription(); }
    void SetDescription(const CStr& text) override { m_options.SetDescription(text); }
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    // Keeps or drops the computed values (CSPCReportOpt::PrepareSeriesForSave)
    // and saves.
    bool SaveAs(const CFileSpec& path) override;
    // Loads the options of another file over these: with kept values only
    // when the user agrees (not agreeing loads nothing and still answers
    // true); the kept values are dropped after a load. The own file read
    // again (an empty path or its own: the changes of a window given up)
    // neither asks nor drops the values it keeps.
    bool LoadFrom(const CFileSpec& path, std::int32_t access) override;

    // The options editor as the view of the document's window; the window
    // library installs it (none: no view, 0).
    using EditorOpener = std::function<int(CGasLibSPCOptFile&, CContainer*)>;
    static void SetEditorOpener(EditorOpener opener);
    int OpenEditor(CContainer* parent) override;

private:
    CGasLibSPCOpt m_options;
};

// The report list of the SPC options (kind 580), registered once with the
// file subsystem; the prototypes of every options document.
const CReportListBase* GetSPCReportPrototypes();
// An SPC options document on a path; the factory of kind 580.
std::unique_ptr<CCoordSubset> NewGasLibSPCOptFile(const CFileSpec& path, std::int32_t access);
// Registers the factory of kind 580 and the SPC report list.
void RegisterSPCOptionsFactory();
