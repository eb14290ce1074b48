// SPDX-License-Identifier: MIT
#include "Manifest.h"

#include <algorithm>
#include <charconv>
#include <sstream>

// The system's fast non-cryptographic hash, compiled in: no library to link, the cross build included.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "Exception.h"
#include "FileIO.h"
#include "FolderList.h"

namespace vantrell {
namespace {

constexpr std::string_view Header = "vantrell-manifest 1";

std::string ManifestPath(const std::string& outputDir)
{
    std::string path = outputDir;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += NativePathRules == TPathRules::Posix ? '/' : '\\';
    return path + ManifestFileName;
}

// A field holds no tab or line end: those and "%" are written as %XX.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            constexpr char hex[] = "0123456789ABCDEF";
            escaped += '%';
            escaped += hex[static_cast<unsigned char>(c) >> 4];
            escaped += hex[static_cast<unsigned char>(c) & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        const int high = digit(text[i + 1]);
        const int low = digit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

template <typename T>
std::optional<T> Number(std::string_view text, int base = 10)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Hex(std::uint64_t value)
{
    char text[16];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, 16);
    return std::string(text, result.ptr);
}

void PutStamp(std::string& line, const TFileStamp& stamp)
{
    line += '\t' + std::to_string(stamp.size) + '\t' + std::to_string(stamp.time) + '\t' + Hex(stamp.hash);
}

std::optional<TFileStamp> TakeStamp(const std::vector<std::string_view>& fields, std::size_t at)
{
    const auto size = Number<std::uint64_t>(fields[at]);
    const auto time = Number<std::int64_t>(fields[at + 1]);
    const auto hash = Number<std::uint64_t>(fields[at + 2], 16);
    if (!size || !time || !hash)
        return std::nullopt;
    return TFileStamp{*size, *time, *hash};
}

// The output as it is now against how it was written: by size and time, else by hash.
bool IsAsWritten(const std::string& path, const TFileStamp& written)
{
    const std::optional<TFileStamp> now = LookAtFile(path);
    if (!now || now->size != written.size)
        return false;
    if (now->time == written.time)
        return true;
    try {
        return StampFile(path).hash == written.hash;
    } catch (const Exception&) {
        return false;
    }
}

// The source as a later run, from any folder, finds it again to see whether it is gone.
std::string InputNameOf(const std::string& input)
{
    std::string resolved = ResolvedPath(input);
    return resolved.empty() ? input : resolved;
}

} // namespace

std::string ManifestKeyOf(const std::string& outputPath, const std::string& outputDir)
{
    std::string key = outputPath;
    if (key.starts_with(outputDir)) {
        key.erase(0, outputDir.size());
        while (!key.empty() && (key.front() == '/' || key.front() == '\\'))
            key.erase(0, 1);
    }
    if (NativePathRules != TPathRules::Posix)
        std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

bool ManifestsDiffer(const TManifest& a, const TManifest& b) { return a != b; }

TManifest ReadManifest(const std::string& outputDir)
{
    const std::string path = ManifestPath(outputDir);
    if (TargetKindOf(path) != TEntryKind::File)
        return {};
    std::string text;
    try {
        text = fileio::ReadWholeFile(path);
    } catch (const Exception&) {
        return {};
    }
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != Header)
        return {};
    TManifest manifest;
    while (std::getline(lines, line)) {
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() != 10)
            return {};
        const auto key = Unescape(fields[0]);
        const auto input = Unescape(fields[1]);
        const auto source = TakeStamp(fields, 2);
        const auto options = Unescape(fields[5]);
        const auto output = TakeStamp(fields, 6);
        if (!key || !input || !source || !options || !output || fields[9] != "")
            return {};
        manifest[*key] = {*input, *source, *options, *output};
    }
    return manifest;
}

void WriteManifest(const std::string& outputDir, const TManifest& manifest)
{
    std::string text = std::string(Header) + '\n';
    for (const auto& [key, entry] : manifest) {
        std::string line = Escape(key) + '\t' + Escape(entry.input);
        PutStamp(line, entry.source);
        line += '\t' + Escape(entry.options);
        PutStamp(line, entry.output);
        text += line + "\t\n";
    }
    fileio::ReplaceWholeFile(ManifestPath(outputDir), text);
}

