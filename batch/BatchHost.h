// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "RunHost.h"

namespace vantrell {

// The window as RunBatch sees it: its input list and the boxes it shows before a run starts, on top of what the
// run itself calls. The companion has neither and implements TRunHost alone.
class TBatchHost : public TRunHost {
public:
    // The input list, read by index in list order.
    virtual int InputCount() = 0;
    virtual std::string InputItem(int index) = 0;

    // Plain message box: question-mark icon, one OK button, owned by the main window.
    virtual void ShowMessage(const std::string& text) = 0;

    // The chosen output folder, or empty on Cancel or for an item without a file-system path.
    virtual std::string ChooseOutputDir() = 0;

    // Whether the list holds a folder, which makes the run walk the list as the companion's -r does.
    virtual bool InputHoldsFolder() { return false; }

    // Files Encrypt reads and transforms at once, the calling thread among them; the host is still asked, and
    // the outputs listed, on the calling thread in list order. Decrypt takes one: a locked page further down the
    // list asks for its password where it is read.
    virtual unsigned Workers() { return 1; }
};

} // namespace vantrell
