/*
 * Checks an enhanced metafile and replays its drawing on a canvas in one pass over the records.
 * After the header is validated, a loop checks the frame of a record, hands it to a dispatcher
 * that updates the drawing state or draws, and stops at the end-of-file record or the first
 * damaged one. Coordinates stay in logical units in the state and are mapped when they are sent to
 * the canvas. The same path runs without a canvas, so a check-only call applies the same size
 * tests as a drawing call.
 */
#include "reports/viewer/EmfPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Record types of the stream.
enum : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrLineTo = 54,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutW = 84,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
};

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// A handle with this bit set names a predefined system object by number; other handles are looked
// up in the object table.
constexpr std::uint32_t kEmfStockBit = 0x80000000u;
// Each save copies a whole state, so this bounds the memory a stream of save records can claim.
constexpr std::size_t kEmfMaxSavedStates = 1024;

// Assembled byte by byte, so neither the alignment of the pointer nor the byte order of the
// machine matters. The caller has checked that four bytes are there.
std::uint32_t EmfU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::int32_t EmfI32(const std::uint8_t* p) { return static_cast<std::int32_t>(EmfU32(p)); }

std::int16_t EmfI16(const std::uint8_t* p) { return static_cast<std::int16_t>(std::uint16_t(p[0] | (p[1] << 8))); }

SEmfRect EmfRectAt(const std::uint8_t* p) { return {EmfI32(p), EmfI32(p + 4), EmfI32(p + 8), EmfI32(p + 12)}; }

// Only the member that kind names carries meaning; the other two keep their defaults.
struct SEmfObject {
    enum EKind { kPen, kBrush, kFont } kind = kPen;
    SEmfPen pen;
    SEmfBrush brush;
    SEmfFont font;  // height in logical units here
};

// What a save record copies and a restore brings back. The window extents start at 1 and a zero
// extent is refused when set, so the scale functions do not divide by zero.
struct SEmfState {
    SEmfPen pen;        // width in logical units
    SEmfBrush brush;
    SEmfFont font;      // height in logical units
    std::uint32_t textColor = 0;
    std::uint32_t bkColor = 0xFFFFFF;
    std::int32_t bkMode = 2;
    std::uint32_t textAlign = 0;
    std::int32_t mapMode = 1;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    SEmfPoint position;  // logical units
};

// Serves one run: the result, state, save stack and object table build up in the members and are
// not reset. The data and the canvas are borrowed and must outlive the walk.
class CEmfWalker {
public:
    CEmfWalker(const std::uint8_t* data, std::size_t size, IEmfCanvas* canvas) : m_data(data), m_size(size), m_canvas(canvas) {}

    SEmfResult Run();

private:
    bool Record(std::uint32_t type, const std::uint8_t* r, std::uint32_t size);
    bool Points(const std::uint8_t* r, std::uint32_t size, bool small, std::vector<SEmfPoint>& out) const;
    bool Text(const std::uint8_t* r, std::uint32_t size);
    void Select(std::uint32_t handle);
    void SendState();
    double ScaleX() const;
    double ScaleY() const;
    SEmfPoint Map(double x, double y) const;
    SEmfPen DevicePen() const;
    SEmfFont DeviceFont() const;

    const std::uint8_t* m_data;
    std::size_t m_size;
    IEmfCanvas* m_canvas;
    SEmfResult m_result;
    SEmfState m_state;
    std::vector<SEmfState> m_saved;
    std::map<std::uint32_t, SEmfObject> m_objects;
};

