// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace vantrell::bench {

// The input of one measured row, made on first use and kept for the rest of the run.
class TRowInput {
public:
    explicit TRowInput(std::function<std::string()> make) : make_(std::move(make)) {}
    const std::string& Get()
    {
        if (!bytes_)
            bytes_ = std::make_unique<std::string>(make_());
        return *bytes_;
    }

private:
    std::function<std::string()> make_;
    std::unique_ptr<std::string> bytes_;
};

using TRowBody = std::function<void(benchmark::State&, const std::string& input)>;

// Registers "<name>/memcpy", a copy of the same input bytes, and right after it "<name>": every figure then has
// its own yardstick from the same moment of the same run, and the table shows it as a ratio. Both report bytes
// of input per second. Rows that are quick to run can be repeated and reported as their median, which steadies
// them on a machine that others share.
void RegisterWithMemcpy(const std::string& name, std::function<std::string()> makeInput, TRowBody body,
                        int repetitions = 1);

void RegisterCodecBenchmarks();
void RegisterTextBenchmarks();
void RegisterFileBenchmarks();
void RegisterBatchBenchmarks();

} // namespace vantrell::bench
