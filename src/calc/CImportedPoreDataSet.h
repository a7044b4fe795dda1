#pragma once
// Imported pore data: pore-size distributions brought in from outside as
// text tables of pore width against pore volume, drawn beside the computed
// distributions.
//
// A data set is an imported distribution (boundaries are pore diameters in
// angstrom, stored from the largest down; values are interval pore volumes
// in cm3/g, with a leading and a trailing cumulative volume) plus a
// description. The report options hold a list of at most 25 sets.
//
// Text tables: each set is a header line followed by data lines (width and
// volume, separated by blanks, tabs or commas; the C number format).
//   form A:  Title (nm, cm3/g, Cumulative)          kind "cumulative" or "incremental"
//   form B:  Pore Diameter (nm)  Cumulative Pore Volume (cm3/g)
//            (title: the last line without "(" before it; "radius" after the
//            first character gives radii; "incremental" anywhere gives increments)
// Width units: A or the angstrom sign (one upper-case character), nm, um or
// micro-m; volume units: cm3/g, ml/g (as they are), mm3/g (divided by 1000).
// Widths must run strictly upwards or strictly downwards: equal neighbours
// would make intervals of zero width.
//
// Stored records: a set is a data-container record of version 2 (version
// byte; description; u32 count and f64 boundaries; u32 count and f64 values;
// f64 leading and trailing cumulative volumes, absent in version 1, whose
// records held one value per boundary). The list is version 1: u32 count (at
// most 25), then each set's record.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "calc/CImportedPoreDistribution.h"
#include "calc/CNumVector.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

// The plot-data kind a report keeps per graph: 0 cumulative volume,
// 1 completed interval values, 2 dV/dD, 3 dV/dlog D, 4 none.
struct SPoreDataKind {
    enum : std::int32_t { kCumulative = 0, kExtended = 1, kDerivative = 2, kLogDerivative = 3, kNone = 4 };
    SPoreDataKind() = default;
    explicit SPoreDataKind(std::int32_t k) : kind(k) {}
    std::int32_t kind = kNone;
};

class CImportedPoreDataSet : public CImportedPoreDistribution, public CDataContainer {
public:
    CImportedPoreDataSet() = default;
    CImportedPoreDataSet(const CImportedPoreDataSet& other);
    CImportedPoreDataSet& operator=(const CImportedPoreDataSet& other);

    // Empties the description; the distribution stays.
    void SetDefaults() override { description.Empty(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    // Pore sizes (the boundaries, angstrom) and the completed interval volumes.
    void GetPoreData(CNumVector<double>& x, CNumVector<double>& y) const { GetExtendedValues(x, y); }
    const CStr& GetDescription() const { return description; }

    CStr description;
};

// Plot data of an imported distribution for a plot-data kind, x in angstrom
// (the caller converts to its display unit): 0 cumulative curve (fromFirst),
// 1 boundaries and completed values, 2 midpoints and dV/dD, 3 midpoints and
// dV/dlog D (smoothed when asked). Kind 4 or a failed derivative gives
// nothing. Both outputs are cut to the shorter length.
void GetImportedPlotData(const CImportedPoreDistribution& data, SPoreDataKind kind, bool fromFirst, bool smooth,
                         CNumVector<double>& x, CNumVector<double>& y);

class CImportedPoreDataSetList : public CDataContainer {
public:
    static constexpr std::uint32_t kMaxSets = 25;

    void SetDefaults() override { m_sets.clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    // Number of sets, never more than 25.
    std::uint16_t GetCount() const;
    std::size_t GetStoredCount() const { return m_sets.size(); }
    bool IsFull() const { return m_sets.size() >= kMaxSets; }
    CImportedPoreDataSet& GetDataSet(std::size_t i) { return m_sets[i]; }
    const CImportedPoreDataSet& GetDataSet(std::size_t i) const { return m_sets[i]; }
    void Append(const CImportedPoreDataSet& set) { m_sets.push_back(set); }
    // Removes the sets at the given positions; the others keep their order.
    void RemoveAt(const std::vector<std::size_t>& positions);

    // The reading part of a paste: the plain text (null when the clipboard
    // has none) is read with the source name text 3066. Gives the number of
    // sets read; `message` is empty or the report to show as an error.
    int ReadFromText(const std::string* text, CStr& message);
    // Whether the sets appended from `firstAdded` on come from a cycle export
    // (the first one's description contains "trusion for Cycle") and should
    // get a prefix the user chooses.
    bool WantsCyclePrefix(std::size_t firstAdded) const;
    // Every set from `firstAdded` on: description = prefix + " : " + description.
    void ApplyPrefix(std::size_t firstAdded, const CStr& prefix);

private:
    std::vector<CImportedPoreDataSet> m_sets;
};

// Result codes of ReadImportedDataSet.
enum EImportedDataResult : int {
    kImportReadLast = 0,        // set read; no further set follows
    kImportReadMore = 1,        // set read; a further header follows
    kImportCut = 2,             // set read and cut at 10000 points
    kImportTooFewPoints = 3,    // fewer than 2 data points (reading goes on)
    kImportNotCumulative = 4,   // the cumulative column neither rises nor falls
    kImportInvalid = 5,         // the resulting distribution is not valid
    kImportNoHeader = 6,        // no header line found
    kImportReaderFailed = 7,    // the data lines could not be read
    kImportBadOrder = 8,        // widths neither strictly increasing nor strictly decreasing
    kImportBadWidthUnit = 9,
    kImportBadVolumeUnit = 10,
    kImportBadKind = 11,
    kImportListFull = 12,       // the list already holds 25 sets: the set was not added
};

constexpr std::uint32_t kMaxImportedPoints = 10000;
constexpr int kMaxImportedLineLength = 999;

// Reads every data set of a text stream into the list. Gives the number of
// sets read; `message` stays empty when all went well, else holds the whole
// report (what was read, what was refused and why, and the accepted format).
int ReadImportedDataSets(std::istream& in, CImportedPoreDataSetList& list, CStr& message, const CStr& sourceName);
// Reads the next data set; gives its result code.
int ReadImportedDataSet(std::istream& in, CImportedPoreDataSetList& list);
// Finds and parses the next header line. The stream is left at the first
// data line; `nextHeader` is the position just after the next "(" of the
// text, or -1 when there is none.
bool ReadPoreDataTextTable(std::istream& in, CStr& description, CStr& widthUnit, CStr& volumeUnit, CStr& kind,
                           bool& diameter, std::streamoff& nextHeader);
// 0 angstrom, 1 nm, 2 micrometre, 3 anything else.
int ParsePoreWidthUnit(const CStr& unit);
// 0 cm3/g (and ml/g), 2 mm3/g, 3 anything else.
int ParsePoreVolumeUnit(const CStr& unit);
// The diameter in angstrom of a width in the given unit (radii doubled).
double ConvertPoreWidth(double value, int widthUnit, bool diameter);
