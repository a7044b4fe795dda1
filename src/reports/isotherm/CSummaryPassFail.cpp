/*
 * Judges one summary value against an optional minimum and maximum and stores the settings of that
 * check. The number of the tested value drives the rest: it selects the label and the format in
 * which both limits are held, so the limits must be rebuilt when it changes. Reading follows that
 * order, taking the value first, then resetting the limits, then filling them. The row writer
 * compares numbers rounded as they are displayed, so its verdict agrees with the figures a reader
 * sees.
 */
#include "reports/isotherm/CSummaryPassFail.h"

#include <cmath>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

enum EFormatGroup { kArea, kVolume, kWidth, kParticle, kMonolayer, kGeneric };

// Groups the values by physical quantity, to choose a format. GroupText groups them differently:
// 16 and 17 share the text 6154 but are an area and a volume here, so a new value needs an entry
// in both.
EFormatGroup GroupOf(int v)
{
    switch (v) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 16: case 18: case 20: case 25: case 26:
        return kArea;
    case 7: case 8: case 9: case 10: case 11: case 17: case 21: case 23: case 27: case 28:
        return kVolume;
    case 12: case 13: case 14: case 22: case 24: case 29: case 30:
        return kWidth;
    case 15: return kParticle;
    case 19: return kMonolayer;
    default: return kGeneric;
    }
}

int GroupText(int v)
{
    // Out-of-range numbers leave here, so the default below is reached only by 23 and 24.
    if (v < 0 || v > 30)
        return 3140;
    switch (v) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 25: case 26: return 6151;
    case 7: case 8: case 9: case 10: case 11: case 27: case 28: return 6152;
    case 12: case 13: case 14: case 29: case 30: return 6153;
    case 15: return 1926;
    case 16: case 17: return 6154;
    case 18: case 19: return 6155;
    case 20: case 21: case 22: return 6156;
    default: return 6157; // 23, 24
    }
}

const TFormatter<double>& GenericLimitFormat()
{
    // Built once, on first use, and kept until the program ends, so limits may go on referring to
    // it. It allows -10000 to 10000 and starts at 0.
    static const TFormatter<double> format(DGeneric().GetFormatter().GetUnit(), -10000.0, 10000.0, 0.0,
                                           DGeneric().GetFormatter().GetRawDisplayFormat(),
                                           DGeneric().GetFormatter().GetRawEditFormat());
    return format;
}

} // namespace

CSummaryPassFail::CSummaryPassFail()
    : minimum(GenericLimitFormat(), GenericLimitFormat().GetDefault()),
      maximum(GenericLimitFormat(), GenericLimitFormat().GetDefault())
{
}

const TFormatter<double>& CSummaryPassFail::GetLimitFormat(int v)
{
    switch (GroupOf(v)) {
    case kArea: return DSurfaceArea().GetFormatter();
    case kVolume: return DPoreVolume().GetFormatter();
    case kWidth: return DPoreWidth3().GetFormatter();
    case kParticle: return DNanoparticleSize().GetFormatter();
    case kMonolayer: return DMonolayerCapacity().GetFormatter();
    case kGeneric: break;
    }
    // Reached for the generic group, which is any number outside 0 to 30.
    return GenericLimitFormat();
}

// Replaces both limit objects, so limits entered earlier are lost. Call it after changing the
// value and before setting new limits.
void CSummaryPassFail::ResetLimits(int v)
{
    const TFormatter<double>& format = GetLimitFormat(v);
    minimum = TFormattedNumeric<double>(format, format.GetDefault());
    maximum = TFormattedNumeric<double>(format, format.GetDefault());
}

void CSummaryPassFail::SetDefaults()
{
    enabled = 0;
    value = 0;
    minimumOn = 0;
    maximumOn = 0;
    adsorptionPressure = 0.3;
    desorptionPressure = 0.3;
    minimumText = CStr();
    maximumText = CStr();
}

CStr CSummaryPassFail::GetLabel() const
{
    CStr label(GroupText(value));
    // The labels are numbered consecutively, from 6091 for value 0 to 6121 for value 30. Any other
    // value gets the group text alone.
    if (value >= 0 && value <= 30)
        label += CStr(6091 + value);
    return label;
}

