/*
 * Collects cells per worksheet in memory and turns them into the bytes of a spreadsheet file.
 * Writes go to the last worksheet added, and the highest row and column asked for are tracked over
 * the whole workbook. Close must come after the last write: it adds the overflow note, has
 * BuildWorkbookStream serialise the worksheets behind a block of global records, and wraps that
 * stream with BuildCompoundFile. The byte string is empty until then. ExportDocumentWorkbook runs
 * this sequence for a whole document.
 */
#include "reports/viewer/ReportWorkbook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/CFormat.h"

namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFatSector = 0xFFFFFFFDu;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFCu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
constexpr std::size_t kSector = 512;
// Cells refer to formats by position, so this must equal the number of style formats
// BuildWorkbookStream writes ahead of the cell format.
constexpr std::uint16_t kCellFormat = 15; // the first cell format after the 15 style formats

// Low byte first, as the file format requires; Put32 keeps the same order by sending its low half
// first.
void Put16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

void PutDouble(std::string& s, double v)
{
    char b[8];
    std::memcpy(b, &v, 8);
    s.append(b, 8);
}

// UTF-16 characters of a text, as the records store them (high-byte flag 1).
void PutChars(std::string& s, const std::u16string& text)
{
    for (char16_t c : text)
        Put16(s, static_cast<std::uint16_t>(c));
}

// The length field has 16 bits, so a body must stay below 65536 bytes. The cut to 255 characters
// keeps the largest text cell at 9 + 510 = 519 bytes.
void Record(std::string& out, std::uint16_t type, const std::string& body)
{
    Put16(out, type);
    Put16(out, static_cast<std::uint16_t>(body.size()));
    out += body;
}

std::string Bof(std::uint16_t kind)
{
    std::string b;
    Put16(b, 0x0600); // BIFF8
    Put16(b, kind);
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 0x06);
    return b;
}

std::string Font()
{
    std::string b;
    Put16(b, 200); // 10 points in twentieths
    Put16(b, 0);
    Put16(b, 0x7FFF);
    Put16(b, 400);
    Put16(b, 0);
    b.push_back(0);
    b.push_back(0);
    b.push_back(0);
    b.push_back(0);
    const std::u16string face = u"Arial";
    b.push_back(static_cast<char>(face.size()));
    b.push_back(1);
    PutChars(b, face);
    return b;
}

std::string CellFormatRecord(bool style)
{
    std::string b;
    Put16(b, 0);                        // font
    Put16(b, 0);                        // number format "General"
    Put16(b, style ? 0xFFF5 : 0x0001);  // style format, or a locked cell format of style 0
    Put16(b, 0x0020);                   // aligned at the bottom
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, 0x20C0);                   // pattern colours: automatic
    return b;
}

std::u16string CleanSheetName(const CStr& name, std::size_t index)
{
    std::u16string s = name.Str();
    for (char16_t& c : s)
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\' || c < 0x20)
            c = u'_';
    if (s.size() > 31)
        s.resize(31);
    // The index is the count of worksheets already present, so an unnamed first worksheet becomes
    // "Sheet 1".
    if (s.empty())
        s = CStr::FromUtf8("Sheet " + std::to_string(index + 1)).Str();
    return s;
}

} // namespace

void CReportWorkbook::AddSheet(const CStr& name)
{
    const std::u16string base = CleanSheetName(name, m_sheets.size());
    auto taken = [&](const std::u16string& candidate) {
        return std::any_of(m_sheets.begin(), m_sheets.end(),
                           [&](const SSheet& s) { return s.name.CompareNoCase(CStr(candidate)) == 0; });
    };
    std::u16string unique = base;
    // Each try starts again from the base name, so suffixes do not pile up: a third "Totals" finds
    // "Totals (2)" taken and becomes "Totals (3)". The base is shortened to make room, to 27
    // characters for " (2)", which keeps the result within 31.
    for (int n = 2; taken(unique) && n < 100000; ++n) {
        const std::u16string suffix = CStr::FromUtf8(" (" + std::to_string(n) + ")").Str();
        unique = base.substr(0, 31 - suffix.size()) + suffix;
    }
    m_sheets.push_back(SSheet{CStr(unique), {}});
}

