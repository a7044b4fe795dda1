// The application's default sample made through the file subsystem.

#include "datafiles/TestParts.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"

#include <gtest/gtest.h>

namespace {

// Makes the default sample twice through a file subsystem: the first pass has to write the file at
// the default path, the second has to open it again. The counter saved in the first pass shows
// that the second pass read the file and did not make a fresh sample.
TEST(DefaultDocumentsTest, DefaultSampleIsWrittenInTheDataRootAndReadBack)
{
    test::TakeMessages();
    PrepareSampleDocuments(u"5135"_s);
    InstallSampleLog();
    const CFileSpec path = CFileSubsystem::GetDefaultSamplePath();
    // The first pass must find no file here, or it would test reading instead of creating.
    os::RemoveFile(path.NativePath());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        CFileSubsystem subsystem(u"5135"_s);
        SetFileSubsystem(&subsystem);
        CGasAdsDefaultDocumentSource source;
        ASSERT_TRUE(subsystem.CreateDefaultDocuments(source));
        EXPECT_TRUE(path.FileExists());
        CGasAdsSample* sample = GetDefaultGasAdsSample();
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample, subsystem.GetDefaultDocument(0));
        EXPECT_TRUE(sample->IsComplete());
        EXPECT_EQ(sample->GetUnreadableSection(), 0);
        if (run == 0) {
            sample->GetIdGenerator()->SetCounter(9);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        } else {
            EXPECT_EQ(sample->GetIdGenerator()->GetCounter(), 9) << "the default sample keeps its counter";
        }
        // The subsystem is local to the loop body, so the global pointer has to be cleared before
        // the object goes away.
        SetFileSubsystem(nullptr);
    }
    CSubsetFile file(nullptr, path, SHubKey(), 3);
    EXPECT_EQ(file.GetAttribute(2), u"Sample"_s);
    EXPECT_EQ(file.GetAttribute(3), u"8"_s);
    os::RemoveFile(path.NativePath());
    ClearSubsetFactories();
    ClearSubsetOptionsRegistry();
    test::TakeMessages();
}

} // namespace
