// porosa: the program's entry point.
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMsgStarted = 1390;

} // namespace

int main(int argc, char** argv)
{
    const bool selfTest = argc > 1 && std::strcmp(argv[1], "--self-test") == 0;

    // The data root is created on first use; the program log lives there.
    const std::string root = os::GetDataRoot();
    if (!CUserMessage::OpenLog()) {
        std::fprintf(stderr, "porosa: the program log could not be opened in %s\n", root.c_str());
        return 1;
    }
    CUserMessage::LogText(CStr(kMsgStarted));

    if (selfTest)
        return 0;
    std::printf("Porosa data root: %s\n", root.c_str());
    return 0;
}
