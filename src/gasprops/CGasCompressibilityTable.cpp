/*
 * Answers Z, saturation and liquid-volume lookups from a grid of gas properties, and converts that
 * grid to and from a keyed text file, a versioned binary record and a fixed block of floats.
 * LoadFile hands the file's bytes to Parse, which reads header, temperatures, property rows and
 * pressure rows in that order. Property rows run parallel to the temperatures, and Z has a row per
 * pressure and a column per temperature, so both readers size them together. The text reader
 * stores a missing Z as -1, and the lookups pass over values that are not positive. GetZAt also
 * updates the remembered search positions.
 */
#include "gasprops/CGasCompressibilityTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>

#include "calc/CXYInterpolator.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "platform/os/Files.h"

namespace {

// ---- text reading --------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// from_chars skips no white space, so the cursor does it with this fixed set, which does not
// depend on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Folds the letters A to Z alone, whatever the locale: mw matches MW, while other bytes must be
// equal.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A cursor over the text. `failed` plays the stream's fail state: once set,
// every later read fails.
struct STextCursor {
    // A view, so the text must outlive the cursor. Copying the cursor is cheap, which lets Parse
    // look ahead without moving its own position.
    std::string_view text;
    std::size_t pos = 0;
    bool failed = false;

    bool AtEnd() const { return pos >= text.size(); }
    // The NUL given at the end is neither a blank nor '#', so a caller can test the result without
    // asking for the end first.
    char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
    // The line ends at the CR of a CR LF pair or at a lone LF.
    bool AtLineEnd() const
    {
        if (pos >= text.size())
            return true;
        if (text[pos] == '\n')
            return true;
        return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    }
    // Stays on the line, unlike SkipSpace. Row readers call it before AtLineEnd, because Number
    // would otherwise cross the line break and take a value from the next row.
    void SkipBlanks()
    {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }
    void SkipSpace()
    {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    }
    // Past the next LF (or to the end).
    void SkipLine()
    {
        const std::size_t lf = text.find('\n', pos);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    // Past the rest of the line and any empty lines after it.
    void SkipLineAndEmptyLines()
    {
        SkipLine();
        while (pos < text.size()) {
            std::size_t p = pos;
            // CRs are stepped over only when an LF follows them. A line that starts with anything
            // else, even a blank, is left whole for the next read.
            while (p < text.size() && text[p] == '\r')
                ++p;
            if (p < text.size() && text[p] == '\n')
                pos = p + 1;
            else
                break;
        }
    }
    // A token of at most maxLength non-blank characters after leading white
    // space (line breaks included); empty (and failed) at the end.
    std::string_view Token(std::size_t maxLength)
    {
        if (failed)
            return {};
        SkipSpace();
        const std::size_t start = pos;
        // A longer token is cut at maxLength, and the next read starts with its remainder.
        while (pos < text.size() && !IsSpace(text[pos]) && pos - start < maxLength)
            ++pos;
        if (pos == start)
            failed = true;
        return text.substr(start, pos - start);
    }
    // A number after leading white space (line breaks included), as a
    // stream's extraction reads it: an optional sign, digits, point and
    // exponent. Infinite and NaN values are no numbers.
    bool Number(double& value)
    {
        if (failed)
            return false;
        SkipSpace();
        std::size_t p = pos;
        // from_chars accepts a minus sign but no plus, so a plus is stepped over here.
        if (p < text.size() && text[p] == '+')
            ++p;
        const char* first = text.data() + p;
        const char* last = text.data() + text.size();
        // Keeps out words such as inf and nan, which from_chars would accept. A -inf gets past
        // this test and is caught by isfinite below.
        if (p < text.size() && text[p] != '-' && !(text[p] >= '0' && text[p] <= '9') && text[p] != '.') {
            failed = true;
            return false;
        }
        double v = 0.0;
        const auto result = std::from_chars(first, last, v, std::chars_format::general);
        if (result.ec != std::errc() || !std::isfinite(v)) {
            failed = true;
            return false;
        }
        // The cursor stops right behind the last character used: 1.5x yields 1.5 and leaves the x
        // for the caller's check of what follows.
        pos = static_cast<std::size_t>(result.ptr - text.data());
        value = v;
        return true;
    }
    bool Integer(std::int32_t& value)
    {
        if (failed)
            return false;
        SkipSpace();
        std::size_t p = pos;
        if (p < text.size() && text[p] == '+')
            ++p;
        std::int32_t v = 0;
        const auto result = std::from_chars(text.data() + p, text.data() + text.size(), v);
        if (result.ec != std::errc()) {
            failed = true;
            return false;
        }
        // A fraction is not consumed: 12.5 gives 12 and leaves the cursor on the point.
        pos = static_cast<std::size_t>(result.ptr - text.data());
        value = v;
        return true;
    }
};

// ---- text writing ----------------------------------------------------------

void AppendNumber(std::string& out, double value)
{
    // Fifteen digits with a full stop in any locale: the table is read back
    // with from_chars, which knows no decimal comma.
    char buffer[40];
    // Fifteen digits do not tell all doubles apart, so a value can change in its last bits on the
    // way through text: 0.30000000000000004 is written as 0.3. The binary form stores the double
    // itself.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec == std::errc())
        out.append(buffer, end);
}

// ---- binary ---------------------------------------------------------------

bool ReadRow(std::istream& is, CNumVector<double>& row)
{
    row.Read(is);
    return static_cast<bool>(is);
}

// The Z matrix: rows and columns are bounded together (cell limit, bytes
// left) and must match the pressures and temperatures already read, before
// anything is allocated.
bool ReadMatrix(std::istream& is, CNumMatrix& m, std::uint32_t expectedRows, std::uint32_t expectedColumns)
{
    const auto rows = bin::Read<std::uint32_t>(is);
    const auto columns = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    // Multiplied in 64 bits: 100000 rows of 100000 columns are 10^10 cells, which would wrap in 32
    // bits and slip under the limit.
    const std::uint64_t cells = static_cast<std::uint64_t>(rows) * columns;
    // A negative count switches off the comparison with the bytes left; the shape and cell limits
    // then bound the allocation.
    const std::int64_t left = bin::BytesLeft(is);
    const bool shapeOk = rows == expectedRows && (rows == 0 || columns == expectedColumns);
    if (!shapeOk || rows > 357913941u || columns > 536870911u || cells > CGasCompressibilityTable::kMaxMatrixCells ||
        (left >= 0 && cells * 8u > static_cast<std::uint64_t>(left))) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Filled aside and moved in at the end, so a stream that breaks off in the middle of a row
    // leaves m unchanged.
    CNumMatrix read(rows, columns);
    for (std::uint32_t r = 0; r < rows; ++r)
        if (columns != 0 && !bin::ReadBytes(is, read[r].GetData(), static_cast<std::size_t>(columns) * 8u))
            return false;
    m = std::move(read);
    return true;
}

void WriteMatrix(std::ostream& os, const CNumMatrix& m)
{
    bin::Write<std::uint32_t>(os, m.GetRowCount());
    bin::Write<std::uint32_t>(os, m.GetColumnCount());
    for (std::uint32_t r = 0; r < m.GetRowCount(); ++r)
        if (m.GetColumnCount() != 0)
            bin::WriteBytes(os, m[r].GetData(), static_cast<std::size_t>(m.GetColumnCount()) * 8u);
}

void ResizeKeeping(CNumVector<double>& row, std::uint32_t n)
{
    if (row.GetSize() != n)
        row.Resize(n);
}

// ---- packing --------------------------------------------------------------

void PutI32(std::span<std::byte> block, std::size_t offset, std::int32_t value)
{
    // memcpy asks for no alignment at the offset and stores the value in the machine's own byte
    // order.
    std::memcpy(block.data() + offset, &value, sizeof value);
}

void PutF32(std::span<std::byte> block, std::size_t offset, double value)
{
    // The block holds four-byte floats, so digits beyond about the seventh are lost.
    const auto f = static_cast<float>(value);
    std::memcpy(block.data() + offset, &f, sizeof f);
}

void PutRow(std::span<std::byte> block, std::size_t offset, const CNumVector<double>& row, std::uint32_t n)
{
    // A row shorter than n leaves its remaining places untouched; they read as zero because
    // PackForInstrument clears the block first.
    for (std::uint32_t i = 0; i < n && i < row.GetSize(); ++i)
        PutF32(block, offset + 4u * i, row[i]);
}

// The two-point vapour-pressure line ln p = A + B / T through interval k.
bool FitLine(const CNumVector<double>& t, const CNumVector<double>& p, std::uint32_t k, double& a, double& b)
{
    if (k + 1 >= t.GetSize() || k + 1 >= p.GetSize())
        return false;
    // Both temperatures are divided into 1, and equal ones would make the divisor of the slope
    // zero.
    if (t[k] == 0.0 || t[k + 1] == 0.0 || t[k] == t[k + 1])
        return false;
    // The logarithm needs positive pressures. Equal ones would give B = 0, and the inverse lookup
    // could then not solve for T.
    if (p[k] <= 0.0 || p[k + 1] <= 0.0 || p[k] == p[k + 1])
        return false;
    // With T = 100 and 200 and ln p = 0 and 1, B = 1 / (0.005 - 0.01) = -200 and A = 0 + 200 / 100
    // = 2; at 200 K the line gives 2 - 1 = 1 again.
    b = (std::log(p[k + 1]) - std::log(p[k])) / (1.0 / t[k + 1] - 1.0 / t[k]);
    a = std::log(p[k]) - b / t[k];
    return true;
}

// Reflection: the header values with their labels, then the rows and the
// matrix without labels.
NMeta::Serializer RowSerializer()
{
    return NMeta::MakeIterableSerializer<CNumVector<double>>(NMeta::MakeValueSerializerB());
}

// The critical and triple-point values build their labels from two describers: one shared by the
// pair of the same point, one shared by both temperatures or both pressures.
[[maybe_unused]] const bool s_tableRegistered = NMeta::RegisterType(
    typeid(CGasCompressibilityTable),
    NMeta::MakeStructDesc(
        {},
        {
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::numberOfAtoms, DescriberFromValue(3488),
                                   NMeta::MakeNumberSerializer<std::int32_t>()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::molecularWeight, DescriberFromValue(3489),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::mfc, DescriberFromValue(3490),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::elastomerSeal, DescriberFromValue(3511),
                                   NMeta::MakeFlagSerializer<std::int32_t>()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::hsd, DescriberFromValue(3486),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::tc, DescriberFromValue(3503),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::specificHeatCapacity, DescriberFromValue(3504),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::criticalTemperature,
                                   ComposeDescribers(DescriberFromValue(3512), DescriberFromValue(3509)),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::criticalPressure,
                                   ComposeDescribers(DescriberFromValue(3512), DescriberFromValue(3514)),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::triplePointTemperature,
                                   ComposeDescribers(DescriberFromValue(3513), DescriberFromValue(3509)),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::triplePointPressure,
                                   ComposeDescribers(DescriberFromValue(3513), DescriberFromValue(3514)),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::temperatures, {}, RowSerializer()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::psat, {}, RowSerializer()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::psub, {}, RowSerializer()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::gamma, {}, RowSerializer()),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::vliquid, {}, RowSerializer()),
            NMeta::MakeMemberEntry(
                &CGasCompressibilityTable::z, {},
                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                    if (desc.data == nullptr)
                        return NMeta::AppendEmptyTypeValue(desc, parent);
                    const auto* matrix = static_cast<const CNumMatrix*>(desc.data);
                    // Hands out the address of one matrix row, so that RowSerializer, made for a
                    // single vector, serves for the matrix too.
                    const NMeta::ElementAccessor at = [](const void* m, std::size_t i) -> const void* {
                        return &(*static_cast<const CNumMatrix*>(m))[static_cast<std::uint32_t>(i)];
                    };
                    return NMeta::SerializeStructArray(matrix->GetRowCount(), at, RowSerializer(),
                                                       NMeta::OneBasedIndexText, desc, parent);
                }),
            NMeta::MakeMemberEntry(&CGasCompressibilityTable::pressures, {}, RowSerializer()),
        }));

} // namespace

