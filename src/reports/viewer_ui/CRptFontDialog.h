#pragma once
// CRptFontDialog: the report font dialog through which the item windows and
// item dialogs edit one report font record (EditReportFont). It is the
// platform's font dialog, starting from the record's resolved font, with a
// "Use style" box (control 1533) below the font controls: checked, the
// record takes its face, size, effects and colour from its report style
// (the style index stays), and the font controls are disabled; cleared,
// the record gets the font chosen in the dialog as its own.
//
// The dialog works on a copy: OK writes the choice into the record (a
// style's colour with the box checked; the record's own colour otherwise,
// the platform dialog choosing none), Cancel leaves the record as it was,
// whatever the box showed.

#include "reports/viewer/ReportFonts.h"

#include <QFontDialog>

#include <vector>

class QCheckBox;

class CRptFontDialog : public QFontDialog {
public:
    static constexpr int kUseStyleBox = 1533;

    CRptFontDialog(const CReportFont& font, QWidget* parent);

    QCheckBox* GetUseStyleBox() const { return m_useStyle; }
    // The font controls the box disables (everything but the box and the
    // OK and Cancel buttons).
    const std::vector<QWidget*>& GetFontControls() const { return m_fontControls; }
    // The record as OK leaves it.
    CReportFont GetResult() const;

private:
    void FollowUseStyle();

    CReportFont m_font;
    QCheckBox* m_useStyle = nullptr;
    std::vector<QWidget*> m_fontControls;
};
