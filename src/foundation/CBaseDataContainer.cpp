/*
 * Both methods run the virtual body methods, so derived records supply the layout.
 */
#include "foundation/CBaseDataContainer.h"

bool CBaseDataContainer::Read(std::istream& is)
{
    if (ReadBody(is))
        return true;
    SetDefaults();
    return false;
}

bool CBaseDataContainer::Write(std::ostream& os) const
{
    return WriteBody(os) && os.good();
}
