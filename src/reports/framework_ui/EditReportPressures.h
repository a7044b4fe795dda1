#pragma once
// The report-pressures dialog of a report type, as the options editors open
// it (their button 11020, or 11017 on the BET and Langmuir forms): the
// report's pressure range and, for a report type of a sample's report
// options, the sample's measured points with the report's check column; the
// BET and Langmuir reports' dialog adds their interpolation pressures. The points are edited on a copy of the sample's point table;
// after OK the report's marks are written back into the sample's points
// (the other reports' marks stay), the range and the interpolation list
// are the report type's own. Cancel changes nothing.

namespace ui {
class IWindow;
}
class CKVBaseView;
class CKVButtonField;
class CReportType;

// True when the dialog ended with OK (the caller marks its form modified).
bool EditReportPressures(CReportType& type, ui::IWindow* parent);

// The report-pressures button of an options form: the usual control, and
// the one the BET and Langmuir forms carry (their dialog has the
// interpolation list).
inline constexpr unsigned kReportPressuresButton = 11020;
inline constexpr unsigned kReportPressuresButtonInterp = 11017;

// Binds the form's report-pressures button when its window (or template)
// holds the control: a click opens EditReportPressures over the form; after
// OK the form is marked modified and shows its fields again (the range may
// have moved). The field, or null when the form has no such control.
CKVButtonField* BindReportPressuresButton(CKVBaseView& form, CReportType& type,
                                          unsigned controlId = kReportPressuresButton);
