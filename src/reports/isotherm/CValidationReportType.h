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

#include "reports/framework/CReportType.h"

// The common part: one array of 16-bit switches, no calculation.
template <std::size_t N>
class TSwitchReportType : public CReportType {
public:
    explicit TSwitchReportType(CBaseDataContainer* parent) : CReportType(parent, 0) {}

    bool IsDataReduction() const override { return false; }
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
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(1 + 2 * N); }
    bool WriteBody(std::ostream& os) const override;

    std::array<std::int16_t, N> switches{};
};

class COptionsReportType : public TSwitchReportType<1> {
public:
    explicit COptionsReportType(CBaseDataContainer* parent = nullptr);
    std::uint16_t GetReportId() const override { return 101; }
    std::uint16_t GetSubsetType() const { return 305; }
    std::uint16_t GetEditorTemplateId() const override { return 0; }
    bool HasOptionsEditor() const override { return false; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    CStr GetDisplayName() const override { return CStr(6202); }
    CStr GetName() const override { return CStr(3039); }
    CStr GetClassText() const override { return CStr(u"OptionsReportType"); }
    unsigned GetItemCount() const override { return switches[0] != 0 ? 1 : 0; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    void SetDefaults() override { switches = {1}; }
    std::uint8_t GetVersion() const override { return 3; }
    bool ReadBody(std::istream& is) override;
};

class CSmpLogReportType : public TSwitchReportType<1> {
public:
    explicit CSmpLogReportType(CBaseDataContainer* parent = nullptr);
    std::uint16_t GetReportId() const override { return 112; }
    std::uint16_t GetSubsetType() const { return 323; }
    std::uint16_t GetEditorTemplateId() const override { return 0; }
    bool HasOptionsEditor() const override { return false; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    CStr GetDisplayName() const override;
    CStr GetName() const override { return GetDisplayName(); }
    CStr GetClassText() const override { return CStr(u"SmpLogReportType"); }
    unsigned GetItemCount() const override { return switches[0] != 0 ? 1 : 0; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    void SetDefaults() override { switches = {1}; }
    std::uint8_t GetVersion() const override { return 2; }
    bool ReadBody(std::istream& is) override;
};

class CValidationReportType : public TSwitchReportType<22> {
public:
    static constexpr std::uint16_t kReportId = 122;
    explicit CValidationReportType(CBaseDataContainer* parent = nullptr);
    std::uint16_t GetReportId() const override { return kReportId; }
    std::uint16_t GetSubsetType() const { return 330; }
    std::uint16_t GetEditorTemplateId() const override { return 5356; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    CStr GetDisplayName() const override { return CStr(7991); }
    CStr GetName() const override { return CStr(7989); }
    CStr GetClassText() const override { return CStr(u"CValidationReportType"); }
    unsigned GetItemCount() const override { return 1; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;
    void SetDefaults() override;
    std::uint8_t GetVersion() const override { return 3; }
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
