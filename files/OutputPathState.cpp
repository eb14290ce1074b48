// SPDX-License-Identifier: MIT
#include "OutputPathState.h"

#include <utility>

namespace vantrell {

// Builds the result for something that is not replaced, leaving identity, link and otherNames at
// their defaults.
TOutputPathState TOutputPathState::Other(std::string reason)
{
    TOutputPathState state;
    state.kind = TKind::Other;
    state.reason = std::move(reason);
    return state;
}

} // namespace vantrell
