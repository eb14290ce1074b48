// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OutputPath.h"
#include "SiteWalk.h"

// What a run will do, decided before anything is written: the one door from what the user gave (files, folders,
// the walk's options) to the run's jobs, the output folders to make, the entries skipped, or the refusal. The
// companion's runs, its verify and the window's list holding a folder all go through it.
namespace vantrell {

struct TRunRequest {
    std::vector<std::string> inputs;  // files and, with walk.recursive, folders
    std::string outputDir;            // empty: each page is its own output (in place)
    TWalkOptions walk;
    TPathRules rules = NativePathRules;
};

enum class TRunRefusal {
    None,
    OutputInsideInput,  // a walked folder holds the output folder: the run would walk into its own output
    SharedOutput,       // two inputs (the same page twice, or two of one name) would be written to one path
};

struct TRunPlan {
    TWalk walk;  // empty when refused
    TRunRefusal refusal = TRunRefusal::None;
    // The paths the refusal names: the input folder (OutputInsideInput), or the two inputs and their one output.
    std::string input;
    std::string otherInput;
    std::string output;
};

// Throws vantrell::Exception "Cannot open folder %s" as WalkInputs does.
TRunPlan PlanRun(const TRunRequest& request);

// The refusal as the companion words it, in English, and as the window words it.
std::string RefusalText(const TRunPlan& plan);
std::string WindowRefusalText(const TRunPlan& plan);

inline constexpr std::string_view OutputInsideInputMessage = "输出目录不能位于要加密解密的文件夹之内。";
// Followed by the output path, then SharedOutputTail.
inline constexpr std::string_view SharedOutputHead = "两个输入会写到同一个文件：";
inline constexpr std::string_view SharedOutputTail = "。请不要重复选择同一个文件，未写入任何文件。";

} // namespace vantrell
