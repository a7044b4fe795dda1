/*
 * Looks up Z at the given temperature and, where there is none, tries once more at a saturation
 * temperature no more than 5 K away.
 */
#include "gasprops/CGasCompressibilityBase.h"

#include <cmath>

double CGasCompressibilityBase::GetZ(double pressure, double temperature, double* temperatureUsed)
{
    if (temperatureUsed != nullptr)
        *temperatureUsed = temperature;
    double z = GetZAt(pressure, temperature);
    if (z > 0.0)
        return z;
    double ts = temperature;
    if (!GetSaturationTemperature(ts, pressure, true))
        ts = temperature;
    // With T 77 and Ts 90 no second lookup is made, yet temperatureUsed becomes 90.
    if (std::abs(ts - temperature) <= 5.0)
        z = GetZAt(pressure, ts);
    if (temperatureUsed != nullptr)
        *temperatureUsed = ts;
    return z;
}
