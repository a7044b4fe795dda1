// The metafile player: the drawing calls of a small picture, the mapping,
// saved states, and damaged streams refused without reading past the end.

#include "EmfTestFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "reports/viewer/EmfPlayer.h"

namespace {

// Whole numbers print without decimals, so 10.0 becomes "10" and the expected lists stay short. %g
// keeps six significant digits; a smaller difference between two points does not show in a
// comparison.
std::string EmfPt(SEmfPoint p)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g,%g", p.x, p.y);
    return buf;
}

// Turns each canvas call into one string that starts with the call's name. EmfDrawCalls and the
// saved-state case sort the calls by these first words, so a renamed or new prefix has to be
// carried over there.
class CEmfCallLog : public IEmfCanvas {
public:
    std::vector<std::string> calls;
    void SetPen(const SEmfPen& p) override
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "pen %u %g %06x", p.style, p.width, p.color);
        calls.push_back(buf);
    }
    void SetBrush(const SEmfBrush& b) override
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "brush %u %06x", b.style, b.color);
        calls.push_back(buf);
    }
    // Only the height is logged, cut to a whole number; a difference in any other font field goes
    // unnoticed by these tests.
    void SetFont(const SEmfFont& f) override { calls.push_back("font " + std::to_string(static_cast<int>(f.height))); }
    void SetTextColor(std::uint32_t c) override
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "textcolor %06x", c);
        calls.push_back(buf);
    }
    void SetBkMode(std::int32_t mode, std::uint32_t) override { calls.push_back("bkmode " + std::to_string(mode)); }
    void Line(SEmfPoint a, SEmfPoint b) override { calls.push_back("line " + EmfPt(a) + " " + EmfPt(b)); }
    void Polyline(const std::vector<SEmfPoint>& pts) override { calls.push_back("polyline" + Join(pts)); }
    void Polygon(const std::vector<SEmfPoint>& pts) override { calls.push_back("polygon" + Join(pts)); }
    void Rectangle(SEmfPoint a, SEmfPoint b) override { calls.push_back("rect " + EmfPt(a) + " " + EmfPt(b)); }
    void Ellipse(SEmfPoint a, SEmfPoint b) override { calls.push_back("ellipse " + EmfPt(a) + " " + EmfPt(b)); }
    void Text(SEmfPoint at, const std::u16string& text, std::uint32_t align) override
    {
        std::string s = "text " + EmfPt(at) + " ";
        // A zero alignment is left out, so a text without one keeps the short form "text 10,50
        // 197;49;".
        if (align != 0)
            s += "align " + std::to_string(align) + " ";
        // Code units are written as decimal numbers, which keeps the log plain ASCII: the sample's
        // two characters become "197;49;".
        for (char16_t c : text)
            s += std::to_string(static_cast<int>(c)) + ";";
        calls.push_back(s);
    }

private:
    // Each point brings its own leading blank, so the result can follow the call's name directly:
    // "polyline" and two points give "polyline 1,2 -3,4".
    static std::string Join(const std::vector<SEmfPoint>& pts)
    {
        std::string s;
        for (const SEmfPoint& p : pts)
            s += " " + EmfPt(p);
        return s;
    }
};

