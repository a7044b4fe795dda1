#pragma once
// The plot-option forms of the isotherm report's five plots. Each edits one
// CPlotData record of the report type in place: the two curve switches,
// automatic x and y, and the fixed axis range used while an axis is not
// automatic (base units; shown in the user's units).
//
//   form                          template  first control  x axis
//   CLinearPlotOptionsEditor      5160      11340          p/p°, 0 to 1
//   CLogPlotOptionsEditor         5161      11360          p/p°, 1e-9 to 1
//   CAbsLinearPlotOptionsEditor   5162      11300          pressure, 0 to 1000
//   CAbsLogPlotOptionsEditor      5163      11400          pressure, 1e-5 to 1000
//
// With b the first control: b, b + 1 the curve switches, b + 3 automatic x,
// b + 7 / b + 11 minimum / maximum x, b + 4 automatic y, b + 10 / b + 12
// minimum / maximum y (quantity adsorbed, -10000 to 10000). The x fields are
// enabled while automatic x is clear, the y fields while automatic y is
// clear. The relative-pressure forms keep their x pair in order (a typed
// minimum above the maximum is corrected); the absolute-pressure forms keep
// what was typed on x. Every form keeps its y pair in order.
//
// CPressCompPlotOptionsEditor (template 5164) edits the pressure-composition
// plot: x is the weight percent of adsorbate (2 to 120), y the absolute
// pressure (1e-05 to 1000); both pairs are kept in order.

#include "forms/Editor.h"

class CPlotData;
class CBoundNumberField;

class CPlotOptionsEditor : public CKVIEditor {
public:
    enum class EAxis { kRelative, kRelativeLog, kAbsolute, kAbsoluteLog, kWeightPercent };

    ~CPlotOptionsEditor() override;
    void UpdateEnabling();
    void Undo() override;
    CPlotData* GetPlotData() const { return m_plot; }
    unsigned GetFirstId() const { return m_first; }

protected:
    CPlotOptionsEditor(int templateId, unsigned first, EAxis axis, CPlotData* plot, CContainer* host,
                       const CFileSpec& file);

private:
    CPlotData* m_plot;
    unsigned m_first;
    // Control ids of the four switches and number fields.
    unsigned m_xAuto, m_yAuto, m_xMin, m_xMax, m_yMin, m_yMax;
};

class CLinearPlotOptionsEditor : public CPlotOptionsEditor {
public:
    static constexpr int kTemplate = 5160;
    static constexpr unsigned kFirst = 11340;
    CLinearPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file);
};

class CLogPlotOptionsEditor : public CPlotOptionsEditor {
public:
    static constexpr int kTemplate = 5161;
    static constexpr unsigned kFirst = 11360;
    CLogPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file);
};

class CAbsLinearPlotOptionsEditor : public CPlotOptionsEditor {
public:
    static constexpr int kTemplate = 5162;
    static constexpr unsigned kFirst = 11300;
    CAbsLinearPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file);
};

class CAbsLogPlotOptionsEditor : public CPlotOptionsEditor {
public:
    static constexpr int kTemplate = 5163;
    static constexpr unsigned kFirst = 11400;
    CAbsLogPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file);
};

class CPressCompPlotOptionsEditor : public CPlotOptionsEditor {
public:
    static constexpr int kTemplate = 5164;
    enum : unsigned {
        kFirstCurve = 11419,
        kSecondCurve = 11421,
        kXAuto = 11423,
        kYAuto = 11424,
        kXMin = 11427,
        kXMax = 11431,
        kYMin = 11430,
        kYMax = 11432,
    };
    CPressCompPlotOptionsEditor(CPlotData* plot, CContainer* host, const CFileSpec& file);
};

// Registers the five forms' templates once.
void RegisterPlotOptionsTemplates();
