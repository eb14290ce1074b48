// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell::cli {

struct TCliTerminal {
    bool stdinIsTerminal = false;   // the overwrite question may be asked there
    bool stderrIsTerminal = false;  // a progress bar may be drawn there
    bool stdoutIsTerminal = false;  // names listed there are shown escaped, as a person reads them
};

// Which of the standard streams are a terminal; one implementation file per platform.
TCliTerminal DetectTerminal();

} // namespace vantrell::cli
