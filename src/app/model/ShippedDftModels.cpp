/*
 * Holds the shipped DFT model as a compiled-in byte array and writes it to a folder atomically,
 * counting a file already there as success.
 */
#include "app/model/ShippedDftModels.h"

#include "platform/os/Files.h"

#include "app/ShippedDftModel.inc"

bool InstallShippedDftModels(const std::string& folder)
{
    const std::string path = folder + "/" + kShippedDftModelName;
    if (os::FileExists(path))
        return true;
    const std::string bytes(reinterpret_cast<const char*>(kShippedDftModel), sizeof(kShippedDftModel));
    return os::WriteFileAtomic(path, bytes);
}

const char* GetShippedDftModelName()
{
    return kShippedDftModelName;
}
