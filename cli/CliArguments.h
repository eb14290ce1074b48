// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "Password.h"
#include "ProjectFile.h"
#include "RunPlan.h"
#include "SiteWalk.h"

namespace vantrell::cli {

enum class TOverwriteAnswer { Ask, Yes, No };

struct TCliArguments {
    bool help = false;
    bool version = false;
    bool init = false;        // write a starting project file at `project`
    std::string project;      // the project file the run was read from, or init writes
    TBatchDirection direction = TBatchDirection::Encrypt;
    std::string outputDir;
    std::vector<std::string> files;
    TOverwriteAnswer answer = TOverwriteAnswer::Ask;
    bool quiet = false;
    bool keepGoing = false;  // a failed file does not end the run
    bool force = false;      // encrypt pages with server-side code too
    bool streaming = false;  // "-o - -": standard input to standard output
    TPageLayout layout = TPageLayout::Classic;
    TDoubleByteSet fallbackCharset = TDoubleByteSet::Gbk;  // for pages that declare none and are not UTF-8
    bool charsetNamed = false;  // by --charset or the project file: it decides, no detector is asked
    std::string passwordFile;  // the locked layout's password, on its first line
    std::string passwordVariable = PasswordVariable;  // else this variable's value; "" for the terminal alone
    TFormTexts form;           // the locked form's texts given, on the command line or in the project file
    std::shared_ptr<const TLockedTexts> lockedTexts;  // the form's words they make; nothing: the Chinese set
    bool clearHead = false;    // the run's pages carry what link previews read in the clear
    bool clearHeadLocked = false;  // --clear-head=locked: locked pages too
    bool keepSalt = false;     // a locked run keeps its salt and rounds in the project file
    std::optional<std::string> lockSalt;  // the salt kept there, and its rounds
    std::uint32_t lockRounds = 0;
    int passwordFd = -1;       // or the descriptor to read it from
    // Folders and where their files go.
    bool recursive = false;    // a folder FILE is walked, its tree written under DIR
    bool pagesOnly = false;    // files that are not pages are not copied
    bool dryRun = false;       // list what would be written and copied; write nothing
    bool incremental = false;  // write only what changed since the run the output folder's manifest records
    bool full = false;         // incremental, but every file written again
    bool inPlace = false;      // each page replaces itself; no DIR
    std::string backupSuffix;  // in place: the old page kept under its name with this added
    TPageRules pages;
    std::vector<std::string> skip;  // globs: left out of the walk entirely
    unsigned workers = 0;      // -j: files worked on at once; 0: one per processor
    bool verify = false;       // compare the pages a run wrote with their originals in the browser
    bool pixels = false;       // verify compares pixels too
    std::string error;       // not empty: a usage error
};

// The most -j takes. A worker holds up to four files open (two finished items waiting, each a page and its
// backup), so 128 keeps a run at half the usual limit of 1,024 open files (at 256, --in-place=.orig ran out of
// them); no machine this runs on has the cores or the disks to gain from more.
inline constexpr unsigned MaxJobs = 128;

// Arguments are taken as raw bytes, never transcoded: they are paths. Whether a FILE is a folder is looked up
// here, so a run -r alone could make sense of is refused before anything is written.
TCliArguments ParseCliArguments(const std::vector<std::string>& args);

// The run these arguments ask for, as PlanRun takes it: the one place the walk's options are taken from the
// arguments, for the run, its dry run and verify alike. `sizes`: whether a progress bar wants each file's size.
TRunRequest RunRequestOf(const TCliArguments& arguments, bool sizes);

extern const char* const UsageText;
// The line after a usage error.
extern const char* const TryHelpText;

} // namespace vantrell::cli
