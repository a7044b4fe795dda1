#pragma once
// SurfaceAreaSelector: the surface-area choice of the thickness-curve
// export (Save As "*.THK" of a sample; template 5278). The thickness of a
// point is t = Va x D x 1e4 / S (ThicknessExport.h), so the user chooses
// S: the sample's BET area (100), its Langmuir area (101) or a value
// entered by hand (102, field 105 with the limits of the surface-area
// quantity, 0.0001 to 9999.9999 m2/g: 0 is refused as a field error).
// 103 and 104 show the two areas ("--" when there is none); 106 to 108 are
// the rows' units, 109 to 111 their labels. An area is available when it is above 0; its radio row
// is then enabled, and the dialog opens on BET, else Langmuir, else the
// entered area. Only the chosen row's value is enabled.
//
// OK writes the file (a temporary file renamed over the target). A sample
// whose status is not 1, 2 or 4, a data set without adsorption points and
// a file that cannot be written show their message and keep the dialog
// open: the Save As succeeds only when the dialog ends with OK, that is
// when the file was written; Cancel leaves the target as it was.
//
// The dialog works on the sample opened again from its file (read access),
// so the areas are calculated with the stored report options and the
// document the user edits is not touched.

#include <cstdint>
#include <memory>

#include "datafiles/CFileSpec.h"
#include "forms/CKVFormDialog.h"
#include "reports/framework/ThicknessExport.h"

class CGasAdsSample;
class CKVRadioField;
class GAD;
class GADList;
template <typename T>
class CKVNumericEditField;

// What the dialog exports: the sample's data set, status and areas.
struct SThicknessExportSource {
    SThicknessExportSource();
    SThicknessExportSource(SThicknessExportSource&&) noexcept;
    SThicknessExportSource& operator=(SThicknessExportSource&&) noexcept;
    ~SThicknessExportSource();

    CFileSpec samplePath;      // named in the messages
    std::uint16_t status = 0;  // the sample's status (1, 2 or 4 allow the export)
    const GAD* set = nullptr;  // the sample's data set; null when none was built
    int dataCode = 0;          // what building it gave (a data problem refuses the export)
    double betArea = 0.0;      // m2/g; 0: not available
    double langmuirArea = 0.0; // m2/g; 0: not available
    // What keeps the data set alive (the sample opened again and its sets).
    std::unique_ptr<CGasAdsSample> sample;
    std::shared_ptr<GADList> sets;
};

// Opens the sample's file again (read access), builds its data set and
// calculates the BET and Langmuir areas with the sample's stored options
// (types 103 and 104 of its report list). A sample that cannot be opened
// gives a source without data set (the export is then refused).
SThicknessExportSource OpenThicknessExportSource(const CGasAdsSample& sample);

class SurfaceAreaSelector : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5278;
    enum : unsigned {
        kChoiceBET = 100,
        kChoiceLangmuir = 101,
        kChoiceEntered = 102,
        kBETText = 103,
        kLangmuirText = 104,
        kEnteredArea = 105,
        kBETUnit = 106,
        kLangmuirUnit = 107,
        kEnteredUnit = 108,
        // the labels of the value rows
        kBETLabel = 109,
        kLangmuirLabel = 110,
        kEnteredLabel = 111,
    };

    SurfaceAreaSelector(ui::IWindow* parent, SThicknessExportSource source, const CFileSpec& target);
    ~SurfaceAreaSelector() override;
    static void RegisterTemplate();

    bool OnInitDialog() override;
    // OK: the export; false (the dialog stays) when it was refused.
    bool CanAccept() override;

    bool IsBETAvailable() const { return m_source.betArea > 0.0; }
    bool IsLangmuirAvailable() const { return m_source.langmuirArea > 0.0; }
    EThicknessArea GetChoice() const { return static_cast<EThicknessArea>(m_choice); }
    // The area of the present choice (m2/g).
    double GetChosenArea() const;
    // The export as OK runs it: the result, its message shown when refused.
    EThicknessExport Export();

private:
    void OnChoiceChanged();

    SThicknessExportSource m_source;
    CFileSpec m_target;
    std::int32_t m_choice = 0;
    double m_enteredArea;
    CKVRadioField* m_choiceField = nullptr;
    CKVNumericEditField<double>* m_enteredField = nullptr;
};

// Runs the dialog modally for the sample and the target; true when it
// ended with OK (the file is then written).
bool RunSurfaceAreaSelector(ui::IWindow* parent, const CGasAdsSample& sample, const CFileSpec& target);
