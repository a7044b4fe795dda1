#pragma once
// The records the program and its Python helper process exchange over their
// socket: a value tree for the params dictionary and the returned control
// sets, the read-back records of a script's graphs, tables and summaries,
// and the request and reply frames.
//
// Standard C++ only: the helper process compiles this file too and links
// nothing of the program (no Qt, no sanitizer runtime).
//
// Every frame is a head of 12 bytes, the payload's length (4 bytes) and the
// number of the request it belongs to (8 bytes), both little-endian,
// followed by the payload. A reply carries its request's number, so a reply
// that is not the answer to the request just sent is recognised.
// A decoder never trusts its input: lengths are checked against what is
// left, nesting is bounded, and the reply's counts are checked against the
// support module's limits (a script that appends to the module's lists
// directly, past its checks, is refused rather than believed).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pywire {

// Largest frame either side accepts (bytes).
inline constexpr std::uint32_t kMaxFrame = 256u * 1024u * 1024u;
// Longest text of a script's output (standard output, standard error, the
// traceback) in a reply: more than a report can usefully show. The helper
// cuts longer output (CapOutputText); the program refuses a reply with a
// longer one.
inline constexpr std::size_t kMaxOutputText = 64u * 1024u;
// Deepest nesting of a value tree.
inline constexpr int kMaxDepth = 32;

// The support module's limits, which the reply must keep.
inline constexpr std::size_t kMaxGraphs = 10;
inline constexpr std::size_t kMaxCurves = 9;
inline constexpr std::size_t kMaxTables = 10;
inline constexpr std::size_t kMaxColumns = 8;
inline constexpr std::size_t kMaxColumnValues = 8000;
inline constexpr std::size_t kMaxSummaries = 10;
inline constexpr std::size_t kMaxSummaryRows = 8000;
// Points of one graph curve: far more than a report page or window can
// show apart, and few enough that ten graphs of nine curves stay a
// reasonable reply.
inline constexpr std::size_t kMaxCurvePoints = 100000;
// Sub-tables of one tabular report and sections of one summary report are
// not limited by the module; the reply takes at most this many of each.
inline constexpr std::size_t kMaxParts = 1000;
// What a report shows of the rest, as the curves' points are capped: one
// text (a title, a label, a name, a cell, a summary's value) of at most
// 4 KiB; one tabular report of at most 200,000 cells in all its sub-tables
// (some 4,000 printed pages); one summary report of at most 50,000 rows in
// all its sections. A reply with more is refused, not cut: its report
// would not be what the script made.
inline constexpr std::size_t kMaxReportText = std::size_t{4} * 1024u;
inline constexpr std::size_t kMaxReportCells = 200000;
inline constexpr std::size_t kMaxReportRows = 50000;

struct SValue {
    enum EKind : std::uint8_t { kNone = 0, kBool, kInt, kFloat, kStr, kList, kTuple, kDict };
    EKind kind = kNone;
    bool b = false;
    std::int64_t i = 0;
    double f = 0.0;
    std::string s; // UTF-8
    std::vector<SValue> items;                        // list, tuple
    std::vector<std::pair<SValue, SValue>> entries; // dict, in insertion order

    static SValue None() { return {}; }
    static SValue Bool(bool v);
    static SValue Int(std::int64_t v);
    static SValue Float(double v);
    static SValue Str(std::string v);
    static SValue List(std::vector<SValue> v = {});
    static SValue Tuple(std::vector<SValue> v);
    static SValue Dict();
    static SValue Floats(const std::vector<double>& v);
    // Sets a dictionary entry (a plain key already there takes the value).
    SValue& Set(SValue key, SValue value);
    SValue& Set(const std::string& key, SValue value) { return Set(Str(key), std::move(value)); }
    // The entry of a text key; null when absent or not a dictionary.
    const SValue* Find(const std::string& key) const;
};

struct SRange {
    bool lowAuto = true, highAuto = true;
    double low = 0.0, high = 0.0;
};

struct SCurve {
    std::string name;
    bool leftAxis = true;
    std::int32_t color = -1;
    std::int32_t lineStyle = 0;
    std::uint8_t marker = 10;
    std::uint8_t graphType = 3;
    bool smoothed = false;
    std::vector<std::pair<double, double>> points;
};

struct SGraph {
    std::string title, xLabel, yLabel, yyLabel, xBarsId;
    bool xLinear = true, yLinear = true, yyLinear = true;
    SRange xRange, yRange, yyRange;
    std::vector<SCurve> curves;
};

struct SSubTable {
    std::string name;
    std::vector<std::vector<std::string>> columns; // header first
};

struct STable {
    std::string title;
    std::vector<SSubTable> tables;
};

struct SSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;
};

struct SSummary {
    std::string title;
    std::vector<SSection> sections;
};

enum class ERequest : std::uint8_t { kProbe = 1, kRun = 2 };

struct SRequest {
    ERequest kind = ERequest::kProbe;
    std::string script; // UTF-8
    SValue params;      // the params dictionary, "DataType" included
};

// How a run ended, as the helper saw it.
enum class EStatus : std::uint8_t {
    kSucceeded = 0,   // results read back
    kScriptError = 1, // a Python error: errorText holds the traceback
    kComplaint = 2,   // wrote to standard error without raising
    kInitRefused = 3, // _Initialize returned a value equal to 0
    kEnded = 4,       // the script's process ended without a usable reply: errorText says how
};

struct SReply {
    // Probe: whether numpy and scipy import.
    bool hasNumpy = false, hasScipy = false;
    // Run.
    EStatus status = EStatus::kSucceeded;
    std::string errorText; // lines end in CR LF
    std::string standardOutput, standardError, lastError;
    // Results in the order of the script's lists (each kept only when it has content).
    std::vector<SGraph> graphs;
    std::vector<STable> tables;
    std::vector<SSummary> summaries;
    SValue controls; // the controls list as the script left it (a list)
};

std::string EncodeRequest(const SRequest& request);
bool DecodeRequest(const std::string& bytes, SRequest& request, std::string& why);
std::string EncodeReply(const SReply& reply);
// Fails (with why) on malformed bytes and on counts beyond the limits above.
bool DecodeReply(const std::string& bytes, SReply& reply, std::string& why);

// Text cut to at most kMaxOutputText bytes, at a character boundary, and
// ending in a line that says it was cut; unchanged when it fits.
std::string CapOutputText(std::string text);

// The head in front of a frame.
inline constexpr std::size_t kFrameHeadSize = 12;
std::string FrameHead(std::uint32_t length, std::uint64_t id);
void ReadFrameHead(const unsigned char* head, std::uint32_t& length, std::uint64_t& id);

} // namespace pywire
