#pragma once
// The options editor of the f-plot report (report id 117): the reference
// sample (its path shown in 100, chosen with 101; the options keep its
// isotherm so the report needs no access to the file), the table and plot
// switches and the plot's ranges (x relative pressure, y the ratio).

#include <vector>

#include "forms/Editor.h"
#include "foundation/CKVPoint.h"

class CFPlotReportType;
class CFileSpec;

class CFPlotEditor : public CKVIEditor {
public:
    static constexpr unsigned kReferencePath = 100, kChooseReference = 101;
    CFPlotEditor(int templateId, CFPlotReportType& type, CContainer* host);

    // Fills points with the sample's isotherm (x relative pressure, y
    // quantity adsorbed). A sample file that cannot be opened shows its file
    // error and answers false (points unchanged); a sample without points
    // gives an empty table and true.
    virtual bool LoadReferencePoints(const CFileSpec& path, std::vector<CKVPoint>& points);
    // Takes the sample as the reference: on success the options hold its
    // path and points, the form shows them and is modified; on failure
    // nothing changes. False on failure.
    bool TakeReference(const CFileSpec& path);
    // Button 101: the sample file dialog, then TakeReference.
    int OnChooseReference();

private:
    void ShowReferencePath();
    CFPlotReportType& m_type;
};
