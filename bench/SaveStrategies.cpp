// SPDX-License-Identifier: MIT
// Whole passes of saving many files, each flushing to disk its own way, beside `cp` of the same files in the same
// run. Run it on a disk-backed folder (not tmpfs, where a flush costs nothing):
//     vantrell_save_strategies /var/tmp
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. RunCp passes it on so that cp runs with this
// process's environment.
extern char** environ;

namespace {

// Both size bounds are inclusive, and equal bounds give files of one fixed size.
struct TShape {
    const char* name;
    int count;
    std::size_t minSize, maxSize;
};

// perror reads errno, so the checked call has to be the last one made before this. The exit skips
// the clean-up at the end of main, so the scratch folder stays on disk after a failure.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::perror(what);
        std::exit(1);
    }
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped: if 4096 of
// 10000 bytes are taken, the next call asks for 5904 from offset 4096. Empty data makes no call.
void WriteAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        Check(put > 0, "write");
        done += static_cast<std::size_t>(put);
    }
}

int OpenFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Flushing a file does not by itself promise that its name in the folder is on disk, so new and
// renamed entries need this flush of the folder as well.
void FsyncFolder(const std::string& folder)
{
    const int fd = OpenFolder(folder);
    Check(fd >= 0 && ::fsync(fd) == 0, "fsync folder");
    ::close(fd);
}

// One save of `data` to `path` through a temporary name, with the flushes a strategy asks for.
void SaveViaTemporary(const std::string& path, const std::string& data, bool fsyncFile, bool startWriteback)
{
    // The temporary name lies in the target's own folder because rename cannot move a file across
    // file systems.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    Check(fd >= 0, "open");
    WriteAll(fd, data);
    // A length of 0 means up to the end of the file. The call only starts writing the data pages;
    // it neither waits for them nor flushes metadata, so a strategy that wants durable files still
    // needs a later fsync or syncfs.
    if (startWriteback)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // This comes before the rename, so that after a crash the final name cannot stand for data
    // that never reached the disk.
    if (fsyncFile)
        Check(::fsync(fd) == 0, "fsync");
    // Some file systems report a failed write only at close, so its result counts too.
    Check(::close(fd) == 0, "close");
    Check(::rename(temporary.c_str(), path.c_str()) == 0, "rename");
}

// Straight under the final name, as cp does: a crash or a kill midway leaves a part of the file there.
void SaveInPlace(const std::string& path, const std::string& data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    Check(fd >= 0, "open");
    WriteAll(fd, data);
    Check(::close(fd) == 0, "close");
}

// Written in 8 MiB pieces, each piece's write-back started as soon as it is written.
void WriteStartingWriteback(int fd, const std::string& data)
{
    // 8388608 bytes: a 64 MiB page goes out in eight pieces, a 4 MiB page in one.
    constexpr std::size_t piece = std::size_t{8} << 20;
    for (std::size_t done = 0; done < data.size(); done += piece) {
        const std::size_t size = std::min(piece, data.size() - done);
        // The piece is copied into a string of its own for WriteAll, and that copying is part of
        // the measured time.
        WriteAll(fd, std::string(data, done, size));
        ::sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    }
}

// A file with no name until it is complete, then linked in under its final name: one change of the folder
// instead of a create and a rename.
void SaveUnnamed(const std::string& folder, const std::string& path, const std::string& data, bool startWriteback)
{
    // O_TMPFILE takes the folder, not a file name, and works only where the file system supports
    // it. O_EXCL must stay out here: with it the file could not be linked in later.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    Check(fd >= 0, "open unnamed");
    if (startWriteback)
        WriteStartingWriteback(fd, data);
    else
        WriteAll(fd, data);
    // The /proc entry is a symbolic link to the open file, and AT_SYMLINK_FOLLOW makes linkat link
    // the file behind it. The descriptor must stay open until then, as closing it would drop the
    // nameless file. Unlike rename, linkat fails if the final name exists.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    Check(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0, "linkat");
    Check(::close(fd) == 0, "close");
}

// Flushes the whole file system that holds the folder, so data written there by other programs is
// part of the cost.
void SyncFs(const std::string& folder)
{
    const int fd = OpenFolder(folder);
    Check(fd >= 0 && ::syncfs(fd) == 0, "syncfs");
    ::close(fd);
}

// fsync acts on the file, not on the descriptor that wrote it, so opening each path again still
// flushes what was written before.
void FsyncEach(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        Check(fd >= 0 && ::fsync(fd) == 0, "fsync each");
        ::close(fd);
    }
}

using TStrategy = std::function<void(const std::string& folder, const std::vector<std::string>& names,
                                     const std::vector<std::string>& data)>;

struct TNamed {
    const char* name;
    TStrategy run;
};

// Keeps the order of the names, so that paths[i] goes with data[i] in the strategies.
std::vector<std::string> PathsIn(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder + "/" + name);
    return paths;
}

