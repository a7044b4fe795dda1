#pragma once
// The contents of the header block of every report of a gas-adsorption
// report run: title and logo from the report options, program and
// identification lines, the sample's descriptions and file, the table of
// label/value pairs (analysis times, adsorptive, bath temperature, sample
// mass, free spaces, equilibration, ...), remarks, notes and the degas table.
//
// What the header shows of the sample comes as SReportHeaderFacts, which the
// sample binding fills (IReportSample::FillHeaderFacts) with its values
// already formatted as quantities with their units; which lines appear is
// decided here, from the facts' model switches (the subset options 1030,
// 1046, 1047, 1056, 8206 and 8209 of the sample's model) and the program's
// option switch 8 (secure-account mode).

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CStr.h"

class CReportHeaderData;
class CReportOptionsBase;
class IReportSample;

struct SReportHeaderFacts {
    struct SDescription {
        CStr label;
        CStr text;
    };
    struct SDegasStep {
        CStr soakTemperature;
        CStr rampRate;
        CStr soakTime;
    };

    // ---- program and instrument
    CStr programName;
    CStr instrumentText;      // collected data's instrument text, else the file's group name
    CStr instrumentModelText;
    std::int32_t instrumentNumber = 0;
    std::int32_t analysisPort = 0;
    std::uint16_t sampleStatus = 0;
    char instrumentTypeLetter = 0;
    CStr instrumentModelName; // the model of other analyzers for the type letter ("" when not known)

    // ---- model switches (subset options of the sample's model)
    bool option1030 = false;  // conditions selector, saturation pressure and analysis free space
    bool option1046 = false;  // analysis port in the identification line
    bool option1047 = false;  // equilibration range over the target pressure rows
    bool option1056 = false;  // model name of other analyzers
    bool option8206 = false;  // port volume
    bool option8209 = false;  // instrument-model pair

    // ---- sample information
    std::array<SDescription, 4> descriptions;
    CStr samplePath;
    CStr remark;
    bool degasTableShown = false;
    std::int32_t degasKind = 0;
    CStr temperatureUnit;
    std::vector<SDegasStep> degasSteps;
    bool collectedMarker = false;

    // ---- pair values (formatted with their units)
    CStr startTime;
    CStr endTime;
    CStr adsorptiveName;
    CStr presentTime;
    std::int16_t conditionsSelector = -1;
    std::int32_t conditionsValue0 = 0;
    std::int32_t conditionsValue1 = 0;
    CStr bathTemperature;
    CStr secureModeText;
    CStr signInDescription;
    CStr saturationPressure;
    CStr sampleMass;
    double ambientFreeSpace = 0.0;
    double analysisFreeSpace = 0.0;
    CStr ambientFreeSpaceText;
    CStr analysisFreeSpaceText;
    CStr freeSpaceLabel;      // the free-space quantity's label
    std::int32_t freeSpaceMethod = 0;
    bool bothMeasuredValues = false;
    bool nativeModelRules = false;
    CStr portVolume;
    CStr density;
    CStr evacuationRate;
    std::int32_t smallestInterval = 0;
    std::int32_t largestInterval = 0;
    double lowPressureDose = 0.0;
    CStr lowPressureDoseText;
};

class CGasAdsReportHeader {
public:
    explicit CGasAdsReportHeader(const IReportSample& sample);
    // Fills every line, in order: title, logo, program, identification,
    // page, descriptions and file; the pairs; remarks, notes, degas table.
    void Fill(CReportHeaderData& header) const;
    void FillGeneral(CReportHeaderData& header) const;
    void AddInstrumentModelLine(CReportHeaderData& header) const;
    const SReportHeaderFacts& GetFacts() const { return m_facts; }

    // The text of a free-space method.
    static CStr FreeSpaceMethodText(std::int32_t method, bool bothMeasured);

private:
    void FillPairs(CReportHeaderData& header) const;
    void FillFreeSpace(CReportHeaderData& header) const;

    const IReportSample& m_sample;
    CReportOptionsBase* m_options;
    SReportHeaderFacts m_facts;
    // The file lines' texts as the first header of a run worked them out
    // (the logo looked up on disk, the sample path shortened); every
    // report of the run has a header, and each would repeat that work. A
    // changed logo name or sample path is worked out again.
    struct SFileTexts {
        bool logoKnown = false;
        CStr logoName;
        CStr logoPath; // empty: no logo file found
        bool sampleKnown = false;
        CStr samplePath;
        CStr sampleLine;
    };
    mutable SFileTexts m_fileTexts;
};

// ---- user-defined reports opened as documents of their own

// One output of a user-defined report: its name, its kind and the kind's text.
struct SUserReportOutput {
    CStr name;
    std::int32_t kind = 0;
    CStr kindText;
};

// The report name of output i: its own name when no other output shares
// it; "%s (%s)" with the kind's text when it is the only one of its kind
// among those of that name; else "%s (%s %d)" with its position (from 1)
// among the outputs of that name and kind. Empty past the end.
CStr MakeUserReportOutputName(const std::vector<SUserReportOutput>& outputs, std::size_t i);

// The header settings a user-defined report keeps of its own.
struct SUserReportHeaderSettings {
    CStr titleText;
    bool titleShown = true;
    CStr logoPath;
    bool logoShown = false;
    double logoWidth = 2.0;
    double logoHeight = 0.25;
};

// The user-defined report's header: title and logo from its own settings
// (a logo file that does not exist is not shown), the program's name as it
// stands, page 1 and one pair (2209, the present time as text).
void FillUserReportHeader(CReportHeaderData& header, const SUserReportHeaderSettings& settings,
                          const CStr& programName, const CStr& presentTime);
