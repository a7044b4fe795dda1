#pragma once
// The user's choice of the six columns of a pore-size report's table, each
// a value of the report's column enumeration (0: no column), with the value
// vectors the report type fills before it draws the table (not stored).
//
// Stored form (version 1, 13 bytes with the version byte): six 16-bit
// choices, little-endian, stored unchecked; the report type decides what a
// choice it does not know shows.

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "calc/CNumVector.h"
#include "foundation/BinaryIO.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

template <typename E, unsigned N = 6>
class CColumnArray : public CDataContainer {
public:
    static constexpr unsigned kColumns = N;

    void SetDefaults() override { m_choices.fill(0); }
    std::uint32_t GetSize() const override { return 1 + 2 * N; }
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override
    {
        for (auto& c : m_choices)
            if (!bin::ReadInto(is, c))
                return false;
        return true;
    }
    bool WriteBody(std::ostream& os) const override
    {
        for (auto c : m_choices)
            bin::Write(os, c);
        return static_cast<bool>(os);
    }

    // The display text of every choice value in value order, from 0.
    virtual void GetChoiceTexts(std::vector<CStr>& texts) const = 0;
    // What the user may pick at a position, as (value, text) in list order:
    // every choice, unless the report fixes what a position shows.
    virtual std::vector<std::pair<int, CStr>> GetPositionChoices(unsigned position) const
    {
        (void)position;
        std::vector<CStr> texts;
        GetChoiceTexts(texts);
        std::vector<std::pair<int, CStr>> choices;
        for (std::size_t v = 0; v < texts.size(); ++v)
            choices.emplace_back(static_cast<int>(v), texts[v]);
        return choices;
    }
    // Stores a value that is not negative at a position below N; otherwise nothing.
    virtual void SetColumn(unsigned position, int value)
    {
        if (value >= 0 && position < N)
            m_choices[position] = static_cast<std::uint16_t>(value);
    }
    // 0 for a position beyond the last.
    virtual int GetColumn(unsigned position) const { return position < N ? m_choices[position] : 0; }

    // The value vector of a position; a spare one beyond the last.
    CNumVector<double>& Values(unsigned position) { return position < N ? m_values[position] : m_spare; }

protected:
    std::array<std::uint16_t, N> m_choices{};

private:
    std::array<CNumVector<double>, N> m_values;
    CNumVector<double> m_spare;
};
