// SPDX-License-Identifier: MIT
#include "RunPlan.h"

#include <utility>

namespace vantrell {

TRunPlan PlanRun(const TRunRequest& request)
{
    TRunPlan plan;
    if (request.walk.recursive && !request.outputDir.empty())
        if (const auto inside = FindOutputInsideInput(request.outputDir, request.inputs)) {
            plan.refusal = TRunRefusal::OutputInsideInput;
            plan.input = request.inputs[*inside];
            plan.output = request.outputDir;
            return plan;
        }
    TWalk walk = WalkInputs(request.inputs, request.outputDir, request.walk, request.rules);
    if (const auto clash = FindJobClash(walk.jobs, request.rules)) {
        plan.refusal = TRunRefusal::SharedOutput;
        plan.input = walk.jobs[clash->first].input;
        plan.otherInput = walk.jobs[clash->second].input;
        plan.output = walk.jobs[clash->second].output;
        return plan;
    }
    plan.walk = std::move(walk);
    return plan;
}

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

} // namespace

std::string RefusalText(const TRunPlan& plan)
{
    switch (plan.refusal) {
    case TRunRefusal::None:
        break;
    case TRunRefusal::OutputInsideInput:
        return "the output folder " + Quoted(plan.output) + " lies inside the input folder " + Quoted(plan.input) +
               ": -o takes a folder outside every FOLDER -r walks";
    case TRunRefusal::SharedOutput:
        return Quoted(plan.input) + " and " + Quoted(plan.otherInput) + " would both be written to " +
               Quoted(plan.output) + ": each output takes one input, so name a page once";
    }
    return {};
}

std::string WindowRefusalText(const TRunPlan& plan)
{
    switch (plan.refusal) {
    case TRunRefusal::None:
        break;
    case TRunRefusal::OutputInsideInput:
        return std::string(OutputInsideInputMessage);
    case TRunRefusal::SharedOutput:
        return std::string(SharedOutputHead) + plan.output + std::string(SharedOutputTail);
    }
    return {};
}

} // namespace vantrell
