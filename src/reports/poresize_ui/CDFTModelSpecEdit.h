#pragma once
// CDFTModelSpecEdit: the chooser of a DFT model in the DFT report editors.
// Three drop-down lists: the model type (DFT or classical; shown for
// porosity reports only), the pore geometry (slit or cylinder) and the
// models of the process-wide model list that suit that kind, the sample's
// adsorptive and its bath temperature (within 2 K). With the only-DF3 flag
// models from ".DF2" files are never offered. When no model suits, the list
// shows text 3352 and the model specification keeps its identifier until a real
// model is chosen; an empty model list is said once with message 3351.
//
// The chooser edits the model specification in place and links itself to it
// (CDFTModelSpec::SetEditor) while it exists.

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtCore/QPointer>

#include "foundation/CStr.h"

class CDFTModelList;
class CDFTModelSpec;
class CModelSpecChangeNotify;
class QFormLayout;
class QWidget;

class CDFTModelSpecEdit {
public:
    // The rows go into the form layout; their widgets are children of parent.
    CDFTModelSpecEdit(const CDFTModelList& list, CDFTModelSpec& specification, QWidget* parent, QFormLayout* form,
                      CModelSpecChangeNotify* observer, bool showType, bool onlyDF3);
    ~CDFTModelSpecEdit();
    CDFTModelSpecEdit(const CDFTModelSpecEdit&) = delete;
    CDFTModelSpecEdit& operator=(const CDFTModelSpecEdit&) = delete;

    // Filters the models by the sample: unless code is 8 (a sample saved
    // without measured points) the bath temperature; always the gas.
    void SetModelFilter(int code, double bathTemperature, const CStr& gas);
    // Shows or hides the model-type choice and its label.
    void ShowTypeChoice(bool show);
    void ShowGeometryChoice(bool show);
    // Enables or disables the geometry and the model choice.
    void EnableChoices(bool on);
    void EnableForSample(bool on) { EnableChoices(on); }

    // Refills the model choice from the list and the filters.
    void FillModelChoice();
    // Shows the model settings again (type, geometry and model), after they
    // changed under the chooser (an undo).
    void ShowModelSettings();
    // The model choice changed: the selected model becomes the
    // model specification's (no selection empties its identifier); the argument
    // goes to the observer.
    void OnModelSelected(int argument);
    // The user changed the type or geometry choice.
    void OnKindChanged();

    QComboBox* GetTypeChoice() const { return m_type; }
    QComboBox* GetGeometryChoice() const { return m_geometry; }
    QComboBox* GetModelChoice() const { return m_model; }
    double GetTemperatureFilter() const { return m_bathFilter; }

private:
    // The first installed model of the chosen category at the
    // temperature filter (any without one); -1: none.
    int FirstOfCategory() const;

    const CDFTModelList& m_list;
    CDFTModelSpec& m_spec;
    CModelSpecChangeNotify* m_observer;
    bool m_onlyDF3;
    QPointer<QComboBox> m_type;
    QPointer<QLabel> m_typeLabel;
    QPointer<QComboBox> m_geometry;
    QPointer<QLabel> m_geometryLabel;
    QPointer<QComboBox> m_model;
    double m_bathFilter = -1.0;
    CStr m_gasFilter;
    bool m_filling = false;
};
