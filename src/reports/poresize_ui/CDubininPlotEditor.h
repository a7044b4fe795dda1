#pragma once
// CDubininPlotEditor: the axes of one of the Dubinin report's plots, the
// transformed isotherm (log of the quantity against (log10(Po/P))^n) or
// the Astakhov pore-size plot (which also chooses its two curve displays;
// one stays on). Automatic axes, or minimum and maximum within the plot's
// limits; a minimum above its maximum is refused with field error 5 where
// the pair is tied (both y pairs, the pore-size plot's x pair; the
// transformed isotherm's x axis may run reversed). Values in the plot's
// own units: the abscissa and log values have none; the pore-size plot's x
// is in angstrom. Edits go into the record at once. While it is open it
// follows Options > Units: the axis labels name the units chosen since
// (the transform's abscissa its pressure ratio, P°/P or Po/P) and the
// pore-size plot's corners show in them.

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

#include "foundation/CUnitSelectionChangeNotify.h"

class CPlotData;
class QCheckBox;
class QLabel;
class QLineEdit;

class CDubininPlotEditor : public QWidget, public CUnitSelectionChangeNotify {
public:
    CDubininPlotEditor(CPlotData& plot, bool poreSize, QWidget* parent = nullptr);

    std::function<void()> onModified;
    void UpdateFields();
    // The labels of the x and y bounds ("x (nm)", "x = Log(P°/P)^n").
    QLabel* GetAxisLabel(bool yAxis) const { return m_axisLabels[yAxis ? 1 : 0]; }
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;
    // 0 min x, 1 max x, 2 min y, 3 max y.
    QLineEdit* GetBoundField(int i) const { return i >= 0 && i < 4 ? m_bounds[i] : nullptr; }
    QCheckBox* GetFirstDisplay() const { return m_first; }
    QCheckBox* GetSecondDisplay() const { return m_second; }
    QCheckBox* GetXAuto() const { return m_xAuto; }
    QCheckBox* GetYAuto() const { return m_yAuto; }
    void OnBoundEdited(int i);
    bool IsPoreSizePlot() const { return m_poreSize; }

private:
    void Changed();
    void UpdateEnabling();
    void UpdateAxisLabels();

    CPlotData& m_plot;
    bool m_poreSize;
    QCheckBox* m_first = nullptr;
    QCheckBox* m_second = nullptr;
    QCheckBox* m_overlays = nullptr;
    QCheckBox* m_xAuto = nullptr;
    QCheckBox* m_yAuto = nullptr;
    QLineEdit* m_bounds[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* m_axisLabels[2] = {nullptr, nullptr};
    bool m_filling = false;
};
