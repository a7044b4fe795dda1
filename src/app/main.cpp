// porosa: the program's entry point.
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMsgStarted = 1390;
constexpr int kTextUsage = 38323;
constexpr int kTextUnknownOption = 38324;
constexpr int kExitUsage = 2;

} // namespace

int main(int argc, char** argv)
{
    bool selfTest = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--self-test") == 0) {
            selfTest = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s\n", CStr(kTextUsage).GetNarrow());
            return 0;
        } else {
            std::fprintf(stderr, "%s\n", (FormatFromResource(kTextUnknownOption) % argv[i]).StrUtf8().c_str());
            return kExitUsage;
        }
    }

    // The data root is created on first use; the program log lives there.
    const std::string root = os::GetDataRoot();
    if (!CUserMessage::OpenLog()) {
        std::fprintf(stderr, "porosa: the program log could not be opened in %s\n", root.c_str());
        return 1;
    }
    CUserMessage::LogText(CStr(kMsgStarted));
    return RunPorosaApplication(selfTest);
}
