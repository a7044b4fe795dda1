/*
 * Turns text tables of pore width against pore volume into distributions in angstrom and cm3/g,
 * keeps them in a list that can be stored and loaded, and picks curves from them for plotting.
 * ReadImportedDataSets loops over the text. For each set, ReadImportedDataSet finds the header,
 * gathers the number pairs, checks and converts them, and appends the result. The stream position
 * is the state these steps share: each leaves it where the next must start, and several look ahead
 * and seek back, so the stream must be seekable. The result code of each set decides whether the
 * loop goes on and what the report says.
 */
#include "calc/CImportedPoreDataSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/NumberReading.h"

namespace {

// The pointer must be the address of the CImportedPoreDataSet object itself. The class has two
// bases, and a cast from void* makes no adjustment, so the address of a base part could give a
// wrong object.
const CImportedPoreDataSet& Set(const void* object)
{
    return *static_cast<const CImportedPoreDataSet*>(object);
}

// The member description for the reflection layer (export and display text
// trees): name, interval boundaries, interval values and the leading and
// trailing cumulative volumes. Registered beside the type, as every type
// description is.
[[maybe_unused]] const bool s_importedPoreDataSetRegistered = [] {
    const NMeta::Serializer numbers = NMeta::MakeIterableSerializer<CNumVector<double>>(
        NMeta::MakeNumberSerializer<double>());
    // Each accessor returns the address of a member as a plain void pointer, so the serializer
    // given beside it has to match that member's type; the compiler cannot check the pair.
    NMeta::MemberTable members = {
        NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).description; },
                               DescriberFromValue(3531), NMeta::MakeValueSerializerC()),
        NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).boundaries; },
                               DescriberFromValue(3527), numbers),
        NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).values; }, DescriberFromValue(3532),
                               numbers),
        NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).leadingCumulative; },
                               ComposeDescribers2(DescriberFromValue(3529), DescriberFromValue(3532)),
                               NMeta::MakeValueSerializerB()),
        NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).trailingCumulative; },
                               ComposeDescribers2(DescriberFromValue(3530), DescriberFromValue(3532)),
                               NMeta::MakeValueSerializerB()),
    };
    // The registration runs while the constant is initialised. Nothing reads the constant, which
    // is why it is marked maybe_unused.
    return NMeta::RegisterType(typeid(CImportedPoreDataSet),
                               NMeta::MakeStructDesc(DescriberFromValue(3528), std::move(members)));
}();

} // namespace

// ---- data set -------------------------------------------------------------

CImportedPoreDataSet::CImportedPoreDataSet(const CImportedPoreDataSet& other)
    : CImportedPoreDistribution(other), CDataContainer(other), description(other.description)
{
}

// Assigns both bases and the description by hand. A new member has to be added here and in the
// copy constructor, and also in GetSize, ReadBody and WriteBody if it is to be stored.
CImportedPoreDataSet& CImportedPoreDataSet::operator=(const CImportedPoreDataSet& other)
{
    if (this != &other) {
        CImportedPoreDistribution::operator=(other);
        CDataContainer::operator=(other);
        description = other.description;
    }
    return *this;
}

std::uint32_t CImportedPoreDataSet::GetSize() const
{
    // Version byte, two counts and the two cumulative values.
    return 25 + description.GetStreamSize() + 8 * (boundaries.GetSize() + values.GetSize());
}

