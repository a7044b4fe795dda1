#pragma once
// The sandbox the Python helper and everything a report script starts run
// in: Debian's bubblewrap (bwrap), given a user, PID, mount, IPC, network
// and host-name namespace of their own.
//
// Inside, a script sees only its own processes (the helper is process 1
// there, so a script cannot signal it, nor the program or anything outside,
// which it cannot even name), has no network, gains no capability and can
// make no further user namespace. It reads the system's folders (/usr,
// /etc and the /bin, /lib links), the helper and the data root, all
// read-only, without the data root's "security" folder (made before the
// sandbox and shown empty: the trust list and the credentials file, which
// a rename cannot uncover); it writes only a
// private /tmp, gone with the sandbox, and the module's log folder. The
// helper dies with the program (bwrap's --die-with-parent under the
// program's own parent-death signal), and when the helper, process 1 of
// its namespace, ends, the kernel ends every process in it: nothing a
// script starts outlives the program, however the program ends.
//
// Where bwrap is missing or the kernel refuses the namespaces (user
// namespaces switched off), the sandbox cannot be made; the reason is given
// by GetSandboxProblem and a script then runs only with the user's consent
// to run it unconfined (UDRTrust.h).

#include <string>
#include <vector>

namespace udrsandbox {

// The program that makes the sandbox; empty: none (scripts then run
// unconfined, with consent). A test may point elsewhere.
void SetSandboxProgram(const std::string& path);
std::string GetSandboxProgram();

// Why this computer cannot confine report scripts (bwrap missing, or its
// first line of complaint); empty when it can. Found out once by making a
// sandbox that runs "true", and kept until the program changes.
std::string GetSandboxProblem();

// The folder the helper's module may write its log to: "ScriptLog" in the
// data root (made, mode 0700); empty without a data root or when the folder
// is not this account's to write (a shared data root).
std::string GetScriptLogFolder(const std::string& dataRoot);

// The whole command line that runs command in the sandbox: bwrap's
// options, then "--", then the command. dataRoot (may be empty) is bound
// read-only and is the working folder (else "/"); logFolder (may be empty)
// is the one folder it may write besides its private /tmp; infoFd is the
// descriptor bwrap writes the helper's process number to.
std::vector<std::string> SandboxCommand(const std::string& command, const std::string& dataRoot,
                                        const std::string& logFolder, int infoFd);

// What a script may write: its private /tmp holds at most kPrivateTmpBytes
// (it is memory), and no file it writes, in /tmp or the log folder, grows
// past kScriptFileBytes (a write beyond fails with EFBIG). The log folder's
// total is the program's to watch while a job runs (CScriptLogWatch).
inline constexpr long long kPrivateTmpBytes = 128LL << 20;
inline constexpr long long kScriptFileBytes = 64LL << 20;

// Run in the helper's process between fork and exec (async-signal-safe
// calls only), before the sandbox is made: the helper gets a session
// keyring of its own, so that no key of the program's keyrings is its
// (a key of the program stays out of its reach), and the file size limit
// (kScriptFileBytes), with the signal of a write past it ignored so that
// the write fails instead of ending the helper.
void LimitHelperProcess();

// The helper's process number from what bwrap wrote to its info
// descriptor ("child-pid"); 0 when it is not there.
int ChildPidFromInfo(const std::string& info);

} // namespace udrsandbox
