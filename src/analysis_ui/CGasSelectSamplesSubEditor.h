#pragma once
// CGasSelectSamplesSubEditor: the sample rows of the analysis page, on the
// program's sample-list rows. Per port: New (550+p, a new sample made as
// File > New Sample makes it, in a frame of its own), Browse (600+p), Edit
// (650+p, the port's file in its own frame), Clear (700+p), the file name
// (750+p, not editable), the sample's description (800+p) and its mass,
// density, tare and gross mass (260+p, 290+p, 270+p, 280+p: typed values go
// into the sample at Start; one in error refuses Start and Edit); under the
// ports the method choice (1169: a sample file made from the method for
// every port offered, in the samples folder) and Clear All (807). The page
// has no Edit Method button, so the rows never work in method mode (one
// working copy of a method governing every port).
//
// Every file a port takes goes through the wizard, so the port's busy mark,
// the announcement to the status views, the page's Po and bath temperature
// and the wizard's saved state follow each change; a chosen file whose
// frame is open is asked to close first (the port reads the file, never
// the frame's document). A new sample's first save in its frame gives the
// file to the port while the frame stays open; Start closes open frames
// (asking about unsaved changes) and the ports read their files again.
//
// The rows act only on the selection page; a standard analysis (one port at
// a time) offers the chosen port's row only.

#include "sample_ui/CAnalysisSamplesSubEditor.h"

#include <cstdint>
#include <functional>

class CAnalysisWizard;

class CGasSelectSamplesSubEditor : public CAnalysisSamplesSubEditor {
public:
    CGasSelectSamplesSubEditor(CKVBaseView* view, CAnalysisWizard& wizard);

    // Runs after every change of the rows (the page judges Start again);
    // valuesChanged: the page's Po and bath temperature changed too.
    void SetOnChanged(std::function<void(bool valuesChanged)> onChanged) { m_onChanged = std::move(onChanged); }
    // The row may be used now: the selection page, and in a standard
    // analysis the chosen port's row only.
    bool IsRowOffered(std::uint32_t port) const;
    bool IsPortOffered(std::uint32_t port) const override { return IsRowOffered(port); }

    void UpdatePortControls(std::uint32_t port, bool hasSample, bool locked) override;
    void ClearPort(std::uint32_t port) override;
    void OnNewPort(std::uint32_t port) override;
    void OnBrowsePort(std::uint32_t port) override;
    void OnEditPort(std::uint32_t port) override;
    // The method's sample files on the ports; the page takes the Po and
    // bath temperature of the first one.
    void OnMethodChosen(const CFileSpec& methodPath) override;
    void OnContainerClosing(CContainer* container) override;
    void OnContainerSaved(CContainer* container) override;
    void OnContainerFileChanged(CContainer* container) override;

protected:
    std::uint16_t GetMethodKind() const override;
    bool AssignPortFile(std::uint32_t port, const CFileSpec& path) override;
    // A method that keeps its own sequence and folder names the sample
    // files made from it as it names every new sample made from it: its
    // file-name template with its identifier, in its folder.
    bool NameFileFromMethod(const CFileSpec& methodPath, CFileSpec& path) const override;

private:
    void Changed(bool valuesChanged = false);

    CAnalysisWizard& m_wizard;
    std::function<void(bool)> m_onChanged;
};
