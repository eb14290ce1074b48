// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell::cli {

// How many processors this process may run on: the default number of workers. Fewer than the machine has when
// the process is confined (taskset, a container's CPU set, a job object), where one worker per processor of the
// machine would only take turns.
unsigned UsableProcessors();

} // namespace vantrell::cli
