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
#include <utility>

class CContainer;
class CReportType;
class GADList;

// Opens interactive editor n of the report type on the shared data-set list
// in the parent window; false when it could not open.
using InteractiveEditorOpener =
    std::function<bool(CReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)>;

// Registers (or, with an empty opener, removes) the opener of a report id.
void RegisterInteractiveEditor(std::uint16_t reportId, InteractiveEditorOpener opener);

// The opener of a report class: it gets the report type as the class the
// report list made it of, so the window that opens needs no cast of its
// own. A type of that id that is not a TType (the list's stand-in) opens
// nothing.
template <class TType>
using TInteractiveEditorOpener =
    std::function<bool(TType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)>;

template <class TType>
void RegisterInteractiveEditorOf(std::uint16_t reportId, TInteractiveEditorOpener<TType> opener)
{
    RegisterInteractiveEditor(reportId, [opener = std::move(opener)](CReportType& type, unsigned n, CContainer* parent,
                                                                     std::shared_ptr<GADList> data) {
        auto* typed = dynamic_cast<TType*>(&type);
        return typed != nullptr && opener(*typed, n, parent, std::move(data));
    });
}
// The opener of a report id; null when none is registered.
const InteractiveEditorOpener* FindInteractiveEditor(std::uint16_t reportId);
