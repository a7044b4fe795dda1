/*
 * Builds a dialog of six label and value pairs about one degas unit and runs it modally. The
 * template is registered once, on first use; making the window and running it are separate steps,
 * so it can be filled without being shown.
 */
#include "degas_ui/CPrendaluxInfoDlg.h"

#include "degas/CPrendalux.h"
#include "degas/CPrendaluxChain.h"
#include "degas/CSimpleCom.h"
#include "degas/UnitTexts.h"
#include "degas_ui/CDialogEnd.h"
#include "foundation/CFormat.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

namespace {
enum : int { kTextLine = 39026, kTextLink = 39027, kTextIdentity = 39028, kTextFirst = 39029, kTextSecond = 39030,
             kTextProgram = 39031 };

void Register()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kPrendaluxInfoTemplate);
    // The order is tied to the ids: label 410 + i belongs to value 400 + i, so entry 2, the
    // identity, must match the text set on 402.
    const int labels[6] = {kTextLine, kTextLink, kTextIdentity, kTextFirst, kTextSecond, kTextProgram};
    for (unsigned i = 0; i < 6; ++i)
        b.Static(410 + i, labels[i]).Add(ui::EControlKind::Static, 400 + i, 0, CStr(), true);
    b.Ok().Register();
}
} // namespace

std::unique_ptr<ui::IWindow> MakePrendaluxInfoWindow(CPrendalux& unit)
{
    Register();
    auto w = ui::CreateDialogWindow(kPrendaluxInfoTemplate, nullptr);
    if (!w)
        return w;
    w->SetTitle((FormatFromResource(unittext::kInfoTitle) % unit.GetLinkNumber() % unit.GetIdentity()).Str());
    auto set = [&w](unsigned id, const CStr& text) {
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
    };
    // A chain without a line gives an empty name.
    CSimpleCom* line = unit.GetChain().GetLine();
    set(400, (FormatFromResource(unit.GetChain().IsTcp() ? unittext::kInfoTcp : unittext::kInfoSerial) %
              (line ? line->GetName() : CStr()))
                 .Str());
    set(401, CStr::FromUtf8(std::to_string(unit.GetLinkNumber())));
    set(402, unit.GetIdentity());
    set(403, CStr::FromUtf8(unit.GetFirstField()));
    set(404, CStr::FromUtf8(unit.GetSecondField()));
    set(405, CStr::FromUtf8(os::GetProgramName()));
    return w;
}

void RunPrendaluxInfoDialog(CPrendalux& unit)
{
    if (auto w = MakePrendaluxInfoWindow(unit)) {
        // Declared after the window, so it is destroyed first and takes its listener off while the
        // window object still exists.
        CDialogEnd end(*w);
        w->RunModal();
    }
}
