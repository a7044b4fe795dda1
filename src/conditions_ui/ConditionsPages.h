#pragma once
// How the analysis-conditions editors reach the pages other libraries
// build (preparation, free space, Po and T, backfill, the adsorptive
// editor): each kind of page has a factory, installed by the library that
// builds it. Without a factory the page's button opens nothing. Pages that
// follow the conditions' absolute-pressure flag implement
// IAbsolutePressurePage; the editors tell every open page that does.

#include <functional>
#include <memory>

class CContainer;
class CGasAdsAnalysisCond;
class Editor;

class IAbsolutePressurePage {
public:
    virtual ~IAbsolutePressurePage() = default;
    virtual void SetAbsolutePressureMode(bool absolute) = 0;
};

enum class EConditionsPage : int {
    Preparation,
    FreeSpace,
    PoAndT,      // separatePoAndT chooses the separate form
    Backfill,
    Adsorptive,  // the analysis adsorptive's editor
    Count
};

struct SConditionsPageContext {
    int templateId = 0;
    CContainer* child = nullptr;           // the child frame the page lives in
    CGasAdsAnalysisCond* conditions = nullptr;
    bool absolute = false;
    bool separatePoAndT = false;
};

// Makes the page in the child frame; null when it cannot.
using ConditionsPageFactory = std::function<std::unique_ptr<Editor>(const SConditionsPageContext&)>;
void SetConditionsPageFactory(EConditionsPage page, ConditionsPageFactory factory);
const ConditionsPageFactory& GetConditionsPageFactory(EConditionsPage page);

// Installs the factories of the pages this library builds (preparation,
// free space, Po and T, backfill, the analysis adsorptive's editor) and
// registers their forms; the program calls it at
// start, after the conditions parts. Calling it again changes nothing.
void InstallConditionsPages();
// Installs the editor hooks of the conditions' sections
// (sample/SectionEditorHooks.h): the analysis conditions' and the
// adsorptive data's forms, and their groups on the simple sample forms.
// The program calls it at start; calling it again changes nothing.
void InstallConditionsEditors();
