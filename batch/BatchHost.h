#pragma once

#include <string>

namespace vantrell {

// What a run did at one output path.
enum class TOutputFate { Written, Kept };

// Everything a batch run needs from its surroundings. The desktop window, the command-line companion and the
// tests each implement it; the run itself never sees a widget.
class TBatchHost {
public:
    virtual ~TBatchHost() = default;

    // The input list, read by index in list order.
    virtual int InputCount() = 0;
    virtual std::string InputItem(int index) = 0;

    // Plain message box: question-mark icon, one OK button, owned by the main window.
    virtual void ShowMessage(const std::string& text) = 0;

    // The chosen output folder, or empty on Cancel or for an item without a file-system path.
    virtual std::string ChooseOutputDir() = 0;

    // The gauge; the host applies TGaugeState's clamping.
    virtual void SetGaugeMin(int value) = 0;
    virtual void SetGaugeMax(int value) = 0;
    virtual int GaugeProgress() = 0;
    virtual void SetGaugeProgress(int value) = 0;

    // A file exists at `outputPath`: may it be replaced? Each host phrases the question its own way.
    virtual bool AskOverwrite(const std::string& outputPath) = 0;

    // Append to the output list, then fit its horizontal extent. A kept file is listed too.
    virtual void AppendOutput(const std::string& path, TOutputFate fate) = 0;

    // The completion pause (1000 ms in the window).
    virtual void CompletionPause() = 0;
};

} // namespace vantrell
