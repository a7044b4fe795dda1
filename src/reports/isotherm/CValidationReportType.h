#pragma once
// Three report types that compute nothing of their own:
//   COptionsReportType    (101) the sample's analysis settings, section by section;
//   CSmpLogReportType     (112) the entries of the sample's log;
//   CValidationReportType (122) the warning checks of a chosen set of the
//                         sample's other report types, gathered in one report.
// The validation switches also decide whether another report type starts
// its output with the warning note (CReportType::CoversReport).

#include <array>
#include <cstdint>
#include <istream>
#include <span>

#include "reports/framework/CReportType.h"
#include "reports/framework/ReportTypeDeclaration.h"

// The common frame: one array of 16-bit switches, no calculation.
template <std::size_t N>
class TSwitchReportType : public CReportType {
public:
    explicit TSwitchReportType(CBaseDataContainer* parent) : CReportType(parent, 0) {}

    bool WantsOverlaySamples() const override { return false; }
    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    CReportDataItemBase* DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                         CReportDataItemBase* previous) override
    {
        (void)list, (void)report, (void)model;
        return previous;
    }
    // True when the list holds a data set; otherwise the no-data error.
    bool DoInitReport(GADList& list, unsigned n) override;

    std::array<std::int16_t, N> switches{};
};

class IReportSample;

// The options listing and the sample log: one switch, whether the item the
// sample prints of itself is printed; no options editor. Itself gives the
// sample's item (AddSampleItem) and what its oldest records hold beyond
// the older header (SkipOlderPart).
template <typename Itself>
class TSampleItemReportType : public TDeclaredReportType<Itself, TSwitchReportType<1>> {
public:
    explicit TSampleItemReportType(CBaseDataContainer* parent)
        : TDeclaredReportType<Itself, TSwitchReportType<1>>(parent)
    {
    }
    static std::span<const TOptionField<Itself>> Fields();

    bool HasOptionsEditor() const override { return false; }
    unsigned GetItemCount() const override { return this->switches[0] != 0 ? 1 : 0; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    // Records older than the row's version begin with the older header.
    bool ReadBody(std::istream& is) override;
};

class COptionsReportType : public TSampleItemReportType<COptionsReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kOptions);
    explicit COptionsReportType(CBaseDataContainer* parent = nullptr) : TSampleItemReportType(parent) { SetDefaults(); }
    static CReportDataItemBase* AddSampleItem(IReportSample& sample, CReportTypeData& report, CReportModel& model,
                                              CReportDataItemBase* previous);
    // The oldest records carry an options record of their own before the switch.
    static bool SkipOlderPart(std::istream& is, std::uint8_t version);
};

class CSmpLogReportType : public TSampleItemReportType<CSmpLogReportType> {
public:
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(ReportID::kSampleLog);
    explicit CSmpLogReportType(CBaseDataContainer* parent = nullptr) : TSampleItemReportType(parent) { SetDefaults(); }
    // The log's name follows the secure-account switch (the row holds the
    // name without it).
    CStr GetDisplayName() const override;
    CStr GetName() const override { return GetDisplayName(); }
    static CReportDataItemBase* AddSampleItem(IReportSample& sample, CReportTypeData& report, CReportModel& model,
                                              CReportDataItemBase* previous);
    static bool SkipOlderPart(std::istream& is, std::uint8_t version)
    {
        (void)is, (void)version;
        return true;
    }
};

class CValidationReportType : public TDeclaredReportType<CValidationReportType, TSwitchReportType<22>> {
public:
    static constexpr std::uint16_t kReportId = 122;
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static std::span<const TOptionField<CValidationReportType>> Fields();

    explicit CValidationReportType(CBaseDataContainer* parent = nullptr);
    unsigned GetItemCount() const override { return 1; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    bool ReadBody(std::istream& is) override;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

    // Whether the validation report checks the report of that id: ids 102
    // to 110, 113, 114 and 117 to 121 whose switch (id - 100) is set.
    bool IsReportIncluded(std::uint16_t reportId) const;
    // Whether the switch of that report id has any effect: the others (the
    // summary, options listing, reference isotherm, sample log, alpha-s and
    // the unused id 115) are stored but check nothing, so no form offers them.
    static bool CanCheckReport(std::uint16_t reportId);
    bool CoversReport(std::uint16_t reportId) const override { return IsReportIncluded(reportId); }
};

// The element text of a validation switch (text 3400 + i; 3433 outside 0 to 21).
CStr ValidationSwitchText(int value);