bool CImportedPoreDataSet::ReadBody(std::istream& is)
{
    // The description goes straight into the member, so it has already changed if a later part of
    // the record fails. The two vectors are read into locals and reach the members only after the
    // stream has passed both.
    description.Read(is);
    CNumVector<double> b, v;
    if (is)
        b.Read(is);
    if (is)
        v.Read(is);
    if (!is)
        return false;
    leadingCumulative = 0.0;
    trailingCumulative = 0.0;
    // Version 2 holds one value per interval and both cumulative volumes. Older records are
    // converted below to the same layout, so the rest of the class needs only one form.
    if (GetVersionByte() >= 2) {
        leadingCumulative = bin::Read<double>(is);
        trailingCumulative = bin::Read<double>(is);
    } else if (b.GetSize() != 0 && v.GetSize() == b.GetSize()) {
        // The old record kept one value per boundary: the first one is the
        // cumulative volume at the largest width.
        leadingCumulative = v[0];
        // With four boundaries and the values 0.1, 0.2, 0.3, 0.4, the leading volume becomes 0.1
        // and the three intervals get 0.2, 0.3, 0.4. The trailing volume stays 0.
        CNumVector<double> rest(v.GetSize() - 1);
        for (std::uint32_t i = 1; i < v.GetSize(); ++i)
            rest[i - 1] = v[i];
        v = rest;
    } else {
        // An old record that is empty, or whose two counts differ, loads as an empty distribution
        // and is not treated as a read error.
        b.Clear();
        v.Clear();
    }
    boundaries = b;
    values = v;
    // The vectors are already replaced here, even if reading the two cumulative volumes failed, so
    // a caller must not use the set after a false result.
    return static_cast<bool>(is);
}

bool CImportedPoreDataSet::WriteBody(std::ostream& os) const
{
    // The order must match ReadBody, and GetSize must count the same fields.
    description.Write(os);
    boundaries.Write(os);
    values.Write(os);
    bin::Write<double>(os, leadingCumulative);
    bin::Write<double>(os, trailingCumulative);
    return static_cast<bool>(os);
}

// Clears both outputs first and fills them for the chosen kind. The cumulative curve and the
// extended values give one point per boundary, the derivatives one per interval, placed at its
// midpoint.
void GetImportedPlotData(const CImportedPoreDistribution& data, SPoreDataKind kind, bool fromFirst, bool smooth,
                         CNumVector<double>& x, CNumVector<double>& y)
{
    x.Clear();
    y.Clear();
    bool ok = true;
    switch (kind.kind) {
    case SPoreDataKind::kCumulative:
        ok = data.GetCumulativeCurve(x, y, fromFirst);
        break;
    case SPoreDataKind::kExtended:
        data.GetExtendedValues(x, y);
        break;
    case SPoreDataKind::kDerivative:
        data.GetMidpoints(x);
        ok = data.GetDerivative(y, smooth);
        break;
    case SPoreDataKind::kLogDerivative:
        data.GetMidpoints(x);
        ok = data.GetLogDerivative(y, smooth);
        break;
    default:
        ok = false;
        break;
    }
    // For the derivative kinds x is filled before the derivative is tried, so both outputs are
    // emptied again on failure; otherwise x would be left without matching y values.
    if (!ok) {
        x.Clear();
        y.Clear();
        return;
    }
    const std::uint32_t n = std::min(x.GetSize(), y.GetSize());
    x.Resize(n);
    y.Resize(n);
}

// ---- list -----------------------------------------------------------------

std::uint32_t CImportedPoreDataSetList::GetSize() const
{
    // One version byte and the four-byte count.
    std::uint32_t size = 5;
    for (const CImportedPoreDataSet& s : m_sets)
        size += s.GetSize();
    return size;
}

bool CImportedPoreDataSetList::ReadBody(std::istream& is)
{
    m_sets.clear();
    const auto count = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    // Checked before the resize, so a damaged count cannot ask for a huge allocation. Setting the
    // fail bit lets later reads on the same stream see the error too.
    if (count > kMaxSets) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // If a set fails to read, the list keeps its full new length, with the sets after the failed
    // one still in their default state.
    m_sets.resize(count);
    for (CImportedPoreDataSet& s : m_sets)
        if (!s.Read(is))
            return false;
    return static_cast<bool>(is);
}

bool CImportedPoreDataSetList::WriteBody(std::ostream& os) const
{
    // The count must not exceed kMaxSets, because ReadBody refuses a larger one. Append does not
    // check this, so callers test IsFull first.
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_sets.size()));
    for (const CImportedPoreDataSet& s : m_sets)
        s.Write(os);
    return static_cast<bool>(os);
}

