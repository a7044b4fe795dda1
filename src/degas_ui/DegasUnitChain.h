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

// With option switch 19, each analyzer that is not simulated gets the
// chain of its own degas unit (CInstrumentSystem5130's component builder,
// installed with the serial chain): one unit on a TCP line to the
// analyzer's "TCPAddr" at port 52000 ("DegasUnitPort" moves it), command
// base (n - 1) x 100 + 4016, whose Status, Start Degas and Information
// (the unit's command base + 16 to 18) stand in the unit's menu. The
// chain goes with the unit's system.

class CInstrumentSystem5130;
class CPrendaluxChain;

// Builds the chain (nothing without configured units); the composition
// root calls it once.
void InstallDegasUnitChain();
// Lets the chain go (the program's exit, before the file subsystem).
void ReleaseDegasUnitChain();
CPrendaluxChain* GetDegasUnitChain();
// The component builder: the chain of the system's analyzer, when switch
// 19 is set and the analyzer is not simulated.
void BuildAnalyzerDegasChain(CInstrumentSystem5130& system);
// The chain of the analyzer's own degas unit; null without one.
CPrendaluxChain* FindAnalyzerDegasChain(const CInstrumentSystem5130& system);
