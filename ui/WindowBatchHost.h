// SPDX-License-Identifier: MIT
#pragma once

#include "BatchHost.h"

class QWidget;

namespace vantrell {

class TFileListBox;
class TGaugeBar;
class TPlatform;

// The main window as the batch run sees it: its two lists, its gauge, and its boxes through the platform.
class TWindowBatchHost : public TBatchHost {
public:
    TWindowBatchHost(QWidget& owner, TPlatform& platform, TFileListBox& input, TFileListBox& output,
                     TGaugeBar& gauge);

    // Before the run.
    int InputCount() override;
    std::string InputItem(int index) override;
    void ShowMessage(const std::string& text) override;
    std::string ChooseOutputDir() override;

    // The run.
    void SetGaugeMin(int value) override;
    void SetGaugeMax(int value) override;
    int GaugeProgress() override;
    void SetGaugeProgress(int value) override;
    bool AskOverwrite(const std::string& outputPath) override;
    void AppendOutput(const std::string& path, TOutputFate fate) override;
    void CompletionPause() override;

private:
    QWidget& owner_;
    TPlatform& platform_;
    TFileListBox& input_;
    TFileListBox& output_;
    TGaugeBar& gauge_;
};

} // namespace vantrell
