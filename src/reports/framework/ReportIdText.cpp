/*
 * Maps a report identifier to a text number by range and switch, then loads that text, filling in
 * an entry number for the one text that takes it.
 */
#include "reports/framework/ReportIdText.h"

#include "foundation/CFormat.h"

int ReportIdTextNumber(std::uint16_t id, int* argument)
{
    if (argument)
        *argument = 0;
    // 100 gives 3400 and 125 gives 3425, so some texts are shared with the cases below.
    if (id >= 100 && id <= 125)
        return 3300 + id;
    switch (id) {
    case 2000: return 3400;
    case 1002: case 2018: return 3401;
    case 1000: return 3402;
    case 2001: return 3403;
    case 1004: case 2002: return 3404;
    case 1003: case 2019: return 3412;
    case 1005: return 3413;
    case 1006: return 3414;
    case 1008: case 2017: return 3424;
    case 1001: return 3426;
    case 1007: return 3427;
    case 2003: return 3428;
    case 2004: return 3429;
    case 2005: return 3430;
    case 2006: return 3431;
    case 2020: return 3676;
    default: break;
    }
    // 2009 gives text 3432 with argument 3.
    if (id >= 2007 && id <= 2016) {
        if (argument)
            *argument = id - 2006;
        return 3432;
    }
    return 3433;
}

CStr ReportIdText(std::uint16_t id)
{
    int argument = 0;
    const int number = ReportIdTextNumber(id, &argument);
    if (number == 3432)
        return FormatFromResource(number) % argument;
    return CStr(number);
}
