/*
 * Converts the heat-of-adsorption state to and from its text file, and does the same for plain
 * quantity lists. The writer puts out counts, quantities, two lines per sample and then the
 * settings; the reader takes them in the same order through a scanner that moves one cursor over
 * the text. Numbers skip white space but leave the rest of their line, so the reader must end a
 * line itself before it reads a path or title. Samples are kept in three parallel tables ordered
 * by temperature, with one '0' or '1' per quantity in each selection string.
 */
#include "reports/isotherm/HOAStateText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "foundation/QuantityTypes.h"

namespace {

// A real as "%g" with that many significant digits, always with a point:
// to_chars does not follow the process locale (printf does).
std::string Real(double v, int precision)
{
    char buffer[64];
    // The buffer is ample: 12 digits with sign, point and exponent stay under 20 characters.
    // to_chars writes no terminating zero, so the string is built from the end pointer. With
    // precision 6, 1234.5678 becomes 1234.57.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
    return std::string(buffer, r.ptr);
}

constexpr char kEol[] = "\r\n";

// A cursor over file text with the scanning rules of the format: numbers
// skip white space (line ends included) before them; a line is read up to
// its LF, a CR before the LF dropped.
class CHOAScanner {
public:
    explicit CHOAScanner(std::string_view text) : m_text(text) {}

    void SkipSpace()
    {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }

