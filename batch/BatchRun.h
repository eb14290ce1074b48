// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchHost.h"
#include "ByteStream.h"
#include "LockedPage.h"
#include "OutputPath.h"
#include "PageCharset.h"
#include "PageLayout.h"

namespace vantrell {

enum class TBatchDirection { Encrypt, Decrypt };

inline constexpr std::string_view EncryptEmptyListMessage = "请先选择选择要加密的文件。";
inline constexpr std::string_view DecryptEmptyListMessage = "请先选择选择要解密的文件。";
inline constexpr std::string_view NoOutputDirMessage = "您必须选择一个输出目录。";

// The text of the failure report: the message, with "." added unless it is empty or ends in "." or a lower code.
std::string FailureReportText(std::string_view message);

struct TBatchOptions {
    TPathRules rules = NativePathRules;
    // A failed file does not end the run: the companion's --keep-going. The window always stops at the first.
    bool keepGoing = false;
    // The layout Encrypt writes; Decrypt tells each page's layout by its bytes.
    TPageLayout layout = TPageLayout::Classic;
    // The double-byte set of a page that declares none and is not UTF-8, whose characters Encrypt keeps whole.
    TDoubleByteSet fallbackCharset = TDoubleByteSet::Gbk;
    // Such a page is taken for the set the system's detector is sure of, and for fallbackCharset only where it is
    // not; off where the user named the set (--charset, the window's 默认字符集 menu), which then decides.
    bool detectCharset = true;
    // Encrypt fails on a file holding server-side code (the companion without --force). The window encrypts it.
    bool refuseServerCode = false;
    // Encrypt fails on a file that already is a script page (the companion's --force encrypts it again).
    bool refuseScriptPage = true;
    // The password of the locked layout and of locked pages. RunJobs makes one for its run, asking the host,
    // where none is given; the companion's stream mode and tests give their own.
    std::shared_ptr<TLockKeyring> keyring = nullptr;
    // Pages of the layout carry what link previews read in the clear: the companion's --clear-head.
    bool clearHead = false;
    // The locked form's words: the companion's --form-* options; nothing: the Chinese set, as the window writes.
    std::shared_ptr<const TLockedTexts> lockedTexts = nullptr;
};


struct TFileFailure {
    int index = 0;         // in the input list; the item count for the final flush of the run's files
    std::string item;      // the input list's entry
    std::string message;   // the failure's message, as raised
    std::string reason;    // what the system said, or empty
};

enum class TBatchEnd {
    Done,      // every item written or kept
    Foreseen,  // a precondition message was shown; nothing was touched
    Failed,    // at least one item failed; see the failures
};

// What a run learned of a file while transforming it, for the warnings told after the run.
struct TFileNotes {
    std::vector<std::string> classicLimits; // why its classic page will not show like the original
    std::string serverTag;                  // server-side code its name says no server runs, kept as text
    std::uint64_t serverLine = 0;           // the tag's line, from 1
    std::string oldTextStays;               // replaced in place, a link's name or a hard link: where the old text stays
    std::string guessedSet = {};            // declares no set, is not UTF-8, and was taken for this one
    bool setDetected = false;               // by the detector; else the default set, the detector not sure
};

// The classic limits to tell one by one. A set the run had to guess is told once: the browser's own guess of the
// classic page, when it is among them, goes with it (`classicGuess`) rather than on a line of its own.
std::vector<std::string> LimitsToTell(const TFileNotes& notes, bool& classicGuess);

struct TNotedFile {
    int index = 0;
    std::string item;
    TFileNotes notes;
};

struct TBatchOutcome {
    TBatchEnd end = TBatchEnd::Done;
    std::vector<TFileFailure> failures;  // in input order; at most one unless keepGoing
    std::vector<TNotedFile> notes;       // of the files written, in input order, where there is something to tell
};

struct TRunPlan;  // RunPlan.h

// The window's Encrypt or Decrypt: its empty-list message or its folder chooser first, then the run flow
// (RunJobs) over its input list with the host's workers (TBatchHost::Workers), asking per file through the host
// on the calling thread. A list that holds a folder is planned as the companion's -r run is (PlanRun): its tree
// kept under the output folder, other files copied, version-control folders skipped; an output folder inside a
// listed folder, or a page listed both by itself and inside a listed folder, is refused with its message before
// anything is written. A list of files alone is read an item at a time as a run of one worker reaches it (whole
// before a run of several), and two of one name meet the overwrite question. A failure of a file
// (vantrell::Exception) stops the run there, unless keepGoing; the items before it stay done and listed, and the
// outcome says which item failed and why. Each host decides how to tell its user. `ran`, when given, receives
// the plan the run went by: a plain list's jobs as far as the run read them.
TBatchOutcome RunBatch(TBatchDirection direction, TBatchHost& host, const TBatchOptions& options = {},
                       TRunPlan* ran = nullptr);

} // namespace vantrell
