/*
 * Supplies the dialog templates, text editor and two documents with which document frames can be
 * tested without real forms. The templates have to be registered before a document opens an editor
 * on one of them. Each editor is given a pointer to the document's string, so the editors of one
 * document all work on the same text. STextBody turns that string into bytes and back, and the
 * documents' size, read and write overrides forward to it. In the sample document the string
 * belongs to the information part, not to the document itself.
 */
#pragma once
// Documents for the document-frame tests: a one-section text document (any
// kind but a sample) and a small sample document, each opening editors of
// one text field (a required text: empty is a field error) on dialog
// templates declared here.
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CollectedDataBase.h"
#include "forms/CContainer.h"
#include "forms/CKVEditField.h"
#include "forms/Editor.h"
#include "foundation/BinaryIO.h"
#include "platform/ui/DialogTemplate.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

constexpr int kSimpleTemplate = 38901;
constexpr int kPartTemplates[4] = {38902, 38903, 38904, 38905};
constexpr int kInteractiveTemplates[2] = {38906, 38907};
constexpr int kSubEditorTemplate = 38908;
constexpr unsigned kTextFieldId = 101;

// Gives each template the same label and the same edit control, so CTextEditor can run on any of
// them and find its field under kTextFieldId.
inline void RegisterDocFrameTestTemplates()
{
    const std::pair<int, const char16_t*> templates[] = {
        {kSimpleTemplate, u"Sample"},
        {kPartTemplates[0], u"Sample information"},
        {kPartTemplates[1], u"Sample tube"},
        {kPartTemplates[2], u"Degas conditions"},
        {kPartTemplates[3], u"Analysis conditions"},
        {kInteractiveTemplates[0], u"Isotherm"},
        {kInteractiveTemplates[1], u"BET surface area"},
        {kSubEditorTemplate, u"Free space"},
    };
    for (const auto& [id, caption] : templates)
        ui::CTemplateBuilder(id, 0, CStr(caption)).Static(100, 0, u"Description"_s).Edit(kTextFieldId).Register();
}

// An editor of one required text.
class CTextEditor : public Editor {
public:
    // The text is edited through the pointer, so it has to outlive the editor; the documents here
    // pass a member of their own.
    CTextEditor(int templateId, CContainer* host, CDataContainer* data, CStr* text) : Editor(templateId, host, data)
    {
        // The field is added before InitializeFields, so that it is already in the editor when the
        // fields are set up.
        AddField(new CKVTextEditField(kTextFieldId, text, 40, 0, 0, 0x20));
        InitializeFields();
    }
    // Types the text as the user would and leaves the field.
    void TypeText(const CStr& text)
    {
        // The control is looked up by id without a null check: the editor needs its window, on a
        // template that has the kTextFieldId control.
        ui::IControl* c = GetWnd()->FindControl(kTextFieldId);
        c->SendFocus(true);
        c->ReplaceTextAsUser(text);
        // Giving up the focus is part of the input: it ends the edit the way moving to another
        // control would.
        c->SendFocus(false);
    }
};

// The text that both documents keep: one section of a length-prefixed text.
struct STextBody {
    CStr text = u"first"_s;
    // Counts UTF-8 bytes, not characters, and one byte more than Write puts out: "first" gives 1 +
    // 4 + 5 = 10, where Write emits 4 + 5 = 9. A change to the layout in Write has to be matched
    // here.
    std::uint32_t Size() const { return 1 + 4 + static_cast<std::uint32_t>(text.ToUtf8().size()); }
    bool Read(std::istream& is)
    {
        const auto n = bin::Read<std::uint32_t>(is);
        // The length is checked against what is left in the stream before the buffer is allocated,
        // so a damaged count fails here instead of asking for up to 4 GB. Widening to 64 bits
        // keeps a large count positive in the comparison.
        if (!is || std::int64_t(n) > bin::BytesLeft(is))
            return false;
        std::string s(n, '\0');
        if (!bin::ReadBytes(is, s.data(), n))
            return false;
        // Assigned only after the whole text was read, so a failed read leaves the old text in
        // place.
        text = CStr::FromUtf8(s);
        return true;
    }
    bool Write(std::ostream& os) const
    {
        const std::string s = text.ToUtf8();
        bin::Write(os, static_cast<std::uint32_t>(s.size()));
        bin::WriteBytes(os, s.data(), s.size());
        return static_cast<bool>(os);
    }
};

// A document of a kind other than sample (subset type 1620).
class CTextDoc : public CCoordSubset {
public:
    CTextDoc(CFileManager* manager, const CFileSpec& path, std::int32_t access = accessvalue::kEdit)
        : CCoordSubset(manager, path, access, 0)
    {
        // Called here and not left to the base constructor, because virtual calls reach this
        // class's overrides, and body exists, only once the base is built.
        InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return 1620; }
    void SetDefaults() override { body = STextBody{}; }
    std::uint32_t GetSize() const override { return body.Size(); }
    bool ReadBody(std::istream& is) override { return body.Read(is); }
    bool WriteBody(std::ostream& os) const override { return body.Write(os); }
    // The root is committed only if the base class saved successfully; either failure makes the
    // result false.
    bool Save(CSubsetFile* file) override { return CCoordSubset::Save(file) && CommitRoot(file, u"Text"_s); }
    int OpenSimpleEditor(CContainer* parent) override
    {
        new CTextEditor(kSimpleTemplate, parent, this, &body.text);
        return 1;
    }
    int OpenEditor(CContainer* parent) override
    {
        // Opens four editors, one for each part template, yet returns 1: the result tells success,
        // not the number of editors. The pointers are not kept here; each editor gets the parent
        // as its host.
        for (int id : kPartTemplates)
            new CTextEditor(id, parent, this, &body.text);
        return 1;
    }