    // A whole number or a real one (std::from_chars of the type), a leading
    // '+' allowed.
    template <typename T>
    bool Number(T& out)
    {
        SkipSpace();
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + m_text.size();
        // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
        if (first < last && *first == '+')
            ++first;
        T value{};
        const auto r = std::from_chars(first, last, value);
        // On failure, which includes a number too large for the type, out keeps its value and the
        // cursor stays at the text that did not parse. The next number read then meets the same
        // text again.
        if (r.ec != std::errc())
            return false;
        out = value;
        m_pos = static_cast<std::size_t>(r.ptr - m_text.data());
        return true;
    }
    template <typename T>
    bool Integer(T& out)
    {
        return Number(out);
    }
    bool Real(double& out) { return Number(out); }
    // The rest of the current line without its line end; false at the end
    // of the text.
    bool Line(std::string_view& out)
    {
        if (AtEnd())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        const std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
        if (end == std::string_view::npos)
            end = m_text.size();
        std::size_t stop = end;
        // The comparison with m_pos keeps an empty line from looking at a character before the
        // cursor.
        if (stop > m_pos && m_text[stop - 1] == '\r')
            --stop;
        out = m_text.substr(m_pos, stop - m_pos);
        m_pos = next;
        return true;
    }
    // Drops what is left of the current line, its line end included.
    void EndLine()
    {
        std::string_view rest;
        Line(rest);
    }
    // Lines from the cursor to the end (a last line without its line end
    // counts).
    std::size_t LinesLeft() const
    {
        if (AtEnd())
            return 0;
        const auto rest = m_text.substr(m_pos);
        // "a\nb" has one LF and an unfinished last line, so it counts as 2; "a\nb\n" is also 2.
        std::size_t n = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n'));
        if (rest.back() != '\n')
            ++n;
        return n;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
    // Only a view: the text must outlive the scanner and the lines it hands out.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

CStr TrimmedRight(CStr text)
{
    text.TrimRight();
    return text;
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes that must follow the lead byte c.
        std::size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            n = 1;
        else if ((c & 0xF0) == 0xE0)
            n = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        // The last continuation byte sits at i + n, so a sequence cut off by the end of the text
        // is refused before the loop reads past it.
        if (n != 0 && i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

} // namespace

void SHOAState::ClearTables()
{
    quantities.clear();
    sampleFiles.clear();
    temperatures.clear();
    selections.clear();
}

bool SHOAState::IsSelected(std::size_t sample, std::size_t quantity) const
{
    // Anything outside the tables counts as not selected, so a selection string may be shorter
    // than the quantity list.
    return sample < selections.size() && quantity < selections[sample].size() && selections[sample][quantity] == '1';
}

void SHOAState::SetSelected(std::size_t sample, std::size_t quantity, bool on)
{
    if (sample >= selections.size())
        return;
    std::string& s = selections[sample];
    // The gap is filled with '0': setting quantity 3 in "1" gives "1001".
    if (s.size() <= quantity)
        s.resize(quantity + 1, '0');
    s[quantity] = on ? '1' : '0';
}

bool SHOAState::IsQuantityUsable(std::size_t quantity) const
{
    int ticked = 0;
    // An isostere needs points at two temperatures at least, so the count stops at the second
    // ticked sample.
    for (std::size_t i = 0; i < sampleFiles.size(); ++i)
        if (IsSelected(i, quantity) && ++ticked >= 2)
            return true;
    return false;
}

int AddHOASample(SHOAState& state, const CStr& path, double temperature, const std::string& selection)
{
    for (const CStr& listed : state.sampleFiles)
        if (listed.Equals(path))
            return -1;
    std::size_t k = 0;
    // Stops at the first higher temperature, so equal ones keep the order they were added in: 77
    // added to 77, 87 goes to index 1. The same index serves all three tables, which must
    // therefore have equal lengths.
    while (k < state.temperatures.size() && !(state.temperatures[k] > temperature))
        ++k;
    const auto at = static_cast<std::ptrdiff_t>(k);
    state.sampleFiles.insert(state.sampleFiles.begin() + at, path);
    state.temperatures.insert(state.temperatures.begin() + at, temperature);
    state.selections.insert(state.selections.begin() + at, selection);
    return static_cast<int>(k);
}

std::string WriteHOAText(const SHOAState& state, const CStr& defaultTitle, const CStr& defaultLogo)
{
    std::string out;
    const std::size_t nq = state.quantities.size();
    out += std::to_string(nq) + kEol;
    for (double q : state.quantities)
        out += Real(q, 12) + kEol;
    out += std::to_string(state.sampleFiles.size()) + kEol;
    for (std::size_t i = 0; i < state.sampleFiles.size(); ++i) {
        out += state.sampleFiles[i].ToUtf8() + kEol;
        out += Real(i < state.temperatures.size() ? state.temperatures[i] : 0.0, 12);
        // Writes exactly nq marks even when the selection string is shorter, because the reader
        // expects that many for each sample.
        for (std::size_t j = 0; j < nq; ++j)
            out += state.IsSelected(i, j) ? " 1" : " 0";
        out += kEol;
    }
    out += std::to_string(state.titleSwitch) + kEol;
    // The reader skips blank lines before the title, so an empty title would make it take the logo
    // line instead; the default text fills the place. The logo path below is treated the same way.
    out += (state.titleText.IsEmpty() ? defaultTitle : state.titleText).ToUtf8() + kEol;
    out += std::to_string(state.logoSwitch) + " " + Real(state.logoWidth, 12) + " " + Real(state.logoHeight, 12) + kEol;
    out += (state.logoPath.IsEmpty() ? defaultLogo : state.logoPath).ToUtf8() + kEol;
    out += std::to_string(state.outputs[0]) + " " + std::to_string(state.outputs[1]) + " " +
           std::to_string(state.outputs[2]) + kEol;
    out += std::to_string(state.copies) + " " + std::to_string(state.destinationKind) + kEol;
    // ReadHOAText stops before this line and takes nothing from it.
    out += std::string("0 0 0") + kEol;
    return out;
}

EHOARead ReadHOAText(std::string_view text, SHOAState& state)
{
    // The tables are emptied before anything is parsed, so after an error they hold only what was
    // read up to that point and the earlier contents are gone.
    state.ClearTables();
    CHOAScanner in(text);
    unsigned nq = 0;
    // Text that does not even begin with a count is reported as unreadable; failures further on
    // are read errors.
    if (!in.Integer(nq))
        return EHOARead::kUnreadable;
    const double placeholder = DVolumeAds::GetStaticFormatter().GetDefault();
    if (nq == 0) {
        state.quantities.push_back(placeholder);
    } else {
        // A count the list cannot hold, or that the file has no lines for,
        // is a damaged file: reading it would run far past the text.
        in.EndLine();
        if (nq > SHOAState::kMaxQuantities || nq > in.LinesLeft())
            return EHOARead::kReadError;
        for (unsigned j = 0; j < nq; ++j) {
            double q = 0.0;
            if (!in.Real(q))
                return EHOARead::kReadError;
            state.quantities.push_back(q);
        }
    }
    unsigned ns = 0;
    if (!in.Integer(ns))
        return EHOARead::kReadError;
    // Moves to the first path, so that LinesLeft counts only what follows the sample count. Each
    // sample needs two lines, and the 64-bit product cannot overflow for a large count.
    in.SkipSpace();
    if (2ull * ns > in.LinesLeft())
        return EHOARead::kReadError;
    const TFormatter<double>& temperatureFormat = DBathTemp::GetStaticFormatter();
    for (unsigned i = 0; i < ns; ++i) {
        // The limit is in characters: a path of an older file in
        // Windows-1252 grows when saved as UTF-8 and must still read back.
        std::string_view pathLine;
        // A UTF-8 character takes at most four bytes, so a longer line is refused before it is
        // decoded; the limit in characters is tested afterwards.
        if (!in.Line(pathLine) || pathLine.size() > 4 * SHOAState::kMaxPathLength)
            return EHOARead::kReadError;
        const CStr path = DecodePathLine(pathLine);
        if (static_cast<std::size_t>(path.GetLength()) > SHOAState::kMaxPathLength)
            return EHOARead::kReadError;
        double temperature = 0.0;
        if (!in.Real(temperature))
            return EHOARead::kReadError;
        std::string selection;
        for (unsigned j = 0; j < nq; ++j) {
            unsigned long s = 0;
            if (!in.Integer(s))
                return EHOARead::kReadError;
            // Any number other than 0 counts as selected and is stored as '1'.
            selection.push_back(s != 0 ? '1' : '0');
        }
        in.EndLine();
        temperature = std::clamp(temperature, temperatureFormat.GetMinimum(), temperatureFormat.GetMaximum());
        // Samples are sorted in by temperature, whatever their order in the file. A path already
        // listed is dropped, its result being ignored, so the first one stands.
        AddHOASample(state, path, temperature, selection);
        in.SkipSpace();
    }
    // The trailing settings: a value that is missing keeps its default.
    std::int16_t s = 0;
    if (in.Integer(s))
        state.titleSwitch = s;
    in.SkipSpace();
    std::string_view line;
    if (in.Line(line))
        state.titleText = DecodePathLine(line);
    if (in.Integer(s))
        state.logoSwitch = s;
    double v = 0.0;
    if (in.Real(v))
        state.logoWidth = v;
    if (in.Real(v))
        state.logoHeight = v;
    // The number read leaves the cursor behind the logo height; without ending that line, its
    // remainder would be taken as the path.
    in.EndLine();
    in.SkipSpace();
    if (in.Line(line))
        state.logoPath = TrimmedRight(DecodePathLine(line));
    for (std::int16_t& o : state.outputs)
        if (in.Integer(s))
            o = s;
    unsigned u = 0;
    if (in.Integer(u))
        state.copies = static_cast<std::uint16_t>(u);
    if (in.Integer(u))
        state.destinationKind = static_cast<std::uint16_t>(u);
    return EHOARead::kOk;
}

std::string WriteQuantityText(const std::vector<double>& quantities)
{
    std::string out;
    for (double q : quantities)
        out += Real(q, 6) + kEol;
    return out;
}

std::vector<double> ReadQuantityText(std::string_view text, bool& readError)
{
    readError = false;
    std::vector<double> values;
    CHOAScanner in(text);
    // Values read before a bad one are kept: "1.5 2 x" gives 1.5 and 2 with readError set. An
    // empty text gives an empty list and no error.
    for (;;) {
        in.SkipSpace();
        if (in.AtEnd())
            break;
        double v = 0.0;
        if (!in.Real(v)) {
            readError = true;
            break;
        }
        values.push_back(v);
    }
    return values;
}

CStr DecodePathLine(std::string_view bytes)
{
    // Plain ASCII is valid UTF-8, so only lines with other bytes can fall back to the ANSI code
    // page. An accented letter such as E9 followed by an ASCII letter fails the test, since a
    // continuation byte would have to follow.
    return IsValidUtf8(bytes) ? CStr::FromUtf8(bytes) : CStr::FromAnsi(bytes);
}
