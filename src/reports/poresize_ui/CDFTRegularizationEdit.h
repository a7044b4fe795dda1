#pragma once
// CDFTRegularizationEdit: the regularization (smoothing) choice of the DFT
// report editors: a drop-down list of the fifteen parameters (entry 0 none,
// 1 to 13 from 1e-5 to 10 in half decades, 14 the user's own, marked
// " (user)"), the user value (0 to 10, enabled only while entry 14 is
// selected) and the log-width smoothing check box (porosity reports only).
// Edits the regularization in place and tells the observer.

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtCore/QPointer>

class CDFTRegularization;
class CModelSpecChangeNotify;
class QFormLayout;
class QWidget;

class CDFTRegularizationEdit {
public:
    CDFTRegularizationEdit(CDFTRegularization& regularization, QWidget* parent, QFormLayout* form,
                           CModelSpecChangeNotify* observer, bool showFlag);

    // Selects entry i (ignored above 14) as the user would.
    void SelectEntry(int i);
    void FillChoice();
    // Shows the regularization again (entry, user value, smoothing) after it
    // changed under the fields (an undo); tells nobody.
    void ShowRegularization();
    void OnChoiceChanged();
    // The user value's text was committed; a text outside 0 .. 10 or not a
    // number is refused and the field shows the stored value again.
    void OnUserValueChanged();
    void OnSmoothingToggled(bool on);

    QComboBox* GetChoice() const { return m_choice; }
    QLineEdit* GetUserValue() const { return m_user; }
    QCheckBox* GetSmoothing() const { return m_smoothing; }

private:
    CDFTRegularization& m_reg;
    CModelSpecChangeNotify* m_observer;
    QPointer<QComboBox> m_choice;
    QPointer<QLineEdit> m_user;
    QPointer<QCheckBox> m_smoothing;
    bool m_filling = false;
};
