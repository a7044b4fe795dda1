#include "reports/framework/MeasuredPrecision.h"

#include <cmath>
#include <string>

#include "foundation/SNumberFormat.h"
#include "foundation/TFormatter.h"

CStr MeasuredLabelText(const TFormattedNumeric<double>& quantity)
{
    const TFormatter<double>& formatter = quantity.GetFormatter();
    // Rounded in the unit the label is written in.
    const double value = MeasuredBaseValue(formatter, quantity.GetValue());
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
