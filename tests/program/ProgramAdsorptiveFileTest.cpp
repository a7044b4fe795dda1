// An adsorptive file as a user makes one: File > Open of a copy of the
// shipped nitrogen file, its description typed into the description combo
// of its editor, File > Save. The file then carries that description, which
// is the name every adsorptive list shows it by.
#include "ProgramSampleSupport.h"

#include "app/CMainFrameBase.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <filesystem>
#include <string>

namespace {

// The description combo of the adsorptive editor open in the frame.
ui::IControl* DescriptionCombo(CContainer& frame)
{
    for (Editor* editor : frame.GetEditors())
        if (editor && editor->GetWnd())
            if (ui::IControl* combo = editor->GetWnd()->FindControl(130))
                return combo;
    return nullptr;
}

TEST(ProgramAdsorptiveFile, ATypedDescriptionIsSavedWithTheFile)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string root = os::GetDataRoot();
        const std::string path = root + "/param/DRIED.ADP";
        std::filesystem::copy_file(root + "/param/N2.ADP", path);

        answers.paths.push_back(path);
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CContainer* docFrame = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)));
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        ui::IControl* combo = DescriptionCombo(*docFrame);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->IsEditable());
        combo->SendFocus(true);
        combo->ReplaceTextAsUser(u"Nitrogen, dried over sieve"_s);
        combo->SendFocus(false);

        frame->ActivateContainer(*docFrame);
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
        progtest::Settle(loop);

        auto saved = CreateDocumentForKind(CAdsorptiveDataSubset::kAdsorptiveFileType, CFileSpec(CStr::FromUtf8(path)),
                                           accessvalue::kRead, 0);
        auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(saved.get());
        ASSERT_NE(adsorptive, nullptr);
        EXPECT_EQ(adsorptive->GetDescription(), u"Nitrogen, dried over sieve"_s) << answers.ShownBoxes();
        EXPECT_EQ(adsorptive->GetAdsorptiveName(), u"N2"_s) << "the rest of the file as it was";
        ASSERT_NE(adsorptive->GetSubsetFile(), nullptr);
        EXPECT_EQ(adsorptive->GetSubsetFile()->GetAttribute(4), u"Nitrogen, dried over sieve"_s);
        saved.reset();
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
