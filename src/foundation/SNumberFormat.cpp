/*
 * Puts a format's notation, width and precision on a wide stream.
 */
#include "foundation/SNumberFormat.h"

#include <ios>

std::wostream& ApplyNumberFormat(std::wostream& os, const SNumberFormat& format)
{
    switch (format.notation) {
    case SNumberFormat::kFixed:
        os.setf(std::ios_base::fixed, std::ios_base::floatfield);
        break;
    case SNumberFormat::kScientific:
        os.setf(std::ios_base::scientific, std::ios_base::floatfield);
        break;
    case SNumberFormat::kSignificant:
        os.unsetf(std::ios_base::floatfield);
        break;
    // By-magnitude formats must be resolved to fixed or scientific beforehand; here the stream
    // keeps its notation.
    default:
        break;
    }
    // The stream resets its width after the next number written, while notation and precision
    // stay.
    os.width(format.width > 0 ? format.width : 0);
    os.precision(format.digits > 0 ? format.digits : 0);
    return os;
}
