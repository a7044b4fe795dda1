// porosa: the program's entry point.
#include "platform/os/DataRoot.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string root = os::GetDataRoot();
    std::printf("Porosa data root: %s\n", root.c_str());
    return 0;
}
