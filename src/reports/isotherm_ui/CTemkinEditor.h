#pragma once
// The options editor of the Temkin report (report id 114): the entered
// monolayer capacity and heat of adsorption, the summary switch, the Temkin
// plot (plot 1: quantity against ln P, x in ln P without a unit) and the
// isotherm plot (plot 2), and, when the template has them, three further
// output switches (11930 to 11932).

#include "forms/Editor.h"

class CTemkinReportType;

class CTemkinEditor : public CKVIEditor {
public:
    CTemkinEditor(int templateId, CTemkinReportType& type, CContainer* host);
};
