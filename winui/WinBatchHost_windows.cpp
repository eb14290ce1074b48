// SPDX-License-Identifier: MIT
#include "WinBatchHost_windows.h"

#include "Texts_windows.h"
#include "Unit1_windows.h"

namespace vantrell {

int TWinBatchHost::InputCount()
{
    return static_cast<int>(window_.InputPaths().size());
}

std::string TWinBatchHost::InputItem(int index)
{
    return window_.InputPaths().at(static_cast<size_t>(index));
}

void TWinBatchHost::ShowMessage(const std::string& text)
{
    window_.Platform().ShowMessage(window_.Handle(), wintexts::ProgramTitle, text, TWinPlatform::TIcon::Question);
}

std::string TWinBatchHost::ChooseOutputDir()
{
    return window_.Platform().ChooseFolder(window_.Handle(), wintexts::OutputDirInstruction);
}

void TWinBatchHost::SetGaugeMin(int value)
{
    TGaugeState state = window_.GaugeState();
    state.SetMinValue(value);
    window_.SetGauge(state);
}

void TWinBatchHost::SetGaugeMax(int value)
{
    TGaugeState state = window_.GaugeState();
    state.SetMaxValue(value);
    window_.SetGauge(state);
}

int TWinBatchHost::GaugeProgress()
{
    return window_.GaugeState().Progress();
}

void TWinBatchHost::SetGaugeProgress(int value)
{
    TGaugeState state = window_.GaugeState();
    state.SetProgress(value);
    window_.SetGauge(state);
}

bool TWinBatchHost::AskOverwrite(const std::string& outputPath)
{
    // One carriage return and no line feed between the path and the question; the message box breaks there.
    return window_.Platform().AskYesNo(window_.Handle(), wintexts::ProgramTitle,
                                       outputPath + "\r" + std::string(wintexts::OverwriteQuestionTail));
}

void TWinBatchHost::AppendOutput(const std::string& path, TOutputFate)
{
    window_.AppendOutput(path);
}

void TWinBatchHost::CompletionPause()
{
    window_.Platform().Pause(1000);
}

} // namespace vantrell
