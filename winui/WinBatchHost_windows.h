// SPDX-License-Identifier: MIT
#pragma once

#include "BatchHost.h"

namespace vantrell {

class TfrmMain;

// The Windows main window as the batch run sees it: its two lists, its gauge, and its boxes through the platform.
class TWinBatchHost : public TBatchHost {
public:
    explicit TWinBatchHost(TfrmMain& window) : window_(window) {}

    int InputCount() override;
    std::string InputItem(int index) override;
    void ShowMessage(const std::string& text) override;
    std::string ChooseOutputDir() override;

    void SetGaugeMin(int value) override;
    void SetGaugeMax(int value) override;
    int GaugeProgress() override;
    void SetGaugeProgress(int value) override;
    bool AskOverwrite(const std::string& outputPath) override;
    void AppendOutput(const std::string& path, TOutputFate fate) override;
    void CompletionPause() override;

private:
    TfrmMain& window_;
};

} // namespace vantrell
