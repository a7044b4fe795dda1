#pragma once
// CRptFontDialog: the report font dialog through which the item windows and
// item dialogs edit one report font record (EditReportFont). It is the
// platform's font dialog, starting from the record's resolved font, with a
// "Use style" box (control 1533) below the font controls: checked, the
// record takes its face, size, effects and colour from its report style
// (the style index stays), and the font controls are disabled; cleared,
// the record gets the font chosen in the dialog as its own.
//
// With the effects option (the default option set 66003 has it) a
// "Colour..." button (control 1139, a font control like the others) starts
// on the record's resolved colour and picks another; a chosen colour other
// than the starting one also clears the record's automatic-colour bit, so
// text drawn through the rich-text path shows it too. The legend and the
// table body fonts are edited without effects (65747): their colour stays.
//
// The dialog works on a copy: OK writes the choice into the record (a
// style's colour with the box checked; the colour of the dialog otherwise),
// Cancel leaves the record as it was, whatever the box showed.
//
// An orientation box (degrees, to the tenth) starts on the record's
// orientation; it is shown only where the choice is kept (the default
// styles: ShowOrientation). An item's record keeps its own orientation
// whatever the dialog shows, so the item dialogs do not offer it.

#include "reports/viewer/ReportFonts.h"

#include <QtWidgets/QFontDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class CRptFontDialog : public QFontDialog {
public:
    static constexpr int kUseStyleBox = 1533;
    static constexpr int kColourButton = 1139;
    static constexpr int kOrientationBox = 1570;
    // The option sets of the callers; kEffects is the colour choice.
    static constexpr std::uint32_t kDefaultOptions = 66003;
    static constexpr std::uint32_t kWithoutEffects = 65747;
    static constexpr std::uint32_t kEffects = 0x100;

    // options 0 means the default set.
    CRptFontDialog(const CReportFont& font, QWidget* parent, std::uint32_t options = 0);

    QCheckBox* GetUseStyleBox() const { return m_useStyle; }
    // The colour button (none without effects) and the colour it holds; the
    // button runs the platform's colour dialog.
    QPushButton* GetColourButton() const { return m_colourButton; }
    ReportColor GetColour() const { return m_colour; }
    void SetColour(ReportColor colour);
    // The font controls the box disables (everything but the box and the
    // OK and Cancel buttons).
    const std::vector<QWidget*>& GetFontControls() const { return m_fontControls; }
    // The orientation box (hidden until ShowOrientation) and its value in
    // tenths of a degree.
    void ShowOrientation();
    QDoubleSpinBox* GetOrientationBox() const { return m_orientation; }
    std::int32_t GetOrientation() const;
    // The record as OK leaves it (with the orientation chosen when the box
    // is shown).
    CReportFont GetResult() const;
    // The size (hundredths of an inch) of the chosen font: its character
    // height in screen pixels (a point size rounded to whole pixels, as
    // the screen draws it) turned into the smallest size that gives that
    // height back, so an item drawn on the screen shows the font chosen.
    // A size left as the dialog showed it keeps the record's height.
    std::int32_t GetChosenSize() const;

private:
    void FollowUseStyle();
    void ShowColour();

    CReportFont m_font;
    double m_startPoints = 0.0;
    ReportColor m_startColour = 0;
    ReportColor m_colour = 0;
    QCheckBox* m_useStyle = nullptr;
    QPushButton* m_colourButton = nullptr;
    QLabel* m_orientationLabel = nullptr;
    QDoubleSpinBox* m_orientation = nullptr;
    std::vector<QWidget*> m_fontControls;
};
