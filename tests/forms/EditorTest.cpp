// Data-file editors: undo, status and field locks through the hub.
#include "support/QtTestApp.h"

#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/Editor.h"
#include "foundation/BinaryIO.h"
#include "foundation/CDataContainer.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kTemplate = 9401;
constexpr unsigned kA = 11, kB = 13, kBox = 15;

class CRecord : public CDataContainer {
public:
    unsigned short a = 3;
    double b = 1.5;
    void SetDefaults() override
    {
        a = 3;
        b = 1.5;
    }
    std::uint32_t GetSize() const override { return 1 + 2 + 8; }
    bool ReadBody(std::istream& is) override { return bin::ReadInto(is, a) && bin::ReadInto(is, b); }
    bool WriteBody(std::ostream& os) const override
    {
        bin::Write(os, a);
        bin::Write(os, b);
        return static_cast<bool>(os);
    }
};

class CRecordEditor : public CKVIEditor {
public:
    CRecordEditor(CContainer* host, CRecord* r, Hub* hub, const CFileSpec& file)
        : CKVIEditor(kTemplate, host, r, hub, file), rec(r)
    {
        fa = new CKVNumericEditField<unsigned short>(kA, &rec->a, 5, 0);
        fa->SetLimits(1, 10);
        AddField(fa);
        fb = new CKVNumericEditField<double>(kB, &rec->b, 8, 2);
        AddField(fb);
        AddLockableField(fa, 4);
        AddLockableField(fb, 1);
        InitializeFields();
    }
    CRecord* rec;
    CKVNumericEditField<unsigned short>* fa;
    CKVNumericEditField<double>* fb;
};

// The weight is entered only while its box is ticked.
class CBoxedRecordEditor : public CRecordEditor {
public:
    CBoxedRecordEditor(CContainer* host, CRecord* r, Hub* hub, const CFileSpec& file)
        : CRecordEditor(host, r, hub, file)
    {
        box = new CKVCheckField(kBox, &weighed);
        AddField(box);
        box->EnableWhenChecked(fb);
        InitializeFields();
    }
    bool weighed = false;
    CKVCheckField* box;
};

// Another holder of the file, answering the status query and announcing changes.
class CHolder : public CBaseKVI {
public:
    CHolder(Hub* hub, const CStr& name) : CBaseKVI(hub) { key = hub->Register(this, 0, name, 1); }
    ~CHolder() override { GetHub()->Unregister(this); }
    int OnHubRequest(const SHubKey&, CBaseRequest& request) override
    {
        if (auto* c = dynamic_cast<CodeRequest*>(&request); c && c->GetClass() == CodeRequest::kStatusQuery) {
            c->SetCode(status);
            return 1;
        }
        return 2;
    }
    void Announce(std::uint16_t code, const CStr& name)
    {
        CodeRequest r(0, CodeRequest::kStatusChanged);
        r.SetCode(code);
        GetHub()->Notify(this, SHubKey(0, name), r);
    }
    SHubKey key;
    std::uint16_t status = 0;
};

class Editors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ui::CTemplateBuilder(kTemplate)
            .Static(10, 0, u"Count"_s)
            .Edit(kA)
            .Static(12, 0, u"Weight"_s)
            .Edit(kB)
            .Check(kBox, 0, u"Weighed"_s)
            .Register();
    }
    void TearDown() override { ui::ProcessEvents(); }
};

TEST_F(Editors, PushEditUndoTwiceGivesThePushedState)
{
    CContainer host(u"Sample"_s);
    CRecord rec;
    Hub hub;
    CRecordEditor ed(&host, &rec, &hub, CFileSpec());
    ed.PushUndoState();
    ui::IControl* c = ed.GetWnd()->FindControl(kA);
    c->SendFocus(true);
    c->ReplaceTextAsUser(u"9"_s);
    c->SendFocus(false);
    EXPECT_EQ(rec.a, 9);
    EXPECT_TRUE(host.AreSaveButtonsEnabled());
    for (int i = 0; i < 2; ++i) {
        ed.Undo();
        EXPECT_EQ(rec.a, 3);
        EXPECT_EQ(c->GetText(), u"3"_s);
    }
    int closing = 0;
    ed.AddCallback(evClosing, this, [&](zEvent* e) { return closing += e->id == kMsgClose, 0; });
    ed.Close();
    EXPECT_FALSE(ed.HasUndoState());
    EXPECT_EQ(closing, 1);
}

