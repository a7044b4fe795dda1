#pragma once
// The report list of the gas-adsorption sample kind (document type 300):
// one report type per report id, created once at start in a fixed order
// that every sample's report options copy and that a report run follows,
// whatever the order of selection.
//
// Until the report types themselves exist, each place holds a stand-in
// report type (CStandInReportType): its report id and nothing else (no
// options of its own, no items).

#include <array>
#include <cstdint>
#include <memory>

#include "datafiles/CReportListBase.h"
#include "reports/framework/CReportType.h"

class CFileSubsystem;

// The 16-bit report ids; 115 and 123 belong to no report.
namespace ReportID {
enum : std::uint16_t {
    kSummary = 100,
    kOptions = 101,
    kIsotherm = 102,
    kBET = 103,
    kLangmuir = 104,
    kTPlot = 105,
    kBJHAdsorption = 106,
    kBJHDesorption = 107,
    kHorvathKawazoe = 108,
    kDubinin = 109,
    kMP = 110,
    kReferenceIsotherm = 111,
    kSampleLog = 112,
    kFreundlich = 113,
    kTemkin = 114,
    kAlphaS = 116,
    kFPlot = 117,
    kDFTPoreSize = 118,
    kDFTSurfaceEnergy = 119,
    kDHAdsorption = 120,
    kDHDesorption = 121,
    kValidation = 122,
    kUserDefined = 124,
    kDFTDualModel = 125,
};
} // namespace ReportID

// The document type whose report list this is.
inline constexpr std::uint16_t kGasAdsDocumentType = 300;

// The fixed order of the gas-adsorption report types.
inline constexpr std::array<std::uint16_t, 24> kGasAdsReportOrder = {
    ReportID::kSummary,       ReportID::kIsotherm,         ReportID::kBET,
    ReportID::kLangmuir,      ReportID::kFreundlich,       ReportID::kTemkin,
    ReportID::kTPlot,         ReportID::kAlphaS,           ReportID::kFPlot,
    ReportID::kBJHAdsorption, ReportID::kBJHDesorption,    ReportID::kDHAdsorption,
    ReportID::kDHDesorption,  ReportID::kHorvathKawazoe,   ReportID::kDFTDualModel,
    ReportID::kDFTPoreSize,   ReportID::kDFTSurfaceEnergy, ReportID::kDubinin,
    ReportID::kMP,            ReportID::kUserDefined,      ReportID::kOptions,
    ReportID::kSampleLog,     ReportID::kValidation,       ReportID::kReferenceIsotherm,
};

// A report type that is only its report id: it takes the per-id constants
// (availability switch, data reduction, template, type code), calculates
// nothing (DoInitReport succeeds) and gives no output items, so a report run
// lists it as a report without output.
class CStandInReportType : public CReportType {
public:
    explicit CStandInReportType(std::uint16_t reportId, CBaseDataContainer* parent = nullptr);
    std::uint16_t GetReportId() const override { return m_reportId; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<CStandInReportType>(m_reportId, parent);
    }
    CStr GetClassText() const override { return CStr(u"CStandInReportType"); }
    // A stand-in has no options of its own: a section that a file holds for
    // its report id is neither read nor rewritten.
    std::uint16_t GetSectionType() const override { return 0; }
    CStr GetName() const override { return GetItemName(0); }
    CStr GetDisplayName() const override { return GetItemName(0); }
    unsigned GetItemCount() const override { return 0; }
    std::uint16_t GetEditorTemplateId() const override;
    std::uint16_t GetSubsetType() const;
    bool IsDataReduction() const override;
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    bool DoInitReport(GADList& list, unsigned n) override
    {
        (void)list, (void)n;
        return true;
    }

    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& is) override { return static_cast<bool>(is); }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }

private:
    std::uint16_t m_reportId;
};

// Makes the report type of one report id, owned by the caller, with its
// default options.
using GasAdsReportTypeFactory = std::unique_ptr<CReportType> (*)(CBaseDataContainer* parent);
// Installs the maker of one report id's type (the report-type libraries do
// this once at start, before the report list is built); a null factory puts
// the stand-in back. Ids outside kGasAdsReportOrder are ignored.
void SetGasAdsReportTypeFactory(std::uint16_t reportId, GasAdsReportTypeFactory factory);
// Makes the type of a report id: the installed factory's, else the stand-in.
std::unique_ptr<CReportType> MakeGasAdsReportType(std::uint16_t reportId, CBaseDataContainer* parent = nullptr);

// Empties the list, makes it owning and fills it with one report type per
// id of kGasAdsReportOrder (MakeGasAdsReportType).
void BuildGasAdsReportList(CReportListBase& list);
// Builds the list and registers it with the file subsystem for document
// type 300 (the file subsystem keeps the first list registered).
void RegisterGasAdsReportList(CFileSubsystem& files);