SEmfResult CEmfWalker::Run()
{
    SEmfResult& res = m_result;
    // 88 bytes is the smallest header, so the fixed offsets read below lie inside the data once
    // this test has passed.
    if (!m_data || m_size < 88 || EmfU32(m_data) != kEmrHeader) {
        res.error = "no metafile header";
        return res;
    }
    const std::uint32_t headerSize = EmfU32(m_data + 4);
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > m_size || EmfU32(m_data + 40) != kEmfSignature) {
        res.error = "damaged metafile header";
        return res;
    }
    res.bounds = EmfRectAt(m_data + 8);
    res.frame = EmfRectAt(m_data + 24);
    if (res.bounds.right < res.bounds.left || res.bounds.bottom < res.bounds.top) {
        res.error = "empty picture bounds";
        return res;
    }
    // The canvas starts from the default state, since a stream may draw before it selects
    // anything.
    if (m_canvas)
        SendState();
    std::size_t at = headerSize;
    res.records = 1;
    while (true) {
        // The offset stays at or below the size, because the header and each record were checked
        // against the bytes left. The subtraction therefore cannot wrap.
        if (m_size - at < 8) {
            res.error = "no end-of-file record";
            return res;
        }
        const std::uint8_t* r = m_data + at;
        const std::uint32_t type = EmfU32(r);
        const std::uint32_t size = EmfU32(r + 4);
        // The minimum of 8 also guarantees that the walk moves forward. Comparing with the
        // remainder, instead of adding size to the offset, avoids an overflow for a huge size.
        if (size < 8 || size % 4 != 0 || size > m_size - at) {
            res.error = "record " + std::to_string(res.records) + " of type " + std::to_string(type) + " has a bad size";
            return res;
        }
        ++res.records;
        // The walk ends here on the type alone; bytes behind this record are not looked at.
        if (type == kEmrEof)
            break;
        if (!Record(type, r, size)) {
            // The count already includes this record, so one is taken off. Both messages thus
            // number records from 0, the header being record 0.
            res.error = "record " + std::to_string(res.records - 1) + " of type " + std::to_string(type) + " is damaged";
            return res;
        }
        at += size;
    }
    res.ok = true;
    return res;
}

// Only the map modes 7 and 8 scale; the others map one to one. With a viewport of 200 by 100 over
// a window of 100 by 100, mode 8 gives 2 across and 1 down, while mode 7 gives 1 on both axes. The
// sign of this axis's own ratio is kept, so a mirrored picture stays mirrored.
double CEmfWalker::ScaleX() const
{
    if (m_state.mapMode != 7 && m_state.mapMode != 8)
        return 1;
    const double sx = m_state.vpExtX / m_state.winExtX;
    if (m_state.mapMode == 7) {
        // Isotropic: one unit is as long on both axes, the smaller scale.
        const double sy = m_state.vpExtY / m_state.winExtY;
        return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sx);
    }
    return sx;
}

double CEmfWalker::ScaleY() const
{
    if (m_state.mapMode != 7 && m_state.mapMode != 8)
        return 1;
    const double sy = m_state.vpExtY / m_state.winExtY;
    if (m_state.mapMode == 7) {
        const double sx = m_state.vpExtX / m_state.winExtX;
        return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sy);
    }
    return sy;
}

// Window origin off, scale, viewport origin on: with origins 50 and 10 and a scale of 2, x = 150
// becomes (150 - 50) * 2 + 10 = 210.
SEmfPoint CEmfWalker::Map(double x, double y) const
{
    return {(x - m_state.winOrgX) * ScaleX() + m_state.vpOrgX, (y - m_state.winOrgY) * ScaleY() + m_state.vpOrgY};
}

SEmfPen CEmfWalker::DevicePen() const
{
    SEmfPen pen = m_state.pen;
    // The horizontal scale alone decides the width. A mirrored axis would make it negative, hence
    // the absolute value, and a width of 0 stays 0.
    pen.width = std::fabs(pen.width * ScaleX());
    return pen;
}

SEmfFont CEmfWalker::DeviceFont() const
{
    SEmfFont font = m_state.font;
    // Stored heights may be negative and so may the scale; the canvas gets the plain size.
    font.height = std::fabs(font.height * ScaleY());
    return font;
}

