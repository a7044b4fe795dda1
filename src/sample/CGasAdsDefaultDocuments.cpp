/*
 * Applies the start-up settings of the sample subsystem and builds the default sample, either
 * through the source object, with the group it holds, or through the free function, with a fixed
 * group; both routes end in NewGasAdsDefaultSample.
 */
#include "sample/CGasAdsDefaultDocuments.h"

#include "sample/CGasAdsSample.h"
#include "sample/CSampleTube.h"
#include "sample/InstrumentModelOptions.h"

namespace {
// The tube type of this program's own instrument models.
constexpr std::uint16_t kProgramTubeType = 1;
} // namespace

void PrepareSampleDocuments(const CStr& groupName)
{
    SelectInstrumentModel(groupName);
    SetDefaultTubeType(kProgramTubeType);
    RegisterGasAdsSubsetFactories(false);
}

std::unique_ptr<CCoordSubset> CGasAdsDefaultDocumentSource::CreateDefaultSample(CFileManager* manager,
                                                                                const CFileSpec& path,
                                                                                std::int32_t access)
{
    return NewGasAdsDefaultSample(manager, path, m_group, access);
}

std::unique_ptr<CCoordSubset> MakeGasAdsDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      std::int32_t access)
{
    // The factory signature has no group parameter, so the group is fixed here.
    return NewGasAdsDefaultSample(manager, path, u"5135"_s, access);
}
