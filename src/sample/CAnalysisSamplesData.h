#pragma once
// CAnalysisSamplesData: the per-port list of the samples of one analysis run.
// For every port it remembers the data file the port's sample came from and
// holds the loaded sample. The list finds files, checks that they may be
// used (status, folder, writable, not on another port) and loads them; it
// never edits a sample itself.
//
// A port's sample object belongs to the list alone: a document frame never
// shows it. A frame open on a port's file has a document of its own, and the
// list reads the file again once that frame closed (CloseEditorOf), so what
// the user saved there is what the port holds. A frame's document lives as
// long as the frame's windows, which go some time after the frame closed; a
// document handed between frame and list would be freed under them.
//
// A port is "selectable" when its number is below the port count and, in
// single-port mode (a list of one port), equals the selected port. Every
// per-port operation tests this first: getters of a port that is not
// selectable answer the empty value, setters do nothing.
//
// Stored form (version 1): body version byte 1, the ready flag (signed
// 16-bit), then each port's path record. The samples are not stored; the
// owner reloads them with ReloadAllSamples.
//
// The method file is the working copy of the method the sample-list editor
// applies to every port. Its name lies in a folder of the data root that
// only this user can read or write, made for this list, so no other user
// can take or swap the name between making and writing it.

#include "datafiles/CFileSpec.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class CContainer;
class CCoordSubset;
class CSampleBase;

// What the list needs of the document frames (the main frame implements it;
// without one no file counts as open in a frame).
class CAnalysisFrameHost {
public:
    virtual ~CAnalysisFrameHost() = default;
    // The open document frame of a file, or null.
    virtual CContainer* FindContainerByFile(const CFileSpec& path) = 0;
    // The root document a frame shows, or null.
    virtual CCoordSubset* GetDocumentOf(CContainer* container) = 0;
    // Whether closing the frame deletes its document.
    virtual void SetOwnsDocument(CContainer* container, bool owns) = 0;
    // Runs the frame's close query; false when the frame refuses to close.
    virtual bool CloseIfAllowed(CContainer* container) = 0;
    // Offers a modified document for saving, then closes the frame.
    virtual void CloseAfterSaveQuery(CContainer* container) = 0;
    virtual void Activate(CContainer* container) = 0;
    // Opens a document frame on a document the caller keeps; null when none.
    virtual CContainer* OpenFrame(CCoordSubset& document) = 0;
    // A new, untitled document of a kind in a new frame (the frame owns
    // it); null when none could be made.
    virtual CContainer* NewDocumentOfKind(std::uint16_t kind) { return nullptr; }
};
void SetAnalysisFrameHost(CAnalysisFrameHost* host);
CAnalysisFrameHost* GetAnalysisFrameHost();

// What the file dialog of SelectFiles is asked for.
struct SSampleFileChoice {
    CFileSpec suggestedPath;   // a new sample's name in the sample folder
    bool allowSeveral = false;
    std::uint32_t acceptedMask = 0;
    std::set<CStr> acceptedGroups;
    // Why a file of a status outside acceptedMask cannot be chosen (the
    // file and its status); none or an empty text: the dialog's own.
    std::function<CStr(const CFileSpec& path, std::uint16_t status)> statusRefusal;
    // Files of the statuses in alsoTakenMask (outside acceptedMask) that
    // alsoTakes accepts are listed and taken all the same.
    std::uint32_t alsoTakenMask = 0;
    std::function<bool(const CFileSpec& path)> alsoTakes;
    // The dialog's title text (0: the sample files' own), its file pattern
    // (empty: "*.SMP") and the folder kind whose selection settings it
    // keeps (-1: the sample folder's): script-test samples choose their own.
    int titleText = 0;
    CStr pattern;
    std::int32_t folderKind = -1;
};

// Runs the file dialog of SelectFiles: true with the chosen files, false
// when cancelled. The window library installs the sample-file dialog
// (sample_ui/SampleFileDialog.h); without a chooser (no windows) the choice
// counts as cancelled.
using SampleFileChooser = std::function<bool(const SSampleFileChoice& choice, std::vector<CFileSpec>& files)>;
void SetSampleFileChooser(SampleFileChooser chooser);

class CAnalysisSamplesData : public CDataContainer {
public:
    // Message numbers of the refusals.
    enum EMessage : int {
        kMsgStatusRefused = 1518,
        kMsgOtherPort = 2604,
        kMsgTooManyFiles = 2605,
        kMsgNoFolder = 2646,
        kMsgNotWritable = 2647,
        kMsgDefaultFile = 1773,
        kMsgNoSample = 1397,
        kMsgFileGone = 3147,
    };
    static constexpr std::uint16_t kStatusAbsent = 8;

    CAnalysisSamplesData(std::uint16_t kind, std::uint32_t portCount, std::uint32_t collectedMask,
                         std::uint32_t acceptedMask);
    ~CAnalysisSamplesData() override;
    CAnalysisSamplesData(const CAnalysisSamplesData&) = delete;
    CAnalysisSamplesData& operator=(const CAnalysisSamplesData&) = delete;