std::optional<TFileStamp> LookAtFile(const std::string& path)
{
    const std::optional<TFileLook> look = LookAt(path);
    if (!look)
        return std::nullopt;
    return TFileStamp{look->size, look->time, 0};
}

TFileStamp StampFile(const std::string& path)
{
    std::optional<TFileStamp> stamp = LookAtFile(path);
    fileio::TInputFile input(path);
    if (!stamp)
        throw Exception("Cannot open file " + path);
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uint64_t offset = 0;
    for (;;) {
        const std::size_t got = input.ReadAt(offset, buffer.data(), buffer.size());
        if (got == 0)
            break;
        XXH3_64bits_update(state, buffer.data(), got);
        offset += got;
    }
    stamp->hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    stamp->size = offset;
    return *stamp;
}

TIncrementalRun HoldAgainstManifest(const TManifest& last, const std::vector<TJob>& jobs,
                                    const std::string& outputDir, const std::string& pageOptions, bool full)
{
    TIncrementalRun run;
    std::vector<std::string> keys;
    for (const TJob& job : jobs) {
        const std::string key = ManifestKeyOf(job.output, outputDir);
        keys.push_back(key);
        const std::string options = job.kind == TJobKind::Copy ? "copy" : pageOptions;
        const auto found = last.find(key);
        const TManifestEntry* before = found == last.end() ? nullptr : &found->second;
        TFileStamp source;
        const std::optional<TFileStamp> look = LookAtFile(job.input);
        if (before != nullptr && look && look->size == before->source.size && look->time == before->source.time) {
            source = before->source;
        } else {
            try {
                source = StampFile(job.input);
            } catch (const Exception&) {
                // The run meets the same failure and says it in its own words.
                run.jobs.push_back(job);
                continue;
            }
        }
        const bool asWritten = before != nullptr && IsAsWritten(job.output, before->output);
        if (!full && asWritten && before->source.hash == source.hash && before->source.size == source.size &&
            before->options == options) {
            TManifestEntry carried = *before;
            carried.source = source;
            run.next[key] = carried;
            continue;
        }
        if (asWritten)
            run.ours.push_back(job.output);
        run.pending[job.output] = {before != nullptr ? before->input : InputNameOf(job.input), source, options, {}};
        run.jobs.push_back(job);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& [key, entry] : last) {
        if (std::binary_search(keys.begin(), keys.end(), key))
            continue;
        // Only a source that is gone takes its output with it: a run given fewer inputs removes nothing and
        // keeps the others' entries for the run that names them again.
        if (EntryKindOf(entry.input) != TEntryKind::Absent) {
            run.next[key] = entry;
            continue;
        }
        std::string output = outputDir;
        if (!output.empty() && output.back() != '/' && output.back() != '\\')
            output += NativePathRules == TPathRules::Posix ? '/' : '\\';
        std::string tail = key;
        if (NativePathRules != TPathRules::Posix)
            std::replace(tail.begin(), tail.end(), '/', '\\');
        output += tail;
        if (EntryKindOf(output) == TEntryKind::Absent)
            continue;
        if (EntryKindOf(output) == TEntryKind::File && IsAsWritten(output, entry.output))
            run.removed.push_back(output);
        else
            run.changedAndGone.push_back(output);
    }
    return run;
}

void RecordOutput(TIncrementalRun& run, const std::string& outputPath, const std::string& outputDir)
{
    const auto found = run.pending.find(outputPath);
    if (found == run.pending.end())
        return;
    TManifestEntry entry = found->second;
    try {
        entry.output = StampFile(outputPath);
    } catch (const Exception&) {
        return;
    }
    run.next[ManifestKeyOf(outputPath, outputDir)] = entry;
}

void KeepLastEntry(TIncrementalRun& run, const TManifest& last, const std::string& outputPath,
                   const std::string& outputDir)
{
    const std::string key = ManifestKeyOf(outputPath, outputDir);
    if (const auto found = last.find(key); found != last.end())
        run.next[key] = found->second;
}

} // namespace vantrell
