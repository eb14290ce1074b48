// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantrell {

// The folders a run writes into, made only when a file is about to be written there, so that a run that fails
// before writing leaves no folder behind. Safe to use from several threads.
class TOutputFolders {
public:
    // `tree`: the folders the run is to give, parents first (the output folder and the walked tree's), made at
    // the end of a whole run even where nothing was written into them. Empty: the folders exist already.
    explicit TOutputFolders(std::vector<std::string> tree);

    // Makes the folder of `file` with its missing parents. Throws vantrell::Exception "Cannot create folder %s".
    void MakeFor(const std::string& file);
    // A whole run: the tree's folders not yet made are made. Otherwise the folders this run made that hold
    // nothing go again, deepest first.
    void Finish(bool wholeRun);

private:
    void Make(const std::string& folder) const;

    std::vector<std::string> tree_;
    std::mutex mutex_;
    std::set<std::string> known_;   // folders that are there
    std::vector<std::string> made_; // in the order they were made
};

} // namespace vantrell
