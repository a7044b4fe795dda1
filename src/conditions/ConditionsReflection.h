#pragma once
// The member tables of this library's records are registered with the
// reflection layer by ConditionsReflection.cpp. The records call this (it
// does nothing) so that the registrations are linked wherever they are used.
void LinkConditionsReflection();
// The same for the adsorptive parts and the analysis conditions.
void LinkAdsorptiveReflection();
