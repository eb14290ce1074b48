// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vantrell::bench {

// The folder that scripts/make-corpora.py wrote; set once from the command line.
void SetCorpusDir(const std::string& dir);

// Takes --corpus-dir=DIR out of the command line, then hands the rest to Google Benchmark. False: an argument
// that neither knows (already reported).
bool InitBenchmarks(int argc, char** argv, std::vector<char*>& rest);
std::string CorpusPath(const std::string& name);

// The whole corpus, read once and kept for every benchmark that needs it.
const std::string& Corpus(const std::string& name);

// A fresh folder for files the benchmarks write, in memory where the machine offers it, so that the figures are
// of the program and not of the disk. Everything in it is removed at exit.
std::string ScratchDir();

// Reads or writes a whole file; throws std::runtime_error on failure.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace vantrell::bench
