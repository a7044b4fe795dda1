#pragma once
// MakeUnitLogView: the unit's instrument log as its log window shows it
// (window kind 0 of the log's configuration), made on frame for another
// window's tab; null when the unit keeps no log or no view is registered.
// The caller owns the view.

class CInstrumentSystemBase;
class CKVFrameInterface;
class CKVViewFrame;

CKVFrameInterface* MakeUnitLogView(CInstrumentSystemBase& unit, CKVViewFrame* frame);
