#pragma once
// The SPC values of one sample of a series (record version 1): the start of
// the sample's analysis, its description 1, the sample file's path and one
// value per variable that the sample gave (base units of the variable's
// value type).
//
// Body: the time stamp's nine 16-bit fields (18 bytes), the text's string
// record, the path's record, u16 count, then count pairs of u16 id and f64
// value in ascending id order. A count larger than the bytes left fails the
// read before anything is allocated. Id 0 is never stored.

#include <cstdint>
#include <map>
#include <optional>

#include "datafiles/CFileSpec.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"

class CBaseSPCVariable;

class CSPCData : public CDataContainer {
public:
    CSPCData();
    explicit CSPCData(const CFileSpec& path);

    // Zeroes the time stamp and drops the values (text and path stay).
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    void SetValue(const CBaseSPCVariable& variable, double value) { SetValue(GetIdOf(variable), value); }
    void SetValue(std::uint16_t id, double value);
    std::optional<double> FindValue(const CBaseSPCVariable& variable) const { return FindValue(GetIdOf(variable)); }
    std::optional<double> FindValue(std::uint16_t id) const;
    const std::map<std::uint16_t, double>& GetValues() const { return m_values; }

    // Seconds since 1970; 0 for the zeroed stamp.
    std::int64_t GetTime() const;
    void SetTime(std::int64_t seconds);
    const CTimeStamp& GetTimeStamp() const { return m_stamp; }
    const CStr& GetText() const { return m_text; }
    void SetText(const CStr& text) { m_text = text; }
    const CFileSpec& GetFileSpec() const { return m_path; }

private:
    static std::uint16_t GetIdOf(const CBaseSPCVariable& variable);

    CTimeStamp m_stamp;
    CStr m_text;
    CFileSpec m_path;
    std::map<std::uint16_t, double> m_values;
};