std::uint16_t CImportedPoreDataSetList::GetCount() const
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(m_sets.size(), kMaxSets));
}

void CImportedPoreDataSetList::RemoveAt(const std::vector<std::size_t>& positions)
{
    // Building a new list keeps the positions valid as indexes into the old one throughout. They
    // may come in any order, and duplicates or positions past the end have no effect.
    std::vector<CImportedPoreDataSet> kept;
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        if (std::find(positions.begin(), positions.end(), i) == positions.end())
            kept.push_back(m_sets[i]);
    m_sets.swap(kept);
}

int CImportedPoreDataSetList::ReadFromText(const std::string* text, CStr& message)
{
    message.Empty();
    if (text == nullptr) {
        message = CStr(3132);
        return 0;
    }
    std::istringstream in(*text, std::ios::binary);
    // New sets are appended to those already in the list. A caller that wants to prefix only the
    // new ones has to note the stored count beforehand.
    return ReadImportedDataSets(in, *this, message, CStr(3066));
}

bool CImportedPoreDataSetList::WantsCyclePrefix(std::size_t firstAdded) const
{
    // Only the first added set is examined. The search text starts in the middle of a word so that
    // it matches both "Intrusion for Cycle" and "Extrusion for Cycle". If nothing was added,
    // firstAdded equals the size and the result is false.
    return firstAdded < m_sets.size() && m_sets[firstAdded].description.FindText(u"trusion for Cycle") >= 0;
}

void CImportedPoreDataSetList::ApplyPrefix(std::size_t firstAdded, const CStr& prefix)
{
    // The prefix "Run 2" turns "Intrusion for Cycle 1" into "Run 2 : Intrusion for Cycle 1".
    // Calling this twice for the same sets stacks two prefixes.
    for (std::size_t i = firstAdded; i < m_sets.size(); ++i)
        m_sets[i].description = prefix + u" : " + m_sets[i].description;
}

// ---- text tables ----------------------------------------------------------

namespace {

// Reads one line (LF ends it, a CR before the LF is dropped). False at the
// end of the stream, and for a line longer than the limit, which leaves the
// stream failed and so ends the reading of the text.
bool ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    if (!in.good())
        return false;
    int c = 0;
    bool any = false;
    while ((c = in.get()) != std::char_traits<char>::eof()) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
        // The LF has already ended the loop and is not counted, but a CR is: 999 characters
        // followed by CR and LF are one too many.
        if (line.size() > static_cast<std::size_t>(kMaxImportedLineLength)) {
            in.clear();
            // Only the fail bit is set, without the end-of-file bit. ReadPairs and AtEnd rely on
            // this to tell an over-long line from the end of the text.
            in.setstate(std::ios::failbit);
            return false;
        }
    }
    if (!any)
        return false;
    if (c == std::char_traits<char>::eof())
        in.clear();   // a last line without LF: keep the stream usable for positions
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool IsBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

// Form A: Title (width unit, volume unit, kind)
bool TryFormA(const CStr& line, CStr& description, CStr& widthUnit, CStr& volumeUnit, CStr& kind)
{
    const int open = line.FindChar(u'(');
    const int comma = line.FindChar(u',');
    const int lastComma = line.ReverseFindFrom(u',');
    const int close = line.FindChar(u')');
    // The title needs at least one character and the brackets two commas. A comma inside the title
    // makes the first comma lie before the bracket, so the line is refused. In "Title (nm, cm3/g,
    // Cumulative)" the bracket is at 6 and the commas at 9 and 16, which gives "nm" and "cm3/g".
    if (open < 1 || comma <= open || lastComma <= comma || close <= lastComma)
        return false;
    description = line.Left(open);
    widthUnit = line.Mid(open + 1, comma - open - 1);
    volumeUnit = line.Mid(comma + 1, lastComma - comma - 1);
    kind = line.Mid(lastComma + 1, close - lastComma - 1);
    description.Trim();
    widthUnit.Trim();
    volumeUnit.Trim();
    kind.Trim();
    return true;
}

