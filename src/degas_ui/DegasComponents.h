#pragma once
// The degas subsystem's parts of an analyzer unit, built with the unit
// (CInstrumentSystem5130::AddComponentBuilder): for a unit with degas
// positions the window kind "DegasStatusWindow" (unit command base + 39,
// title text 30205), the degas system on the unit's state file, and the
// unit menu's degas commands: start degas (base + 34), start degas on
// several positions (base + 35) and evacuate degas positions (base + 37),
// greyed while a reservation keeps the positions from being free.

class CDegasSystem;
class CInstrumentSystem5130;

// Registers the builder (the composition root calls it once).
void InstallDegasComponents();
// Lets every unit's degas system go (its section and samples are files of
// the file subsystem): the program's exit calls it before the file
// subsystem goes; the units' windows and menus stay until the units close.
void ReleaseDegasComponents();
// The degas system the builder made for a unit (none without degas ports).
CDegasSystem* FindDegasSystem(const CInstrumentSystem5130& system);