// Each strategy runs once per shape, in this order, in a new empty folder. The exclusive creates
// and linkat rely on that, since they fail on a name already there.
const TNamed Strategies[] = {
    {"no flush (floor)",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveViaTemporary(paths[i], data[i], false, false);
     }},
    {"fsync file + folder each",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i) {
             // Each file is flushed and renamed, then its folder entry is flushed, before the next
             // one starts: 1000 pages cost 2000 flushes.
             SaveViaTemporary(paths[i], data[i], true, false);
             FsyncFolder(folder);
         }
     }},
    {"end: fsync each + folder",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveViaTemporary(paths[i], data[i], false, false);
         FsyncEach(paths);
         // One folder flush covers the renames of the whole pass, so 1000 pages cost 1001 flushes
         // here.
         FsyncFolder(folder);
     }},
    {"writeback early, end: fsync each",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveViaTemporary(paths[i], data[i], false, true);
         // Write-back has been under way since each file was saved, so these flushes may find part
         // of the data already written.
         FsyncEach(paths);
         FsyncFolder(folder);
     }},
    {"end: syncfs",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveViaTemporary(paths[i], data[i], false, false);
         // One call covers the data and the renames of all the files, so no separate folder flush
         // follows.
         const int fd = OpenFolder(folder);
         Check(fd >= 0 && ::syncfs(fd) == 0, "syncfs");
         ::close(fd);
     }},
    {"writeback early, end: syncfs",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveViaTemporary(paths[i], data[i], false, true);
         const int fd = OpenFolder(folder);
         Check(fd >= 0 && ::syncfs(fd) == 0, "syncfs");
         ::close(fd);
     }},
    {"in place (no temporary), no flush",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveInPlace(paths[i], data[i]);
     }},
    {"in place (no temporary), end: syncfs",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveInPlace(paths[i], data[i]);
         SyncFs(folder);
     }},
    {"unnamed + link, no flush",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveUnnamed(folder, paths[i], data[i], false);
     }},
    {"unnamed + link, end: syncfs",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveUnnamed(folder, paths[i], data[i], false);
         SyncFs(folder);
     }},
    {"unnamed + link, 8 MiB writeback, syncfs",
     [](const std::string& folder, const auto& names, const auto& data) {
         const auto paths = PathsIn(folder, names);
         for (std::size_t i = 0; i < paths.size(); ++i)
             SaveUnnamed(folder, paths[i], data[i], true);
         // The pages of 6-10 KB fit in one piece, so each of them starts write-back just once.
         SyncFs(folder);
     }},
};

double Seconds(const std::function<void()>& work)
{
    ::sync();  // earlier passes' dirty pages are not this pass's cost
    // The clock starts after the sync, and a steady clock is not moved by changes to the system
    // time.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunCp(const std::vector<std::string>& sources, const std::string& folder)
{
    std::vector<std::string> args{"cp"};
    args.insert(args.end(), sources.begin(), sources.end());
    args.push_back(folder + "/");
    // argv only points into the strings of args, so args must be complete first: growing it later
    // could move them.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Check(::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) == 0, "spawn cp");
    int status = 0;
    // A cp that was killed or returned nonzero ends the run, as its time would be no yardstick.
    Check(::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0, "cp");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : "/var/tmp";
    // The process id keeps the folders of two runs at the same time apart.
    const std::string root = base + "/vantrell-save-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(root);
    const TShape shapes[] = {
        {"1000 pages of 6-10 KB", 1000, 6000, 10000},
        {"20 pages of 4 MiB", 20, 4u << 20, 4u << 20},
        {"1 page of 64 MiB", 1, 64u << 20, 64u << 20},
    };
    // A fixed seed gives the same sizes and bytes in every run.
    std::mt19937 random(7);
    std::printf("%-24s %-34s %9s %9s %7s\n", "files", "flush", "seconds", "cp", "ratio");
    for (const TShape& shape : shapes) {
        std::vector<std::string> names, data, sources;
        const std::string in = root + "/in";
        std::filesystem::create_directories(in);
        for (int i = 0; i < shape.count; ++i) {
            // For 6000 to 10000 the remainder is 0 to 4000, so both bounds can occur. With equal
            // bounds it is a remainder by 1, always 0.
            const std::size_t size = shape.minSize + random() % (shape.maxSize - shape.minSize + 1);
            std::string bytes(size, '\0');
            for (char& c : bytes)
                c = static_cast<char>('a' + random() % 26);
            names.push_back("page" + std::to_string(i) + ".html");
            data.push_back(std::move(bytes));
            sources.push_back(in + "/" + names.back());
            const int fd = ::open(sources.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            WriteAll(fd, data.back());
            ::close(fd);
        }
        int pass = 0;
        for (const TNamed& strategy : Strategies) {
            const std::string cpOut = root + "/cp" + std::to_string(pass);
            // Only this second use advances pass, so both folders of a row share a number: cp0 and
            // out0, then cp1 and out1.
            const std::string ourOut = root + "/out" + std::to_string(pass++);
            std::filesystem::create_directories(cpOut);
            std::filesystem::create_directories(ourOut);
            // cp is timed anew for each strategy, just before it. It flushes nothing itself, so
            // the ratio of a flushing strategy includes disk waits that cp does not have: 1.5 s
            // against 0.5 s prints 3.00.
            const double cp = Seconds([&] { RunCp(sources, cpOut); });
            const double ours = Seconds([&] { strategy.run(ourOut, names, data); });
            std::printf("%-24s %-34s %9.3f %9.3f %7.2f\n", shape.name, strategy.name, ours, cp, ours / cp);
            // Shows each row as soon as it is measured, even when the output goes to a pipe.
            std::fflush(stdout);
            std::filesystem::remove_all(cpOut);
            std::filesystem::remove_all(ourOut);
        }
        std::filesystem::remove_all(in);
    }
    std::filesystem::remove_all(root);
    return 0;
}
