// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "BatchRun.h"

namespace vantrell::cli {

// The warnings after a run, for the files it wrote: one line per reason, naming its files, the first few of a
// crowd and how many more, so that a large site's warnings neither flood the terminal nor hide its questions.
// Reasons: why a browser will not show a classic page like the original, or may not where its guess of the set
// decides (each naming what to do), the set the run had to guess for a page that declares none and is not UTF-8
// (naming it and whether its bytes showed it; a classic page's own guess by the browser told in the same line),
// and server-side code kept as text in a page whose name says no server runs
// it (naming the line). Each line reads for one page and for several.
std::vector<std::string> RunWarnings(const std::vector<TNotedFile>& noted);

} // namespace vantrell::cli
