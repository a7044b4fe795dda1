/*
 * Maps each kind of service function to its command offset and its wizard's record type in two
 * independent switches, so a new kind needs a case in both.
 */
#include "servicetests/ServiceTestKinds.h"

namespace servicetest {

std::int16_t CommandOffset(EServiceTestKind kind)
{
    switch (kind) {
    case EServiceTestKind::ServiceTest: return kServiceTestOffset;
    case EServiceTestKind::DegasServiceTest: return kDegasServiceTestOffset;
    case EServiceTestKind::UserDiagnostics: return kUserDiagnosticsOffset;
    case EServiceTestKind::ScheduledDiagnostics: return -1;
    }
    // Reached only by a value outside the enumerators, which counts as a plain service test.
    return kServiceTestOffset;
}

std::uint16_t SubsetType(EServiceTestKind kind)
{
    switch (kind) {
    case EServiceTestKind::DegasServiceTest: return kDegasServiceTestType;
    case EServiceTestKind::UserDiagnostics: return kUserDiagType;
    case EServiceTestKind::ScheduledDiagnostics: return kSchedDiagType;
    default: return kServiceTestType;
    }
}

} // namespace servicetest
