// SPDX-License-Identifier: MIT
#pragma once

namespace vantrell {

// The program keeps nothing between runs, but Qt's own file dialog writes the last folder, its history and its
// layout into the user's settings and starts there next time. After this call Qt's settings of this process are
// read from nowhere and written nowhere.
void KeepNoSettings();

} // namespace vantrell