TEST_F(Editors, FieldErrorsReachTheHost)
{
    CContainer host(u"Sample"_s);
    CRecord rec;
    Hub hub;
    CRecordEditor ed(&host, &rec, &hub, CFileSpec());
    ui::IControl* c = ed.GetWnd()->FindControl(kA);
    c->SendFocus(true);
    c->ReplaceTextAsUser(u"12"_s);
    EXPECT_FALSE(host.AreSaveButtonsEnabled());
    EXPECT_EQ(host.GetErrorEditor(), &ed);
    ed.SetStatusText(CStr());
    EXPECT_EQ(host.GetStatusText(), CStr(kTextEditorHasErrors));
    c->ReplaceTextAsUser(u"4"_s);
    EXPECT_TRUE(host.AreSaveButtonsEnabled());
}

TEST_F(Editors, StatusLocksFieldsOfItsOwnFileOnly)
{
    Hub hub;
    CHolder sample(&hub, u"/data/Sample1.SMP"_s);
    sample.status = 1;
    CRecord rec;
    const CFileSpec spec(u"/data/Sample1.SMP"_s);
    CRecordEditor ed(nullptr, &rec, &hub, spec);
    ed.QueryFieldLocks();  // status 1: the mask-1 field locks, the other stays as it is
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled());

    sample.Announce(4, u"/data/Other.SMP"_s);  // another file: nothing changes
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled());

    // The name in other letter case is another file on this platform.
    sample.Announce(4, u"/DATA/sample1.smp"_s);
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled());

    sample.Announce(4, u"/data/Sample1.SMP"_s);
    EXPECT_FALSE(ed.fa->IsEnabled());
    EXPECT_TRUE(ed.fb->IsEnabled());
}

// A state that unlocks the file's fields leaves greyed what a check box greys:
// the weight stays shut while its box is not ticked, and opens with the box.
TEST_F(Editors, AnUnlockKeepsTheFieldsTheirBoxesGrey)
{
    Hub hub;
    CHolder sample(&hub, u"/data/Sample1.SMP"_s);
    CRecord rec;
    CBoxedRecordEditor ed(nullptr, &rec, &hub, CFileSpec(u"/data/Sample1.SMP"_s));
    EXPECT_FALSE(ed.fb->IsEnabled()) << "the box is not ticked";
    sample.Announce(1, u"/data/Sample1.SMP"_s); // the weight's lock
    EXPECT_FALSE(ed.fb->IsEnabled());
    sample.Announce(0, u"/data/Sample1.SMP"_s); // everything unlocked
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled()) << "an unlock is no tick of the box";
    ed.box->SetCheck(true);
    EXPECT_TRUE(ed.fb->IsEnabled());
    sample.Announce(1, u"/data/Sample1.SMP"_s);
    EXPECT_FALSE(ed.fb->IsEnabled()) << "the lock wins over the ticked box";
    sample.Announce(0, u"/data/Sample1.SMP"_s);
    EXPECT_TRUE(ed.fb->IsEnabled());
}

// The count is entered only while the weight is at least 2, by the editor's
// own rule (no check box or radio choice holds it).
class CRuledRecordEditor : public CRecordEditor {
public:
    using CRecordEditor::CRecordEditor;
    void ReapplyOwnEnables(std::uint16_t state) override
    {
        states.push_back(state);
        fa->Enable(rec->b >= 2.0);
    }
    std::vector<std::uint16_t> states;
};

