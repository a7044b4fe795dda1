#pragma once
// The SPC tabular report (report id 3000, subset type 582): the series in a
// table, one row per sample: its number in the report's order, its number
// in the other order, file name, description, analysis date, and one column
// per chosen variable. Screen and printer get the variables four to a page
// (items captioned "name - 1", "name - 2", ...); a spreadsheet file gets
// them all in one table.
//
// Section body: order u16 (0 date, 1 file name), u32 count, the chosen ids
// (u16 each, ascending, never 0). A count above 10000000, or above the
// bytes left, fails the read before anything is allocated.

#include <cstdint>
#include <set>
#include <vector>

#include "spc/CSPCReport.h"

class CSPCTabularReport : public CSPCReport {
public:
    static constexpr std::uint16_t kSubsetType = 582;
    static constexpr std::uint16_t kReportId = 3000;
    static constexpr std::uint16_t kEditorTemplate = 1141;
    static constexpr std::uint32_t kMaxIds = 10000000;
    static constexpr unsigned kColumnsPerPage = 4;

    explicit CSPCTabularReport(CBaseDataContainer* parent) : CSPCReport(parent, kSubsetType) {}

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 7 + 2 * static_cast<std::uint32_t>(m_ids.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    std::uint16_t GetReportId() const override { return kReportId; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    std::uint16_t GetEditorTemplateId() const override { return kEditorTemplate; }
    CStr GetClassText() const override { return u"CSPCTabularReport"_s; }
    CStr GetName() const override { return CStr(2323); }
    // 1 for a spreadsheet file destination, else ceil(n / 4) pages.
    unsigned GetItemCount() const override;
    CStr GetItemCaption(unsigned k) const override;
    void DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples, CReportModel& model,
                     CReportTypeData& report) override;

    void AddVariable(std::uint16_t id)
    {
        if (id != 0)
            m_ids.insert(id);
    }
    void RemoveVariable(std::uint16_t id) { m_ids.erase(id); }
    const std::set<std::uint16_t>& GetIdSet() const { return m_ids; }
    // The chosen ids the options' variable list holds, ascending.
    std::vector<std::uint16_t> GetChosenIds() const;

    std::uint16_t order = 0;

private:
    std::set<std::uint16_t> m_ids;
};
