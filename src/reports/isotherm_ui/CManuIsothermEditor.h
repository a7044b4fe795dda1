#pragma once
// The options editor of the reference isotherm report (report id 111): the
// four reference blocks (11451 to 11454), whether the data sets are drawn
// (11460) and the second block's scale value (11455, 10 to 2000, enabled
// while the second block is on).

#include "forms/Editor.h"

class CManuIsothermReport;

class CManuIsothermEditor : public CKVIEditor {
public:
    CManuIsothermEditor(int templateId, CManuIsothermReport& type, CContainer* host);
};
