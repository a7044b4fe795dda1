#pragma once
// The heat-of-adsorption editor's whole state as one small text file: the
// state file "hoastate" in the data root (read when the editor opens,
// written when it opens, on OK and on every Calculate) and the "*.HOA" files
// the user saves and opens. Quantity lists alone go to "*.QNT" files.
//
// Layout (base units: quantities in the base unit of quantity adsorbed,
// temperatures in K, logo sizes in inches), one item per line:
//   Nq; Nq quantities; Ns; per sample its path, then "T s0 s1 ..." (the
//   bath temperature and one 1/0 per quantity); title switch; title text;
//   "logo-switch width height"; logo path; the three output switches;
//   "copies destination-kind"; "0 0 0" (reserved).
// Written in the "C" locale with CR LF, reals as "%.12g"; read with CR LF or
// LF alone. Paths are written as UTF-8 and read as UTF-8, falling back to
// Windows-1252 for a line that is not valid UTF-8 (files of older programs).
//
// Reading checks what the file claims before it trusts it: more than 1000
// quantities, or more quantities or samples than the file has lines for,
// and a path line longer than 254 characters end the reading with the read
// error (what was read before stays).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStr.h"

// Text of the read error of a heat-of-adsorption or quantity file.
constexpr int kTextHOAReadError = 7194;
// Text of a file that cannot be opened (formatted with the path).
constexpr int kTextHOAOpenError = 7192;
// Text of a read error in a quantity file (formatted with the path).
constexpr int kTextQNTReadError = 7193;
// The default title of the report.
constexpr int kTextHOADefaultTitle = 7159;
// The logo file's name; the editor puts it in the data root.
inline constexpr char16_t kHOADefaultLogo[] = u"zullogo.emf";

struct SHOAState {
    // The most quantities the list holds (the quantity editor's row limit).
    static constexpr std::size_t kMaxQuantities = 1000;
    // The longest sample path a line may hold (255 with its line end).
    static constexpr std::size_t kMaxPathLength = 254;

    std::vector<double> quantities;
    // One entry per sample, same index, in rising bath temperature.
    std::vector<CStr> sampleFiles;
    std::vector<double> temperatures;
    // Per sample one character per quantity: '1' selected, '0' not;
    // characters past the quantity count are ignored.
    std::vector<std::string> selections;

    std::int16_t titleSwitch = 1;
    CStr titleText;
    std::int16_t logoSwitch = 1;
    double logoWidth = 2.0;
    double logoHeight = 0.25;
    CStr logoPath;
    std::array<std::int16_t, 3> outputs{1, 1, 1};
    std::uint16_t copies = 1;
    std::uint16_t destinationKind = 0;

    // Empties the quantities and the sample tables (not the title, logo,
    // outputs or destination).
    void ClearTables();
    bool IsSelected(std::size_t sample, std::size_t quantity) const;
    void SetSelected(std::size_t sample, std::size_t quantity, bool on);
    // Whether at least two samples have quantity j ticked (an isostere
    // needs two temperatures).
    bool IsQuantityUsable(std::size_t quantity) const;
};

// Adds a sample in rising order of temperature (after those at the same
// temperature); a path already listed (same text, compared as the string
// type compares) adds nothing. Gives the index, or -1 when not added.
int AddHOASample(SHOAState& state, const CStr& path, double temperature, const std::string& selection);

// The state as file text ("C" locale, CR LF). An empty title is written as
// defaultTitle, an empty logo path as defaultLogo.
std::string WriteHOAText(const SHOAState& state, const CStr& defaultTitle, const CStr& defaultLogo);

enum class EHOARead {
    kOk,
    // Nothing usable from the start (empty, or no quantity count).
    kUnreadable,
    // Stopped by a read error; what was read before stays in the state.
    kReadError,
};
// Reads file text into the state: the tables are emptied first, the
// samples are added through AddHOASample. Nq = 0 gives the list 0.0001.
EHOARead ReadHOAText(std::string_view text, SHOAState& state);

// A "*.QNT" quantity file: one quantity per line, "%g", CR LF.
std::string WriteQuantityText(const std::vector<double>& quantities);
// The numbers of a quantity file up to the end or the first entry that is
// not a number (readError set then).
std::vector<double> ReadQuantityText(std::string_view text, bool& readError);

// A path line of such a file: UTF-8, or Windows-1252 when not valid UTF-8.
CStr DecodePathLine(std::string_view bytes);
