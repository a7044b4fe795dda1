#pragma once
// CDubininReportEditor: the options form of the Dubinin report: which fits
// run (one at least), whether the Astakhov exponent is searched (the
// exponent field, 1.0 to 9.9999, takes input while it is not), the two
// relative-pressure fit ranges and the outputs with a check mark each (the
// pore-size plot only with the Astakhov fit). A value outside its limits,
// or a minimum above its maximum, is refused: the field turns red and
// keeps the text, the options keep their value. A restricted user sees
// every field disabled, also after Undo refills the form.

#include <QtWidgets/QWidget>

#include <QtCore/QPointer>

#include <functional>

class CContainer;
class CDubininReportType;
class DubininAdsEditor;
class Editor;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
#include "reports/poresize_ui/CDubininPlotEditor.h"

class CDubininReportEditor : public QWidget {
public:
    explicit CDubininReportEditor(CDubininReportType& type, QWidget* parent = nullptr);

    // Told after every accepted change (the view marks itself modified).
    std::function<void()> onModified;
    // Told after a change that needs a new calculation (the interactive
    // editor recalculates).
    std::function<void()> onRecalculate;

    void FillOutputList();
    // Shows the options again (after a range was dragged elsewhere).
    void UpdateFields();
    // Hides the exponent controls (the Radushkevich interactive editor).
    void HideExponent();
    // The exponent field: the fixed exponent while it is the one fitted
    // with, else (searched) the exponent the last fit found.
    void ShowExponent();

    QCheckBox* GetAstakhovBox() const { return m_astakhov; }
    QCheckBox* GetRadushkevichBox() const { return m_radushkevich; }
    QCheckBox* GetSearchBox() const { return m_search; }
    QLineEdit* GetExponentField() const { return m_exponent; }
    // 0 DR minimum, 1 DR maximum, 2 DA minimum, 3 DA maximum.
    QLineEdit* GetRangeField(int i) const { return i >= 0 && i < 4 ? m_range[i] : nullptr; }
    QListWidget* GetOutputList() const { return m_outputs; }
    // Whether the field shows a refused value.
    static bool ShowsError(const QLineEdit* field);

    // The options of the selected output: the tables' columns (a modal
    // dialog), or the axes of the transformed-isotherm or pore-size plot (a
    // child window of the document's frame, identities 5170 and 5150, or a
    // window of its own without a frame; asked again, the open one comes
    // forward).
    void UpdateOutputButton();
    bool OpenSelectedOutput();
    QPushButton* GetOutputButton() const { return m_outputButton; }
    CDubininPlotEditor* GetPlotEditor(bool poreSize) const { return m_plotEditors[poreSize ? 1 : 0]; }

    // The document frame the adsorbate editor opens in (a child window)
    // and the editor that opens it (the form's view); without one the
    // adsorbate button stays disabled.
    void SetHost(CContainer* host, Editor* opener);
    // Opens the adsorbate coefficients (or shows the open window); null
    // without a frame.
    DubininAdsEditor* OpenAdsorbateParameters();
    QPushButton* GetAdsorbateButton() const { return m_adsorbateButton; }

    void OnMethodToggled(bool astakhov, bool on);
    void OnExponentEdited();
    // edited: the field the user left (null: the minimum).
    void OnRangeEdited(bool astakhov, QLineEdit* edited = nullptr);

private:
    void Changed(bool recalculate);
    void UpdateEnabling();

    CDubininReportType& m_type;
    QCheckBox* m_astakhov = nullptr;
    QCheckBox* m_radushkevich = nullptr;
    QCheckBox* m_search = nullptr;
    QLineEdit* m_exponent = nullptr;
    QWidget* m_exponentLabel = nullptr;
    QLineEdit* m_range[4] = {nullptr, nullptr, nullptr, nullptr};
    QListWidget* m_outputs = nullptr;
    QPushButton* m_outputButton = nullptr;
    QPushButton* m_adsorbateButton = nullptr;
    CContainer* m_host = nullptr;
    Editor* m_opener = nullptr;
    QPointer<CDubininPlotEditor> m_plotEditors[2];
    bool m_filling = false;
    // A restricted user: every field stays disabled.
    bool m_locked = false;
};
