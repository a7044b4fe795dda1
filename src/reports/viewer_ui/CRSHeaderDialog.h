#pragma once
// The header dialog (template 1060): whether the header's title text and
// logo are shown, the title text and its font, the logo picture file and
// its size in inches. The title controls follow the title check box, the
// logo controls the logo check box.

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/framework/ReportBasics.h"

class QWidget;

// What the dialog edits.
struct SHeaderDialogValues {
    bool showTitle = true;
    bool showLogo = true;
    CStr title;
    CStr logoPath;
    double logoHeight = 0.25;
    double logoWidth = 2.0;
    CReportFont font;
};

class CRSHeaderDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1060;
    enum : unsigned {
        kShowTitle = 1546, kShowLogo = 1547, kTitle = 1548, kFont = 1549, kBrowse = 1550, kHeight = 1551,
        kHeightLabel = 1552, kWidthLabel = 1553, kWidth = 1545, kLogoPath = 1556
    };

    CRSHeaderDialog(ui::IWindow* parent, const SHeaderDialogValues& values);
    static void RegisterTemplate();

    const SHeaderDialogValues& GetValues() const { return m_values; }

    // The font button's dialog and the browse button's file choice (an
    // empty answer changes nothing); tests replace them.
    std::function<bool(CReportFont&)> editFont;
    std::function<CStr()> selectImageFile;

private:
    int OnFontClicked(zEvent*);
    int OnBrowseClicked(zEvent*);

    SHeaderDialogValues m_values;
};

// The report font edited in the report font dialog (CRptFontDialog: the
// platform's font dialog with a "Use style" box): face, size, bold,
// italic, underline and strike-out of the record's own font, or back to
// its style; false when the user cancelled.
bool EditReportFont(CReportFont& font, QWidget* parent = nullptr, std::uint32_t options = 0);