// Form B: Pore Diameter (nm)   Cumulative Pore Volume (cm3/g)
bool TryFormB(const CStr& line, const CStr& candidate, CStr& description, CStr& widthUnit, CStr& volumeUnit,
              CStr& kind, bool& diameter)
{
    const int open = line.FindChar(u'(');
    const int close = line.FindChar(u')');
    const int lastOpen = line.ReverseFindFrom(u'(');
    const int lastClose = line.ReverseFindFrom(u')');
    // Two separate bracket pairs are required, the first closed before the last one opens. The
    // first holds the width unit and the last the volume unit.
    if (open < 1 || close <= open || lastOpen <= close || lastClose <= lastOpen)
        return false;
    widthUnit = line.Mid(open + 1, close - open - 1);
    volumeUnit = line.Mid(lastOpen + 1, lastClose - lastOpen - 1);
    widthUnit.Trim();
    volumeUnit.Trim();
    description = candidate;
    CStr lower = line;
    lower.MakeLower();
    diameter = !(lower.FindText(u"radius") > 0);
    // A line without "incremental" counts as cumulative, so form B cannot lead to kImportBadKind.
    kind = lower.FindText(u"incremental") >= 0 ? CStr(u"Incremental") : CStr(u"Cumulative");
    return true;
}

// A number read from the start of a token in the C format; trailing
// characters are ignored.
bool ParseNumber(const std::string& token, double& value)
{
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // std::from_chars also accepts "inf" and "nan", which would spoil the later order checks and
    // sums, so they are refused here. A value too large for a double fails through the error code.
    return result.ec == std::errc() && std::isfinite(value);
}

bool ParsePair(const std::string& line, double& width, double& volume)
{
    // A table written in a decimal-comma locale ("1,85<TAB>0,0123") would be
    // split at its commas into the pair 1 and 85: a plausible, wholly wrong
    // pore. Its own form is read first.
    if (ParseDecimalCommaPair(line, width, volume))
        return std::isfinite(width) && std::isfinite(volume);
    std::string tokens[2];
    int count = 0;
    std::size_t i = 0;
    const char* separators = " ,\t\n\r";
    while (count < 2) {
        // Runs of separators count as one, so "1.85, 0.0123" gives two tokens. Columns after the
        // second are ignored.
        i = line.find_first_not_of(separators, i);
        if (i == std::string::npos)
            break;
        const std::size_t end = line.find_first_of(separators, i);
        tokens[count++] = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end;
        if (i == std::string::npos)
            break;
    }
    // The width may already be written when the volume fails to parse, so the outputs count only
    // after a true result.
    return count == 2 && ParseNumber(tokens[0], width) && ParseNumber(tokens[1], volume);
}

// Reads the number pairs of a set up to the line that holds the next
// header's "(". The stream is left after the last line that gave a pair, so
// the next header search reads the lines in between again. `more` tells
// whether a pair beyond the limit was there.
void ReadPairs(std::istream& in, std::streamoff nextHeader, std::vector<double>& widths, std::vector<double>& volumes,
               bool& more)
{
    more = false;
    // If no pair is found, the stream goes back to this starting point.
    std::streamoff lastEnd = in.tellg();
    std::string line;
    while (ReadLine(in, line)) {
        const std::streamoff end = in.tellg();
        // The value nextHeader lies just after the bracket. With "(" at offset 40 it is 41:
        // earlier lines end at 40 at the latest, and the line holding the bracket ends at 41 or
        // later.
        if (nextHeader >= 0 && end >= nextHeader)
            break;
        double w = 0.0, v = 0.0;
        if (!ParsePair(line, w, v))
            continue;
        // The limit is tested only once a further pair has been parsed, so a set of exactly
        // kMaxImportedPoints pairs does not count as cut.
        if (widths.size() >= kMaxImportedPoints) {
            more = true;
            break;
        }
        widths.push_back(w);
        volumes.push_back(v);
        lastEnd = end;
    }
    if (in.fail() && !in.eof() && !in.bad() && line.size() > static_cast<std::size_t>(kMaxImportedLineLength))
        return;   // an over-long line ends the text: leave the stream failed
    // Reaching the end of the text sets the fail bit, which would block the seek. Going back to
    // the last pair lets the next header search see a form B title that stands between the data
    // and its header.
    in.clear();
    in.seekg(lastEnd);
}

