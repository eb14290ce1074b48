#include "BatchRun.h"

#include <optional>
#include <utility>

#include "Exception.h"
#include "FileIO.h"
#include "FileTest.h"
#include "PageFile.h"
#include "PageStream.h"
#include "RunEnd.h"
#include "ServerCode.h"
#include "WriteBehind.h"

namespace vantrell {

std::string FailureReportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

TFileNotes TransformFile(TBatchDirection direction, TByteSource& input, TByteSink& sink, const std::string& item,
                         const TBatchOptions& options)
{
    TWriteBehind output(sink);
    TFileNotes notes;
    if (direction == TBatchDirection::Decrypt) {
        RestorePageStream(input, output, item);
        output.Finish();
        return notes;
    }
    TServerCodeScan scan;
    TMakeStreamOptions make{.layout = options.layout,
                            .fallback = options.fallbackCharset,
                            .blockSize = DefaultStreamBlock,
                            .watch = {},
                            .refuseScriptPage = options.refuseScriptPage};
    if (options.refuseServerCode) {
        make.watch = [&](std::string_view block, bool end) {
            if (!end) {
                scan.Add(block);
                return;
            }
            scan.End();
            if (scan.HoldsPhp() || (!scan.Tag().empty() && IsServerPageName(item)))
                throw Exception(ServerCodeMessage(item, scan.HoldsPhp() ? "<?php" : scan.Tag()));
            notes.serverTag = scan.Tag();
            notes.serverLine = scan.Line();
        };
    }
    notes.classicLimits = MakePageStream(input, output, item, make).classicLimits;
    output.Finish();
    return notes;
}

namespace {

void ProcessItem(TBatchDirection direction, TBatchHost& host, const std::string& folder, const std::string& item,
                 const TBatchOptions& options, fileio::TSaveSession& session)
{
    std::optional<fileio::TInputFile> input(std::in_place, item);
    const std::string outputPath = ComposeOutputPath(folder, item, options.rules);
    // Made before the question, into a new file beside the output: with the output folder equal to the input's,
    // Yes must write the transformed form of the file it replaces. A failure to create or write it is told only
    // at the commit, after the item's own refusals and the question, as when the page was held whole.
    // With its input's permission bits, less the umask, as a copy has them.
    fileio::TSaveFile save(outputPath, {input->PermissionBits(), false});
    TransformFile(direction, *input, save, item, options);
    // Closed before the commit: Windows replaces no file that is held open, and the output may be the input.
    input.reset();
    // Judged as the path is: a link to a folder, a dangling link or a FIFO would otherwise be replaced without
    // a question, where a folder in the same place fails.
    const TOutputPathState state = ExamineOutputPath(outputPath);
    if (state.kind == TOutputPathState::TKind::Other)
        throw Exception("Cannot create file " + outputPath, state.reason);
    // No delete before the write on Yes: the save replaces the file whole, so a failed write keeps the old one.
    TOutputFate fate = TOutputFate::Written;
    if (state.kind == TOutputPathState::TKind::Absent || host.AskOverwrite(outputPath))
        session.Commit(save);
    else
        fate = TOutputFate::Kept;
    host.AppendOutput(outputPath, fate);
    host.SetGaugeProgress(host.GaugeProgress() + 1);
}

} // namespace

TBatchOutcome RunBatch(TBatchDirection direction, TBatchHost& host, const TBatchOptions& options)
{
    TBatchOutcome outcome;
    if (host.InputCount() == 0) {
        host.ShowMessage(std::string(direction == TBatchDirection::Encrypt ? EncryptEmptyListMessage
                                                                           : DecryptEmptyListMessage));
        outcome.end = TBatchEnd::Foreseen;
        return outcome;
    }
    const std::string folder = host.ChooseOutputDir();
    if (folder.empty()) {
        host.ShowMessage(std::string(NoOutputDirMessage));
        outcome.end = TBatchEnd::Foreseen;
        return outcome;
    }

    const int count = host.InputCount();
    host.SetGaugeMin(0);
    host.SetGaugeMax(count);
    fileio::TSaveSession session;
    for (int i = 0; i < count; ++i) {
        const std::string item = host.InputItem(i);
        try {
            ProcessItem(direction, host, folder, item, options, session);
        } catch (const Exception& failure) {
            outcome.failures.push_back({i, item, failure.Message(), failure.Reason()});
            if (!options.keepGoing)
                break;
        }
    }
    return FinishRun(std::move(outcome), count, host, session);
}

TBatchOutcome FinishRun(TBatchOutcome outcome, int count, TRunHost& host, fileio::TSaveSession& session)
{
    try {
        session.Flush();
    } catch (const Exception& failure) {
        outcome.failures.push_back({count, {}, failure.Message(), failure.Reason()});
    }
    if (!outcome.failures.empty()) {
        outcome.end = TBatchEnd::Failed;
        return outcome;
    }
    host.CompletionPause();
    host.SetGaugeProgress(0);
    return outcome;
}

} // namespace vantrell