// Walks from start to the interval [pos, pos + 1] around x in an ascending row, which takes few
// steps when successive lookups lie close together. For n of 2 or more the result lies in 0 to n -
// 2, so pos + 1 is a valid index. An x beyond either end gets the end interval: in 0, 100, 200,
// 300 both 250 and 900 give 2. For n below 2 it returns 0, and callers must check the size
// themselves.
std::uint32_t FindValueInterval(double x, const double* row, std::uint32_t n, std::uint32_t start)
{
    if (n < 2)
        return 0;
    // A start left over from a longer row would put pos + 1 past the end, so the search begins at
    // 0 instead.
    std::uint32_t pos = start + 2 > n ? 0 : start;
    while (pos > 0 && row[pos] > x)
        --pos;
    while (pos + 2 < n && x > row[pos + 1])
        ++pos;
    return pos;
}

// ---- lookups --------------------------------------------------------------

double CGasCompressibilityTable::GetZAt(double pressure, double temperature)
{
    const std::uint32_t np = pressures.GetSize();
    const std::uint32_t nt = temperatures.GetSize();
    // Without two pressures and two temperatures there is no cell to interpolate in, and the gas
    // counts as ideal. A grid with a hole at the point answers -1 instead, which makes GetZ try
    // the saturation temperature.
    if (np < 2 || nt < 2 || z.GetRowCount() < np || z.GetColumnCount() < nt)
        return 1.0;
    const std::uint32_t i = FindValueInterval(pressure, pressures.GetData(), np, m_pressurePosition);
    const std::uint32_t j = FindValueInterval(temperature, temperatures.GetData(), nt, m_temperaturePosition);
    // Kept as the start of the next search. This write is why the lookup cannot be const and why
    // two threads must not share one table without a lock.
    m_pressurePosition = i;
    m_temperaturePosition = j;
    // Not clamped: outside the table the fraction is below 0 or above 1, and the line through the
    // end interval is extended.
    const double tFraction = (temperature - temperatures[j]) / (temperatures[j + 1] - temperatures[j]);
    // Z of one pressure row at the temperature. When one neighbour is missing the other is taken
    // unchanged, because mixing the -1 mark into the line would give a false Z. With 0.96 and 0.98
    // and a fraction of 0.5 the result is 0.97; with 0.96 and -1 it is 0.96.
    auto alongT = [&](std::uint32_t row) {
        const double a = z.At(row, j);
        const double b = z.At(row, j + 1);
        if (a > 0.0 && b > 0.0)
            return a + (b - a) * tFraction;
        if (a > 0.0)
            return a;
        if (b > 0.0)
            return b;
        return -1.0;
    };
    const double r0 = alongT(i);
    const double r1 = alongT(i + 1);
    if (r0 <= 0.0 && r1 <= 0.0)
        return -1.0;
    if (r0 <= 0.0)
        return r1;
    if (r1 <= 0.0)
        return r0;
    // Linear in pressure between the two row results: 0.99 at 100 and 0.97 at 300 give 0.99 - 50 *
    // 0.02 / 200 = 0.985 at 150.
    return r0 + (pressure - pressures[i]) * (r1 - r0) / (pressures[i + 1] - pressures[i]);
}

