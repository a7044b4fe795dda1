#pragma once
// Building blocks of the surface-area options editors: a numeric field that
// refuses a typed value outside its limits (range error shown, the option
// keeps its value), the plot block shared by the Langmuir, Temkin,
// Freundlich and f-plot editors, and the closing steps of every options
// editor (field locks; every field off for a restricted user).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CStr.h"

class CKVBaseView;
class CKVCheckField;
class CKVIEditor;
class CPlotData;
namespace ui {
class CTemplateBuilder;
}
struct SBoundRange;

namespace isoeditors {

class CBoundedField : public CKVNumericEditField<double> {
public:
    CBoundedField(unsigned controlId, double* member, int width, int digits, double lower, double upper,
                  unsigned labelId = 0, unsigned unitId = 0, const CCompositeUnit& unit = CCompositeUnit());
    bool CommitChange() override;
    void OnTextEdited() override;

private:
    void KeepInside(double before);
    double* m_member;
    double m_lowest, m_highest;
};

// A label of a logarithmic pressure axis: a format text ("log P (%s)") fed
// with the pressure unit Options > Units picks, since the axis is the
// logarithm of the pressure in that unit; it follows a change of unit.
class CPressureUnitLabel : public CKVStaticField, public CUnitSelectionChangeNotify {
public:
    CPressureUnitLabel(unsigned controlId, int formatText);
    bool Attach(CKVBaseView* view) override;
    void UpdateControl() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override { UpdateControl(); }
    void OnUnitsReset() override { UpdateControl(); }
    CStr GetLabelText() const;

private:
    int m_formatText;
};

struct SAxisFormat {
    int width = 9;
    int digits = 4;
    double lower = 0.0;
    double upper = 1.0;
    CCompositeUnit unit;
    // The maximum's width and digits where they differ (0: as the minimum).
    int maxWidth = 0;
    int maxDigits = 0;
};

struct SPlotControls {
    unsigned plotSwitch, overlay, autoX, minX, maxX, autoY, minY, maxY;
    unsigned minXLabel, maxXUnit, minYLabel, maxYUnit;
};
// Plot 1 and plot 2 of the options editors.
inline constexpr SPlotControls kPlot1{11014, 11046, 11032, 11034, 11035, 11033, 11036, 11037,
                                      11057, 11051, 11060, 11052};
inline constexpr SPlotControls kPlot2{11015, 11047, 11040, 11042, 11043, 11041, 11044, 11045,
                                      11061, 11053, 11062, 11054};

struct SPlotBlock {
    CKVCheckField* plotSwitch = nullptr;
    CKVCheckField* autoX = nullptr;
    CKVCheckField* autoY = nullptr;
    CBoundedField* minX = nullptr;
    CBoundedField* maxX = nullptr;
    CBoundedField* minY = nullptr;
    CBoundedField* maxY = nullptr;
};

// The block of one plot: its switch enables the overlay and the two
// automatic-scale checks (and, through them, the ranges) while ticked; each
// range is enabled while its automatic check is clear. xPair and yPair: the
// minimum and maximum are held in order. Without scalesFollowSwitch the
// plot switch governs only the overlay check.
SPlotBlock AddPlotBlock(CKVBaseView& view, const SPlotControls& c, std::uint16_t* plotSwitch, CPlotData& plot,
                        const SAxisFormat& x, const SAxisFormat& y, bool xPair = true, bool yPair = true,
                        bool scalesFollowSwitch = true);

// The tabular switch (11016) and plot 1 of a form whose ranges are bound
// number fields (see CBoundNumberField), each axis in its own format: the
// tabular, plot, overlay and automatic-scale checks call onClick (the
// form's enabling); each range's minimum and maximum are held in order.
inline constexpr unsigned kTabularSwitch = 11016;
void AddTabularAndPlotFields(CKVBaseView& form, std::int16_t* tabular, std::int16_t* plotSwitch, CPlotData& plot,
                             const SBoundRange& x, const SBoundRange& y, const std::function<void()>& onClick);
// Their rows in the form's template (the plot's check box captioned
// plotCaption), then the report pressures button.
void AddTabularAndPlotRows(ui::CTemplateBuilder& b, const CStr& plotCaption);

// Adds a check box of that member to the form; each click calls onClick
// (the form's enabling of what the box governs).
CKVCheckField* AddCheckCalling(CKVBaseView& form, unsigned controlId, std::shared_ptr<CKVFieldData> data,
                               std::function<void()> onClick);
template <typename T>
CKVCheckField* AddCheckCalling(CKVBaseView& form, unsigned controlId, T* member, std::function<void()> onClick)
{
    return AddCheckCalling(form, controlId, MakeFieldData(member), std::move(onClick));
}

// Whether the view's window (or template) holds the control.
bool HasControl(const CKVBaseView& view, unsigned controlId);

// The end of every options editor's constructor: fields attached, then what
// the editor sets from them (`attached`: its enabling, a grid's rows), then
// the file's locks (leave-unlocked), then every field disabled for a
// restricted user.
void FinishOptionsEditor(CKVIEditor& editor, const std::function<void()>& attached = {});

// The program's file dialog on a folder of the data root: dialog type (1
// open, 2 save, 3 sample open), the folder's directory kind (1 the samples'
// data folder, 7 the parameter folder), title text, pattern; several files
// when multi. The chosen paths; none when cancelled. Tests answer it
// through FileChooser().
std::vector<CStr> ChooseFiles(std::int32_t dialogType, std::int32_t directoryKind, int title, const CStr& pattern,
                              bool multi = false, bool mustExist = true);
using FileChooserFn = std::function<std::vector<CStr>(std::int32_t dialogType, int title, const CStr& pattern)>;
FileChooserFn& FileChooser();

// A 16-bit stored switch seen as the check box's unsigned member.
inline std::uint16_t* Switch(std::int16_t& s) { return reinterpret_cast<std::uint16_t*>(&s); }

} // namespace isoeditors
