#pragma once
// CDFTReportEditor: the options form of the DFT report types (pore size,
// surface energy, dual model). The model chooser, the regularization
// choice and the list of the report's output items, each with a check mark
// that switches it on or off. Every field edits the report type's options
// in place; a new model, a toggled smoothing flag or a new user
// regularization value makes the report's stored calculations stale and
// drops them (all, or only the user value's scan entry), so a report or the
// interactive editor computes them again.
//
// The interactive editor holds one as its form and receives the hooks
// (SetHooks): model change, new user value, another selected entry.

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "reports/poresize_ui/CModelSpecChangeNotify.h"

class CContainer;
class CDFTModelSpecEdit;
class CDFTResultGraphEditor;
class Editor;
class CDFTRegularizationEdit;
class CDFTReportType;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CDFTReportEditor : public QWidget, public CModelSpecChangeNotify {
public:
    CDFTReportEditor(CDFTReportType& type, QWidget* parent = nullptr);
    ~CDFTReportEditor() override;

    // The sample's filter for the model chooser (status code, analysis
    // bath temperature in K, adsorptive name).
    void SetSampleFilter(int code, double bathTemperature, const CStr& gas);
    void FillSubReportList();
    // Shows the report type's options again after they changed under the
    // form (Undo restored them): every field, and the fits start anew.
    void ShowOptions();
    // Receives ModelChanged, ParameterChanged and SelectionChanged (null: none).
    void SetHooks(CModelSpecChangeNotify* hooks) { m_hooks = hooks; }
    // Told after every change of the options (the view marks itself modified).
    std::function<void()> onModified;
    // Disables every field (a restricted user).
    void DisableAllFields();
    // Adds a row of the interactive editor's own below the form's fields.
    void AddRow(QWidget* row);
    // The options button is enabled for an output item with options of its
    // own: the pore table's columns, and a result graph's options when the
    // form knows the document frame its sub-editors open in.
    void UpdateOptionsButton();
    // Opens the selected item's options; false when it has none or the
    // user cancelled.
    bool OpenSelectedOptions();
    // The document frame the sub-editors open in (as children, one window
    // per graph) and the editor that opens them (the form's view).
    void SetHost(CContainer* host, Editor* opener)
    {
        m_host = host;
        m_opener = opener;
        UpdateOptionsButton();
    }
    // Opens the options of result graph item i (or shows the open window);
    // null when the item is no result graph or there is no frame.
    CDFTResultGraphEditor* OpenResultGraphEditor(std::size_t i);
    QPushButton* GetOptionsButton() const { return m_optionsButton; }

    // ---- the sample the options belong to
    // Its description line 1 under the form's title (empty for a method or
    // options without a sample); the interactive editor sets its main data
    // set's.
    void SetSampleDescription(const CStr& text);
    QLabel* GetSampleDescriptionLabel() const { return m_sampleDescription; }

    // ---- the dual sample (dual-model report)
    // Stores the path (empty: none), shows the sample's description line 1
    // (or that there is no dual sample, or that the file could not be
    // opened), filters the second model chooser by the sample, and drops
    // the calculations.
    void SetDualSample(const CStr& path);
    // Browse: the user picks a sample file (empty: cancelled).
    std::function<CStr()> chooseDualSample;
    bool BrowseDualSample();
    QLabel* GetDualSampleLabel() const { return m_dualLabel; }
    QPushButton* GetDualClearButton() const { return m_dualClear; }
    // Open: shows the dual sample in the program (its frame comes forward,
    // or it opens in a new one); false when there is no sample to show.
    bool OpenDualSample();
    QPushButton* GetDualOpenButton() const { return m_dualOpen; }
    // How the program shows a sample file (the wiring installs it; unset,
    // the open button stays disabled).
    using SampleShower = std::function<bool(const CFileSpec& path)>;
    static void SetSampleShower(SampleShower shower);

    int NotifyModelChanged(int argument) override;
    int NotifyParameterChanged(int argument) override;
    void ModelChanged() override;
    void ParameterChanged() override;
    void SelectionChanged() override;

    CDFTReportType& GetReportType() const { return m_type; }
    CDFTModelSpecEdit* GetModelChooser() const { return m_model.get(); }
    CDFTModelSpecEdit* GetSecondModelChooser() const { return m_secondModel.get(); }
    CDFTRegularizationEdit* GetRegularizationEdit() const { return m_regularization.get(); }
    QListWidget* GetSubReportList() const { return m_list; }

private:
    void OnItemChanged(QListWidgetItem* item);
    // Shows the dual sample and enables its fields; true when it loads.
    bool ShowDualSample();
    void Modified();

    CDFTReportType& m_type;
    CModelSpecChangeNotify* m_hooks = nullptr;
    CContainer* m_host = nullptr;
    Editor* m_opener = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_sampleDescription = nullptr;
    QPushButton* m_optionsButton = nullptr;
    QLabel* m_dualLabel = nullptr;
    QPushButton* m_dualBrowse = nullptr;
    QPushButton* m_dualClear = nullptr;
    QPushButton* m_dualOpen = nullptr;
    std::unique_ptr<CDFTRegularizationEdit> m_regularization;
    std::unique_ptr<CDFTModelSpecEdit> m_secondModel;
    std::unique_ptr<CDFTModelSpecEdit> m_model;
    bool m_filling = false;
};
