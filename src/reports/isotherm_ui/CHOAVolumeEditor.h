#pragma once
// The heat-of-adsorption quantity list editor (template 5281): a one-column
// grid on the caller's list (insert the mean of two neighbours, append the
// last step again, delete, clear; typed values keep the list strictly
// rising), a range dialog (5282) that fills in evenly spaced values, and
// "*.QNT" files. All edits go straight into the caller's list; Cancel puts
// the list back as it was when the dialog opened.

#include <functional>
#include <vector>

#include "forms/CKVFormDialog.h"
#include "forms/CKVGridSubEditor.h"

class CHOAVolumeGrid : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 150;
    CHOAVolumeGrid(CKVBaseView* view, std::vector<double>* list);

    void FillGrid() override;
    void Refresh() override { FillRows(); }
    bool ValidateText(int row, int column, const CStr& text) override;
    // A quantity of 0 is refused with its reason.
    CStr RefusalText(int row, int column, const CStr& text) const override;
    void OnCellEdited(int row, int column, const CStr& text) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    void ClearRows() override;
    bool AppendRow() override;
    void FillRows();

private:
    // The typed text as a quantity in base units (the default when it does
    // not parse), clamped to the quantity's limits.
    double Parse(const CStr& text) const;
    std::vector<double>* m_list;
    int m_column = -1;
};

class CHOAVolumeEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5281, kRangeTemplate = 5282;
    enum : unsigned { kRange = 151, kSave = 152, kLoad = 153, kInsert = 2162, kDelete = 2164, kAppend = 2163,
                      kClear = 2160 };
    enum : unsigned { kRangeStart = 170, kRangeEnd = 171, kRangePoints = 172 };

    CHOAVolumeEditor(ui::IWindow* parent, std::vector<double>& list);
    ~CHOAVolumeEditor() override;
    bool InitializeFields() override;
    bool CanAccept() override;
    bool CanCancel() override;

    int OnRange();
    // Adds the range's values (after a confirmed range dialog).
    void AddRange(double start, double end, unsigned points);
    int OnSaveQuantities();
    int OnLoadQuantities();
    bool LoadQuantities(const CStr& path);
    bool SaveQuantities(const CStr& path) const;
    CHOAVolumeGrid* GetGrid() const { return m_grid; }

    // The range dialog's run (start, end, points edited in place; true on
    // OK); tests answer it.
    static std::function<bool(double& start, double& end, unsigned short& points)>& RangeRunner();

private:
    std::vector<double>& m_list;
    std::vector<double> m_copy;
    CHOAVolumeGrid* m_grid = nullptr;
    double m_rangeStart;
    double m_rangeEnd;
    unsigned short m_rangePoints = 10;
};

// Registers templates 5281 and 5282 (once).
void RegisterHOAVolumeTemplates();