std::uint32_t CSummaryPassFail::GetSize() const
{
    // The fixed part is the version byte, four 16-bit fields (8 bytes) and four doubles (32
    // bytes): 1 + 8 + 32 = 41.
    return 41 + maximumText.GetStreamSize() + minimumText.GetStreamSize();
}

// The order must match ReadBody, including the maximum text ahead of the minimum text.
bool CSummaryPassFail::WriteBody(std::ostream& os) const
{
    bin::Write(os, enabled);
    bin::Write(os, value);
    bin::Write(os, minimumOn);
    bin::Write(os, maximumOn);
    bin::Write(os, adsorptionPressure);
    bin::Write(os, desorptionPressure);
    bin::Write(os, minimum.GetValue());
    bin::Write(os, maximum.GetValue());
    maximumText.Write(os);
    minimumText.Write(os);
    return static_cast<bool>(os);
}

bool CSummaryPassFail::ReadBody(std::istream& is)
{
    enabled = bin::Read<std::int16_t>(is);
    value = bin::Read<std::int16_t>(is);
    minimumOn = bin::Read<std::int16_t>(is);
    maximumOn = bin::Read<std::int16_t>(is);
    adsorptionPressure = bin::Read<double>(is);
    desorptionPressure = bin::Read<double>(is);
    // The limits take the format of the value just read, even when the
    // stream fails after it.
    ResetLimits(value);
    // Only now can the limits be filled, since the reset above would discard numbers read before
    // it.
    minimum.SetValue(bin::Read<double>(is));
    maximum.SetValue(bin::Read<double>(is));
    if (GetVersionByte() <= 1) {
        maximumText.ReadLegacy(is, kLegacyTextLength);
        minimumText.ReadLegacy(is, kLegacyTextLength);
    } else {
        maximumText.Read(is);
        minimumText.Read(is);
    }
    return static_cast<bool>(is);
}

void AddPassFailRows(CReportOptionsTable& table, const CSummaryPassFail& check, const SPassFailValue& v)
{
    CStr label = check.GetLabel();
    label += v.labelSuffix;
    // Tested before availability, so a check without limits reports 6164 even when its value is
    // missing.
    if (!check.minimumOn && !check.maximumOn) {
        table.AddRow(label, CStr(6164));
        return;
    }
    // A value that is not a finite number compares false with both limits
    // and would pass: it is judged not available.
    if (!v.available || !std::isfinite(v.value)) {
        table.AddRow(label, CStr(6168));
        return;
    }
    // The minimum's format serves for the value and both limits, which relies on ResetLimits
    // having given the two limits the same one.
    const TFormatter<double>& format = check.minimum.GetFormatter();
    TFormattedNumeric<double> judged(format, 0.0);
    judged.SetValueClamped(v.value);
    // Rounding comes before comparing: if the format showed two decimals, 9.996 would meet a
    // minimum of 10.00, because both display as 10.00.
    const double r = judged.GetRoundedDisplayValue();
    const double low = check.minimum.GetRoundedDisplayValue();
    const double high = check.maximum.GetRoundedDisplayValue();
    auto difference = [](const TFormattedNumeric<double>& limit, double displayValue) {
        TFormattedNumeric<double> d(limit.GetFormatter(), 0.0);
        // The difference is already in display units, so it is set as a display value and not
        // converted from base units again.
        d.SetDisplayValueClamped(displayValue);
        return d.GetEditText();
    };
    // The comparisons are strict, so a value equal to a limit passes. The minimum goes first: with
    // a minimum of 10, a maximum of 5 and a value of 7, only the minimum is reported.
    if (check.minimumOn && low > r) {
        table.AddRow(label, (FormatFromResource(6165) % check.minimum.GetEditText() % difference(check.minimum, low - r))
                                .Str());
        // A failure always takes two rows: the limit's text under an empty label, or the label
        // again beside a blank when there is no text.
        table.AddRow(check.minimumText.IsEmpty() ? label : CStr(u" "),
                     check.minimumText.IsEmpty() ? CStr(u" ") : check.minimumText);
    } else if (check.maximumOn && r > high) {
        table.AddRow(label, (FormatFromResource(6166) % check.maximum.GetEditText() % difference(check.maximum, r - high))
                                .Str());
        table.AddRow(check.maximumText.IsEmpty() ? label : CStr(u" "),
                     check.maximumText.IsEmpty() ? CStr(u" ") : check.maximumText);
    } else {
        table.AddRow(label, CStr(6167));
    }
}