bool CGasCompressibilityTable::GetSaturationPressure(double& pressure, double temperature, bool sublimation)
{
    // The negated comparison refuses NaN as well as 0 and below. A critical temperature left at
    // its reset value of 0 refuses all positive temperatures, so such a table gives no saturation
    // pressure.
    if (IsEmpty() || temperature > criticalTemperature || !(temperature > 0.0))
        return false;
    const CNumVector<double>& row = sublimation ? psub : psat;
    // The search starts at 0 and leaves the remembered position alone, which belongs to GetZAt.
    const std::uint32_t k = FindValueInterval(temperature, temperatures.GetData(), temperatures.GetSize(), 0);
    double a = 0.0;
    double b = 0.0;
    if (!FitLine(temperatures, row, k, a, b))
        return false;
    // Beyond the first or last temperature the line of the end interval is extended, up to the
    // critical temperature.
    pressure = std::exp(a + b / temperature);
    return true;
}

bool CGasCompressibilityTable::GetSaturationTemperature(double& temperature, double pressure, bool sublimation)
{
    if (IsEmpty() || pressure > criticalPressure || !(pressure > 0.0))
        return false;
    const CNumVector<double>* row = &psat;
    std::uint32_t k = 0;
    bool useSub = false;
    if (sublimation && psub.GetSize() >= 2) {
        k = FindValueInterval(pressure, psub.GetData(), psub.GetSize(), 0);
        // Zeros mark temperatures without a sublimation pressure. With psub 1, 5, 20, 0, 0 a
        // pressure of 30 walks on into the zeros at the end, so the psat row is used; a pressure
        // of 10 stops between 5 and 20 and stays with psub.
        useSub = psub[k] != 0.0 && psub[k + 1] != 0.0;
    }
    if (useSub)
        row = &psub;
    else
        k = FindValueInterval(pressure, psat.GetData(), psat.GetSize(), 0);
    double a = 0.0;
    double b = 0.0;
    if (!FitLine(temperatures, *row, k, a, b))
        return false;
    const double d = std::log(pressure) - a;
    // Solves ln p = A + B / T for T. When ln p equals A no finite T fits, and the fixed value
    // takes the place of a division by zero.
    temperature = d == 0.0 ? 273.1499938964844 : b / d;
    return true;
}

