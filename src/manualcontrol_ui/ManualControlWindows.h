#pragma once
// The manual-control windows of every analyzer unit, installed by the
// program's wiring: the instrument window shows the analyzer's schematic;
// a unit with degas ports gets the degas ports window ("DegasInstrumentWindow",
// command base + 38, title 30000) with the degas side's schematic; every
// unit with an instrument gets the all-readings window ("AllReadingsWindow",
// base + 15, title 30001). The element settings dialogs become the
// elements' dialogs.

class CInstrumentSystemBase;
class CKVFrameInterface;
class CKVViewFrame;

void InstallManualControlWindows();

// The instrument window's view: the analyzer's schematic (the status lines
// while the unit has no instrument yet).
CKVFrameInterface* MakeManualControlView5130(CInstrumentSystemBase* system, CKVViewFrame* frame);
