#pragma once
// CSampleTubeDataEditor: the fields of a sample tube's data; which ones
// follows the tube type and the model options of the tube's file:
//   type 0: tube volume (105), stem size (102-104), and in service mode,
//     when the tube's system volumes are set, the volumes A, B, C, D per
//     stem size (201-212); otherwise the system controls 200-225 are hidden;
//   type 2: free spaces (110, 111), non-ideality (112, disabled unless
//     option 8205), seal (113-115; 114 reads "filler rod" with option
//     1039), free space from a sample (116);
//   type 1 with option 8204: free spaces, seal, free space from a sample;
//   type 1: free spaces, non-ideality, seal (115 disabled with options
//     1024 and 1025 together), free space from a sample.
// Flags A (106) and B (107) are always there.

#include "forms/CKVBaseView.h"

class CCoordSubset;
class CFileSpec;
class CSampleTubeData;

class CSampleTubeDataEditor : public CSubEditor {
public:
    static constexpr int kServiceModeSwitch = 6;
    static constexpr std::int32_t kSampleSettingsKind = 7;

    // section: the tube section whose file's model options decide the layout.
    CSampleTubeDataEditor(CKVBaseView* view, CSampleTubeData* data, const CCoordSubset& section);

    // Takes the measured free spaces and non-ideality of the sample file;
    // false (nothing changed, the user told why) when it cannot be loaded,
    // holds none, or holds values outside the tube fields' limits.
    bool TakeFreeSpaceFrom(const CFileSpec& samplePath);
    CSampleTubeData* GetData() const { return m_data; }

private:
    int OnFreeSpaceButton(zEvent*);
    void AddFreeSpaceFields();
    void AddSeal(bool fillerRodText, bool thirdEnabled);

    CSampleTubeData* m_data;
};