double CGasCompressibilityTable::GetLiquidMolarVolume(double temperature)
{
    // Works on the first unbroken run of positive volumes. For 0, 34, 35, 0, 36 that is the pair
    // 34, 35; the 36 behind the gap is not used.
    const std::uint32_t n = std::min(temperatures.GetSize(), vliquid.GetSize());
    std::uint32_t first = 0;
    while (first < n && !(vliquid[first] > 0.0))
        ++first;
    std::uint32_t end = first;
    while (end < n && vliquid[end] > 0.0)
        ++end;
    // The empty run is tested first, since end can be 0 then and end - 1 would be no valid index.
    // Above the last temperature of the run the answer is 0, not an extended line.
    if (end == first || temperature > temperatures[end - 1])
        return 0.0;
    CXYInterpolator line(CXYInterpolator::kLinear);
    // The run is contiguous in both rows, so pointers to its first elements and a count describe
    // it without building new rows.
    line.SetData(end - first, temperatures.GetData() + first, vliquid.GetData() + first);
    return line.Evaluate(temperature);
}

// ---- state ---------------------------------------------------------------

void CGasCompressibilityTable::ResetHeader()
{
    // Sets the header values alone; the rows and the matrix stay. Parse relies on these defaults
    // for keys that an older text version does not have.
    numberOfAtoms = 1;
    molecularWeight = 0.0;
    mfc = 1.0;
    elastomerSeal = 0;
    hsd = 0.0;
    tc = 0.0;
    specificHeatCapacity = 1.0;
    criticalTemperature = criticalPressure = triplePointTemperature = triplePointPressure = 0.0;
}

// Temperatures, pressures and Z stay. The four property rows are zeroed at the length of the
// temperatures, which keeps them parallel.
void CGasCompressibilityTable::ResetProperties()
{
    ResetHeader();
    const std::uint32_t n = temperatures.GetSize();
    for (CNumVector<double>* row : {&psat, &psub, &gamma, &vliquid}) {
        row->SetSizeDiscard(n);
        row->Fill(0.0);
    }
}

// Assigning a fresh table drops the file name, status and search positions too; ReadBinary saves
// the first two around the same assignment.
void CGasCompressibilityTable::Clear()
{
    *this = CGasCompressibilityTable();
}