CReportWorkbook::SSheet& CReportWorkbook::Current()
{
    if (m_sheets.empty())
        AddSheet(CStr());
    return m_sheets.back();
}

bool CReportWorkbook::Fits(std::int32_t row, std::int32_t column)
{
    // Recorded before the limits are tested, so that Close can report cells that were refused.
    // Negative positions are refused too but leave the maxima alone, as these start at 0.
    m_highestRow = std::max<std::int64_t>(m_highestRow, row);
    m_highestColumn = std::max<std::int64_t>(m_highestColumn, column);
    return row >= 0 && column >= 0 && row <= kMaxRow && column <= kMaxColumn;
}

void CReportWorkbook::WriteNumber(std::int32_t row, std::int32_t column, double value)
{
    if (!Fits(row, column))
        return;
    // A missing value (not a number) or an infinity has no number cell the
    // readers take: the cell stays empty, as a table's missing value does.
    if (!std::isfinite(value))
        return;
    // Fits has already bounded both values, so the casts to 16 bits lose nothing. A second write
    // to the same position replaces the first, and isText decides which of the two stored values
    // is exported.
    SCell& cell = Current().cells[{static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)}];
    cell.isText = false;
    cell.number = value;
}

void CReportWorkbook::WriteText(std::int32_t row, std::int32_t column, const CStr& text)
{
    if (!Fits(row, column))
        return;
    SCell& cell = Current().cells[{static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)}];
    cell.isText = true;
    cell.text = text.Left(kMaxTextLength);
}

CStr CReportWorkbook::Close()
{
    CStr message;
    if (m_highestColumn > kMaxColumn || m_highestRow > kMaxRow)
        message = CStr(CFormat(CStr(3329)) % m_highestRow % m_highestColumn % kMaxRow % kMaxColumn);
    if (m_highestColumn > kMaxColumn) {
        // The highest row spans all worksheets, while the note goes into the last one. With
        // highest row 40 and column 300 it lands in row 42, column 0; too close to the bottom
        // limit it is left out and only the returned message tells.
        const std::int64_t row = m_highestRow + 2;
        if (row < kMaxRow) {
            SCell& cell = Current().cells[{static_cast<std::uint16_t>(row), 0}];
            cell.isText = true;
            cell.text = message.Left(kMaxTextLength);
        }
    }
    // A workbook needs at least one worksheet. There may be none even after writes, because
    // refused cells return before Current() adds one.
    if (m_sheets.empty())
        AddSheet(CStr());
    m_bytes = BuildCompoundFile(u"Workbook", BuildWorkbookStream());
    return message;
}