// True when nothing but blanks remains (or the stream has ended cleanly).
bool AtEnd(std::istream& in)
{
    if (in.bad())
        return true;
    // A failed stream counts as ended only if it ran out of characters. After an over-long line
    // the end-of-file bit is off and the result is false.
    if (in.fail())
        return in.eof();
    const std::streamoff here = in.tellg();
    bool blank = true;
    int c = 0;
    while ((c = in.get()) != std::char_traits<char>::eof()) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') {
            blank = false;
            break;
        }
    }
    in.clear();
    in.seekg(here);
    return blank;
}

CStr Line(int textNumber, int setNumber)
{
    CFormat f = FormatFromResource(textNumber);
    f % setNumber;
    return f.Str();
}

CStr Refused(int setNumber, const CStr& reason)
{
    CFormat f = FormatFromResource(3115);
    f % setNumber % reason;
    return f.Str();
}

} // namespace

int ParsePoreWidthUnit(const CStr& unit)
{
    // Compared with case, unlike the other units, so a lower-case "a" is not angstrom.
    if (unit.EqualsText(u"\u00C5") || unit.EqualsText(u"A"))
        return 0;
    if (unit.CompareNoCaseText(u"nm") == 0)
        return 1;
    if (unit.CompareNoCaseText(u"um") == 0 || unit.CompareNoCaseText(u"\u00B5m") == 0)
        return 2;
    return 3;
}

int ParsePoreVolumeUnit(const CStr& unit)
{
    if (unit.IsEmpty() || unit.GetLength() > 7)
        return 3;
    for (const char16_t* text : {u"cm\u00B3/g", u"cm3/g", u"ml/g"})
        if (unit.CompareNoCaseText(text) == 0)
            return 0;
    for (const char16_t* text : {u"mm3/g", u"mm\u00B3/g"})
        if (unit.CompareNoCaseText(text) == 0)
            return 2;
    return 3;
}

double ConvertPoreWidth(double value, int widthUnit, bool diameter)
{
    double angstrom = value;
    if (widthUnit == 1)
        angstrom = value * 10.0;
    else if (widthUnit == 2)
        angstrom = value * 10000.0;
    // A radius of 2 nm becomes 20 and then a diameter of 40 angstrom. Unit 0 and unknown codes
    // pass through unscaled, so the caller has to refuse code 3 first.
    return diameter ? angstrom : 2.0 * angstrom;
}

bool ReadPoreDataTextTable(std::istream& in, CStr& description, CStr& widthUnit, CStr& volumeUnit, CStr& kind,
                           bool& diameter, std::streamoff& nextHeader)
{
    description.Empty();
    widthUnit.Empty();
    volumeUnit.Empty();
    kind.Empty();
    diameter = true;
    nextHeader = -1;
    if (!in.good())
        return false;
    std::streamoff dataStart = in.tellg();
    CStr candidate;
    std::string line;
    bool found = false;
    while (!found && ReadLine(in, line)) {
        if (IsBlankLine(line))
            continue;
        // Taken after each non-blank line, so once a header matches this is the start of its first
        // data line.
        dataStart = in.tellg();
        const CStr wide = CStr::FromAnsi(line);
        if (wide.FindChar(u'(') < 0) {
            // The latest non-blank line without a bracket serves as the form B title. A line that
            // has a bracket but fits neither form leaves it unchanged.
            candidate = wide;
            candidate.Trim();
            continue;
        }
        diameter = true;
        // Form A is tried first. Both forms write their outputs only when they match, so a failed
        // attempt leaves nothing behind for the next line.
        found = TryFormA(wide, description, widthUnit, volumeUnit, kind) ||
                TryFormB(wide, candidate, description, widthUnit, volumeUnit, kind, diameter);
    }
    if (!found)
        return false;
    int c = 0;
    // Looks ahead for the next bracket of any kind, without checking that it belongs to a valid
    // header. ReadPairs uses the position as its stopping point.
    while ((c = in.get()) != std::char_traits<char>::eof()) {
        if (c == '(') {
            nextHeader = in.tellg();
            break;
        }
    }
    // The scan may have hit the end of the text, and its error bits must go before the stream can
    // return to the data.
    in.clear();
    in.seekg(dataStart);
    return true;
}

