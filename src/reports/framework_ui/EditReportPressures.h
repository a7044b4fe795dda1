#pragma once
// The report-pressures dialog of a report type, as the options editors open
// it (their button 11020): the report's pressure range and, for a report
// type of a sample's report options, the sample's measured points with the
// report's check column; the BET report's dialog adds its interpolation
// pressures. The points are edited on a copy of the sample's point table;
// after OK the report's marks are written back into the sample's points
// (the other reports' marks stay), the range and the interpolation list
// are the report type's own. Cancel changes nothing.

namespace ui {
class IWindow;
}
class CReportType;

// True when the dialog ended with OK (the caller marks its form modified).
bool EditReportPressures(CReportType& type, ui::IWindow* parent);
