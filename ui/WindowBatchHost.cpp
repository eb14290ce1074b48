// SPDX-License-Identifier: MIT
#include "WindowBatchHost.h"

#include "FileListBox.h"
#include "GaugeBar.h"
#include "Platform.h"
#include "RawText.h"
#include "Texts.h"

namespace vantrell {

TWindowBatchHost::TWindowBatchHost(QWidget& owner, TPlatform& platform, TFileListBox& input, TFileListBox& output,
                                   TGaugeBar& gauge)
    : owner_(owner), platform_(platform), input_(input), output_(output), gauge_(gauge)
{
}

int TWindowBatchHost::InputCount()
{
    return input_.count();
}

std::string TWindowBatchHost::InputItem(int index)
{
    return input_.PathAt(index);
}

void TWindowBatchHost::ShowMessage(const std::string& text)
{
    platform_.ShowMessage(&owner_, texts::ProgramTitle, BytesToText(text), TPlatform::TIcon::Question);
}

std::string TWindowBatchHost::ChooseOutputDir()
{
    return platform_.ChooseFolder(&owner_, texts::OutputDirInstruction);
}

void TWindowBatchHost::SetGaugeMin(int value)
{
    gauge_.SetMinValue(value);
}

void TWindowBatchHost::SetGaugeMax(int value)
{
    gauge_.SetMaxValue(value);
}

int TWindowBatchHost::GaugeProgress()
{
    // Progress is read back from the gauge itself, so there is no second counter here to keep in
    // step.
    return gauge_.State().Progress();
}

void TWindowBatchHost::SetGaugeProgress(int value)
{
    gauge_.SetProgress(value);
}

bool TWindowBatchHost::AskOverwrite(const std::string& outputPath)
{
    // The path on a line of its own above the question; a Qt label breaks only on LF.
    return platform_.AskYesNo(&owner_, texts::ProgramTitle,
                              BytesToText(outputPath) + QLatin1Char('\n') + texts::OverwriteQuestionTail);
}

// A path is listed whatever its fate. The extent is fitted again after each one, since a new path
// may be wider than those before it.
void TWindowBatchHost::AppendOutput(const std::string& path, TOutputFate)
{
    output_.AppendPath(path);
    FitListBoxExtent(output_);
}

void TWindowBatchHost::CompletionPause()
{
    platform_.Pause(1000);
}

} // namespace vantrell