// Compares values exactly, without a tolerance. File name, status and search positions do not
// count, so a table equals its copy loaded from elsewhere.
bool CGasCompressibilityTable::SameValues(const CGasCompressibilityTable& o) const
{
    if (numberOfAtoms != o.numberOfAtoms || molecularWeight != o.molecularWeight || mfc != o.mfc ||
        elastomerSeal != o.elastomerSeal || hsd != o.hsd || tc != o.tc || specificHeatCapacity != o.specificHeatCapacity ||
        criticalTemperature != o.criticalTemperature || criticalPressure != o.criticalPressure ||
        triplePointTemperature != o.triplePointTemperature || triplePointPressure != o.triplePointPressure)
        return false;
    if (!(pressures == o.pressures) || !(temperatures == o.temperatures) || !(psat == o.psat) ||
        !(psub == o.psub) || !(gamma == o.gamma) || !(vliquid == o.vliquid))
        return false;
    // Checked before the rows are compared, because the loop indexes both matrices with this
    // table's row count.
    if (z.GetRowCount() != o.z.GetRowCount() || z.GetColumnCount() != o.z.GetColumnCount())
        return false;
    for (std::uint32_t r = 0; r < z.GetRowCount(); ++r)
        if (!(z[r] == o.z[r]))
            return false;
    return true;
}

// ---- text form -------------------------------------------------------------

std::int32_t CGasCompressibilityTable::LoadFile(const CStr& path)
{
    // Status and name are set before the file is touched, so they describe this attempt even when
    // it fails. A file that is too large or cannot be opened leaves the table's values as they
    // were.
    m_status = kOk;
    m_fileName = path;
    const std::string file = path.ToUtf8();
    // The largest table the text form allows is a few megabytes; a file far
    // beyond that is not read into memory at all.
    if (os::FileSize(file) > kMaxTextFileBytes)
        return m_status = kTooLarge;
    std::string bytes;
    if (!os::ReadWholeFile(file, bytes))
        return m_status = kCannotOpen;
    return Parse(std::string_view(bytes));
}

std::int32_t CGasCompressibilityTable::SaveFile(const CStr& path)
{
    // WriteText returns the standing status unless its own writing fails. Without this reset a
    // kOldVersion left by a load would end the save before a file is written.
    m_status = kOk;
    m_fileName = path;
    std::ostringstream text;
    if (WriteText(text) != kOk)
        return m_status;
    // Text mode of the stored files: every LF written as CR LF.
    const std::string lf = text.str();
    std::string crlf;
    crlf.reserve(lf.size() + lf.size() / 8);
    for (char c : lf) {
        if (c == '\n')
            crlf.push_back('\r');
        crlf.push_back(c);
    }
    if (!os::WriteFileAtomic(path.ToUtf8(), crlf))
        return m_status = kCannotCreate;
    return m_status;
}