std::string CReportWorkbook::BuildWorkbookStream() const
{
    // Worksheets first, so the globals can point at them.
    std::vector<std::string> sheets;
    for (const SSheet& sheet : m_sheets) {
        std::string s;
        Record(s, 0x0809, Bof(0x0010));
        std::uint32_t firstRow = 0, lastRow = 0;
        std::uint16_t firstCol = 0, lastCol = 0;
        if (!sheet.cells.empty()) {
            // The map is ordered by row and then column, so its ends give the row range, but the
            // columns need a scan. The upper bounds are exclusive: cells in rows 0 to 4 and
            // columns 1 to 3 give 0, 5, 1, 4. An empty worksheet keeps four zeros.
            firstRow = sheet.cells.begin()->first.first;
            lastRow = sheet.cells.rbegin()->first.first + 1u;
            firstCol = 0xFFFF;
            for (const auto& [at, cell] : sheet.cells) {
                firstCol = std::min(firstCol, at.second);
                lastCol = std::max<std::uint16_t>(lastCol, static_cast<std::uint16_t>(at.second + 1));
            }
        }
        std::string dim;
        Put32(dim, firstRow);
        Put32(dim, lastRow);
        Put16(dim, firstCol);
        Put16(dim, lastCol);
        Put16(dim, 0);
        Record(s, 0x0200, dim);
        std::string window;
        Put16(window, 0x06B6);
        Put16(window, 0);
        Put16(window, 0);
        Put32(window, 0x40);
        Put16(window, 0);
        Put16(window, 0);
        Put32(window, 0);
        Record(s, 0x023E, window);
        for (const auto& [at, cell] : sheet.cells) {
            std::string c;
            Put16(c, at.first);
            Put16(c, at.second);
            Put16(c, kCellFormat);
            if (cell.isText) {
                const std::u16string& t = cell.text.Str();
                Put16(c, static_cast<std::uint16_t>(t.size()));
                c.push_back(1);
                PutChars(c, t);
                Record(s, 0x0204, c);
            } else {
                PutDouble(c, cell.number);
                Record(s, 0x0203, c);
            }
        }
        Record(s, 0x000A, std::string());
        sheets.push_back(std::move(s));
    }

    // Run twice: first with no offsets, just to learn the block's size, then with the real ones.
    // This works because an offset takes four bytes whatever its value, so both runs have equal
    // length.
    auto globals = [&](const std::vector<std::uint32_t>& offsets) {
        std::string g;
        Record(g, 0x0809, Bof(0x0005));
        std::string codePage;
        Put16(codePage, 1200); // UTF-16
        Record(g, 0x0042, codePage);
        std::string window;
        for (std::uint16_t v : {0, 0, 0x3000, 0x2000, 0x38, 0, 0, 1, 0x258})
            Put16(window, v);
        Record(g, 0x003D, window);
        // Fonts and formats are referred to by their position, so the order and number of these
        // records matter; the cell format must follow the 15 style formats.
        for (int k = 0; k < 5; ++k)
            Record(g, 0x0031, Font());
        for (int k = 0; k < 15; ++k)
            Record(g, 0x00E0, CellFormatRecord(true));
        Record(g, 0x00E0, CellFormatRecord(false));
        std::string style;
        Put16(style, 0x8000);
        style.push_back(0);
        style.push_back(static_cast<char>(0xFF));
        Record(g, 0x0293, style);
        for (std::size_t i = 0; i < m_sheets.size(); ++i) {
            std::string b;
            Put32(b, offsets.empty() ? 0 : offsets[i]);
            b.push_back(0);
            b.push_back(0);
            const std::u16string& name = m_sheets[i].name.Str();
            b.push_back(static_cast<char>(name.size()));
            b.push_back(1);
            PutChars(b, name);
            Record(g, 0x0085, b);
        }
        Record(g, 0x000A, std::string());
        return g;
    };
    const std::size_t globalsSize = globals({}).size();
    std::vector<std::uint32_t> offsets;
    // Offsets count from the start of the stream. With 2000 bytes of globals and worksheets of 300
    // and 500 bytes, they are 2000 and 2300. The worksheets must be appended below in this same
    // order.
    std::uint32_t at = static_cast<std::uint32_t>(globalsSize);
    for (const std::string& s : sheets) {
        offsets.push_back(at);
        at += static_cast<std::uint32_t>(s.size());
    }
    std::string stream = globals(offsets);
    for (const std::string& s : sheets)
        stream += s;
    return stream;
}

