#include "BatchRun.h"

#include "FileTest.h"
#include "ScriptPage.h"

namespace vantrell {

std::string OverwriteQuestion(std::string_view outputPath)
{
    std::string text(outputPath);
    text += '\r';
    text += OverwriteQuestionTail;
    return text;
}

std::string FailureReportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

void RunBatch(TBatchDirection direction, TBatchHost& host, TPathRules rules)
{
    const bool encrypt = direction == TBatchDirection::Encrypt;
    if (host.InputCount() == 0) {
        host.ShowMessage(std::string(encrypt ? EncryptEmptyListMessage : DecryptEmptyListMessage));
        return;
    }
    const std::string folder = host.ChooseOutputDir();
    if (folder.empty()) {
        host.ShowMessage(std::string(NoOutputDirMessage));
        return;
    }

    const int count = host.InputCount();
    host.SetGaugeMin(0);
    host.SetGaugeMax(count);
    for (int i = 0; i < count; ++i) {
        const std::string item = host.InputItem(i);
        // Loaded before the question: with the output folder equal to the input's, Yes must write the transformed
        // form of the file it replaces.
        const TLineList page = encrypt ? MakeScriptPage(item) : RestorePage(item);
        const std::string outputPath = ComposeOutputPath(folder, item, rules);
        // No delete before the write on Yes: SaveLines replaces the file whole, so a failed write keeps the old one.
        if (!IsExistingFile(outputPath) || host.AskOverwrite(OverwriteQuestion(outputPath)))
            SaveLines(page, outputPath);
        host.AppendOutput(outputPath);
        host.SetGaugeProgress(host.GaugeProgress() + 1);
    }
    host.CompletionPause();
    host.SetGaugeProgress(0);
}

} // namespace vantrell