int ReadImportedDataSet(std::istream& in, CImportedPoreDataSetList& list)
{
    CStr description, widthText, volumeText, kindText;
    bool diameter = true;
    std::streamoff nextHeader = -1;
    if (!ReadPoreDataTextTable(in, description, widthText, volumeText, kindText, diameter, nextHeader))
        return kImportNoHeader;
    // Header errors return before any data line is read, and every check comes before Append, so a
    // refused set leaves the list unchanged.
    const int widthUnit = ParsePoreWidthUnit(widthText);
    if (widthUnit == 3)
        return kImportBadWidthUnit;
    const int volumeUnit = ParsePoreVolumeUnit(volumeText);
    if (volumeUnit == 3)
        return kImportBadVolumeUnit;
    const bool incremental = kindText.CompareNoCaseText(u"incremental") == 0;
    if (!incremental && kindText.CompareNoCaseText(u"cumulative") != 0)
        return kImportBadKind;

    std::vector<double> widths, volumes;
    bool more = false;
    ReadPairs(in, nextHeader, widths, volumes, more);
    if (in.fail())   // an over-long line: the set is not complete
        return kImportReaderFailed;
    if (widths.size() < 2)
        return kImportTooFewPoints;

    // Strictly rising sets are turned round. Sets listed from the largest
    // width down may repeat a width (tables written with few digits do): the
    // interval between two equal widths has no width and adds nothing to a
    // derivative. A set of one width only is no distribution.
    bool rising = true, falling = true;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        rising = rising && widths[i] > widths[i - 1];
        falling = falling && widths[i] <= widths[i - 1];
    }
    // Equal neighbours pass the falling test, so widths of 5, 5, 5 would get through the loop;
    // requiring the last to be below the first refuses them. The widths 30, 20, 20, 10 are
    // accepted, while 10, 20, 20, 30 are neither rising nor falling.
    falling = falling && widths.back() < widths.front();
    if (!rising && !falling)
        return kImportBadOrder;
    // Both columns are reversed together so that each volume stays with its width. From here on
    // the largest width comes first, as the distribution expects.
    if (rising) {
        std::reverse(widths.begin(), widths.end());
        std::reverse(volumes.begin(), volumes.end());
    }

    const auto n = static_cast<std::uint32_t>(widths.size());
    CNumVector<double> bounds(n), column(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        bounds[i] = ConvertPoreWidth(widths[i], widthUnit, diameter);
        // A volume of 12 mm3/g becomes 0.012 cm3/g.
        column[i] = volumeUnit == 2 ? volumes[i] / 1000.0 : volumes[i];
    }
    double leading = 0.0, trailing = 0.0;
    CNumVector<double> intervals;
    if (incremental) {
        // The first increment belongs to pores above the largest width, so it becomes the leading
        // volume. Widths 30, 20, 10 with increments 0.1, 0.2, 0.3 give leading 0.1 and the
        // intervals 0.2 and 0.3; trailing stays 0.
        leading = column[0];
        intervals.SetSizeDiscard(n - 1);
        for (std::uint32_t i = 1; i < n; ++i)
            intervals[i - 1] = column[i];
    } else {
        // The column is passed in as cumulative volumes and used afterwards as the interval
        // volumes, so the call works in place and the original column is gone.
        if (!CPoreDistribution::SplitCumulative(bounds, column, leading, trailing))
            return kImportNotCumulative;
        intervals = column;
    }
    CImportedPoreDataSet set;
    // Assigns only the distribution part through its base; the description is set separately.
    static_cast<CImportedPoreDistribution&>(set) = CImportedPoreDistribution(bounds, intervals, leading, trailing);
    set.description = description;
    if (!set.IsValid())
        return kImportInvalid;
    if (list.IsFull())
        return kImportListFull;
    list.Append(set);
    // A cut set has been appended all the same. Its code takes the place of the last and more
    // codes, so the caller learns nothing here about a following header.
    if (more)
        return kImportCut;
    return nextHeader < 0 ? kImportReadLast : kImportReadMore;
}

