#pragma once
// A gas-adsorption sample file on disk and a main window with its main frame
// (dialogs answered by the test), with the sample library's document
// factories, its editor forms and a presenter that answers the questions.

#include "MainFrameTestSupport.h"

#include "app/CDocFrame.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/TestParts.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/SampleStandIns.h"
#include "sample_ui/SampleEditorSupport.h"
#include "support/QtTestApp.h"
#include "sample/CSampleLog.h"

#include <gtest/gtest.h>

namespace test {

class CConditionsOpening : public CConditionsStandIn {
public:
    using CConditionsStandIn::CConditionsStandIn;
    int OpenEditor(CContainer*) override { return 1; }
};

class CReportOptionsOpening : public CReportOptionsStandIn {
public:
    using CReportOptionsStandIn::CReportOptionsStandIn;
    int OpenEditor(CContainer*) override { return 1; }
};

class CSampleInMainWindow {
public:
    CSampleInMainWindow()
    {
        EnsureQtApp();
        CMainFrameBase::ResetClosingFlag();
        m_settings = os::GetSettingsFile().Path();
        TakeMessages();
        RegisterSampleEditorTemplates();
        InstallSampleEditors(); // the sections open their forms as in the program
        // A sample's frame opens only when every part's form opens: the
        // conditions and report options kept as bytes here answer that
        // theirs did, as the program's own parts do.
        m_keptFactories = GetSamplePartFactories();
        SetSamplePartFactory<CConditionsOpening>(
            [](CCoordSubset& s) { return std::make_unique<CConditionsOpening>(&s); });
        SetSamplePartFactory<CReportOptionsOpening>(
            [](CCoordSubset& s) { return std::make_unique<CReportOptionsOpening>(&s); });
        PrepareSampleDocuments(u"5135"_s);
        InstallSampleLog();
        // The full-editor user: a sample opens with its sections under tabs.
        files.SetUserType(1);
        SetFileSubsystem(&files);
        SetDocumentHost(&host);
        SetLogUIPresenter(&presenter);
        EXPECT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        samplePath = CFileSpec(CStr::FromUtf8(dir.File("SILICA-01.SMP")));
        std::unique_ptr<CGasAdsSample> sample = NewGasAdsSampleIn(&manager, samplePath, accessvalue::kEdit);
        EXPECT_TRUE(sample->IsComplete());
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));

        window = ui::CreateMainWindow(u"Porosa");
        EXPECT_NE(window, nullptr);
        frame = std::make_unique<CTestMainFrame>();
        EXPECT_TRUE(frame->InitFrame());
        frame->RegisterDocumentType(300, CGasAdsSample::kTypeCode, u"*.SMP", true, true);
        if (window) {
            frame->SetWindow(window.get());
            window->SetGeometry(ui::SRect{0, 0, 1000, 1000});
            window->Show(true);
        }
    }
    ~CSampleInMainWindow()
    {
        // Open frames go with the main frame, before the window they live in.
        if (frame)
            frame->SetWindow(nullptr);
        frame.reset();
        window.reset();
        ui::ProcessEvents();
        SetLogUIPresenter(nullptr);
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        ClearSubsetFactories();
        ClearSubsetOptionsRegistry();
        SetSamplePartFactories(m_keptFactories);
        CMainFrameBase::ResetClosingFlag();
        os::RemoveFile(m_settings);
        os::GetSettingsFile().Reload();
        TakeMessages();
    }

    // Opens the sample file with the main frame's open command; its frame,
    // or null when none was made.
    CDocFrame* OpenSample()
    {
        frame->fileChoices = {{samplePath}};
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        ui::ProcessEvents();
        return dynamic_cast<CDocFrame*>(frame->FindContainerByFile(samplePath));
    }

    TempDir dir;
    CFileSubsystem files{u"5135"_s};
    CFileManager manager{u"5135"_s, true};
    CFrameHost host{&manager};
    CScriptedPresenter presenter;
    CFileSpec samplePath;
    std::unique_ptr<ui::IMainWindow> window;
    std::unique_ptr<CTestMainFrame> frame;

private:
    std::string m_settings;
    SSamplePartFactories m_keptFactories;
};

} // namespace test
