#pragma once
// CBETEditor: the options form of the BET surface-area report (template
// 5112). It edits the CBETReportType in place: the tabular report and the
// two plots with their overlay and axis scaling, and the line-fit range of
// relative pressures. Every field is bound to its option, so what the user
// types is in the report type at once; undo goes back to the snapshot taken
// on opening.
//
// Enabling: 11046, 11032 and 11033 while 11014 (transform plot) is set, the
// transform plot's x fields while 11032 is clear and 11014 set, its y fields
// while 11033 is clear and 11014 set; the same for the second plot (11015,
// 11047, 11040, 11041, 11042 to 11045). Minimum-maximum pairs are kept in
// order (PairMinMax).

#include "forms/Editor.h"

class CBETReportType;
class CBoundNumberField;
class CKVCheckField;

class CBETEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 5112;
    enum : unsigned {
        kTabular = 11016,
        kTransformPlot = 11014,
        kTransformOverlay = 11046,
        kTransformXAuto = 11032,
        kTransformYAuto = 11033,
        kTransformXMin = 11034,
        kTransformXMax = 11035,
        kTransformYMin = 11036,
        kTransformYMax = 11037,
        kSecondPlot = 11015,
        kSecondOverlay = 11047,
        kSecondXAuto = 11040,
        kSecondYAuto = 11041,
        kSecondXMin = 11042,
        kSecondXMax = 11043,
        kSecondYMin = 11044,
        kSecondYMax = 11045,
        kFitLower = 11678,
        kFitUpper = 11679,
        // Opens the report-pressures dialog (EditReportPressures).
        kReportPressures = 11017,
        // Says when the line fit reaches outside the report range (empty
        // otherwise).
        kFitRangeNote = 11690,
    };

    CBETEditor(CBETReportType* type, CContainer* host, const CFileSpec& file);
    ~CBETEditor() override;

    // Applies the enable rules to the current switches.
    void UpdateEnabling();
    void Undo() override;
    // After the report-pressures dialog and an undo the note follows too.
    void UpdateAllFields() override;
    CBETReportType* GetReportType() const { return m_type; }
    // The note under the line fit: what the fit takes when its range reaches
    // outside the report's relative-pressure range, else empty.
    CStr FitRangeNoteText() const;

    // Registers template 5112 once.
    static void RegisterTemplate();

private:
    CKVCheckField* AddCheck(unsigned id, std::uint16_t* member);
    void UpdateFitRangeNote();

    CBETReportType* m_type;
};
