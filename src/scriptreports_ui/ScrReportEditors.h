#pragma once
// The editors of the script reports: the data report (template 1125: its
// title, the table it reports and its ordered item list) and one editor per
// item kind (table 1126, graph 1127, one-variable statistics 1134 with the
// limits dialog 1226 per statistic, two-variable statistics 1135,
// histogram 1210). Every editor takes a snapshot of what it edits and
// restores it when the user cancels.

#include "forms/CKVFormDialog.h"
#include "scriptreports/CScrRptItem.h"

#include <array>
#include <vector>

class CKVComboBoxField;
class CKVListBoxField;
class CScrRecordSetPool;
class CScrRpt1DStat;
class CScrRpt2DStat;
class CScrRptData;
class CScrRptGraph;
class CScrRptHistogram;
class CScrRptTable;

// The variables an editor offers: a table's variable list in its order, or
// every variable of the flavour; variables without a name are left out.
struct SScrVariableChoice {
    std::uint16_t id;
    CStr name;
};
std::vector<SScrVariableChoice> ScrVariableChoices(std::int32_t flavour, const ScrVariableList* variables);

class CScrRptDataEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1125;
    enum : unsigned {
        kTable = 1550, kTitle = 1551, kList = 1560,
        kAddTable = 1552, kAddGraph = 1553, kAdd1D = 1554, kAdd2D = 1555, kAddHistogram = 1558,
        kEdit = 1556, kDelete = 1557, kUp = 1526, kDown = 1527,
    };

    CScrRptDataEdit(ui::IWindow* parent, CScrRptData& report, const CScrRecordSetPool& tables);
    bool OnInitDialog() override;
    void OnOK() override;

    void Add(CScrRptItem::EKind kind);
    void EditSelected();
    void DeleteSelected();
    void Move(bool up);

private:
    void FillList(int select);
    void UpdateButtons();
    const ScrVariableList* TableVariables() const;
    // The report's table name while the run's tables hold it, else empty.
    CStr TableName() const;

    CScrRptData& m_report;
    const CScrRecordSetPool& m_tables;
    CKVComboBoxField* m_table = nullptr;
    CKVListBoxField* m_list = nullptr;
    CStr m_title;
};

// An item's editor by its kind; true when the user confirmed. The
// statistics editors name the table the item reads (empty without one).
bool RunScrItemEditor(CScrRptItem& item, ui::IWindow* parent, const ScrVariableList* variables,
                      const CStr& tableName = CStr());

// Registers the templates of the editors (once).
void RegisterScrReportTemplates();