// Only the drawing calls (state calls dropped) unless asked.
std::vector<std::string> EmfDrawCalls(const std::vector<std::uint8_t>& bytes, bool withState, SEmfResult* result = nullptr)
{
    CEmfCallLog log;
    const SEmfResult r = PlayEmf(bytes.data(), bytes.size(), &log);
    if (result)
        *result = r;
    if (withState)
        return log.calls;
    std::vector<std::string> out;
    // rfind with position 0 matches at the start only. "polyline" does not start with "pen" and
    // "text 4,5" not with "textcolor", so both are kept.
    for (const std::string& c : log.calls)
        if (c.rfind("pen", 0) != 0 && c.rfind("brush", 0) != 0 && c.rfind("font", 0) != 0 && c.rfind("bkmode", 0) != 0 &&
            c.rfind("textcolor", 0) != 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST(EmfPlayer, SmallPictureGivesItsCallsInOrder)
{
    SEmfResult r;
    const std::vector<std::string> calls = EmfDrawCalls(emftest::SampleEmf().bytes, true, &r);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bounds.right, 99);
    EXPECT_EQ(r.bounds.bottom, 59);
    // The header counts as a record: 1 for it, 13 between it and the end record, and 1 for the end
    // record itself.
    EXPECT_EQ(r.records, 15u);
    EXPECT_EQ(r.skipped, 1u);  // the comment record
    // A selection sends pen, brush and font together even though one of them changed, so three
    // selections give three such triples. Creating or deleting an object and moving the current
    // position send nothing; the move shows only as the start of the line.
    const std::vector<std::string> expected = {
        // Default state at the start.
        "pen 0 0 000000", "brush 0 ffffff", "font 0", "textcolor 000000", "bkmode 2",
        // Pen 1 selected.
        "pen 0 2 0000ff", "brush 0 ffffff", "font 0",
        "line 10,10 90,10",
        "pen 0 2 0000ff", "brush 0 ff0000", "font 0",
        "pen 0 0 000000", "brush 0 ff0000", "font 0",
        "rect 10,20 50,40",
        "textcolor 00ff00",
        "bkmode 1",
        "text 10,50 197;49;",
    };
    EXPECT_EQ(calls, expected);
}

TEST(EmfPlayer, MappingPolysAndSavedStates)
{
    struct SCase {
        const char* name;
        emftest::CEmfFile file;
        std::vector<std::string> calls;
    };
    std::vector<SCase> cases;
    // Anisotropic mapping: window 0..1000 onto viewport 0..100 (x) and
    // 0..-50 (y, flipped), viewport origin at (0, 50).
    cases.push_back({"anisotropic", emftest::CEmfFile(99, 49), {"line 0,50 100,0", "ellipse 10,45 20,40"}});
    // x becomes x * 100 / 1000 and y becomes 50 - y * 50 / 1000. The line starts at the initial
    // position (0, 0), which gives 0,50, and ends at (1000, 1000), which gives 100,0; the ellipse
    // corner (100, 100) gives 10,45.
    cases.back().file.Add(17, {8}).Add(9, {1000, 1000}).Add(11, {100, -50}).Add(12, {0, 50})
        .Add(54, {1000, 1000}).Add(42, {100, 100, 200, 200}).End();
    // Extents mean nothing in the text mode; origins still move.
    cases.push_back({"text mode", emftest::CEmfFile(99, 49), {"line 5,5 15,25"}});
    // The window origin is subtracted: 0 - (-5) is 5 and (10, 20) becomes 15,25. Had the extents
    // counted, the line would have shrunk to a hundredth.
    cases.back().file.Add(9, {1000, 1000}).Add(11, {10, 10}).Add(10, {-5, -5}).Add(54, {10, 20}).End();
    // 16-bit and 32-bit point lists, negative 16-bit coordinates.
    cases.push_back({"polys", emftest::CEmfFile(99, 49), {"polyline 1,2 -3,4", "polygon 5,6 7,8 9,10"}});
    // Four bounds fields and the count come before the points. The 16-bit list packs a point into
    // one field, x in the low half and y in the high half, so 0xFFFD there is x = -3.
    cases.back().file.Add(87, {0, 0, 0, 0, 2, (2 << 16) | 1, (4 << 16) | 0xFFFD}).Add(3, {0, 0, 0, 0, 3, 5, 6, 7, 8, 9, 10}).End();
    // A restored state brings back the pen selected before the save; a
    // restore past the stack is skipped.
    cases.push_back({"save", emftest::CEmfFile(99, 49), {"pen 0 0 000000", "pen 5 0 000000", "pen 0 0 000000"}});
    // Three pen calls are expected: the start, the selection and the restore by -1. The restore by
    // -3 finds no saved state left and sends no call.
    cases.back().file.Add(33, {}).Add(37, {0x80000008}).Add(34, {-1}).Add(34, {-3}).End();
    // Text alignment (baseline, centred) travels with the text; the update
    // bit is dropped.
    cases.push_back({"align", emftest::CEmfFile(99, 49), {"text 4,5 align 30 65;"}});
    // 24 | 6 | 1 is 31; without the lowest bit 30 arrives at the canvas.
    cases.back().file.Add(22, {24 | 6 | 1}).AddText(4, 5, u"A").End();
    for (SCase& c : cases) {
        SEmfResult r;
        std::vector<std::string> calls = EmfDrawCalls(c.file.bytes, std::string(c.name) == "save", &r);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        // State calls also carry brushes and fonts; this case compares the pens alone.
        if (std::string(c.name) == "save") {
            std::vector<std::string> pens;
            for (const std::string& s : calls)
                if (s.rfind("pen", 0) == 0)
                    pens.push_back(s);
            calls = pens;
            EXPECT_EQ(r.skipped, 1u);
        }
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(EmfPlayer, DamagedStreamsAreRefusedWithinTheirBytes)
{
    const std::vector<std::uint8_t> good = emftest::SampleEmf().bytes;
    struct SCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<SCase> cases;
    // Every cut before the end record is missing it or cuts a record.
    for (std::size_t cut : {std::size_t(0), std::size_t(40), std::size_t(88), std::size_t(100), good.size() - 12, good.size() - 4})
        cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    // Overwrites one little-endian 32-bit field in a fresh copy, so each case carries a single
    // fault. The field must lie wholly inside the stream, as the index is not checked.
    auto patched = [&good](std::size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    // Offset 88 + 4 is the size field of the first record after the header. A size of 4 would not
    // even cover the type and size fields.
    cases.push_back({"size 4", patched(88 + 4, 4)});
    cases.push_back({"size not a multiple of 4", patched(88 + 4, 30)});
    cases.push_back({"size past the end", patched(88 + 4, 0x7FFFFFF0)});
    cases.push_back({"no signature", patched(40, 0)});
    // Offset 16 holds the right bound; the new value reads as -16 and lies left of the left bound
    // 0.
    cases.push_back({"bounds inverted", patched(16, 0xFFFFFFF0)});
    // A polyline whose count runs past its record.
    emftest::CEmfFile poly(9, 9);
    // The count says 1000 points, but a single field follows it.
    poly.Add(87, {0, 0, 0, 0, 1000, 0}).End();
    cases.push_back({"point count", poly.bytes});
    // A text whose string offset runs past its record.
    std::vector<std::uint8_t> text = emftest::SampleEmf().bytes;
    // Steps from record to record by their sizes. Two bytes of type and size are enough here,
    // since the sample's records are all small.
    for (std::size_t at = 88; at < text.size();) {
        const std::uint32_t type = text[at] | (text[at + 1] << 8);
        const std::uint32_t size = text[at + 4] | (text[at + 5] << 8);
        if (type == 84) {
            // Byte 48 of a text record is the low byte of its string offset. It goes from 76 to
            // 240, while the record is only 80 bytes long.
            text[at + 48] = 0xF0;
            break;
        }
        at += size;
    }
    cases.push_back({"text offset", text});
    for (const SCase& c : cases) {
        // A copy in a buffer of its exact size: the sanitizers catch a read
        // past the end.
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        // Without a canvas the stream is only checked. The empty stream goes in as a null pointer
        // here and as a non-null pointer of length 0 in the second call.
        const SEmfResult checked = PlayEmf(c.bytes.empty() ? nullptr : exact.get(), c.bytes.size(), nullptr);
        EXPECT_FALSE(checked.ok) << c.name;
        EXPECT_FALSE(checked.error.empty()) << c.name;
        CEmfCallLog log;
        EXPECT_FALSE(PlayEmf(exact.get(), c.bytes.size(), &log).ok) << c.name;
    }
}
