#include "reports/framework/MeasuredPrecision.h"

#include <charconv>
#include <cmath>
#include <string>

#include "foundation/SNumberFormat.h"
#include "foundation/TFormatter.h"

double ToMeasuredPrecision(double value)
{
    if (!std::isfinite(value))
        return value;
    // Through the shortest decimal text of seven digits, independent of the
    // user's number locale.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    double rounded = value;
    if (written.ec != std::errc() || std::from_chars(text, written.ptr, rounded).ec != std::errc())
        return value;
    return rounded;
}

CStr MeasuredLabelText(const TFormattedNumeric<double>& quantity)
{
    const TFormatter<double>& formatter = quantity.GetFormatter();
    const double value = ToMeasuredPrecision(quantity.GetValue());
    std::u16string text = formatter.FormatEdit(value).Str();
    const SNumberFormat format = formatter.GetEditFormatForValue(formatter.ToDisplay(value));
    if (format.notation != SNumberFormat::kFixed || !std::isfinite(value))
        return CStr(text);
    // The last `digits` characters are the decimals of a fixed format (its
    // width pads on the left); all but the first of them may go.
    for (int removable = format.digits - 1; removable > 0 && !text.empty() && text.back() == u'0'; --removable)
        text.pop_back();
    return CStr(text);
}
