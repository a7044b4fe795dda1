#pragma once
// Points of sample files of older instrument programs, as the sample's
// import reads them into memory, and what the collected data make of them
// (CGasAdsCollectedData::ConvertOldRecord*).
//
// Kinds by source family:
//   A  pressures and amounts adsorbed (single precision, cm3 STP/g times
//      the mass), minutes; mass, model and serial texts, a kind code, start
//      and end as date and time texts (day first), per-point report flags
//   B  pressures and cumulative doses (double), the last adsorption index,
//      the date of the analysis
//   C  adsorption and row counts, pressures, amounts, minutes; the record
//      kind (4: the pressures are relative to Po), mass, port, kind code,
//      date and time texts (month first), per-point report flags
//   D  as C, never relative
//   E  as C
// The Po, temperature and free-space settings of a record are taken over
// first, through the older-record imports of the collected Po/temperature
// (CGasCollPoAndT::ImportOld*) and free space (CGasCollFreespace::
// ImportOldRecord*): relative pressures of kind C and E need that Po.

#include "foundation/CStr.h"
#include "sample/SampleParts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SOldPointRecord {
    std::vector<float> pressures; // mmHg, or relative pressures (kind C/E record kind 4)
    std::vector<float> amounts;   // cm3 STP per gram
    std::vector<std::uint16_t> minutes;
    std::uint16_t adsorptionCount = 0; // C, D, E
    std::uint16_t rowCount = 0;        // C, D, E
    std::uint16_t recordKind = 0;      // C, E: 4 means relative pressures
    double mass = 1.0;                 // g
    std::uint16_t port = 1;            // C, D
    std::int32_t kindCode = 0;         // instrument kind code of the family
    CStr model;                        // A
    CStr serial;                       // A
    std::string startDate, startTime, endDate, endTime;
    // One byte per point of the older report selections (a set bit: that
    // report used the point); form A or form B of CPressureTable.
    std::vector<std::uint8_t> reportFlags;
    bool flagsFormB = false;
};

struct SOldDoseRecord {
    std::vector<double> pressures; // mmHg
    std::vector<double> doses;     // cm3 STP
    std::uint16_t lastAdsorption = 0;
    std::int64_t analysisTime = 0; // seconds since 1970
};

// Fixed designations of the older families (model id and serial number).
inline const char16_t* const kOldFamilyC = u"Legacy series C";
inline const char16_t* const kOldFamilyD = u"Legacy series D";
inline const char16_t* const kOldFamilyE = u"Legacy series E";
inline const char16_t* const kOldFamilyEntered = u"Legacy entered data";

// A date text and a time text of an older record as seconds since 1970
// (local time, no daylight-saving time); 0 before 1970 or when the texts
// are too short. Dates: "dd/mm/yy" (day first) or "mm/dd/yy", or "Mon dd
// yy"; two-digit years below 80 are 20yy, the others 19yy. Times "hh:mm:ss".
std::int64_t ParseOldDateTime(const std::string& date, const std::string& time, bool dayFirst);

// The points of an older sample head (3072 bytes) of a file family, and of
// the one-sample record (19604 bytes); the layouts are described in
// OldSampleImport.cpp. A record too short for its block gives no points.
SOldPointRecord ParseOldHeadPoints(std::string_view bytes, EOldSampleFile file);
SOldPointRecord ParseOldMgdPoints(std::string_view bytes);
