#pragma once
// CIsothermFreeSpaceForm: the collected data's free-space form as the
// isotherm interactive editor shows it beside its graphs (the form's own
// template, 5455, 5461 or 5462 by the sample's field flags, built without a
// frame of its own). After an analysis only the kinds that can be worked
// out again are offered (the interactive rule for the type buttons); every
// change the form applies to the collected data is followed by onChanged,
// with which the editor rebuilds its main data set and recalculates.

#include <functional>

#include "collected_ui/CollFreespaceEditor.h"

class CIsothermFreeSpaceForm : public CGasCollFreespaceEditor {
public:
    explicit CIsothermFreeSpaceForm(CGasAdsCollectedData& data);

    std::function<void()> onChanged;

protected:
    void OnFreeSpaceChanged() override;
};