std::string BuildCompoundFile(const std::u16string& streamName, const std::string& stream)
{
    // The stream takes whole sectors and at least 4096 bytes, so it never
    // goes to the small-stream area.
    std::string data = stream;
    // 5000 bytes are rounded up to 10 sectors, 5120 bytes; anything up to 4096 takes 8 sectors.
    data.resize(std::max<std::size_t>(4096, (data.size() + kSector - 1) / kSector * kSector), '\0');
    const std::size_t n = data.size() / kSector;
    std::size_t fat = 1, difat = 0;
    // The allocation table also has to cover its own sectors, so its size is repeated until it
    // settles. For n = 200, one table sector gives a total of 202, which needs 2; with 2 the total
    // is 203, which still needs 2, and the loop ends.
    for (int round = 0; round < 64; ++round) {
        const std::size_t total = n + 1 + fat + difat;
        const std::size_t newFat = (total + 127) / 128;
        // The header lists the first 109 table sectors. Each extension sector lists 127 more, its
        // last slot being the link to the next, so 110 table sectors need one extension.
        const std::size_t newDifat = newFat > 109 ? (newFat - 109 + 126) / 127 : 0;
        if (newFat == fat && newDifat == difat)
            break;
        fat = newFat;
        difat = newDifat;
    }
    // Sector numbers start after the header: stream, directory, allocation table, extensions. The
    // appends to the output below must keep exactly this order, or the numbers point at the wrong
    // sectors.
    const auto dirSector = static_cast<std::uint32_t>(n);
    const auto firstFat = static_cast<std::uint32_t>(n + 1);
    const auto firstDifat = static_cast<std::uint32_t>(n + 1 + fat);

    std::vector<std::uint32_t> table(fat * 128, kFreeSector);
    // Each stream sector names its successor and the last one ends the chain; entries past the
    // used sectors stay marked free.
    for (std::size_t i = 0; i < n; ++i)
        table[i] = i + 1 < n ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (std::size_t i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSector;
    for (std::size_t i = 0; i < difat; ++i)
        table[firstDifat + i] = kDifatSector;

    std::string out;
    out.reserve((n + 2 + fat + difat) * kSector);
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    Put16(out, 0x003E);
    Put16(out, 0x0003);
    Put16(out, 0xFFFE);
    Put16(out, 9);
    Put16(out, 6);
    out.append(6, '\0');
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(fat));
    Put32(out, dirSector);
    Put32(out, 0);
    // Readers look for streams shorter than this in the small-stream area, which this file does
    // not have; the minimum size applied to the data above has to match.
    Put32(out, 4096);
    Put32(out, kEndOfChain);
    Put32(out, 0);
    Put32(out, difat ? firstDifat : kEndOfChain);
    Put32(out, static_cast<std::uint32_t>(difat));
    for (std::size_t i = 0; i < 109; ++i)
        Put32(out, i < fat ? static_cast<std::uint32_t>(firstFat + i) : kFreeSector);
    // Stream sectors.
    out += data;
    // Directory: the root and the stream, two unused entries.
    auto entry = [&](const std::u16string& name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        // An entry is always 128 bytes, so the four written below fill exactly one sector. The
        // name field holds 64 bytes including a terminating zero, so a name may have at most 31
        // characters; the length counts that zero, 18 for "Workbook".
        std::string e;
        PutChars(e, name);
        e.resize(64, '\0');
        Put16(e, name.empty() ? 0 : static_cast<std::uint16_t>((name.size() + 1) * 2));
        e.push_back(static_cast<char>(type));
        e.push_back(static_cast<char>(type ? 1 : 0)); // black
        Put32(e, kNoStream);
        Put32(e, kNoStream);
        Put32(e, child);
        e.append(16 + 4 + 8 + 8, '\0');
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        out += e;
    };
    // The root's child is 1, the position of the stream's entry, which must therefore come second.
    entry(u"Root Entry", 5, 1, kEndOfChain, 0);
    // The stream starts at sector 0, and its recorded size is the padded one.
    entry(streamName, 2, kNoStream, 0, static_cast<std::uint32_t>(data.size()));
    entry(u"", 0, kNoStream, 0, 0);
    entry(u"", 0, kNoStream, 0, 0);
    // Allocation table, then its extension sectors.
    for (std::uint32_t v : table)
        Put32(out, v);
    for (std::size_t d = 0; d < difat; ++d) {
        for (std::size_t k = 0; k < 127; ++k) {
            // The first extension sector covers table sectors 109 to 235, the next one goes on
            // from 236; slots beyond the last table sector are marked free.
            const std::size_t index = 109 + d * 127 + k;
            Put32(out, index < fat ? static_cast<std::uint32_t>(firstFat + index) : kFreeSector);
        }
        Put32(out, d + 1 < difat ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
    }
    return out;
}

std::string ExportDocumentWorkbook(CReportModel& model, CStr* message)
{
    CReportWorkbook book;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        CReportTypeData* report = model.GetReportAt(r);
        if (!report)
            continue;
        // Null reports are skipped above without leaving a worksheet. The row and column counters
        // start at 0 again for each report.
        book.AddSheet(report->GetName());
        std::int32_t rows = 0, columns = 0;
        report->WriteToSheet(book, rows, columns);
    }
    // Must precede GetBytes, since the bytes are made here. The text is empty when everything
    // fitted, and a document without reports still yields one empty worksheet.
    const CStr text = book.Close();
    if (message)
        *message = text;
    return book.GetBytes();
}
