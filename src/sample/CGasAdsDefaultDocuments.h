#pragma once
// What the application needs to make the gas-adsorption sample documents
// available: the start-up settings of the sample subsystem and the source
// of the default documents the file subsystem creates at start.
//
// At start the application (the model's application class) calls, in order:
//   PrepareSampleDocuments("5135");          // option sets, tube type, factories
// then, in its wiring, InstallSampleLog() and the part installers of the
// libraries that supply the conditions, report options and collected data;
// and then has the file subsystem make the default documents, either with
//   CGasAdsDefaultDocumentSource source;
//   fileSubsystem->CreateDefaultDocuments(source);   // the data root's "porosa.SMP"
// or by installing MakeGasAdsDefaultSample as the application's default-sample
// factory (C5130App::SetDefaultSampleFactory).

#include "datafiles/CFileSubsystem.h"

// The sample subsystem's start-up settings: the instrument-model option sets
// (the program's own group current), the program-wide default tube type,
// and the document factories of the sample kinds.
void PrepareSampleDocuments(const CStr& groupName);

// The default documents of the gas-adsorption application: the default
// sample on the path the file subsystem gives (the data root's
// "porosa.SMP"), read when it exists and written by the file subsystem
// when it does not.
// The default sample of the model "5135" for a file manager, path and open
// kind (the shape of the application's default-sample factory).
std::unique_ptr<CCoordSubset> MakeGasAdsDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      std::int32_t access);

class CGasAdsDefaultDocumentSource : public CDefaultDocumentSource {
public:
    explicit CGasAdsDefaultDocumentSource(CStr groupName = u"5135"_s) : m_group(std::move(groupName)) {}
    std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      std::int32_t access) override;

private:
    CStr m_group;
};
