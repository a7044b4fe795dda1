#pragma once
// The options editor of the Freundlich report (report id 113): the given
// monolayer capacity, the further output switches (when the template has
// 11930), the results table, the log plot (log10 P and log10 Q; its x range
// is not held in order, a typed maximum below the minimum stays) and the
// isotherm plot. Limits of the log plot: x -5 to 3, y -4 to 4, per axis.

#include "forms/Editor.h"

class CFreundlichReportType;

class CFreundlichEditor : public CKVIEditor {
public:
    CFreundlichEditor(int templateId, CFreundlichReportType& type, CContainer* host);
};
