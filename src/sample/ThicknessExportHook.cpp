/*
 * Keeps the one replaceable function that carries out a thickness export; a run forwards to it, or
 * tells the user and fails.
 */
#include "sample/ThicknessExportHook.h"

#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"

namespace {
// "The thickness-curve export is not available in this program (%s)."
constexpr int kTextExportNotAvailable = 41220;
constexpr int kCompactTargetPath = 60;

ThicknessExportRunner& Runner()
{
    // Built on first use, so installing does not depend on the start order of translation units.
    static ThicknessExportRunner runner;
    return runner;
}
} // namespace

void SetThicknessExportRunner(ThicknessExportRunner runner)
{
    Runner() = std::move(runner);
}

bool HasThicknessExportRunner()
{
    return static_cast<bool>(Runner());
}

bool RunThicknessExport(CGasAdsSample& sample, const CFileSpec& target)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (!Runner()) {
        CUserMessage::ShowError(
            (FormatFromResource(kTextExportNotAvailable) % target.GetCompactPath(kCompactTargetPath)).Str());
        return false;
    }
    return Runner()(sample, target);
}
