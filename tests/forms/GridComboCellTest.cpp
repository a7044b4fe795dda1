// Combo cells of the grid over a real table: the in-place drop-down offers
// the cell's options and a choice ends the edit; a list-only cell refuses a
// text that is none of its options (red, field in error) until mended; an
// editable combo takes any text; focusing a combo cell tells the editor.

#include "FormTestView.h"
#include "forms/CKVGridSubEditor.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

constexpr unsigned kGrid = 300;

class CGasGrid : public CKVGridSubEditor {
public:
    explicit CGasGrid(CKVBaseView* view) : CKVGridSubEditor(view, kGrid) {}
    void FillGrid() override
    {
        AddTextColumn(u"Gas"_s, 10, CStr());
        AddTextColumn(u"Note"_s, 10, CStr());
        AddRows(2);
        GetGrid()->ReplaceCell(0, 0, std::make_unique<CKVGridCellCombo>(std::vector<CStr>{u"N2"_s, u"Ar"_s, u"CO2"_s}));
        GetGrid()->ReplaceCell(1, 0, std::make_unique<CKVGridCellCombo>(std::vector<CStr>{u"N2"_s, u"Ar"_s}, false));
    }
    void OnComboCellFocused(int row, int column) override { focused.emplace_back(row, column); }
    std::vector<std::pair<int, int>> focused;
};

struct GridComboCell : ::testing::Test {
    void SetUp() override
    {
        grid = new CGasGrid(&view);
        ui::CTemplateBuilder b(9301, 0, u"Gases"_s);
        b.Add(ui::EControlKind::Grid, kGrid).Ok().Cancel();
        ASSERT_TRUE(view.Open(b.Get()));
        ASSERT_TRUE(view.InitializeFields());
        field = grid->GetGrid();
        table = static_cast<QTableWidget*>(field->GetNativeTable());
        ASSERT_NE(table, nullptr);
    }
    // Opens the cell's in-place editor as a double click would.
    QComboBox* OpenEditor(int row, int column)
    {
        table->setCurrentCell(row, column);
        table->editItem(table->item(row, column));
        return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(row, column)));
    }
    test::CFormTestView view;
    CGasGrid* grid = nullptr;
    CKVGridField* field = nullptr;
    QTableWidget* table = nullptr;
};

TEST_F(GridComboCell, ChoosingAnOptionEndsTheEditWithItsText)
{
    QComboBox* box = OpenEditor(0, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), QStringLiteral("CO2"));
    EXPECT_EQ(grid->focused, (std::vector<std::pair<int, int>>{{0, 0}}));

    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
    EXPECT_EQ(field->GetCellText(0, 0), u"Ar"_s);
    EXPECT_EQ(field->GetCellBack(0, 0), EGridCellBack::White);
    EXPECT_FALSE(field->HasError());
    EXPECT_TRUE(view.IsModified());

    // The editor opens on the cell's current choice.
    box = OpenEditor(0, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 1);
    Q_EMIT box->activated(box->currentIndex());  // the same choice again: no edit
    EXPECT_EQ(field->GetCellText(0, 0), u"Ar"_s);

    // An editable combo opens on its own text and takes a typed one.
    field->EditCellAsUser(1, 0, u"He"_s);
    box = OpenEditor(1, 0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEditable());
    EXPECT_EQ(box->currentText(), QStringLiteral("He"));
    box->setEditText(QStringLiteral("Kr"));
    Q_EMIT box->activated(-1);
    EXPECT_EQ(field->GetCellText(1, 0), u"Kr"_s);
    EXPECT_FALSE(field->HasError());
}

TEST_F(GridComboCell, ListOnlyRefusesOtherTextsEditableTakesThem)
{
    struct Case {
        int row;
        const char16_t* text;
        bool valid;
    };
    for (const Case& c : {Case{0, u"He", false}, Case{0, u"CO2", true}, Case{0, u"", true}, Case{1, u"He", true},
                          Case{1, u"N2", true}}) {
        field->EditCellAsUser(c.row, 0, CStr(c.text));
        EXPECT_EQ(!field->HasError(), c.valid) << c.row << " " << CStr(c.text).ToUtf8();
        EXPECT_EQ(field->GetCellBack(c.row, 0), c.valid ? EGridCellBack::White : EGridCellBack::Red);
        if (!c.valid) {
            EXPECT_EQ(field->GetCell(c.row, 0)->errorCode, gcRange);
            EXPECT_EQ(field->GetCellText(c.row, 0), CStr(c.text)) << "the refused text stays visible";
        }
    }
    auto* combo = dynamic_cast<CKVGridCellCombo*>(field->GetCell(0, 0));
    ASSERT_NE(combo, nullptr);
    combo->choiceRequired = true;
    EXPECT_EQ(combo->ValidateText(CStr()), gcEmpty);
    EXPECT_EQ(combo->FindOption(u"Ar"_s), 1);
    EXPECT_EQ(combo->Clone()->ValidateText(u"Xe"_s), gcRange) << "a copy keeps the options";
}

} // namespace
