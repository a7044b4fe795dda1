#pragma once
// One variable of an SPC report: a result value followed across a series of
// samples, named by a 16-bit id (0: no variable). The gas-adsorption ids are
// 100 to 157 (CGasLibSPCVariable below).
//
// Record (no version byte of its own): id u16 little-endian, then two f64
// values that are stored and copied with the variable but that no
// calculation reads (the first is the reference pressure the variable dialog
// sets, the second is always 0 there); 18 bytes. An id with bit 15 set reads
// as 0.
//
// Label forms (GetLabel): 0 column heading of the tabular report, 1 entry of
// variable lists and chart titles, 2 graph title and curve legend, 3 axis
// title. Each is a resource text used as a format fed with the unit text of
// the variable's formatter; for the average pore widths (125, 126, 151 to
// 154) the format takes first the reported pore dimension ("BJHPoreDim"
// unit), then that unit text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/CBaseDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

class CBaseSPCVariable : public CBaseDataContainer {
public:
    static constexpr std::uint32_t kRecordSize = 18;
    static constexpr int kNoVariableText = 2101;

    CBaseSPCVariable() = default;
    explicit CBaseSPCVariable(std::uint16_t id, double first = 0.0, double second = 0.0)
        : m_id(id), m_first(first), m_second(second)
    {
    }

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return kRecordSize; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The value type of the variable: its formatter at the formatter's default.
    virtual TFormattedNumeric<double> MakeNumeric() const = 0;
    virtual std::unique_ptr<CBaseSPCVariable> Clone() const = 0;
    virtual CStr GetLabel(int form) const = 0;
    virtual bool IsValidId(std::uint16_t id) const = 0;

    std::uint16_t GetId() const { return m_id; }
    void SetId(std::uint16_t id) { m_id = id; }
    double GetFirstValue() const { return m_first; }
    double GetSecondValue() const { return m_second; }
    void SetValues(double first, double second)
    {
        m_first = first;
        m_second = second;
    }

private:
    std::uint16_t m_id = 0;
    double m_first = 0.0;
    double m_second = 0.0;
};

// A variable of the gas-adsorption catalogue (ids 100 to 157).
class CGasLibSPCVariable : public CBaseSPCVariable {
public:
    static constexpr std::uint16_t kFirstId = 100;
    static constexpr std::uint16_t kLastId = 157;
    static constexpr int kCatalogueSize = kLastId - kFirstId + 1;

    using CBaseSPCVariable::CBaseSPCVariable;

    TFormattedNumeric<double> MakeNumeric() const override;
    std::unique_ptr<CBaseSPCVariable> Clone() const override;
    // An id outside the catalogue gives an empty text, id 0 text 2101; the
    // user parameters (143 to 145) are named by the default sample's user
    // parameter names (empty without a default sample).
    CStr GetLabel(int form) const override;
    bool IsValidId(std::uint16_t id) const override;

    // The formatter of an id: the catalogue's value type; for an id outside
    // it a unitless format (0 to 0, default 0, width 5, 1 decimal).
    static const TFormatter<double>& FormatterOf(std::uint16_t id);
    static bool IsCatalogueId(std::uint16_t id) { return id >= kFirstId && id <= kLastId; }
    // The ids in the order of the variable dialog: 100 to 133, 135, 134,
    // 136 to 157.
    static std::uint16_t DialogOrderId(int position);
    // The four label text numbers of an id (0 for the user parameters and
    // ids outside the catalogue).
    static int LabelTextNumber(std::uint16_t id, int form);

    // The names of the default gas-adsorption sample's three user
    // parameters: nullopt when there is no default sample, an empty text for
    // a parameter not in use. Installed by the program at start; without it
    // there is no default sample.
    using UserParameterNames = std::function<std::optional<CStr>(int index)>;
    static void SetUserParameterNames(UserParameterNames names);
    static std::optional<CStr> GetUserParameterName(int index);
};