    STextBody body;
};

// The sample's information part, which holds the text that the sample's editors change.
// GetSampleText and SetSampleText use that same string, while descriptions and id texts are
// ignored.
class CTestInfo : public CSampleInformationBase {
public:
    explicit CTestInfo(CCoordSubset* parent) : CSampleInformationBase(parent) {}
    std::uint16_t GetSubsetType() const override { return 301; }
    void SetDefaults() override { body = STextBody{}; }
    std::uint32_t GetSize() const override { return body.Size(); }
    bool ReadBody(std::istream& is) override { return body.Read(is); }
    bool WriteBody(std::ostream& os) const override { return body.Write(os); }
    void SetDescription(int, const CStr&) override {}
    void SetSampleIdTexts(const CStr&) override {}
    CStr GetSampleText() const override { return body.text; }
    void SetSampleText(const CStr& text) override { body.text = text; }
    STextBody body;
};

class CTestCollected : public CollectedDataBase {
public:
    using CollectedDataBase::CollectedDataBase;
    std::uint16_t GetSubsetType() const override { return 303; }
    // Reports success without touching the file.
    bool TakeOver(CSubsetFile*) override { return true; }
};

// An id control with fixed answers and no state, so a clone equals its source and Reset has
// nothing to do.
class CTestIds : public CSampleIdControlBase {
public:
    std::unique_ptr<CSampleIdControlBase> Clone() const override { return std::make_unique<CTestIds>(*this); }
    std::int32_t GetCounter() const override { return 0; }
    CStr GetTemplate() const override { return u"S"_s; }
    void SetTemplate(const CStr&) override {}
    CStr MakeCurrentId() const override { return u"S1"_s; }
    // Appends a digit instead of counting: "S1" becomes "S11", then "S111".
    CStr MakeNextId(const CStr& text, bool) override { return text + u"1"; }
    void SetFileAndCounter(const CFileSpec&, std::int32_t) override {}
    CFileSpec GetFile() const override { return CFileSpec(); }
    void Reset() override {}
    bool AcceptsPath(const CFileSpec&) const override { return true; }
    bool HasSequence() const override { return false; }
};

// A sample with four part editors and a chosen number of interactive
// editors, each of which opens viewsPerInteractive views.
class CTestSampleDoc : public CSampleBase {
public:
    // At most 2 for interactiveCount, since the editor number indexes kInteractiveTemplates, which
    // has two entries.
    CTestSampleDoc(CFileManager* manager, const CFileSpec& path, int interactiveCount, int viewsPerInteractive = 2)
        : CSampleBase(manager, path, accessvalue::kEdit), info(this), collected(this),
          m_interactive(interactiveCount), m_viewsPerInteractive(viewsPerInteractive)
    {
        // The id control is in place before anything is initialised from the file. The document
        // then comes first and its two parts after it, as both have it as their parent.
        SetIdControl(std::make_unique<CTestIds>());
        InitFromFile();
        info.InitFromFile();
        collected.InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return 300; }
    CSampleInformationBase* GetSampleInfo() override { return &info; }
    const CSampleInformationBase* GetSampleInfoConst() const override { return &info; }
    CollectedDataBase* GetCollectedData() override { return &collected; }
    const CollectedDataBase* GetCollectedDataConst() const override { return &collected; }
    const CScriptData* GetScriptData() const override { return nullptr; }
    int SaveCollectedData(CSubsetFile* file) override { return collected.Save(file) ? 1 : 0; }
    std::unique_ptr<CSampleIdControlBase> MakeIdGenerator(const CFileSpec&, const CFileSpec&) override
    {
        return std::make_unique<CTestIds>();
    }
    // Saves the parts before the document itself and stops at the first failure, so the base
    // class's save runs only when both parts were saved.
    bool Save(CSubsetFile* file) override { return info.Save(file) && collected.Save(file) && CSampleBase::Save(file); }
    bool IsReportable() const override { return reportable; }
    int GetInteractiveEditorCount() const override { return m_interactive; }
    CStr GetInteractiveEditorName(int n) const override { return n == 0 ? u"Isotherm"_s : u"BET surface area"_s; }
    int OpenSimpleEditor(CContainer* parent) override
    {
        // The editor's data container is the information part, not the document, because the
        // edited text lives there.
        new CTextEditor(kSimpleTemplate, parent, &info, &info.body.text);
        return 1;
    }
    int OpenEditor(CContainer* parent) override
    {
        for (int id : kPartTemplates)
            new CTextEditor(id, parent, &info, &info.body.text);
        return 1;
    }
    int OpenInteractiveEditor(int n, CContainer* parent) override
    {
        // Numbers outside the chosen count open nothing and return 0. With a count of 2, n = 1
        // opens its views on template 38907 and n = 2 is refused.
        if (n < 0 || n >= m_interactive)
            return 0;
        // All views of one number share a template and a text; the result is 1 however many are
        // opened.
        for (int i = 0; i < m_viewsPerInteractive; ++i)
            new CTextEditor(kInteractiveTemplates[n], parent, &info, &info.body.text);
        return 1;
    }

    CTestInfo info;
    CTestCollected collected;
    // Public so that a test can switch reporting off for a document it has already made.
    bool reportable = true;

private:
    int m_interactive;
    int m_viewsPerInteractive;
};

} // namespace test
