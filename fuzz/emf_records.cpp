// Feeds arbitrary bytes to the enhanced-metafile player, once checking only
// and once drawing into a canvas that inspects every call: no read past the
// end, no crash, every coordinate handed on is finite, and a stream the
// check refuses is refused when drawn too.
#include "reports/viewer/EmfPlayer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class CEmfFuzzCanvas : public IEmfCanvas {
public:
    void SetPen(const SEmfPen& pen) override { Finite(pen.width); }
    void SetBrush(const SEmfBrush&) override {}
    void SetFont(const SEmfFont& font) override { Finite(font.height); }
    void SetTextColor(std::uint32_t) override {}
    void SetBkMode(std::int32_t, std::uint32_t) override {}
    void Line(SEmfPoint a, SEmfPoint b) override { Finite(a), Finite(b); }
    void Polyline(const std::vector<SEmfPoint>& points) override
    {
        for (const SEmfPoint& p : points)
            Finite(p);
    }
    void Polygon(const std::vector<SEmfPoint>& points) override { Polyline(points); }
    void Rectangle(SEmfPoint a, SEmfPoint b) override { Finite(a), Finite(b); }
    void Ellipse(SEmfPoint a, SEmfPoint b) override { Finite(a), Finite(b); }
    void Text(SEmfPoint at, const std::u16string&, std::uint32_t) override { Finite(at); }

private:
    static void Finite(double v)
    {
        if (!std::isfinite(v))
            std::abort();
    }
    static void Finite(SEmfPoint p) { Finite(p.x), Finite(p.y); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of the exact size, so a read past the end is caught.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
    for (std::size_t i = 0; i < size; ++i)
        exact[i] = data[i];
    const SEmfResult checked = PlayEmf(exact.get(), size, nullptr);
    CEmfFuzzCanvas canvas;
    const SEmfResult drawn = PlayEmf(exact.get(), size, &canvas);
    if (checked.ok != drawn.ok || checked.records != drawn.records || checked.skipped != drawn.skipped)
        std::abort();
    return 0;
}
