// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchHost.h"
#include "Gauge.h"

namespace vantrell::test {

// A host that answers from a script and records every call, in order, as one line of text.
class TScriptedHost : public TBatchHost {
public:
    std::vector<std::string> inputs;
    std::string outputDir;
    std::deque<bool> answers;               // one per expected overwrite question
    std::function<void()> onAsk;            // runs while the question is up
    TGaugeState gauge;

    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::string> questions;         // the output path of each question
    std::vector<std::string> outputList;    // grows over runs, as the window's list does
    std::vector<std::string> gaugeTrace;    // progress after every change, "pause" for the completion pause

    int InputCount() override
    {
        calls.push_back("InputCount");
        return static_cast<int>(inputs.size());
    }
    std::string InputItem(int index) override
    {
        calls.push_back("InputItem " + std::to_string(index));
        return inputs.at(static_cast<std::size_t>(index));
    }
    void ShowMessage(const std::string& text) override
    {
        calls.push_back("ShowMessage");
        messages.push_back(text);
    }
    std::string ChooseOutputDir() override
    {
        calls.push_back("ChooseOutputDir");
        return outputDir;
    }
    void SetGaugeMin(int value) override
    {
        calls.push_back("SetGaugeMin " + std::to_string(value));
        gauge.SetMinValue(value);
    }
    void SetGaugeMax(int value) override
    {
        calls.push_back("SetGaugeMax " + std::to_string(value));
        gauge.SetMaxValue(value);
        gaugeTrace.push_back(std::to_string(gauge.Progress()));
    }
    int GaugeProgress() override { return gauge.Progress(); }
    void SetGaugeProgress(int value) override
    {
        calls.push_back("SetGaugeProgress " + std::to_string(value));
        gauge.SetProgress(value);
        gaugeTrace.push_back(std::to_string(gauge.Progress()));
    }
    bool AskOverwrite(const std::string& outputPath) override
    {
        calls.push_back("AskOverwrite");
        questions.push_back(outputPath);
        if (onAsk)
            onAsk();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected overwrite question: " << outputPath;
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void AppendOutput(const std::string& path, TOutputFate fate) override
    {
        calls.push_back(std::string(fate == TOutputFate::Written ? "AppendOutput " : "AppendOutput kept ") + path);
        outputList.push_back(path);
    }
    void CompletionPause() override
    {
        calls.push_back("CompletionPause");
        gaugeTrace.push_back("pause");
    }
};

} // namespace vantrell::test
