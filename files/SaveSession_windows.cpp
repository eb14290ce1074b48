// SPDX-License-Identifier: MIT
#include "FileIO.h"

namespace vantrell::fileio {

// Here every save is flushed as it is made; the run's one flush at the end has nothing left to do.
struct TSaveSession::TBackground {};

TSaveSession::TSaveSession() = default;
TSaveSession::~TSaveSession() = default;

void TSaveSession::Commit(TSaveFile& file)
{
    file.Commit();
}

// A save here always has a temporary name: the caller looks at the output's name, then commits.
bool TSaveSession::CommitIfNew(TSaveFile& file)
{
    return file.LinkIfNew();
}

void TSaveSession::Flush() {}

} // namespace vantrell::fileio
