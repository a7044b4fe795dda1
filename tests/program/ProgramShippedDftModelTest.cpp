// The DFT model the program ships, as a first start meets it: the fresh
// data root's "models" folder holds it, the model list offers it, and the
// DFT pore-size report of the synthetic sample (which names no model)
// computes its distribution with it, reached through the sample's
// presentation list. Without any model the model choice names the folder
// the program really reads.
#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "app/ShippedFiles.h"
#include "calc/CDFTModelList.h"
#include "foundation/CFormat.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTModelSpecEdit.h"
#include "sample/CGasAdsSample.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QFormLayout>

#include <filesystem>

namespace {

// The DFT pore-size report.
constexpr std::uint16_t kShippedModelReportId = 118;

// The sample's DFT pore-size report, chosen in its report options.
CDFTReportType* DftReportOf(CDocFrame& docFrame)
{
    auto* sample = dynamic_cast<CGasAdsSample*>(docFrame.GetSubset());
    auto* options = sample ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
    if (!options)
        return nullptr;
    if (!options->GetOptions().IsReportSelected(kShippedModelReportId))
        options->GetOptions().AddSelectedReport(kShippedModelReportId);
    return dynamic_cast<CDFTReportType*>(options->GetOptions().GetReportList().FindReport(kShippedModelReportId));
}

// Chooses the DFT editor in the frame's presentation list; its report's
// first calculation, or null.
const CDFTCalc* ShowDftEditor(CDocFrame& docFrame, CDFTReportType& type, os::CTestEventLoop& loop)
{
    docFrame.SetPresentation(0);
    progtest::Settle(loop);
    const auto entries = docFrame.GetPresentationEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.ToUtf8().find("DFT Pore Size") == std::string::npos)
            continue;
        docFrame.GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId)->ChooseItem(static_cast<int>(i));
        progtest::Settle(loop, 10);
        return type.GetCalcCount() > 0 ? type.GetCalc(0).get() : nullptr;
    }
    return nullptr;
}