std::int32_t CGasCompressibilityTable::Parse(std::istream& is)
{
    const std::string bytes{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
    return Parse(std::string_view(bytes));
}

// Works through the text in file order. Warnings such as kOldVersion and kMissingZ let the reading
// go on, while errors return at once or at the next check and leave in the table what was read so
// far.
std::int32_t CGasCompressibilityTable::Parse(std::string_view text)
{
    STextCursor in{text};
    m_status = kOk;
    m_pressurePosition = m_temperaturePosition = 0;

    // 1. Version line.
    int version = 1;
    {
        const std::size_t lf = text.find('\n');
        const std::size_t length = lf == std::string_view::npos ? text.size() : lf;
        // Without the mark, or with nothing behind it on the line, the position stays at 0 and the
        // text is read as version 1, which has no keyed header.
        if (length >= 5 && text.substr(0, 4) == "FPIv") {
            in.pos = 4;
            std::int32_t v = 0;
            // Integer skips line breaks, so a bare mark could pick up a number from the next line;
            // a position past the line's length shows that.
            if (!in.Integer(v) || in.pos > length)
                return m_status = kStreamFailed;
            version = v;
            in.pos = length < text.size() ? length + 1 : text.size();
        }
    }
    // 2. An older version is a warning.
    if (version < kTextVersion)
        m_status = kOldVersion;
    // 3. Comment lines.
    while (!in.AtEnd() && in.Peek() == '#')
        in.SkipLine();
    // 4. Header defaults; the rows are zeroed once their length is known.
    ResetHeader();

    // Reads a line's key and checks it: a failed stream or another key sets
    // the status and answers false; an earlier bad key stops every later line.
    auto takeKey = [&](const char* key) {
        // Relies on the order of the status codes: kOldVersion must sort below kBadKey, or an
        // older file would stop at its first key.
        if (m_status >= kBadKey)
            return false;
        const std::string_view token = in.failed ? std::string_view{} : in.Token(63);
        if (in.failed) {
            m_status = kStreamFailed;
            return false;
        }
        if (!EqualNoCase(token, key)) {
            m_status = kBadKey;
            return false;
        }
        return true;
    };

    // 5. Keyed header lines.
    auto keyLine = [&](const char* key, auto& value) {
        if (!takeKey(key))
            return;
        in.SkipBlanks();
        // The header mixes integers and doubles, and the type of the target picks the reader at
        // compile time.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, std::int32_t>)
            in.Integer(value);
        else
            in.Number(value);
        // A bad value leaves the cursor failed and the line unskipped. The next takeKey turns that
        // into kStreamFailed; after the last header key the check before the size count does.
        if (!in.failed)
            in.SkipLineAndEmptyLines();
    };
    // The keys must stand in this order. One that the file's version does not have is not looked
    // for and keeps its reset value.
    if (version >= 2) {
        if (version >= 7)
            keyLine("number_of_atoms", numberOfAtoms);
        keyLine("MW", molecularWeight);
        keyLine("MFC", mfc);
        keyLine("Kalrez", elastomerSeal);
        keyLine("HSD", hsd);
        if (version >= 6)
            keyLine("TC", tc);
        if (version >= 7)
            keyLine("specific_heat_capacity", specificHeatCapacity);
        keyLine("Tcrit", criticalTemperature);
        keyLine("Pcrit", criticalPressure);
        keyLine("Ttrip", triplePointTemperature);
        keyLine("Ptrip", triplePointPressure);
    }

    // A header key that did not match leaves the reading inside that line:
    // what follows cannot be told apart, so the key's status stands.
    if (m_status >= kBadKey)
        return m_status;
    // 6. Size of the table, from a look ahead at the temperature line and
    // the lines after it.
    if (in.failed)
        return m_status = kStreamFailed;
    // Counts the values on the temperature line, which gives the number of columns.
    std::uint32_t n = 0;
    bool countFailed = false;
    {
        // Works on a copy, so the real cursor still stands before the temperature key when the row
        // is read.
        STextCursor look = in;
        look.Token(version == 1 ? 31 : 63);
        while (!look.failed) {
            if (look.AtLineEnd())
                break;
            // After the key and after each number a blank or the line's end must follow; 77.3x
            // fails here.
            if (!IsBlank(look.Peek())) {
                countFailed = true;   // a value glued to something else
                break;
            }
            look.SkipBlanks();
            double v = 0.0;
            if (!look.Number(v)) {
                // A blank after the last value lets the count run on into the
                // next line, where a key stands: the line count fails.
                countFailed = true;
                break;
            }
            if (++n > kMaxTextItems)
                break;
        }
    }
    std::uint32_t m = 0;
    {
        std::size_t p = in.text.find('\n', in.pos);
        while (p != std::string_view::npos && m <= kMaxTextItems) {
            // Counts the LFs with a non-empty line behind them. The first LF looked at ends the
            // temperature line, so m is the number of non-empty lines after it.
            if (p + 1 < text.size() && text[p + 1] != '\r' && text[p + 1] != '\n')
                ++m;
            p = text.find('\n', p + 1);
        }
    }
    // The property rows expected: psat, gamma and vliquid in version 1, and psub as well in later
    // ones.
    const std::uint32_t o = version == 1 ? 3 : 4;
    if (countFailed || m + 1 < o)
        return m_status = kBadKey;
    // Checked before the rows are sized, with the product in 64 bits, so a huge text is refused
    // without a large allocation.
    if ((n + 1) + m > kMaxTextItems || static_cast<std::uint64_t>(n) * (m + 1) > kMaxTextCells)
        return m_status = kTooLarge;
    if (n == 0)
        return m_status = kStreamFailed;
    // The remaining lines are pressure rows, plus one for the zero pressure that the text leaves
    // out: 14 lines in a version 7 text are 4 property rows and 10 pressures, so np is 11. One
    // line short of the property rows gives 0, which is refused before pressures[0] is touched.
    const std::uint32_t np = m - o + 1;
    pressures.SetSizeDiscard(np);
    pressures.Fill(0.0);
    temperatures.SetSizeDiscard(n);
    temperatures.Fill(0.0);
    for (CNumVector<double>* row : {&psat, &psub, &gamma, &vliquid}) {
        row->SetSizeDiscard(n);
        row->Fill(0.0);
    }
    z.Resize(np, n);
    // Cells start as missing, the same mark the reading gives to values that are not positive.
    z.Fill(-1.0);

    // Keyed rows: the key, then exactly n values on the line.
    auto keyedRow = [&](const char* key, CNumVector<double>& row) {
        if (!takeKey(key))
            return;
        for (std::uint32_t i = 0; i < n; ++i) {
            in.SkipBlanks();
            double v = 0.0;
            // The line's end is tested first because Number would read on into the next line.
            // Clearing the failure reports a short or unreadable row as kBadKey, not as a failed
            // stream.
            if (in.AtLineEnd() || !in.Number(v)) {
                in.failed = false;
                m_status = kBadKey;
                return;
            }
            row[i] = v;
        }
        // More than n values, or even a blank after the last one, makes the row invalid.
        if (!in.AtLineEnd()) {
            m_status = kBadKey;
            return;
        }
        in.SkipLine();
    };

    // 7. Temperatures.
    if (version == 1) {
        // Version 1 accepts any word as the key of this line and reads past it unchecked.
        in.Token(31);
        for (std::uint32_t i = 0; i < n; ++i)
            in.Number(temperatures[i]);
        if (in.failed)
            return m_status = kStreamFailed;
        in.SkipLine();
    } else {
        keyedRow("temperature", temperatures);
        if (m_status >= kBadKey)
            return m_status;
    }
    // Strictly rising temperatures are what FindValueInterval searches by, and equal neighbours
    // would make GetZAt divide by zero.
    for (std::uint32_t i = 1; i < n; ++i)
        if (!(temperatures[i] > temperatures[i - 1]))
            return m_status = kTemperatureOrder;

    // 8. Property rows.
    keyedRow("psat", psat);
    // In version 1 psub stays zero, so GetSaturationTemperature falls back on psat when
    // sublimation is allowed.
    if (version != 1)
        keyedRow("psub", psub);
    keyedRow("gamma", gamma);
    keyedRow("vliquid", vliquid);
    // 9.
    if (m_status >= kBadKey)
        return m_status;

    if (np == 0)
        return m_status = kBadKey;
    // 10. Pressure rows.
    pressures[0] = 0.0;
    // The row for zero pressure is not in the text: a gas is ideal there, so Z is 1 at each
    // temperature.
    for (std::uint32_t j = 0; j < n; ++j)
        z.At(0, j) = 1.0;
    for (std::uint32_t r = 1; r < np; ++r) {
        double p = 0.0;
        if (!in.Number(p))
            return m_status = kStreamFailed;
        // The first pressure is compared with the 0 set above, so it must be positive. The rising
        // order serves the interval search and its division, as for the temperatures.
        if (!(p > pressures[r - 1]))
            return m_status = kPressureOrder;
        pressures[r] = p;
        for (std::uint32_t j = 0; j < n; ++j) {
            in.SkipBlanks();
            // A short row is no error: its remaining cells are marked missing, the status becomes
            // kMissingZ in place of a kOldVersion warning, and the next row is read as usual.
            if (in.AtLineEnd()) {
                for (; j < n; ++j)
                    z.At(r, j) = -1.0;
                m_status = kMissingZ;
                break;
            }
            double v = 0.0;
            if (!in.Number(v))
                return m_status = kStreamFailed;
            // Zero and negative entries are stored as -1, so the text may mark a hole with either.
            z.At(r, j) = v > 0.0 ? v : -1.0;
        }
        // Blanks at the end are allowed here, unlike in the keyed rows. Anything further sets
        // kMissingZ and is skipped with the line.
        in.SkipBlanks();
        if (!in.AtLineEnd())
            m_status = kMissingZ;
        in.SkipLine();
    }
    // 11.
    return m_status;
}

// Writes the version 7 layout whatever version was loaded, with keys in the order in which Parse
// asks for them. The text is built in memory and goes to the stream in one write.
std::int32_t CGasCompressibilityTable::WriteText(std::ostream& os)
{
    std::string out;
    out += "FPIv7\n";
    auto header = [&](const char* key, double value) {
        out += key;
        out += '\t';
        AppendNumber(out, value);
        out += '\n';
    };
    header("number_of_atoms", numberOfAtoms);
    header("MW", molecularWeight);
    header("MFC", mfc);
    // Any non-zero flag is written as 1, so another value does not survive the text form.
    header("Kalrez", elastomerSeal != 0 ? 1 : 0);
    header("HSD", hsd);
    header("TC", tc);
    header("specific_heat_capacity", specificHeatCapacity);
    header("Tcrit", criticalTemperature);
    header("Pcrit", criticalPressure);
    header("Ttrip", triplePointTemperature);
    header("Ptrip", triplePointPressure);
    const std::uint32_t n = temperatures.GetSize();
    auto row = [&](const char* key, const CNumVector<double>& values) {
        out += key;
        for (std::uint32_t i = 0; i < n; ++i) {
            out += '\t';
            // A row shorter than the temperatures is filled with 0, because Parse insists on
            // exactly n values.
            AppendNumber(out, i < values.GetSize() ? values[i] : 0.0);
        }
        out += '\n';
    };
    row("temperature", temperatures);
    row("psat", psat);
    row("psub", psub);
    row("gamma", gamma);
    row("vliquid", vliquid);
    // Starts at row 1, since Parse sets up the zero-pressure row by itself; writing it would break
    // the rule that the first pressure is above 0.
    for (std::uint32_t r = 1; r < pressures.GetSize(); ++r) {
        AppendNumber(out, pressures[r]);
        for (std::uint32_t j = 0; j < n; ++j) {
            out += '\t';
            AppendNumber(out, r < z.GetRowCount() && j < z.GetColumnCount() ? z.At(r, j) : -1.0);
        }
        out += '\n';
    }
    os.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!os)
        m_status = kWriteFailed;
    return m_status;
}

