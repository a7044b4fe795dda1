#pragma once
// The calibration windows of every analyzer unit, built with the unit
// after its calibration parts (CCalUnitParts): the Calibration sub-menu's
// commands (unit command base plus 42 to 64, and 53 for the report), the
// dialogs they open, the calibration wizards and the file dialogs of the
// unit commands "load calibration" (B+90) and "save calibration" (B+91).
//
// Menu state before the menu opens: the analysis calibrations need service
// mode, full file access and a free instrument; Manifold(10) also option A,
// the low range option B or C, the servo command a servo calibration in
// the record; the degas calibrations service mode, full file access and
// free degas positions. The report is always there.

#include "foundation/CStr.h"

class CCalSystem;
class CInstrumentSystemBase;

// Registers the builder and the file commands (the composition root calls
// it once, after CCalUnitParts::Install, where windows exist).
void InstallCalibrationWindows();

// The calibration file dialogs' answer: the chosen path, or empty when the
// user cancelled. Tests and the program both go through the program's file
// selector; the folder is the unit's, the proposed name the serial and the
// date with ".CAL".
CStr ChooseCalibrationFile(CInstrumentSystemBase& system, bool save);