// Needs a canvas: callers test for null first.
void CEmfWalker::SendState()
{
    m_canvas->SetPen(DevicePen());
    m_canvas->SetBrush(m_state.brush);
    m_canvas->SetFont(DeviceFont());
    m_canvas->SetTextColor(m_state.textColor);
    m_canvas->SetBkMode(m_state.bkMode, m_state.bkColor);
}

// Copies the chosen object into the state, so the state does not depend on the table afterwards.
// An unknown handle or stock number is counted as skipped and leaves the selection alone.
void CEmfWalker::Select(std::uint32_t handle)
{
    if (handle & kEmfStockBit) {
        switch (handle & ~kEmfStockBit) {
        case 0: m_state.brush = {0, 0xFFFFFF}; break;  // white brush
        case 1: m_state.brush = {0, 0xC0C0C0}; break;
        case 2: m_state.brush = {0, 0x808080}; break;
        case 3: m_state.brush = {0, 0x404040}; break;
        case 4: m_state.brush = {0, 0x000000}; break;
        case 5: m_state.brush = {1, 0}; break;          // null brush
        case 6: m_state.pen = {0, 0, 0xFFFFFF}; break;  // white pen
        case 7: m_state.pen = {0, 0, 0x000000}; break;
        case 8: m_state.pen = {5, 0, 0}; break;         // null pen
        default:
            if ((handle & ~kEmfStockBit) >= 10 && (handle & ~kEmfStockBit) <= 17)
                m_state.font = {};  // stock fonts: the canvas default
            else
                ++m_result.skipped;
            return;
        }
    } else {
        const auto it = m_objects.find(handle);
        if (it == m_objects.end()) {
            ++m_result.skipped;
            return;
        }
        switch (it->second.kind) {
        case SEmfObject::kPen: m_state.pen = it->second.pen; break;
        case SEmfObject::kBrush: m_state.brush = it->second.brush; break;
        case SEmfObject::kFont: m_state.font = it->second.font; break;
        }
    }
    if (m_canvas) {
        m_canvas->SetPen(DevicePen());
        m_canvas->SetBrush(m_state.brush);
        m_canvas->SetFont(DeviceFont());
    }
}

// Gives mapped points, not stored ones. The smallest record is 28 bytes: 8 of type and size, 16 of
// bounds and 4 of count.
bool CEmfWalker::Points(const std::uint8_t* r, std::uint32_t size, bool small, std::vector<SEmfPoint>& out) const
{
    // Bounds (16 bytes), count, then the points.
    if (size < 28)
        return false;
    const std::uint32_t count = EmfU32(r + 24);
    const std::uint64_t each = small ? 4 : 8;
    // Computed in 64 bits, since a large count times 8 would wrap in 32 and pass the test. Three
    // small points need 28 + 3 * 4 = 40 bytes.
    if (28 + std::uint64_t(count) * each > size)
        return false;
    out.clear();
    // Reserved only after the test above, so the memory is bounded by the size of the record.
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = r + 28 + i * each;
        out.push_back(small ? Map(EmfI16(p), EmfI16(p + 2)) : Map(EmfI32(p), EmfI32(p + 4)));
    }
    return true;
}

bool CEmfWalker::Text(const std::uint8_t* r, std::uint32_t size)
{
    // Bounds, graphics mode and two scales, then the text block: reference
    // point, character count, offset of the UTF-16 string from the record
    // start, options, clip rectangle, offset of the spacing array.
    if (size < 76)
        return false;
    const std::int32_t x = EmfI32(r + 36);
    const std::int32_t y = EmfI32(r + 40);
    const std::uint32_t count = EmfU32(r + 44);
    const std::uint32_t offset = EmfU32(r + 48);
    // The offset comes from the stream and counts from the record start; the 64-bit sum keeps a
    // large offset or count from wrapping into range.
    if (std::uint64_t(offset) + std::uint64_t(count) * 2 > size)
        return false;
    std::u16string text;
    text.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(r[offset + 2 * i] | (r[offset + 2 * i + 1] << 8)));
    if (m_canvas && count > 0)
        m_canvas->Text(Map(x, y), text, m_state.textAlign);
    return true;
}