// ---- binary form -----------------------------------------------------------

bool CGasCompressibilityTable::ReadBinary(std::istream& is)
{
    // The record holds neither name nor status, so both are carried over the reset. The reset also
    // gives defaults to fields that an older record lacks.
    const CStr name = m_fileName;
    const std::int32_t status = m_status;
    *this = CGasCompressibilityTable();
    m_fileName = name;
    m_status = status;
    const auto version = bin::Read<std::uint8_t>(is);
    if (!is)
        return false;
    if (version == 0 || version > kBinaryVersion) {
        // Sets the stream's fail state too, so a container that goes on to check the stream sees
        // the refusal.
        is.setstate(std::ios::failbit);
        return false;
    }
    // Fields stand in the order WriteBinary uses, not by the version that introduced them: mfc
    // from version 4 comes before hsd from version 3. Moving a line would shift the bytes read for
    // the later fields.
    if (version >= 7)
        bin::ReadInto(is, numberOfAtoms);
    if (version >= 3)
        bin::ReadInto(is, molecularWeight);
    if (version >= 4)
        bin::ReadInto(is, mfc);
    if (version >= 5)
        bin::ReadInto(is, elastomerSeal);
    if (version >= 3)
        bin::ReadInto(is, hsd);
    if (version >= 6)
        bin::ReadInto(is, tc);
    if (version >= 7)
        bin::ReadInto(is, specificHeatCapacity);
    if (version >= 3) {
        bin::ReadInto(is, criticalTemperature);
        bin::ReadInto(is, criticalPressure);
        bin::ReadInto(is, triplePointTemperature);
        bin::ReadInto(is, triplePointPressure);
    }
    // The lookups index Z by pressure and temperature: the shapes must agree.
    bool good = is && ReadRow(is, pressures) && ReadRow(is, temperatures) &&
                ReadMatrix(is, z, pressures.GetSize(), temperatures.GetSize());
    const std::uint32_t n = temperatures.GetSize();
    // Sized even when the read fails or the record is version 1, which ends after the matrix; its
    // property rows are then zeros of the right length.
    for (CNumVector<double>* row : {&psat, &psub, &gamma, &vliquid}) {
        row->SetSizeDiscard(n);
        row->Fill(0.0);
    }
    if (good && version == 2) {
        // Version 2 has a string between the matrix and psat. It is read to move the stream on and
        // then dropped.
        CStr dropped;
        dropped.Read(is);
        good = static_cast<bool>(is);
    }
    if (good && version >= 2) {
        good = ReadRow(is, psat);
        if (good && version >= 3)
            good = ReadRow(is, psub);
        good = good && ReadRow(is, gamma) && ReadRow(is, vliquid);
        // A row of another length than the temperatures is cut or padded.
        for (CNumVector<double>* row : {&psat, &psub, &gamma, &vliquid})
            ResizeKeeping(*row, n);
    }
    // A partial read is thrown away, so after a failure the table is empty except for its name and
    // status.
    if (!good) {
        *this = CGasCompressibilityTable();
        m_fileName = name;
        m_status = status;
        return false;
    }
    return static_cast<bool>(is);
}

