// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SiteWalk.h"

// What a run wrote into its output folder, kept there, so that the next run writes only what changed: each
// output's source as it was (size, time, a fast hash), the options that shaped it, and the output as written.
namespace vantrell {

// Kept in the output folder; a walk leaves it out.
inline constexpr const char* ManifestFileName = ".vantrell-manifest";

struct TFileStamp {
    std::uint64_t size = 0;
    std::int64_t time = 0;  // the last change, in the file system's own ticks
    std::uint64_t hash = 0; // XXH3 64 of the bytes

    bool operator==(const TFileStamp&) const = default;
};

struct TManifestEntry {
    std::string input;
    TFileStamp source;
    std::string options;  // what shaped the output: "copy", or the page options
    TFileStamp output;

    bool operator==(const TManifestEntry&) const = default;
};

// By output path relative to the output folder, with "/".
using TManifest = std::map<std::string, TManifestEntry>;

// Nothing when there is none; a manifest that cannot be read or is not one is none either (everything is written).
TManifest ReadManifest(const std::string& outputDir);
// Throws vantrell::Exception "Cannot create file %s" or "Cannot write file %s".
void WriteManifest(const std::string& outputDir, const TManifest& manifest);

// One look at a file, following links; nothing when it is not a regular file. One file per system.
struct TFileLook {
    std::uint64_t size = 0;
    std::int64_t time = 0;
};
std::optional<TFileLook> LookAt(const std::string& path);

// The size and time of a file, without its hash; nothing when it is not a file that can be looked at.
std::optional<TFileStamp> LookAtFile(const std::string& path);
// The size, time and hash; throws vantrell::Exception "Cannot open file %s" or "Cannot read file %s".
TFileStamp StampFile(const std::string& path);

// A run held against the last one.
struct TIncrementalRun {
    std::vector<TJob> jobs;            // the jobs whose source, options or output changed, in walk order
    std::vector<std::string> ours;     // outputs of those jobs as this program wrote them: no question needed
    std::vector<std::string> removed;  // outputs whose source is gone, unchanged since written: to remove
    std::vector<std::string> changedAndGone;  // outputs whose source is gone but that were changed by hand: kept
    TManifest next;                    // the entries of the jobs left out; RecordOutput adds the others
    std::map<std::string, TManifestEntry> pending;  // by output path: the jobs to run, output not yet stamped
};

// `pageOptions`: what shapes a page (a copy is "copy"). `full`: every job runs, though outputs this program wrote
// still need no question. A source is taken as unchanged when its size and time are, as rsync does, else by hash.
TIncrementalRun HoldAgainstManifest(const TManifest& last, const std::vector<TJob>& jobs,
                                    const std::string& outputDir, const std::string& pageOptions, bool full);
// After a job's output was written: its entry, with the output as it now is, goes into the next manifest.
void RecordOutput(TIncrementalRun& run, const std::string& outputPath, const std::string& outputDir);
// A job that did not write (kept, failed): its last entry stays, so the next run asks again.
void KeepLastEntry(TIncrementalRun& run, const TManifest& last, const std::string& outputPath,
                   const std::string& outputDir);

// Whether two manifests hold different entries.
bool ManifestsDiffer(const TManifest& a, const TManifest& b);

// The output path relative to the output folder, with "/" on every system.
std::string ManifestKeyOf(const std::string& outputPath, const std::string& outputDir);

} // namespace vantrell
