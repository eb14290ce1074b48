// SPDX-License-Identifier: MIT
#include "TransformFile.h"

#include <string>
#include <string_view>
#include <utility>

#include "Exception.h"
#include "PageStream.h"
#include "ServerCode.h"
#include "WriteBehind.h"

namespace vantrell {

TFileNotes TransformFile(TBatchDirection direction, TByteSource& input, TByteSink& sink, const std::string& item,
                         const TBatchOptions& options)
{
    TWriteBehind output(sink);
    TFileNotes notes;
    if (direction == TBatchDirection::Decrypt) {
        RestorePageStream(input, output, item, DefaultStreamBlock, options.keyring.get());
        output.Finish();
        return notes;
    }
    TServerCodeScan scan;
    TMakeStreamOptions make{.layout = options.layout,
                            .fallback = options.fallbackCharset,
                            .detectCharset = options.detectCharset,
                            .blockSize = DefaultStreamBlock,
                            .watch = {},
                            .refuseScriptPage = options.refuseScriptPage,
                            .keyring = options.keyring.get(),
                            .clearHead = options.clearHead,
                            .lockedTexts = options.lockedTexts.get()};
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
    TMadePage made = MakePageStream(input, output, item, make);
    notes.classicLimits = std::move(made.classicLimits);
    if (HadToGuess(made.charset)) {
        notes.guessedSet = made.charset.label;
        notes.setDetected = made.charset.guess == TSetGuess::Detected;
    }
    output.Finish();
    return notes;
}

} // namespace vantrell