// Field order and widths must match the newest branch of ReadBinary, and a change here also alters
// the count in GetBinarySize.
bool CGasCompressibilityTable::WriteBinary(std::ostream& os) const
{
    bin::Write(os, kBinaryVersion);
    bin::Write(os, numberOfAtoms);
    bin::Write(os, molecularWeight);
    bin::Write(os, mfc);
    bin::Write(os, elastomerSeal);
    bin::Write(os, hsd);
    bin::Write(os, tc);
    bin::Write(os, specificHeatCapacity);
    bin::Write(os, criticalTemperature);
    bin::Write(os, criticalPressure);
    bin::Write(os, triplePointTemperature);
    bin::Write(os, triplePointPressure);
    pressures.Write(os);
    temperatures.Write(os);
    WriteMatrix(os, z);
    psat.Write(os);
    psub.Write(os);
    gamma.Write(os);
    vliquid.Write(os);
    return os.good();
}

std::uint32_t CGasCompressibilityTable::GetBinarySize() const
{
    const std::uint64_t doubles = static_cast<std::uint64_t>(pressures.GetSize()) + temperatures.GetSize() +
                                  psat.GetSize() + psub.GetSize() + gamma.GetSize() + vliquid.GetSize() +
                                  static_cast<std::uint64_t>(z.GetRowCount()) * z.GetColumnCount();
    // 113 bytes are fixed: 1 for the version, 8 for two integers, 72 for nine doubles, 24 for the
    // counts of six rows and 8 for the matrix shape. Two pressures and three temperatures with
    // full rows add 2 + 3 + 12 + 6 = 23 doubles, 297 bytes in all.
    return static_cast<std::uint32_t>(113u + 8u * doubles);
}

bool CGasCompressibilityTable::PackForInstrument(std::span<std::byte> block) const
{
    const std::uint32_t np = pressures.GetSize();
    const std::uint32_t nt = temperatures.GetSize();
    // Refused before the first write, so on false the block is unchanged. A table beyond the fixed
    // capacity is not cut to fit.
    if (block.size() < kPackedSize || np > kPackPressures || nt > kPackTemperatures)
        return false;
    // Unused places must read as zero, since the rows fill just the first np or nt of their slots.
    // Bytes beyond kPackedSize are left alone.
    std::fill(block.begin(), block.begin() + kPackedSize, std::byte{0});
    PutI32(block, 0, static_cast<std::int32_t>(np));
    PutI32(block, 4, static_cast<std::int32_t>(nt));
    PutRow(block, kPackedPressuresOffset, pressures, np);
    PutRow(block, kPackedTemperaturesOffset, temperatures, nt);
    PutRow(block, kPackedPsatOffset, psat, nt);
    PutRow(block, kPackedPsubOffset, psub, nt);
    PutRow(block, kPackedGammaOffset, gamma, nt);
    PutRow(block, kPackedVliquidOffset, vliquid, nt);
    // Matrix rows lie kPackTemperatures floats apart whatever nt is, so a cell's offset does not
    // depend on the size of the table.
    for (std::uint32_t r = 0; r < np && r < z.GetRowCount(); ++r)
        PutRow(block, kPackedZOffset + 4u * kPackTemperatures * r, z[r], nt);
    return true;
}