TEST(ProgramShippedDftModel, AFreshDataRootHoldsTheModelAndTheDftReportUsesIt)
{
    bool ran = false;
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        const std::string models = os::GetDataRoot() + "/models";
        const std::string shipped = models + "/N2-77K-Slit-Kelvin.DF3";
        std::string_view bytes;
        ASSERT_TRUE(FindShippedFile("models/N2-77K-Slit-Kelvin.DF3", bytes)) << "no model ships";
        ASSERT_TRUE(os::FileExists(shipped)) << "the fresh data root has no shipped model";
        EXPECT_EQ(test::ReadFileBytes(shipped), std::string(bytes));
        const CDFTModelList& list = CDFTModelList::Instance();
        const int entry = list.FindFirstFor(kDFTPorosity, u"N2", 77.35);
        ASSERT_GE(entry, 0) << "the model list does not offer the shipped model";
        EXPECT_EQ(list.GetAt(static_cast<std::size_t>(entry)).path.ToUtf8(), shipped);
        EXPECT_EQ(list.GetFolder(), models);

        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        CDFTReportType* type = DftReportOf(*docFrame);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->modelSpec.identifier.IsEmpty()) << "the synthetic sample names a model";
        const CDFTCalc* calc = ShowDftEditor(*docFrame, *type, loop);
        ASSERT_NE(calc, nullptr) << "no DFT editor in the presentation list";
        EXPECT_EQ(calc->status, CDFTCalc::kOk) << CDFTReportType::StatusText(calc->status, {}).ToUtf8();
        // The view's model list shows the model the distribution is drawn
        // from, not "No matching model", while the options still name none.
        QComboBox* modelChoice = nullptr;
        if (auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front()))
            if (auto* editor = dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget())) {
                editor->GetResultWindow()->grab().save(
                    QString::fromStdString(progtest::OutputFile("program_shipped_dft_result.png")));
                modelChoice = editor->findChild<QComboBox*>(QStringLiteral("dftModel"));
                editor->grab().save(QString::fromStdString(progtest::OutputFile("program_shipped_dft_editor.png")));
            }
        ASSERT_NE(modelChoice, nullptr) << "the DFT view has no model list";
        EXPECT_EQ(modelChoice->currentText().toStdString(),
                  list.GetAt(static_cast<std::size_t>(entry)).identifier.ToUtf8());
        EXPECT_TRUE(type->modelSpec.identifier.IsEmpty()) << "showing the model in use changed the options";

        // No model at all: the DFT editor's model choice says which folder
        // holds none.
        CDFTModelList::Instance().RemoveAll();
        const std::size_t before = answers.boxes.size();
        ShowDftEditor(*docFrame, *type, loop);
        std::string shown;
        for (std::size_t i = before; i < answers.boxes.size(); ++i)
            shown += answers.boxes[i] + "\n";
        EXPECT_NE(shown.find(models), std::string::npos) << shown;
        EXPECT_EQ(shown.find("beside the program"), std::string::npos) << shown;
        CDFTModelList::Instance().AddFolder(models);
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The DFT Pore Size options form, as the full view's Report Options page
// opens it (the report's row, Edit), and as the default options open it
// (no sample): the model choice shows the shipped model, the one the
// report computes with, rather than "No matching model" of a kind (DFT,
// slit) nothing installed is of.
TEST(ProgramShippedDftModel, TheDftOptionsFormOpensOnTheModelThatApplies)
{
    bool ran = false;
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        const CDFTModelList& list = CDFTModelList::Instance();
        const int entry = list.FindFirstFor(kDFTPorosity, u"N2", 77.35);
        ASSERT_GE(entry, 0) << "the model list does not offer the shipped model";
        const std::string shipped = list.GetAt(static_cast<std::size_t>(entry)).identifier.ToUtf8();
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        CDFTReportType* type = DftReportOf(*docFrame);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->modelSpec.identifier.IsEmpty()) << "the synthetic sample names a model";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        const int row = progtest::RowOfReport(*page, kShippedModelReportId);
        ASSERT_GE(row, 0);
        page->GetReportListField()->OnControlSelChanged(row);
        const int before = docFrame->GetChildCount();
        ASSERT_TRUE(page->OpenSelectedReport()) << "Edit opened nothing";
        progtest::Settle(loop);
        ASSERT_EQ(docFrame->GetChildCount(), before + 1) << "no child window was added";
        auto* top = static_cast<QWidget*>(docFrame->GetChild(before)->GetWindow()->GetNativeHandle());
        auto* modelChoice = top->findChild<QComboBox*>(QStringLiteral("dftModel"));
        ASSERT_NE(modelChoice, nullptr) << "the form has no model list";
        top->grab().save(QString::fromStdString(progtest::OutputFile("program_dft_options_form.png")));
        EXPECT_EQ(modelChoice->currentText().toStdString(), shipped);
        EXPECT_TRUE(type->modelSpec.identifier.IsEmpty()) << "showing the model in use changed the options";

        // Without a sample to filter by: the first model of the category.
        CDFTModelSpec spec;
        spec.category = kDFTPorosity;
        QWidget parent;
        auto* form = new QFormLayout(&parent);
        CDFTModelSpecEdit chooser(list, spec, &parent, form, nullptr, true, false);
        ASSERT_NE(chooser.GetModelChoice(), nullptr);
        EXPECT_EQ(chooser.GetModelChoice()->currentText().toStdString(), shipped) << "no sample: no model shown";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace

// A data root where the model folder cannot be made (a file stands in its
// place): the start says that no DFT model is available and names the
// folder, and the program runs on with an empty model list.
TEST(ProgramShippedDftModel, AModelFolderThatCannotBeMadeIsNamedAtStart)
{
    bool ran = false;
    std::string root;
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            EXPECT_EQ(CDFTModelList::Instance().GetCount(), 0u);
            const std::string expected = (FormatFromResource(3351) % (root + "/models")).Str().ToUtf8();
            EXPECT_NE(answers.ShownBoxes().find(expected), std::string::npos) << answers.ShownBoxes();
            ran = true;
        },
        [&root](const std::string& fresh) {
            root = fresh;
            ASSERT_TRUE(test::WriteFileBytes(fresh + "/models", "not a folder"));
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
