#pragma once
// CAllReadingsRows: what the all-readings window shows, without the window:
// one row per reading of the manual status record (the manifold
// transducers, the manifold temperature, the vacuum level, two pressures
// per analysis port), each with its value, a second value and a unit, keyed
// by the form's control ids, formatted in the user's units. The row of the
// 10-range transducer exists with option D, the low-range row with option
// B or C (0.1 range with C, else 1 range).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CStr.h"

class CInstConfig5130;

class CAllReadingsRows {
public:
    static constexpr int kTemplate6 = 30086, kTemplate4 = 30087, kTemplateOther = 30088;
    // The port captions (15251 + p) show "Port %d" (text 30085).
    static constexpr unsigned kPortCaption = 15251;
    static constexpr unsigned kCaption10 = 15257, kCaptionLow = 15258;
    static constexpr int kTextPort = 30085, kTextLowRangeC = 30087, kTextOutOfRange = 3157;

    enum class EKind { Torr1000, Torr10, Torr1, mTorr100, ManifoldTemp, VacuumLevel };
    struct SRow {
        unsigned valueId = 0;
        unsigned secondId = 0;   // 0: none
        unsigned unitId = 0;     // 0: none
        std::size_t valueOffset = 0;
        std::size_t secondOffset = 0;
        EKind kind = EKind::Torr1000;
        int unitTextId = 0;      // 0: the value type's unit text
        bool hasLow = false, hasHigh = false;
        double low = 0.0, high = 0.0;
        double value = 0.0;
        double second = 0.0;
    };
    struct STexts {
        CStr value, second, unit;
    };

    explicit CAllReadingsRows(const CInstConfig5130& config);

    // 30086 for 6 ports, 30087 for 4, 30088 for any other count.
    static int TemplateFor(int numPorts);
    int GetTemplate() const { return m_template; }
    int GetPortCount() const { return m_ports; }
    const std::vector<SRow>& GetRows() const { return m_rows; }
    const SRow* FindRow(unsigned valueId) const;
    // The controls of absent transducer rows (captions included).
    const std::vector<unsigned>& GetHiddenControls() const { return m_hidden; }
    // Text 30087 for the low-range caption with option C, else 0.
    int GetLowRangeCaptionText() const { return m_lowCaptionText; }

    // Takes every row's values from a manual status record (488 bytes).
    void ApplyRecord(const std::uint8_t* record, std::size_t size);
    // The texts of a row in the current display units.
    STexts TextsOf(const SRow& row) const;

private:
    std::vector<SRow> m_rows;
    std::vector<unsigned> m_hidden;
    int m_template;
    int m_ports;
    int m_lowCaptionText = 0;
};
