#pragma once
// CAlphaSInteractiveEditor: the interactive editor of the alpha-s report
// (CFitWindowInteractiveEditor): the alpha-s plot with the alpha-s window
// of the line fit, and the alpha-s options form (CAlphaSEditor on template
// 5463: reference table and files, window, reference area and quantity at
// 0.4), which scrolls in its quadrant with the reference grid's headings
// and four rows always in sight. A dragged window is stored clamped to 0
// to 1000.

#include <memory>

#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/isotherm_ui/CFitWindowInteractiveEditor.h"

class CAlphaSInteractiveEditor : public CFitWindowInteractiveEditor<CAlphaSReportType, CAlphaSEditor> {
public:
    CAlphaSInteractiveEditor(CAlphaSReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                             QWidget* parent = nullptr);
};
