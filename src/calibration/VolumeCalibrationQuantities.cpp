#include "calibration/VolumeCalibrationQuantities.h"

#include "foundation/CCompositeUnit.h"
#include "foundation/UnitCategories.h"

namespace {

SNumberFormat Fixed(std::int32_t width, std::int32_t digits)
{
    SNumberFormat f;
    f.width = width;
    f.digits = digits;
    f.notation = SNumberFormat::kFixed;
    return f;
}

} // namespace

// Built on first use and never freed, like every quantity's formatter.
const TFormatter<double>& DSysVolume::GetStaticFormatter()
{
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::Volume_cm}), 0.001, 1000.0, 50.0, Fixed(9, 4),
                                                  Fixed(0, 4));
    return *f;
}

const TFormatter<double>& DRefVolume::GetStaticFormatter()
{
    static const auto* f = new TFormatter<double>(CCompositeUnit(), 0.001, 1000.0, 400.0, Fixed(9, 4), Fixed(0, 4));
    return *f;
}

const TFormatter<double>& DRefTemp::GetStaticFormatter()
{
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::AbsTemp}), static_cast<double>(263.15f),
                                                  static_cast<double>(323.15f), static_cast<double>(273.15f),
                                                  Fixed(6, 2), Fixed(0, 2));
    return *f;
}

const TFormatter<unsigned short>& UCalRepeatCount::GetStaticFormatter()
{
    static const auto* f = new TFormatter<unsigned short>(CCompositeUnit(), 1, 9, 3, Fixed(1, 0), Fixed(1, 0));
    return *f;
}
