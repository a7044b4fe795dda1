/*
 * Turns requests and replies into byte strings and back, for the two processes at the ends of a
 * socket. The encoders walk a record field by field through one writer and judge nothing; the
 * decoders read the same fields in the same order through one reader, so a field added or moved on
 * one side must change on the other too. The reader keeps the first failure and its reason, which
 * lets the decoders read on without testing every field: the count-driven loops stop on it and the
 * end reports it. Both records carry value trees, handled by a recursive pair of Value methods.
 */
#include "userreports/PyWire.h"

#include <cstring>

namespace pywire {

SValue SValue::Bool(bool v)
{
    SValue x;
    x.kind = kBool;
    x.b = v;
    return x;
}
SValue SValue::Int(std::int64_t v)
{
    SValue x;
    x.kind = kInt;
    x.i = v;
    return x;
}
SValue SValue::Float(double v)
{
    SValue x;
    x.kind = kFloat;
    x.f = v;
    return x;
}
SValue SValue::Str(std::string v)
{
    SValue x;
    x.kind = kStr;
    x.s = std::move(v);
    return x;
}
SValue SValue::List(std::vector<SValue> v)
{
    SValue x;
    x.kind = kList;
    x.items = std::move(v);
    return x;
}
SValue SValue::Tuple(std::vector<SValue> v)
{
    SValue x;
    x.kind = kTuple;
    x.items = std::move(v);
    return x;
}
SValue SValue::Dict()
{
    SValue x;
    x.kind = kDict;
    return x;
}
SValue SValue::Floats(const std::vector<double>& v)
{
    SValue x;
    x.kind = kList;
    x.items.reserve(v.size());
    for (double d : v)
        x.items.push_back(Float(d));
    return x;
}
// Keys match on kind and on all four plain fields at once; a value from the factory functions
// leaves the fields of other kinds at their defaults, so this compares the one in use. Int(1) and
// Float(1.0) differ in kind and stay two entries. List, tuple and dictionary keys never match and
// are appended. The kind of this value is not set here, so start from Dict(), or Find will see
// nothing.
SValue& SValue::Set(SValue key, SValue value)
{
    // As a Python dictionary: a key already there takes the new value.
    for (auto& [k, v] : entries)
        if (k.kind == key.kind && k.s == key.s && k.i == key.i && k.b == key.b && k.f == key.f &&
            k.kind != kList && k.kind != kTuple && k.kind != kDict) {
            v = std::move(value);
            return *this;
        }
    entries.emplace_back(std::move(key), std::move(value));
    return *this;
}
// A linear search that gives the first match. The pointer leads into entries, so a later Set that
// appends may leave it dangling.
const SValue* SValue::Find(const std::string& key) const
{
    if (kind != kDict)
        return nullptr;
    for (const auto& [k, v] : entries)
        if (k.kind == kStr && k.s == key)
            return &v;
    return nullptr;
}

namespace {

// ---- writing

class CWriter {
public:
    void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    // Least significant byte first, by shifts, so the bytes do not depend on the machine's own
    // order.
    void U32(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            U8(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    void I64(std::int64_t v)
    {
        const auto u = static_cast<std::uint64_t>(v);
        for (int k = 0; k < 8; ++k)
            U8(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    // Sends the bit pattern, not a rounded text, so infinities, NaN and -0.0 survive. 1.0 is
    // 0x3FF0000000000000 and goes out as six zero bytes, then F0 3F.
    void F64(double v)
    {
        std::int64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        I64(bits);
    }
    // The length goes in front and no terminator follows, so a text may hold zero bytes.
    void Str(const std::string& s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        m_out += s;
    }
    // The kind byte comes first and tells the reader what follows. None is that byte alone, the
    // shortest value there is. A list of Int(1) and None takes 1 + 4 + 9 + 1 = 15 bytes. Depth is
    // not checked here; the reader refuses a tree nested past kMaxDepth.
    void Value(const SValue& v)
    {
        U8(v.kind);
        switch (v.kind) {
        case SValue::kNone:
            break;
        case SValue::kBool:
            U8(v.b ? 1 : 0);
            break;
        case SValue::kInt:
            I64(v.i);
            break;
        case SValue::kFloat:
            F64(v.f);
            break;
        case SValue::kStr:
            Str(v.s);
            break;
        case SValue::kList:
        case SValue::kTuple:
            U32(static_cast<std::uint32_t>(v.items.size()));
            for (const SValue& item : v.items)
                Value(item);
            break;
        case SValue::kDict:
            U32(static_cast<std::uint32_t>(v.entries.size()));
            for (const auto& [k, item] : v.entries) {
                Value(k);
                Value(item);
            }
            break;
        }
    }
    // Moves the bytes out, so this is the writer's last call.
    std::string Take() { return std::move(m_out); }

private:
    std::string m_out;
};

// ---- reading: every read checks what is left; the first failure sticks.

class CReader {
public:
    // Keeps pointers into bytes and copies nothing: the string must outlive the reader and stay
    // unchanged.
    explicit CReader(const std::string& bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_p == m_end; }
    void Fail(const char* why)
    {
        if (m_ok)
            m_why = why;
        m_ok = false;
    }
    const std::string& Why() const { return m_why; }

    std::uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return static_cast<std::uint8_t>(*m_p++);
    }
    // Built on U8, which gives 0 once the bytes run out. A cut-off number is therefore partly or
    // wholly zero, and its value means something only while Ok() holds.
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(U8()) << (8 * k);
        return v;
    }
    std::int64_t I64()
    {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v |= static_cast<std::uint64_t>(U8()) << (8 * k);
        return static_cast<std::int64_t>(v);
    }
    double F64()
    {
        const std::int64_t bits = I64();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Str()
    {
        const std::uint32_t n = U32();
        // Checked before the string is made, so a huge length in a short record fails without
        // allocating.
        if (!Need(n))
            return {};
        std::string s(m_p, n);
        m_p += n;
        return s;
    }
    // A count of entries each at least minBytes long, no more than max.
    std::size_t Count(std::size_t minBytes, std::size_t max, const char* why)
    {
        const std::uint32_t n = U32();
        // After a failed read the number may be partial; it must not be judged or used.
        if (!m_ok)
            return 0;
        if (n > max) {
            Fail(why);
            return 0;
        }
        // Dividing what is left avoids an overflow that multiplying the count could cause. With
        // 100 bytes left and 16 per entry, at most 6 fit, so a count of 7 is refused before
        // anything is reserved for it.
        if (static_cast<std::size_t>(m_end - m_p) / (minBytes ? minBytes : 1) < n) {
            Fail("a count runs past the end of the record");
            return 0;
        }
        return n;
    }
    SValue Value(int depth)
    {
        SValue v;
        // The outermost value has depth 0, so depths 0 to 32 pass and 33 is refused. This bounds
        // the recursion, since one more level of list costs the sender only 5 bytes.
        if (depth > kMaxDepth) {
            Fail("values nested too deeply");
            return v;
        }
        const std::uint8_t kind = U8();
        // Tested before the cast, so v.kind holds a named kind. It relies on kDict being the last
        // enumerator.
        if (kind > SValue::kDict) {
            Fail("an unknown value kind");
            return v;
        }
        v.kind = static_cast<SValue::EKind>(kind);
        switch (v.kind) {
        case SValue::kNone:
            break;
        case SValue::kBool:
            v.b = U8() != 0;
            break;
        case SValue::kInt:
            v.i = I64();
            break;
        case SValue::kFloat:
            v.f = F64();
            break;
        case SValue::kStr:
            v.s = Str();
            break;
        case SValue::kList:
        case SValue::kTuple: {
            // At least 1 byte per item, the size of a None.
            const std::size_t n = Count(1, kMaxFrame, "too many items");
            for (std::size_t k = 0; k < n && m_ok; ++k)
                v.items.push_back(Value(depth + 1));
            break;
        }
        case SValue::kDict: {
            // At least 2 bytes per entry: one for the key, one for the value. Entries are appended
            // as they come, without the duplicate check of Set.
            const std::size_t n = Count(2, kMaxFrame, "too many entries");
            for (std::size_t k = 0; k < n && m_ok; ++k) {
                // Key and item are read in separate statements because the order in which call
                // arguments are evaluated is not fixed.
                SValue key = Value(depth + 1);
                SValue item = Value(depth + 1);
                v.entries.emplace_back(std::move(key), std::move(item));
            }
            break;
        }
        }
        return v;
    }

private:
    // Says no after any failure, even with bytes left, so later reads return zeros or empty texts
    // and the position stays put. It compares with what is left instead of moving the pointer
    // first, which could pass the end.
    bool Need(std::size_t n)
    {
        if (!m_ok)
            return false;
        if (static_cast<std::size_t>(m_end - m_p) < n) {
            Fail("the record ends early");
            return false;
        }
        return true;
    }

    // The next byte to read; it never passes m_end, so their difference can be cast to an unsigned
    // size.
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
    std::string m_why;
};

// Written lowest byte first, 0x31515250 goes out as 50 52 51 31, the letters in reading order. The
// two marks differ, so a reply is not decoded as a request.
constexpr std::uint32_t kRequestMagic = 0x31515250; // "PRQ1"
constexpr std::uint32_t kReplyMagic = 0x31535250;   // "PRS1"

// Both bounds are sent even when they are automatic, so a range takes 18 bytes whatever it holds.
// ReadRange must keep the same order.
void WriteRange(CWriter& w, const SRange& r)
{
    w.U8(r.lowAuto ? 1 : 0);
    w.U8(r.highAuto ? 1 : 0);
    w.F64(r.low);
    w.F64(r.high);
}
SRange ReadRange(CReader& r)
{
    SRange x;
    x.lowAuto = r.U8() != 0;
    x.highAuto = r.U8() != 0;
    x.low = r.F64();
    x.high = r.F64();
    return x;
}

} // namespace

std::string EncodeRequest(const SRequest& request)
{
    CWriter w;
    w.U32(kRequestMagic);
    w.U8(static_cast<std::uint8_t>(request.kind));
    w.Str(request.script);
    w.Value(request.params);
    return w.Take();
}

// Fills request in place, so after false it may be partly overwritten and must not be used.
bool DecodeRequest(const std::string& bytes, SRequest& request, std::string& why)
{
    CReader r(bytes);
    // An input shorter than four bytes ends here too, since its missing bytes read as 0.
    if (r.U32() != kRequestMagic) {
        why = "not a request";
        return false;
    }
    const std::uint8_t kind = r.U8();
    if (kind != static_cast<std::uint8_t>(ERequest::kProbe) && kind != static_cast<std::uint8_t>(ERequest::kRun))
        r.Fail("an unknown request");
    request.kind = static_cast<ERequest>(kind);
    request.script = r.Str();
    request.params = r.Value(0);
    // The fields must use up the record exactly; anything left over is refused.
    if (r.Ok() && !r.AtEnd())
        r.Fail("bytes after the request");
    why = r.Why();
    return r.Ok();
}

// Each list is preceded by its count. No limit is applied here: one text or count over a limit
// makes DecodeReply refuse the whole reply.
std::string EncodeReply(const SReply& reply)
{
    CWriter w;
    w.U32(kReplyMagic);
    w.U8(reply.hasNumpy ? 1 : 0);
    w.U8(reply.hasScipy ? 1 : 0);
    w.U8(static_cast<std::uint8_t>(reply.status));
    w.Str(reply.errorText);
    w.Str(reply.standardOutput);
    w.Str(reply.standardError);
    w.Str(reply.lastError);
    w.U32(static_cast<std::uint32_t>(reply.graphs.size()));
    for (const SGraph& g : reply.graphs) {
        for (const std::string* s : {&g.title, &g.xLabel, &g.yLabel, &g.yyLabel, &g.xBarsId})
            w.Str(*s);
        w.U8(g.xLinear ? 1 : 0);
        w.U8(g.yLinear ? 1 : 0);
        w.U8(g.yyLinear ? 1 : 0);
        WriteRange(w, g.xRange);
        WriteRange(w, g.yRange);
        WriteRange(w, g.yyRange);
        w.U32(static_cast<std::uint32_t>(g.curves.size()));
        for (const SCurve& c : g.curves) {
            w.Str(c.name);
            w.U8(c.leftAxis ? 1 : 0);
            w.I64(c.color);
            w.I64(c.lineStyle);
            w.U8(c.marker);
            w.U8(c.graphType);
            w.U8(c.smoothed ? 1 : 0);
            w.U32(static_cast<std::uint32_t>(c.points.size()));
            for (const auto& [x, y] : c.points) {
                w.F64(x);
                w.F64(y);
            }
        }
    }
    w.U32(static_cast<std::uint32_t>(reply.tables.size()));
    for (const STable& t : reply.tables) {
        w.Str(t.title);
        w.U32(static_cast<std::uint32_t>(t.tables.size()));
        for (const SSubTable& sub : t.tables) {
            w.Str(sub.name);
            w.U32(static_cast<std::uint32_t>(sub.columns.size()));
            for (const auto& column : sub.columns) {
                w.U32(static_cast<std::uint32_t>(column.size()));
                for (const std::string& cell : column)
                    w.Str(cell);
            }
        }
    }
    w.U32(static_cast<std::uint32_t>(reply.summaries.size()));
    for (const SSummary& s : reply.summaries) {
        w.Str(s.title);
        w.U32(static_cast<std::uint32_t>(s.sections.size()));
        for (const SSection& section : s.sections) {
            w.Str(section.name);
            w.U32(static_cast<std::uint32_t>(section.rows.size()));
            for (const auto& [label, value] : section.rows) {
                w.Str(label);
                w.Str(value);
            }
        }
    }
    w.Value(reply.controls);
    return w.Take();
}

bool DecodeReply(const std::string& bytes, SReply& reply, std::string& why)
{
    CReader r(bytes);
    // Clears what an earlier reply left. After a failure the reply may still be partly filled.
    reply = SReply();
    if (r.U32() != kReplyMagic) {
        why = "not a reply";
        return false;
    }
    reply.hasNumpy = r.U8() != 0;
    reply.hasScipy = r.U8() != 0;
    const std::uint8_t status = r.U8();
    if (status > static_cast<std::uint8_t>(EStatus::kEnded))
        r.Fail("an unknown status");
    reply.status = static_cast<EStatus>(status);
    for (std::string* text : {&reply.errorText, &reply.standardOutput, &reply.standardError, &reply.lastError}) {
        *text = r.Str();
        if (text->size() > kMaxOutputText)
            r.Fail("a script output longer than the program takes");
    }
    // A text a report shows: no longer than it can show.
    const auto shown = [&r]() {
        std::string text = r.Str();
        if (text.size() > kMaxReportText)
            r.Fail("a report text longer than a report shows (4096 bytes)");
        return text;
    };
    // The 1 is only a floor for the size of a graph, which really takes more; a cut-off graph is
    // caught by the reads inside the loop.
    const std::size_t graphs = r.Count(1, kMaxGraphs, "more graphical reports than the module allows");
    for (std::size_t k = 0; k < graphs && r.Ok(); ++k) {
        SGraph g;
        for (std::string* s : {&g.title, &g.xLabel, &g.yLabel, &g.yyLabel, &g.xBarsId})
            *s = shown();
        g.xLinear = r.U8() != 0;
        g.yLinear = r.U8() != 0;
        g.yyLinear = r.U8() != 0;
        g.xRange = ReadRange(r);
        g.yRange = ReadRange(r);
        g.yyRange = ReadRange(r);
        const std::size_t curves = r.Count(1, kMaxCurves, "more curves in a graph than the module allows");
        for (std::size_t c = 0; c < curves && r.Ok(); ++c) {
            SCurve curve;
            curve.name = shown();
            curve.leftAxis = r.U8() != 0;
            curve.color = static_cast<std::int32_t>(r.I64());
            curve.lineStyle = static_cast<std::int32_t>(r.I64());
            curve.marker = r.U8();
            curve.graphType = r.U8();
            curve.smoothed = r.U8() != 0;
            // The defaults of SCurve (line style 0, marker 10, graph type 3) lie inside these
            // ranges, so an untouched curve passes.
            if (curve.lineStyle < 0 || curve.lineStyle > 4 || curve.marker > 10 || curve.graphType > 3)
                r.Fail("a curve style out of range");
            // A point is two doubles, 16 bytes. Count has seen those bytes in the record, so the
            // reserve below is at most 100000 points, and 0 after a failure.
            const std::size_t points = r.Count(16, kMaxCurvePoints,
                                               "a curve with more points than a report graph takes (100000)");
            curve.points.reserve(points);
            for (std::size_t p = 0; p < points && r.Ok(); ++p) {
                const double x = r.F64();
                curve.points.emplace_back(x, r.F64());
            }
            g.curves.push_back(std::move(curve));
        }
        reply.graphs.push_back(std::move(g));
    }
    const std::size_t tables = r.Count(1, kMaxTables, "more tabular reports than the module allows");
    for (std::size_t k = 0; k < tables && r.Ok(); ++k) {
        STable t;
        t.title = shown();
        std::size_t allCells = 0;
        const std::size_t subs = r.Count(1, kMaxParts, "too many tables in a tabular report");
        for (std::size_t s = 0; s < subs && r.Ok(); ++s) {
            SSubTable sub;
            sub.name = shown();
            const std::size_t columns = r.Count(4, kMaxColumns, "more columns in a table than the module allows");
            for (std::size_t c = 0; c < columns && r.Ok(); ++c) {
                // Each cell has at least its 4-byte length. The extra 1 is the header: 8000 values
                // make 8001 cells.
                const std::size_t cells =
                    r.Count(4, kMaxColumnValues + 1, "more values in a column than the module allows");
                // The first text of a column is its header: the module never
                // sends a column without one, and a report table needs it.
                if (cells == 0)
                    r.Fail("a table column without its header");
                // Summed over all sub-tables, headers included, before the cells are read. Three
                // sub-tables of 8 full columns hold 24 × 8001 = 192024 cells; one more full column
                // makes 200025 and is refused.
                allCells += cells;
                if (allCells > kMaxReportCells)
                    r.Fail("a tabular report with more cells than a report shows (200000)");
                std::vector<std::string> column;
                for (std::size_t v = 0; v < cells && r.Ok(); ++v)
                    column.push_back(shown());
                sub.columns.push_back(std::move(column));
            }
            t.tables.push_back(std::move(sub));
        }
        reply.tables.push_back(std::move(t));
    }
    const std::size_t summaries = r.Count(1, kMaxSummaries, "more summary reports than the module allows");
    for (std::size_t k = 0; k < summaries && r.Ok(); ++k) {
        SSummary s;
        s.title = shown();
        std::size_t allRows = 0;
        const std::size_t sections = r.Count(1, kMaxParts, "too many sections in a summary report");
        for (std::size_t n = 0; n < sections && r.Ok(); ++n) {
            SSection section;
            section.name = shown();
            // A row is two texts, so at least two 4-byte lengths.
            const std::size_t rows = r.Count(8, kMaxSummaryRows, "more rows in a summary than the module allows");
            // Summed over all sections: six of 8000 rows make 48000 and pass, a seventh makes
            // 56000 and is refused.
            allRows += rows;
            if (allRows > kMaxReportRows)
                r.Fail("a summary report with more rows than a report shows (50000)");
            for (std::size_t row = 0; row < rows && r.Ok(); ++row) {
                std::string label = shown();
                section.rows.emplace_back(std::move(label), shown());
            }
            s.sections.push_back(std::move(section));
        }
        reply.summaries.push_back(std::move(s));
    }
    // Any kind of value is accepted here, so a caller that needs a list must look at the kind.
    reply.controls = r.Value(0);
    if (r.Ok() && !r.AtEnd())
        r.Fail("bytes after the reply");
    why = r.Why();
    return r.Ok();
}

std::string CapOutputText(std::string text)
{
    if (text.size() <= kMaxOutputText)
        return text;
    static const std::string note = "\r\n[The output was longer than " + std::to_string(kMaxOutputText / 1024) +
                                    " KiB; the rest was left out.]\r\n";
    // Leaves room for the note, so the result stays within kMaxOutputText and a second call
    // returns it unchanged. text[keep] is the first byte dropped: if it is the A9 of a C3 A9 pair,
    // keep steps back onto C3 and the whole character goes.
    std::size_t keep = kMaxOutputText - note.size();
    // Never end inside a UTF-8 sequence: back off over continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    text.resize(keep);
    return text + note;
}

// Bytes 0 to 3 hold the length, 4 to 11 the id, lowest byte first: a length of 300 (0x12C) gives
// 2C 01 00 00.
std::string FrameHead(std::uint32_t length, std::uint64_t id)
{
    std::string h(kFrameHeadSize, '\0');
    for (int k = 0; k < 4; ++k)
        h[static_cast<std::size_t>(k)] = static_cast<char>(length >> (8 * k));
    for (int k = 0; k < 8; ++k)
        h[static_cast<std::size_t>(4 + k)] = static_cast<char>(id >> (8 * k));
    return h;
}

// Goes from the highest byte down, shifting as it adds: 2C 01 00 00 gives 0, 0, 1, then 256 + 44 =
// 300. The caller must supply all kFrameHeadSize bytes, and the length is not compared with
// kMaxFrame here.
void ReadFrameHead(const unsigned char* head, std::uint32_t& length, std::uint64_t& id)
{
    length = 0;
    id = 0;
    for (int k = 3; k >= 0; --k)
        length = (length << 8) | head[k];
    for (int k = 11; k >= 4; --k)
        id = (id << 8) | head[k];
}

} // namespace pywire
