// Compiling the category expression of a log filter. GCC 12 warns falsely
// inside the standard library's regex compiler, so the warning is off for
// this file alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "instrument/InstLog.h"

namespace NInstLog {

bool SetExpression(SFilter& filter, const std::string& pattern)
{
    try {
        filter.expression = std::make_shared<const std::regex>(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return false;
    }
    filter.useExpression = true;
    return true;
}

} // namespace NInstLog