int ReadImportedDataSets(std::istream& in, CImportedPoreDataSetList& list, CStr& message, const CStr& sourceName)
{
    message.Empty();
    CStr lines;
    int setNumber = 0;
    int read = 0;
    bool problem = false;
    // Each pass that goes on has consumed at least a header line, so the loop must end. Empty or
    // blank text skips it altogether and gives 0 with no message.
    while (!AtEnd(in)) {
        // Counts every attempt, refused ones included, so the numbers in the report follow the
        // order of the text and can run ahead of the number read.
        ++setNumber;
        const int code = ReadImportedDataSet(in, list);
        if (code == kImportReadLast || code == kImportReadMore) {
            ++read;
            lines += Line(3114, setNumber) + u"\n";
            // No bracket follows, so no further header can match; any text left after the data is
            // ignored.
            if (code == kImportReadLast)
                break;
            if (list.IsFull()) {
                lines += Line(3120, static_cast<int>(CImportedPoreDataSetList::kMaxSets)) + u"\n";
                problem = true;
                break;
            }
            continue;
        }
        problem = true;
        // The header was understood and the stream stands after the last pair, so the next set can
        // still be found. Most other refusals end the reading.
        if (code == kImportTooFewPoints) {
            lines += Refused(setNumber, CStr(3133)) + u"\n";
            continue;
        }
        if (code == kImportListFull) {
            // The list was full before this set: say so instead of counting it.
            lines += Line(3120, static_cast<int>(CImportedPoreDataSetList::kMaxSets)) + u"\n";
            break;
        }
        CStr reason;
        switch (code) {
        case kImportCut: reason = CStr(3118); break;
        case kImportNotCumulative: reason = CStr(3119); break;
        case kImportNoHeader:
        case kImportBadWidthUnit:
        case kImportBadVolumeUnit:
        case kImportBadKind: reason = CStr(3116); break;
        case kImportBadOrder: reason = CStr(3117); break;
        default: break;
        }
        lines += Refused(setNumber, reason) + u"\n";
        // A cut set is in the list and counts as read, yet it is reported as a problem. The next
        // header search skips its surplus pairs, as they hold no bracket.
        if (code == kImportCut) {
            ++read;
            if (!list.IsFull())
                continue;
            lines += Line(3120, static_cast<int>(CImportedPoreDataSetList::kMaxSets)) + u"\n";
        }
        break;
    }
    // The lines for sets read without trouble are dropped here. They appear only in a report that
    // also has a problem to tell.
    if (!problem)
        return read;

    CFormat head = FormatFromResource(3113);
    head % sourceName;
    message = head.Str() + u"\n\n" + lines + u"\n";
    message += CStr(3121) + u"\n\n" + CStr(3122) + u"\n\n" + CStr(3129) + u"\n\n" + CStr(3130) + u"\n" + CStr(3131) +
               u"\n\n" + CStr(3124) + u"\n" + CStr(3125) + u"\n" + CStr(3126) + u"\n\n" + CStr(3127) + CStr(3128);
    return read;
}
