// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ByteStream.h"

// Whole-file reads and writes; implemented per platform, a file per job (InputFile_, ScratchFile_, SaveFile_,
// SaveSession_, MakeFolders_ with _posix or _windows), chosen in CMake.
namespace vantrell::fileio {

// The reason given when a path names something other than a regular file (a FIFO, a socket, a device).
inline constexpr std::string_view NotRegularFileReason = "Not a regular file";

// Only a regular file is read; anything else fails at once rather than blocking or reading forever.
// Throws vantrell::Exception "Cannot open file %s".
std::string ReadWholeFile(const std::string& path);

// Replaces `path` with exactly `data`, or leaves it as it was: the data goes to a new file in the same folder
// that takes the target's name only once it is complete and on disk.
// Throws vantrell::Exception "Cannot create file %s" or "Cannot write file %s".
void ReplaceWholeFile(const std::string& path, std::string_view data);

// Who may use a new file: by default the bits a create asks for less the umask, as any new file gets them (a copy
// of a 0600 file stays private, a 0755 script keeps its execute bits); `exact` gives the file exactly `bits`.
// Windows has no such bits and takes none of this.
struct TNewFileMode {
    unsigned bits = 0666;
    bool exact = false;
};

// A path a run reached below a folder it was given: `folder` taken as named (a link there is the user's own
// choice), then `below`, parts joined by "/", where no link is followed, so one put there during a run is refused.
// Empty `below`: the path is taken as named.
struct TFolderRoot;  // what the paths below one folder share: the folder itself opened once, where a system opens one
std::shared_ptr<TFolderRoot> NewFolderRoot();
struct TPathBelow {
    std::string folder;
    std::string below;
    // Shared by the paths below one folder, so that the folder is opened once for all of them; without it, each
    // open opens the folder too.
    std::shared_ptr<TFolderRoot> root = nullptr;
};

// An input file read by position, in pieces. Only a regular file is opened, as ReadWholeFile does.
// Throws vantrell::Exception "Cannot open file %s", when opened and when a read fails.
class TInputFile final : public TByteSource {
public:
    explicit TInputFile(const std::string& path);
    // `path` opened as `place` says; messages name `path`.
    TInputFile(const std::string& path, const TPathBelow& place);
    ~TInputFile() override;
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::optional<std::uint64_t> Size() override;
    // Its permission bits when opened (0666 where the system has none).
    unsigned PermissionBits() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// A new output written in pieces beside `path` and put in its place only by a commit; dropped otherwise, the old
// file untouched. Failing to create or write it is held, so the caller's own checks of the same file come first
// as they always did: the commit throws it ("Cannot create file %s", "Cannot write file %s"), and the file is gone.
class TSaveFile final : public TByteSink {
public:
    // The file has `mode` from its creation on, before any byte is in it. Replacing a file, it keeps who may read
    // that one (plus the owner's write bit), unless the mode is exact.
    explicit TSaveFile(std::string path, TNewFileMode mode = {});
    // Made in the folder of `place`, whose folders below its own are never links: "Cannot create file %s" names
    // the one that is. The last part of the path is replaced as always, never followed.
    TSaveFile(std::string path, TNewFileMode mode, const TPathBelow& place);
    ~TSaveFile() override;  // drops an uncommitted file
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    const std::string& Path() const;
    void Append(std::string_view data) override;
    // The file could not be made or a write failed: Commit will throw.
    bool Failed() const;
    bool Rewindable() const override { return true; }
    void Rewind() override;
    // Puts the file in place, flushed as ReplaceWholeFile does. A TSaveSession commits with its own flush rules.
    void Commit();
    void Abandon();

    struct TState; // the system's side of it

private:
    friend class TSaveSession;
    bool LinkIfNew(); // see TSaveSession::CommitIfNew
    std::unique_ptr<TState> state_;
};

// A file with no name in the system's folder for temporary files, gone once closed: room for more bytes than are
// to be held in memory, read back by position. Throws vantrell::Exception "Cannot create file %s" when none can be
// made, "Cannot write a temporary file in %s" when a write fails and "Stream read error" when a read does.
class TScratchFile final : public TByteSource, public TByteSink {
public:
    TScratchFile();
    ~TScratchFile() override;
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    void Append(std::string_view data) override;
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// What a save of `path` at `place` would refuse for a link on its way, thrown as it would throw it ("Cannot create
// file %s", naming the link); nothing where the way holds none or is not made yet. For a run that writes nothing.
void RefuseLinkOnTheWay(const std::string& path, const TPathBelow& place);

// Makes the folder `path` and any missing parents; an existing folder is fine.
// Throws vantrell::Exception "Cannot create folder %s", with the system's reason.
void MakeFolders(const std::string& path);
// As MakeFolders, `place.folder` as named, then each folder of `place.below`, none through a link: "Cannot create
// folder %s" names the link.
void MakeFolders(const std::string& path, const TPathBelow& place);

// The saves of one run, flushed to disk only where a flush protects something. A file that replaces another is
// flushed before it takes the name: after a crash the path holds the old bytes or the complete new ones, never a
// mix. A new file may be lost in a crash until Flush(), which the run calls once, before it says it is done.
class TSaveSession {
public:
    TSaveSession();
    ~TSaveSession();
    TSaveSession(const TSaveSession&) = delete;
    TSaveSession& operator=(const TSaveSession&) = delete;

    // As TSaveFile::Commit, the flush of a new file left for Flush().
    void Commit(TSaveFile& file);
    // Commit where nothing holds the file's name: true once it is in place. False, the file as it was, where
    // something holds the name or a commit's full way is needed to tell; a caller then looks at the name. A save
    // below a folder whose way there holds a link throws its refusal here, before anything is asked about the name.
    bool CommitIfNew(TSaveFile& file);
    // Throws vantrell::Exception "Cannot write the files saved in %s" when something written could not reach the
    // disk; the system tells only the file system, named by the first folder saved to there.
    void Flush();

    struct TBackground; // flushes started while the run goes on, where the system has them

private:
    void Track(TSaveFile& file);

    // One descriptor per file system written to, open since its first save: syncfs flushes a whole file system,
    // and a descriptor per folder would run out of descriptors on a tree of many folders.
    struct TFileSystem {
        int fd = -1;
        std::string firstFolder;  // where the run first saved on it, to name it in a failure
    };
    std::map<unsigned long long, TFileSystem> fileSystems_;
    std::string lastFolder_;
    std::unique_ptr<TBackground> background_;
};

} // namespace vantrell::fileio
