/*
 * Supplies the default status text from the message number alone, ignoring the values.
 */
#include "link/CLinkConfig.h"

CStr CLinkConfig::BuildStatusText(int textNumber, const float values[4]) const
{
    (void)values;
    if (textNumber == 0)
        return CStr();
    return CStr(textNumber);
}