    // ---- record
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }
    bool CanReadVersion(std::uint8_t) const override { return false; }

    // ---- ports
    std::uint32_t GetPortCount() const { return m_portCount; }
    bool IsSinglePortMode() const { return m_singlePort; }
    std::uint32_t GetSelectedPort() const { return m_selectedPort; }
    void SetSelectedPort(std::uint32_t port) { m_selectedPort = port; }
    bool IsSelectable(std::uint32_t port) const;

    std::weak_ptr<CSampleBase> GetSample(std::uint32_t port) const;
    std::shared_ptr<CSampleBase> LockSample(std::uint32_t port) const;
    void SetSample(std::uint32_t port, std::shared_ptr<CSampleBase> sample);
    void ReleaseSample(std::uint32_t port);
    void ReleaseAllSamples();
    CFileSpec GetPortFile(std::uint32_t port) const;
    CContainer* FindPortContainer(std::uint32_t port) const;
    // Brings the frame of the port's file forward, or saves the port's
    // sample, lets it go and opens its file in a frame of its own (the port
    // keeps the path; CloseEditorOf loads it again).
    void OpenPortEditor(std::uint32_t port);
    bool AssignFile(std::uint32_t port, const CFileSpec& path);
    // As AssignFile for a file a frame holds open for editing (the file
    // takes one writer): the port remembers it without a sample of its
    // own; CloseEditorOf reads it once that frame closed.
    bool AssignFileOpenInFrame(std::uint32_t port, const CFileSpec& path);
    // Releases the port's sample and forgets its file.
    void ForgetPortFile(std::uint32_t port);
    // A file read with the record that is no longer there is forgotten and
    // the user told (3147), at once unless the owner first checks the
    // files itself (keep set): then when it calls ForgetMissingFiles.
    void SetKeepMissingOnRead(bool keep) { m_keepMissingOnRead = keep; }
    void ForgetMissingFiles();
    // The file a port that holds no sample yet remembers (its record named
    // another place of the same file).
    void ReplacePortFile(std::uint32_t port, const CFileSpec& path);
    std::uint32_t CountSamples() const;
    bool IsReady() const { return m_ready != 0; }
    bool IsPortChanged(std::uint32_t port) const;
    void ClearPortChanged(std::uint32_t port);

    std::uint16_t GetPortValue(std::uint32_t port) const;
    void SetPortValue(std::uint32_t port, std::uint16_t value);
    bool IsPortFlagSet(std::uint32_t port) const;
    void SetPortFlag(std::uint32_t port, std::uint16_t value);
    // A port that is not selectable gives a shared zero word (reset on each call).
    std::uint16_t& GetPortFlagRef(std::uint32_t port);
    bool IsAnyPortValue1() const { return IsAnyPortValue(1); }
    bool IsAnyPortValue2() const { return IsAnyPortValue(2); }
    // False while secure-account mode (option switch 8) is on.
    bool IsAnyPortValue1Unless8() const;
    std::uint32_t GetOwnerWord(int which, std::uint32_t port) const;
    void SetOwnerWord(int which, std::uint32_t port, std::uint32_t value);

    // Loads every remembered file again; true when any port holds a sample.
    // A caller that tells the user itself which file failed (and what that
    // means) passes tellFailures false: the load's own notice goes to the
    // program log only.
    bool ReloadAllSamples(std::int32_t openMode, bool tellFailures = true);
    // Asks the open frame of the path to close; false when it refuses.
    bool CloseContainerOf(const CFileSpec& path);
    // Asks the open frame of the path to close (it offers its changes for
    // saving); every port of that file then reads it again. False when the
    // frame refuses: the frame and the ports stay as they were.
    bool CloseEditorOf(const CFileSpec& path);
    // CloseEditorOf for every port's file: false at the first refusal.
    bool CommitOpenEditors();

    // ---- owner's settings
    std::uint16_t GetKind() const { return m_kind; }
    std::uint32_t GetAcceptedMask() const { return m_acceptedMask; }
    std::uint32_t GetCollectedMask() const { return m_collectedMask; }
    const CStr& GetGroupName() const { return m_groupName; }
    void SetGroupName(const CStr& name) { m_groupName = name; }
    std::set<CStr>& GetAcceptedGroups() { return m_acceptedGroups; }
    const CFileSpec& GetMethodFile() const { return m_methodFile; }

    // ---- overridable steps
    virtual bool ClosePortContainers();
    virtual void LoadSample(std::uint32_t port, const CFileSpec& path, std::int32_t openMode, bool requireExisting,
                            std::uint16_t kind);
    virtual bool SelectFiles(std::uint32_t firstPort, bool allowSeveral);
    virtual bool CanAssign(std::uint32_t port, const CFileSpec& path);
    virtual bool OnMethodChanged(std::uint32_t port) { return false; }
    // The message that refuses a file of a status this list does not take
    // (text 1518 with the path); a kind of sample that knows what its
    // statuses mean names the cause and what the user can do instead.
    virtual CStr StatusRefusalText(const CFileSpec& path, std::uint16_t status) const;

protected:
    // Runs the installed file chooser; false when cancelled or without one.
    // Tests and other front ends override it.
    virtual bool ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files);

private:
    bool IsAnyPortValue(std::uint16_t value) const;
    std::uint16_t ReadFileStatus(const CFileSpec& path) const;
    void MakeMethodFileName();
    void RemoveMethodFile();

    std::uint32_t m_collectedMask;
    std::uint32_t m_acceptedMask;
    std::uint32_t m_portCount;
    std::vector<CFileSpec> m_portFiles;
    std::vector<std::shared_ptr<CSampleBase>> m_samples;
    std::vector<std::uint16_t> m_portFlags;
    std::vector<std::uint16_t> m_portValues;
    std::vector<bool> m_changed;
    std::vector<std::uint32_t> m_ownerWords[2];
    std::int16_t m_ready = 0;
    bool m_tellLoadFailures = true;
    bool m_keepMissingOnRead = false;
    CStr m_groupName;
    std::set<CStr> m_acceptedGroups;
    std::uint16_t m_kind;
    bool m_singlePort;
    std::uint32_t m_selectedPort = 0;
    CFileSpec m_methodFile;
    std::string m_privateFolder;  // the private folder the method file's name lies in
    std::uint16_t m_zeroFlag = 0;
};
