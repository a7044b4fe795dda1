#pragma once
// The interactive editors of the report types, by report id.
//
// A report type's interactive editor is a window (a _ui library), the type
// a headless class: the windows' library registers one opener per report
// id when the program is wired, and CReportType::OpenInteractiveEditor asks
// for it. A report type with no opener registered has no interactive
// editor in this program yet: the sample's presentation list leaves it out
// (CReportType::HasInteractiveEditor), so a document never opens on an
// editor that cannot be shown.

#include <cstdint>
#include <functional>
#include <memory>

class CContainer;
class CReportType;
class GADList;

// Opens interactive editor n of the report type on the shared data-set list
// in the parent window; false when it could not open.
using InteractiveEditorOpener =
    std::function<bool(CReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)>;

// Registers (or, with an empty opener, removes) the opener of a report id.
void RegisterInteractiveEditor(std::uint16_t reportId, InteractiveEditorOpener opener);
// The opener of a report id; null when none is registered.
const InteractiveEditorOpener* FindInteractiveEditor(std::uint16_t reportId);