// A later state runs the editor's own enable rule between the unlock and the
// locks: what the rule greys stays grey after an unlock, and what the state
// locks stays locked whatever the rule opens.
TEST_F(Editors, AStateNoticeRunsTheEditorsOwnRuleUnderTheLocks)
{
    const struct {
        double weight;
        std::uint16_t state;
        bool countEnabled, weightEnabled;
    } cases[] = {
        {1.5, 0, false, true}, // unlocked, the rule greys the count
        {2.5, 0, true, true},  // unlocked, the rule opens it
        {2.5, 4, false, true}, // the state's lock wins over the rule
        {2.5, 1, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.weight << " / " << k.state);
        Hub hub;
        CHolder sample(&hub, u"/data/Sample1.SMP"_s);
        CRecord rec;
        rec.b = k.weight;
        CRuledRecordEditor ed(nullptr, &rec, &hub, CFileSpec(u"/data/Sample1.SMP"_s));
        sample.Announce(5, u"/data/Sample1.SMP"_s);
        sample.Announce(k.state, u"/data/Sample1.SMP"_s);
        EXPECT_EQ(ed.fa->IsEnabled(), k.countEnabled);
        EXPECT_EQ(ed.fb->IsEnabled(), k.weightEnabled);
        EXPECT_EQ(ed.states, (std::vector<std::uint16_t>{5, k.state}));
    }
    Hub hub;
    CHolder other(&hub, u"/data/Other.SMP"_s);
    CRecord rec;
    CRuledRecordEditor ed(nullptr, &rec, &hub, CFileSpec(u"/data/Sample1.SMP"_s));
    other.Announce(0, u"/data/Other.SMP"_s);
    EXPECT_TRUE(ed.states.empty()) << "another file's state is not this editor's";
}

// A value being typed when the file's status locks its field is the user's
// edit all the same: it is taken into the data (a valid one) or stays shown
// with its error (an invalid one) rather than left behind in a greyed field
// that nothing reads.
TEST_F(Editors, ALockArrivingWhileAValueIsTypedKeepsTheEdit)
{
    const struct {
        const char16_t* typed;
        unsigned short stored;
        bool error;
    } cases[] = {{u"9", 9, false}, {u"12", 3, true}};
    for (const auto& k : cases) {
        Hub hub;
        CHolder sample(&hub, u"/data/Sample1.SMP"_s);
        CContainer host(u"Sample"_s);
        CRecord rec;
        CRecordEditor ed(&host, &rec, &hub, CFileSpec(u"/data/Sample1.SMP"_s));
        ui::IControl* c = ed.GetWnd()->FindControl(kA);
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(k.typed));
        sample.Announce(4, u"/data/Sample1.SMP"_s);
        EXPECT_FALSE(ed.fa->IsEnabled());
        EXPECT_EQ(rec.a, k.stored) << "typed " << CStr(k.typed).ToUtf8();
        EXPECT_EQ(c->GetText(), CStr(k.typed));
        EXPECT_EQ(ed.fa->HasError(), k.error);
        EXPECT_TRUE(ed.IsModified());
        EXPECT_FALSE(ed.fa->IsModified()) << "typed " << CStr(k.typed).ToUtf8();
    }
}

// An editor made without a host or data (a form shown on its own) and one
// made for no file take every call without effect.
TEST_F(Editors, WithoutHostDataOrFileEveryCallIsQuiet)
{
    Editor bare(kTemplate, nullptr, nullptr);
    bare.PushUndoState();
    EXPECT_FALSE(bare.HasUndoState());
    bare.Undo();
    bare.SetModified(true);
    bare.DiscardUndoStates();
    EXPECT_FALSE(bare.HasUndoState());

    Hub hub;
    CHolder unnamed(&hub, CStr());
    unnamed.status = 5;
    CRecord rec;
    CRecordEditor ed(nullptr, &rec, &hub, CFileSpec());
    EXPECT_TRUE(ed.GetFileKey().IsNull());
    ed.fb->Enable(false);
    ed.QueryFieldLocks(); // no file: nobody answers, nothing locks or unlocks
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled());
    unnamed.Announce(4, CStr());
    EXPECT_TRUE(ed.fa->IsEnabled());
    EXPECT_FALSE(ed.fb->IsEnabled());
}

TEST(CodeRequest, ValuesAreLimitedToTheCapacity)
{
    CodeRequest r(1, 5);
    const std::int32_t values[] = {7, 8, 9};
    r.SetValues(3, 3, values);
    EXPECT_EQ(r.GetCount(), 1);
    EXPECT_EQ(r.GetValue(0), 7);
    EXPECT_EQ(r.GetCode(), 3);
    EXPECT_EQ(r.GetType(), 1);
    EXPECT_EQ(r.GetFlags(), 4);
}

} // namespace
