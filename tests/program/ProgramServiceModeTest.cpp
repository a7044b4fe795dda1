// Options > Service mode (1097) in the running program asks for the
// service access code: a wrong code is refused with 1980 and the dialog
// stays; the code in force enters service mode.
#include "ProgramTestSupport.h"

#include "app/CDefaults.h"
#include "foundation/COptionKeyNotify.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(ProgramServiceMode, TheServiceModeCommandAsksForTheAccessCode)
{
    bool ran = false;
    std::vector<std::string> boxes;
    int codeDialogs = 0;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CDefaults* defaults = GetDefaults();
        ASSERT_NE(defaults, nullptr);
        ASSERT_FALSE(defaults->IsServiceMode());
        // The dialog gets a wrong code, then the built-in one; message boxes
        // are kept and closed.
        std::vector<const char*> codes{"pqv.ta", "pqv.tam"};
        QDialog* typedInto = nullptr;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("1014"))) {
                if (codes.empty() || dialog == typedInto)
                    return;
                typedInto = dialog;
                ++codeDialogs;
                field->setText(QString::fromUtf8(codes.front()));
                codes.erase(codes.begin());
                // Clicked from the loop: a refusal's box then opens outside
                // this timer's call, where the timer can answer it.
                QPushButton* ok = dialog->findChild<QPushButton*>(QString::number(ui::kIdOk));
                QTimer::singleShot(0, ok, [ok]() { ok->click(); });
                return;
            }
            std::string text;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += label->text().toStdString();
            boxes.push_back(text);
            // The code dialog takes the next code once the box is gone.
            typedInto = nullptr;
            dialog->reject();
        });
        watch.start(5);
        GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(defaults->IsServiceMode());
        EXPECT_TRUE(IsOptionKeySet(6));
        // Leaving service mode asks nothing.
        GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        EXPECT_FALSE(defaults->IsServiceMode());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(codeDialogs, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(CStr(1980).ToUtf8()), std::string::npos) << boxes[0];
}

} // namespace
