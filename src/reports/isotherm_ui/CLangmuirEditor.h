#pragma once
// The options editor of the Langmuir report (report id 104): the table
// switch, the transform plot (plot 1: P/Q against the absolute pressure) and
// the isotherm plot (plot 2), and the fitted pressure range (11678 to 11679,
// absolute pressure). Every field edits the report type's options in place.
// Under the fit range a note (11681) says when the line fit reaches outside
// the report range, whose points are taken first.

#include "forms/Editor.h"

class CLangmuirReportType;

class CLangmuirEditor : public CKVIEditor {
public:
    static constexpr unsigned kFitLower = 11678, kFitUpper = 11679, kFitUnit = 11680, kFitRangeNote = 11681;
    // What the note keeps while it has nothing to say: two lines, so the
    // form neither grows under the user nor cuts the note off.
    static constexpr char16_t kNoteSpace[] = u" \n ";
    CLangmuirEditor(int templateId, CLangmuirReportType& type, CContainer* host);

    void UpdateAllFields() override;
    // The note's text; empty when the fit range lies inside the report range.
    CStr FitRangeNoteText() const;

private:
    void UpdateFitRangeNote();
    CLangmuirReportType& m_type;
};