// False means the record is damaged and ends the walk. A record that is merely unsupported, or
// asks for something that cannot be done, raises the skipped count and returns true. Fields start
// at offset 8, after type and size.
bool CEmfWalker::Record(std::uint32_t type, const std::uint8_t* r, std::uint32_t size)
{
    auto need = [size](std::uint32_t n) { return size >= n; };
    switch (type) {
    case kEmrSetWindowExtEx:
    case kEmrSetViewportExtEx: {
        if (!need(16))
            return false;
        const std::int32_t cx = EmfI32(r + 8);
        const std::int32_t cy = EmfI32(r + 12);
        if (cx == 0 || cy == 0) {
            ++m_result.skipped;  // a zero extent is refused, the mapping stays
            return true;
        }
        (type == kEmrSetWindowExtEx ? m_state.winExtX : m_state.vpExtX) = cx;
        (type == kEmrSetWindowExtEx ? m_state.winExtY : m_state.vpExtY) = cy;
        break;
    }
    case kEmrSetWindowOrgEx:
    case kEmrSetViewportOrgEx:
        if (!need(16))
            return false;
        (type == kEmrSetWindowOrgEx ? m_state.winOrgX : m_state.vpOrgX) = EmfI32(r + 8);
        (type == kEmrSetWindowOrgEx ? m_state.winOrgY : m_state.vpOrgY) = EmfI32(r + 12);
        break;
    case kEmrSetMapMode:
        if (!need(12))
            return false;
        m_state.mapMode = EmfI32(r + 8);
        break;
    case kEmrSetTextAlign:
        if (!need(12))
            return false;
        m_state.textAlign = EmfU32(r + 8) & 0x1E;  // horizontal and vertical bits
        break;
    case kEmrSetBkMode:
    case kEmrSetBkColor:
    case kEmrSetTextColor:
        if (!need(12))
            return false;
        if (type == kEmrSetBkMode)
            m_state.bkMode = EmfI32(r + 8);
        else if (type == kEmrSetBkColor)
            m_state.bkColor = EmfU32(r + 8) & 0xFFFFFF;
        else
            m_state.textColor = EmfU32(r + 8) & 0xFFFFFF;
        // Background mode and colour travel in one canvas call, so a change of either sends both.
        if (m_canvas) {
            if (type == kEmrSetTextColor)
                m_canvas->SetTextColor(m_state.textColor);
            else
                m_canvas->SetBkMode(m_state.bkMode, m_state.bkColor);
        }
        break;
    case kEmrMoveToEx:
    case kEmrLineTo: {
        if (!need(16))
            return false;
        // The position is kept unmapped, so a mapping change between a move and a line applies to
        // both ends of that line.
        const SEmfPoint to{double(EmfI32(r + 8)), double(EmfI32(r + 12))};
        if (type == kEmrLineTo && m_canvas)
            m_canvas->Line(Map(m_state.position.x, m_state.position.y), Map(to.x, to.y));
        m_state.position = to;
        break;
    }
    case kEmrSaveDc:
        if (m_saved.size() >= kEmfMaxSavedStates)
            return false;
        m_saved.push_back(m_state);
        break;
    case kEmrRestoreDc: {
        if (!need(12))
            return false;
        // Widened to 64 bits before negation below, because the smallest 32-bit value has no
        // positive counterpart.
        const std::int32_t n = EmfI32(r + 8);
        // Relative to the top of the stack; other values restore nothing.
        if (n >= 0 || std::uint64_t(-std::int64_t(n)) > m_saved.size()) {
            ++m_result.skipped;
            return true;
        }
        // Cuts the stack so that the wanted state is on top. With three saved states, -1 keeps
        // three and takes the third, while -2 keeps two and takes the second; the pop then removes
        // the one taken.
        m_saved.resize(m_saved.size() - std::size_t(-std::int64_t(n)) + 1);
        m_state = m_saved.back();
        m_saved.pop_back();
        if (m_canvas)
            SendState();
        break;
    }
    case kEmrSelectObject:
        if (!need(12))
            return false;
        Select(EmfU32(r + 8));
        break;
    case kEmrDeleteObject:
        if (!need(12))
            return false;
        // A selected object may be deleted, as the state holds its own copy. An unknown handle
        // changes nothing.
        m_objects.erase(EmfU32(r + 8));
        break;
    case kEmrCreatePen: {
        if (!need(28))
            return false;
        SEmfObject o;
        o.kind = SEmfObject::kPen;
        o.pen.style = EmfU32(r + 12) & 0x0F;
        o.pen.width = EmfI32(r + 16);
        o.pen.color = EmfU32(r + 24) & 0xFFFFFF;
        // Creating under a handle already in use replaces the old object, whatever its kind.
        m_objects[EmfU32(r + 8)] = o;
        break;
    }
    case kEmrCreateBrushIndirect: {
        if (!need(24))
            return false;
        SEmfObject o;
        o.kind = SEmfObject::kBrush;
        o.brush.style = EmfU32(r + 12);
        o.brush.color = EmfU32(r + 16) & 0xFFFFFF;
        if (o.brush.style > 2) {
            ++m_result.skipped;  // patterned brushes draw hollow
            o.brush.style = 1;
        }
        m_objects[EmfU32(r + 8)] = o;
        break;
    }
    case kEmrExtCreateFontIndirectW: {
        // Handle, then the logical font: height, width, escapement,
        // orientation, weight, italic byte, ..., face of 32 UTF-16 units.
        if (!need(104))
            return false;
        SEmfObject o;
        o.kind = SEmfObject::kFont;
        o.font.height = EmfI32(r + 12);
        o.font.weight = EmfI32(r + 28);
        o.font.italic = r[32] != 0;
        // A face name may fill the 32 units without a terminator, so the loop bound ends it as
        // well as a zero. The 104 bytes required above reach exactly to its end.
        for (int i = 0; i < 32; ++i) {
            const char16_t c = static_cast<char16_t>(r[40 + 2 * i] | (r[41 + 2 * i] << 8));
            if (c == 0)
                break;
            o.font.face.push_back(c);
        }
        m_objects[EmfU32(r + 8)] = o;
        break;
    }
    case kEmrRectangle:
    case kEmrEllipse: {
        if (!need(24))
            return false;
        const SEmfRect box = EmfRectAt(r + 8);
        if (m_canvas) {
            const SEmfPoint a = Map(box.left, box.top);
            const SEmfPoint b = Map(box.right, box.bottom);
            if (type == kEmrRectangle)
                m_canvas->Rectangle(a, b);
            else
                m_canvas->Ellipse(a, b);
        }
        break;
    }
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolygon16:
    case kEmrPolyline16: {
        std::vector<SEmfPoint> points;
        // Called without a canvas too, so a check-only run still refuses a count that does not fit
        // its record.
        if (!Points(r, size, type == kEmrPolygon16 || type == kEmrPolyline16, points))
            return false;
        if (m_canvas && !points.empty()) {
            if (type == kEmrPolygon || type == kEmrPolygon16)
                m_canvas->Polygon(points);
            else
                m_canvas->Polyline(points);
        }
        break;
    }
    case kEmrExtTextOutW:
        return Text(r, size);
    case kEmrHeader:
        return false;  // a second header
    default:
        ++m_result.skipped;
        break;
    }
    return true;
}

} // namespace

// A new walker for each call, so objects and state do not carry over from one picture to the next.
SEmfResult PlayEmf(const std::uint8_t* data, std::size_t size, IEmfCanvas* canvas)
{
    return CEmfWalker(data, size, canvas).Run();
}
