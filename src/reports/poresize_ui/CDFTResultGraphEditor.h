#pragma once
// CDFTResultGraphEditor: the options of one DFT result graph (template
// 5286): the main curve drawn with lines and symbols or as bars (radios
// 101, 102), what goes beside it (combo 105: nothing, the overlay samples,
// imported pore data beside a volume graph, or another quantity on a right
// axis) and the scaling of the x axis (first control 110) and the y axis
// (first control 120), each automatic or between a minimum and a maximum
// in the user's units.
//
// It opens in a child window of the options form's document frame, found
// again by its identity 5286 + category + 2 × kind, so every graph of a
// report has its own window and a second request shows the open one. An
// undo snapshot of the graph's options is taken on opening.

#include <functional>
#include <vector>

#include "reports/poresize_ui/CPoreSizeEditor.h"

class CDFTReportType;
class CDFTResultGraphOptions;
class CGraphAxisSubEditor;
class CKVComboBoxField;
class CDFTSubReport;
template <typename T>
class CKVComboBoxTypedField;

class CDFTResultGraphEditor : public CPoreSizeEditor {
public:
    static constexpr int kTemplate = 5286;
    static constexpr unsigned kLinesAndSymbols = 101, kBars = 102, kSecondPlot = 105;
    static constexpr unsigned kXAxisFirst = 110, kYAxisFirst = 120;
    static constexpr int kTextCaption = 7403;

    // The window identity of the editor of a graph.
    static int IdentityOf(const CDFTResultGraphOptions& graph);
    static void RegisterTemplate();

    // item: a result graph of the type's item list.
    CDFTResultGraphEditor(CContainer* host, CDFTReportType* type, CDFTSubReport& item);
    ~CDFTResultGraphEditor() override;

    // The second-plot kinds the combo offers, in its order.
    std::vector<std::uint16_t> GetOfferedSecondPlots() const;
    // Chooses a second plot as the user would; false when it is not offered.
    bool ChooseSecondPlot(std::uint16_t kind);
    CGraphAxisSubEditor* GetAxisEditor(bool y) const { return y ? m_yAxis : m_xAxis; }
    CDFTResultGraphOptions& GetOptions() const { return *m_options; }
    void Undo() override;

    // Told after every stored change.
    std::function<void()> onChanged;

private:
    void FillSecondPlots();
    void Changed();

    CDFTResultGraphOptions* m_options;
    CKVComboBoxTypedField<int>* m_second = nullptr;
    CGraphAxisSubEditor* m_xAxis = nullptr;
    CGraphAxisSubEditor* m_yAxis = nullptr;
    int m_secondValue = 0;
    bool m_filling = false;
};
