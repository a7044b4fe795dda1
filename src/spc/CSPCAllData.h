#pragma once
// The sample series of an SPC options file (record version 1): one shared
// CSPCData per sample, kept in two orders.
//
//   by name  ordered by the sample file's base name (the project's text
//            comparison); a new record goes before records with an equal
//            name. After a read: the stored order.
//   by date  the same records ordered by analysis time, rebuilt from the
//            name order, each record going before records with an equal
//            time, so that among equal times the later name comes first.
//
// Body: u16 count, then each record in name order; after reading, the date
// order and the first and last time (64-bit seconds, 0 when empty) are
// rebuilt. A series without options cannot be read. A count larger than the
// bytes left fails the read before anything is allocated.
//
// X values of a control chart (NSPC::ESort), for sample i (0-based):
//   0 date order, i + 1; 1 name order, i + 1;
//   2 date order, decimal year 1972 + (t - 730 x 86400) / 86400 / 365.25;
//   3 date order, minutes since the earliest time + 1;
//   4 date order, days since the earliest time + 1; other: 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CDataContainer.h"
#include "foundation/TFormattedNumeric.h"
#include "spc/CSPCData.h"

class CBaseSPCVariable;
class CSPCReportOpt;

namespace NSPC {
enum ESort : std::uint16_t { kDate = 0, kName = 1, kYear = 2, kMinutes = 3, kDays = 4 };
// The order of the samples behind an x kind: 1 name order, else date order.
inline int OrderOf(std::uint16_t sort) { return sort == kName ? 1 : 0; }
} // namespace NSPC

class CSPCAllData : public CDataContainer {
public:
    using DataPtr = std::shared_ptr<CSPCData>;

    explicit CSPCAllData(CSPCReportOpt* options = nullptr) : m_options(options) {}

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    void SetOptions(CSPCReportOpt* options) { m_options = options; }

    // Empties the series, then gives every path of the sample list whose
    // folder and file exist one record through the options' per-sample
    // computation, inserted by name; rebuilds the date order. False without
    // options.
    bool Compute();
    // Inserts a record into the name order (before equal names); the date
    // order is stale until Rebuild.
    void InsertByName(const DataPtr& data);
    void Rebuild();

    std::size_t GetCount() const { return m_byName.size(); }
    bool IsEmpty() const { return m_byName.empty(); }
    // Order 1: name order, any other: date order. Past the end (or with the
    // two orders out of step) a shared empty record.
    const CSPCData& GetData(std::size_t i, int order) const;
    // The position of the same record in the other order (0 when absent).
    std::size_t MapIndex(std::size_t i, int fromOrder, int toOrder) const;
    double GetXValue(std::size_t i, std::uint16_t sort) const;
    bool HasValue(std::size_t i, const CBaseSPCVariable& variable, int order) const;
    // The value with the variable's formatter; 0 when the sample has none.
    TFormattedNumeric<double> GetValue(std::size_t i, const CBaseSPCVariable& variable, int order) const;
    std::size_t CountWithValue(const CBaseSPCVariable& variable) const;
    std::int64_t GetFirstTime() const { return m_first; }
    std::int64_t GetLastTime() const { return m_last; }

private:
    const std::vector<DataPtr>& Order(int order) const { return order == 1 ? m_byName : m_byDate; }

    CSPCReportOpt* m_options;
    std::vector<DataPtr> m_byName;
    std::vector<DataPtr> m_byDate;
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
};
