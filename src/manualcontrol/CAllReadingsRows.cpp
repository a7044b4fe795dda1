/*
 * Builds the list of readings a configuration has, fills them from status records and turns them
 * into display texts. The constructor fixes which rows exist, with their ids, record offsets and
 * quantity kinds. ApplyRecord then copies floats into those rows, and TextsOf formats one row on
 * demand. Ids of an absent optional reading go to the hidden list instead of getting a row.
 */
#include "manualcontrol/CAllReadingsRows.h"

#include <algorithm>

#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"

namespace {

template <typename T>
CStr Display(double value)
{
    CStr text = T(value).GetDisplayText();
    text.Trim();
    return text;
}

template <typename T>
CStr Units()
{
    return T::GetStaticFormatter().GetUnitsText();
}

CStr DisplayOf(CAllReadingsRows::EKind kind, double value)
{
    using K = CAllReadingsRows::EKind;
    switch (kind) {
    case K::Torr1000: return Display<DMC1000Torr>(value);
    case K::Torr10: return Display<DMC10Torr>(value);
    case K::Torr1: return Display<DMC1Torr>(value);
    case K::mTorr100: return Display<DMC100mTorr>(value);
    case K::ManifoldTemp: return Display<DMCManTemp>(value);
    case K::VacuumLevel: return Display<DMCVacLevel>(value);
    }
    return CStr();
}

CStr UnitsOf(CAllReadingsRows::EKind kind)
{
    using K = CAllReadingsRows::EKind;
    switch (kind) {
    case K::Torr1000: return Units<DMC1000Torr>();
    case K::Torr10: return Units<DMC10Torr>();
    case K::Torr1: return Units<DMC1Torr>();
    case K::mTorr100: return Units<DMC100mTorr>();
    case K::ManifoldTemp: return Units<DMCManTemp>();
    case K::VacuumLevel: return Units<DMCVacLevel>();
    }
    return CStr();
}

} // namespace

int CAllReadingsRows::TemplateFor(int numPorts)
{
    return numPorts == 6 ? kTemplate6 : (numPorts == 4 ? kTemplate4 : kTemplateOther);
}

// The port count is clamped to 0..6 because the ids and record offsets leave room for six ports,
// while the template is chosen from the unclamped count.
CAllReadingsRows::CAllReadingsRows(const CInstConfig5130& config)
    : m_template(TemplateFor(config.GetNumPorts())), m_ports(std::clamp(config.GetNumPorts(), 0, manrec::kPorts))
{
    // One offset serves both values: the kReading3 row takes its first value from byte 56 and its
    // second from byte 128.
    auto add = [this](unsigned value, unsigned second, unsigned unit, std::size_t offset, EKind kind) {
        SRow row;
        row.valueId = value;
        row.secondId = second;
        row.unitId = unit;
        row.valueOffset = offset;
        row.secondOffset = offset + manrec::kSecondOffset;
        row.kind = kind;
        m_rows.push_back(row);
    };
    add(15218, 15228, 15223, manrec::kReading3, EKind::Torr1000);
    if (config.HasOptionD())
        add(15219, 15229, 15224, manrec::kReading4, EKind::Torr10);
    else
        m_hidden.insert(m_hidden.end(), {kCaption10, 15219, 15229, 15224});
    // Options B and C share one set of ids and one record field; option C changes the quantity
    // kind.
    if (config.HasOptionBOrC())
        add(15220, 15230, 15225, manrec::kReading5, config.HasOptionC() ? EKind::mTorr100 : EKind::Torr1);
    else
        m_hidden.insert(m_hidden.end(), {kCaptionLow, 15220, 15230, 15225});
    if (config.HasOptionC())
        m_lowCaptionText = kTextLowRangeC;
    add(15221, 15231, 15226, manrec::kReading1, EKind::ManifoldTemp);
    add(15222, 15232, 15227, manrec::kReading2, EKind::VacuumLevel);
    // Id blocks are six apart, so port index 5 uses 15205, 15211 and 15217, just below the fixed
    // rows starting at 15218.
    for (int p = 0; p < m_ports; ++p) {
        const auto u = static_cast<unsigned>(p);
        add(15200 + u, 15212 + u, 15206 + u, manrec::PortA(p), EKind::Torr1000);
        add(15233 + u, 15245 + u, 15239 + u, manrec::PortB(p), EKind::Torr1000);
    }
    // Sorting by id puts the PortA rows ahead of the fixed rows, although they were added later.
    std::sort(m_rows.begin(), m_rows.end(), [](const SRow& a, const SRow& b) { return a.valueId < b.valueId; });
}

const CAllReadingsRows::SRow* CAllReadingsRows::FindRow(unsigned valueId) const
{
    for (const SRow& row : m_rows)
        if (row.valueId == valueId)
            return &row;
    return nullptr;
}

void CAllReadingsRows::ApplyRecord(const std::uint8_t* record, std::size_t size)
{
    // A missing or short record leaves the previous readings in place.
    if (!record || size < manrec::kStatusSize)
        return;
    for (SRow& row : m_rows) {
        row.value = wire::F32(record, row.valueOffset);
        if (row.secondId != 0)
            row.second = wire::F32(record, row.secondOffset);
    }
}

CAllReadingsRows::STexts CAllReadingsRows::TextsOf(const SRow& row) const
{
    STexts t;
    auto text = [&](double v) {
        // Values equal to a limit are still shown. A NaN fails both comparisons and is formatted
        // like a number in range.
        if ((row.hasLow && v < row.low) || (row.hasHigh && v > row.high))
            return CStr(kTextOutOfRange);
        return DisplayOf(row.kind, v);
    };
    t.value = text(row.value);
    if (row.secondId != 0)
        t.second = text(row.second);
    if (row.unitId != 0)
        t.unit = row.unitTextId != 0 ? CStr(row.unitTextId) : UnitsOf(row.kind);
    return t;
}
