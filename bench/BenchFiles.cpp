// SPDX-License-Identifier: MIT
#include "BenchFiles.h"

#include <benchmark/benchmark.h>
#include <string_view>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace vantrell::bench {
namespace {

namespace fs = std::filesystem;

std::string corpusDir = "build/corpora";

struct TScratch {
    fs::path root;
    int next = 0;
    TScratch()
    {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
        std::string pattern = (base / "vantrell-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder in " + base.string());
        root = pattern;
    }
    ~TScratch()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TScratch& Scratch()
{
    static TScratch scratch;
    return scratch;
}

} // namespace

bool InitBenchmarks(int argc, char** argv, std::vector<char*>& rest)
{
    constexpr std::string_view flag = "--corpus-dir=";
    // Starts at 0 because the library expects the program name as the first argument.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(flag))
            SetCorpusDir(std::string(arg.substr(flag.size())));
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    // Initialize takes out the flags it knows and lowers the count; anything left after the
    // program name is unrecognized.
    rest.resize(static_cast<std::size_t>(restCount));
    return !benchmark::ReportUnrecognizedArguments(restCount, rest.data());
}

void SetCorpusDir(const std::string& dir)
{
    corpusDir = dir;
}

std::string CorpusPath(const std::string& name)
{
    static const std::map<std::string, std::string> files = {
        {"gb2312", "gb2312.htm"}, {"ascii", "ascii.htm"}, {"random", "random.bin"}, {"large", "large.htm"}};
    // An unknown name makes at() throw std::out_of_range.
    return (fs::path(corpusDir) / files.at(name)).string();
}

const std::string& Corpus(const std::string& name)
{
    // A map leaves its elements where they are, so references handed out stay valid while others
    // load.
    static std::map<std::string, std::string> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end())
        it = loaded.emplace(name, ReadFile(CorpusPath(name))).first;
    return it->second;
}

std::string ScratchDir()
{
    TScratch& s = Scratch();
    // Folders are named "0", "1" and so on, and no number is used twice.
    const fs::path dir = s.root / std::to_string(s.next++);
    fs::create_directory(dir);
    return dir.string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path + " (run scripts/make-corpora.py first)");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace vantrell::bench
