#pragma once
// While a CSavedFileReads lives on a thread, the parts loaded there read
// their sections from the file as it was saved. Without one, a part whose
// file another document holds for editing takes that document's current
// record, unsaved changes included: right for a second view of what the
// user edits, wrong for whoever must work from the file itself (the
// samples an analysis measures, whose run and results follow the saved
// sample, not a frame's edit the user may still drop).

namespace datafiles {

class CSavedFileReads {
public:
    CSavedFileReads();
    ~CSavedFileReads();
    CSavedFileReads(const CSavedFileReads&) = delete;
    CSavedFileReads& operator=(const CSavedFileReads&) = delete;

    static bool Active();
};

} // namespace datafiles
