#pragma once
// The program's serial chain of external degas units, built once at
// start-up from the registry stand-in ("Port", "Devices" under
// "Dorvaquenthal\<sample file group>\Prendalux"): when units are
// configured, the menu bar gets "Degas Units" (text 8372) with a popup per
// unit (text 8376) holding Status (base + 5 x position), Start Degas
// (+ 1) and Information (+ 2), base 1500. The unit windows are the
// program's CPrendaluxWindows: the start takes sample files from the file
// dialog onto the free ports; the status window is not built yet and says
// so (text 8410); the information is shown as a notice.

class CPrendaluxChain;

// Builds the chain (nothing without configured units); the composition
// root calls it once.
void InstallDegasUnitChain();
// Lets the chain go (the program's exit, before the file subsystem).
void ReleaseDegasUnitChain();
CPrendaluxChain* GetDegasUnitChain();
