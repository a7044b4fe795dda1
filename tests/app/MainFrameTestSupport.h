#pragma once
// Shared fixture of the main-frame tests: a presenter that records messages
// and answers questions from a script, a document of one text section (a
// root may hold one child section of its own type), and a main frame whose
// file dialogs and type chooser answer from the test.

#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CLogUI.h"
#include "foundation/CUserMessage.h"
#include "support/TempDir.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

class CScriptedPresenter : public CLogUIPresenter {
public:
    std::deque<int> answers; // next answers to questions; Yes when empty
    std::vector<CStr> boxes;
    std::vector<CStr> notices;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int) override { notices.push_back(text); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        if (answers.empty())
            return kAnswerYes;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
};

// A section holding one text.
class CTextDocument : public CCoordSubset {
public:
    CTextDocument(CFileManager* manager, const CFileSpec& path, std::int32_t access, std::uint16_t type,
                  std::uint16_t childType = 0)
        : CCoordSubset(manager, path, access, 0), m_type(type)
    {
        if (childType != 0)
            m_child = std::make_unique<CTextDocument>(this, childType);
        InitFromFile();
    }
    CTextDocument(CCoordSubset* parent, std::uint16_t type) : CCoordSubset(parent), m_type(type) { InitFromFile(); }

    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override { text = "defaults"; }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(1 + 4 + text.size()); }
    bool ReadBody(std::istream& is) override
    {
        const auto n = bin::Read<std::uint32_t>(is);
        if (!is || std::int64_t(n) > bin::BytesLeft(is))
            return false;
        text.assign(n, '\0');
        return bin::ReadBytes(is, text.data(), n);
    }
    bool WriteBody(std::ostream& os) const override
    {
        bin::Write(os, static_cast<std::uint32_t>(text.size()));
        bin::WriteBytes(os, text.data(), text.size());
        return static_cast<bool>(os);
    }
    bool Load(CSubsetFile* file) override
    {
        bool ok = CCoordSubset::Load(file);
        if (m_child)
            ok = m_child->Load(file) && ok;
        return ok;
    }
    bool Save(CSubsetFile* file) override
    {
        bool ok = CCoordSubset::Save(file);
        if (m_child)
            ok = ok && m_child->Save(file);
        if (ok && !GetParent())
            CommitRoot(file, CStr(u"Text"));
        return ok;
    }
    CTextDocument* Child() { return m_child.get(); }

    // Export kinds the document offers on Save As, and its exports.
    std::map<int, CStr> exportTypes;
    bool exportWrites = true;
    std::vector<CFileSpec> exported;
    std::map<int, CStr> GetExportFileTypes() const override { return exportTypes; }
    bool ExportToFile(const CFileSpec& path) override
    {
        exported.push_back(path);
        return exportWrites;
    }

    std::uint16_t m_type;
    std::string text = "defaults";

private:
    std::unique_ptr<CTextDocument> m_child;
};

// A document host over one file manager whose frames are the main frame's.
class CFrameHost : public CPlainDocumentHost {
public:
    using CPlainDocumentHost::CPlainDocumentHost;
    bool IsMainFrameWindow() override { return true; }
    CContainer* CreateDocumentFrame(CCoordSubset& part, int flags) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        return frame ? frame->CreateDocumentFrame(part, flags) : nullptr;
    }
};

// A main frame whose dialogs answer from the test.
class CTestMainFrame : public CMainFrameBase {
public:
    // The test is the program here: it installs the frame's answers as the
    // program's wiring does.
    CTestMainFrame() { InstallFrameHosts(); }

    std::vector<std::vector<CFileSpec>> fileChoices; // one list per dialog, in order
    CFileSpec saveAsPath;
    std::uint16_t chooserAnswer = 0;
    int chooserRuns = 0;

    std::vector<std::int32_t> offeredExportKinds; // those of the last file dialog
    std::vector<std::int32_t> offeredKinds;       // those of the last dialog of given kinds
    CFileSpec offeredStart;                       // its start path
    CStr offeredTogether;                         // the name it offered them together under

    bool ChooseFiles(SFileSelectParams&, const CFileSpec&, std::int32_t, std::vector<CFileSpec>& chosen,
                     const std::vector<std::int32_t>& exportKinds, std::unique_ptr<IFileDestination>*) override
    {
        offeredExportKinds = exportKinds;
        return TakeChoice(chosen);
    }
    bool ChooseFilesOfKinds(SFileSelectParams&, const CFileSpec& start, std::int32_t,
                            const std::vector<std::int32_t>& kinds, std::vector<CFileSpec>& chosen,
                            std::unique_ptr<IFileDestination>*, const CStr& together) override
    {
        offeredKinds = kinds;
        offeredStart = start;
        offeredTogether = together;
        return TakeChoice(chosen);
    }
    bool TakeChoice(std::vector<CFileSpec>& chosen)
    {
        if (fileChoices.empty())
            return false;
        chosen = fileChoices.front();
        fileChoices.erase(fileChoices.begin());
        return !chosen.empty();
    }
    CFileSpec ChooseSaveAsPath(CCoordSubset&) override { return saveAsPath; }
    std::uint16_t RunTypeChooser(bool, const std::vector<std::uint16_t>&) override
    {
        ++chooserRuns;
        return chooserAnswer;
    }
};

} // namespace test
