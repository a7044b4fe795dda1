#pragma once
// The options editor of the validation report (report id 122): one check
// box per validation switch, control 100 + i for switch i; a switch whose
// control the template lacks gets no field.

#include "forms/Editor.h"

class CValidationReportType;

class CValidationEditor : public CKVIEditor {
public:
    static constexpr unsigned kFirstSwitch = 100;
    CValidationEditor(int templateId, CValidationReportType& type, CContainer* host);
};
