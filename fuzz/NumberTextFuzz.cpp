// Feeds arbitrary UTF-16 text to the number readers of the formatters and
// checks that every number they accept is written and read back unchanged.
#include "foundation/TFormatter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SNumberFormat Format(int width, int digits, int notation)
{
    SNumberFormat f;
    f.width = width;
    f.digits = digits;
    f.notation = notation;
    return f;
}

template <typename T>
void Check(const TFormatter<T>& formatter, const CStr& text)
{
    T value{};
    int end = 0;
    if (!formatter.ParseText(text, end, value))
        return;
    T back{};
    if (!formatter.ParseText(formatter.FormatEdit(value), back) || back != value)
        std::abort();
    (void)formatter.FormatDisplay(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const CStr str(text);

    // Seventeen significant digits read back as the same double.
    static const TFormatter<double> dbl(CCompositeUnit(), 0.0, 1.0, 0.0, Format(0, 16, SNumberFormat::kScientific),
                                        Format(0, 16, SNumberFormat::kScientific));
    static const TFormatter<short> s16(CCompositeUnit(), -32768, 32767, 0, Format(6, 0, 0), Format(0, 0, 0));
    static const TFormatter<unsigned short> u16(CCompositeUnit(), 0, 65535, 0, Format(5, 0, 0), Format(0, 0, 0));
    static const TFormatter<unsigned long> u32(CCompositeUnit(), 0, 0xFFFFFFFFul, 0, Format(0, 0, 0), Format(0, 0, 0));
    Check(dbl, str);
    Check(s16, str);
    Check(u16, str);
    Check(u32, str);

    for (char16_t c : text)
        for (std::uint32_t bit = 1; bit <= 0x400; bit <<= 1)
            (void)IsCharAllowed(c, bit);
    return 0;
}
