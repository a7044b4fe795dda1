// The sample-file dialog a samples list opens: the sample files' title and
// pattern unless the caller names its own (the script tests' "Open Script
// Test" over "*.SVT").

#include "forms/CFileSelector.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample_ui/SampleFileDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleFileDialog, TitleAndPatternAreTheCallersWhenGiven)
{
    struct SCase {
        int titleText;
        const char16_t* pattern;
        int shownTitle;
        const char16_t* shownPattern;
    };
    const SCase cases[] = {{0, u"", 1626, u"*.SMP"}, {2080, u"*.SVT", 2080, u"*.SVT"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.shownTitle);
        CStr title, pattern;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
            title = selector.GetParams().title;
            pattern = selector.GetParams().filePattern;
            return CFileSelector::kCancelled;
        });
        SSampleFileChoice choice;
        choice.titleText = c.titleText;
        choice.pattern = CStr(c.pattern);
        std::vector<CFileSpec> files;
        EXPECT_FALSE(RunSampleFileDialog(choice, files));
        CFileSelector::SetDialogRunner({});
        EXPECT_EQ(title, CStr(c.shownTitle));
        EXPECT_EQ(pattern, CStr(c.shownPattern));
    }
}

} // namespace
