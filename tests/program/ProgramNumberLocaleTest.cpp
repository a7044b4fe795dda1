// Numbers in the user's locale: started where the environment names a
// German locale for numbers, the program shows a sample's mass with a
// decimal comma and takes the mass typed that way into a new sample.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "forms/CKVFormView.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr unsigned kMassEditOfTheInformationForm = 241;

// LC_ALL names the locale for the scope (it outranks LC_NUMERIC and LANG).
class CNumericLocale {
public:
    explicit CNumericLocale(const char* name)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", name, 1);
    }
    ~CNumericLocale()
    {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
        // What the next program in this process starts with anyway.
        SetUserNumberSeparators(u',', u'.');
        SetUserDateTimeText({});
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(ProgramNumberLocale, AGermanUserReadsAndTypesNumbersWithADecimalComma)
{
    CNumericLocale german("de_DE.UTF-8");
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(GetUserDecimalPoint(), u',');
        EXPECT_EQ(GetUserThousandsSeparator(), u'.');
        EXPECT_EQ(DSampleMass(1234.5).GetEditText().ToUtf8(), "1.234,5000");
        double typed = 0.0;
        EXPECT_TRUE(DSampleMass().ParseText(u"1.234,5"_s, typed));
        EXPECT_DOUBLE_EQ(typed, 1234.5);

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* docFrame = frame->GetContainers().empty() ? nullptr
                                                        : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        ui::IWindow* editor = docFrame->GetCurrentView() ? docFrame->GetCurrentView()->GetWnd() : nullptr;
        ui::IControl* mass = editor ? editor->FindControl(kMassEditOfTheInformationForm) : nullptr;
        ASSERT_NE(mass, nullptr);
        mass->SendFocus(true);
        mass->ReplaceTextAsUser(u"0,2345"_s);
        mass->SendFocus(false);
        progtest::Settle(loop);
        EXPECT_DOUBLE_EQ(sample->GetInfo()->GetSampleMass().SampleMass, 0.2345) << answers.ShownBoxes();
        EXPECT_NE(mass->GetText().ToUtf8().find("0,2345"), std::string::npos) << mass->GetText().ToUtf8();
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
