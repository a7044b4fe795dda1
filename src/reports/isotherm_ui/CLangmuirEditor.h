#pragma once
// The options editor of the Langmuir report (report id 104): the table
// switch, the transform plot (plot 1: P/Q against the absolute pressure) and
// the isotherm plot (plot 2), and the fitted pressure range (11678 to 11679,
// absolute pressure). Every field edits the report type's options in place.

#include "forms/Editor.h"

class CLangmuirReportType;

class CLangmuirEditor : public CKVIEditor {
public:
    static constexpr unsigned kFitLower = 11678, kFitUpper = 11679, kFitUnit = 11680;
    CLangmuirEditor(int templateId, CLangmuirReportType& type, CContainer* host);
};
