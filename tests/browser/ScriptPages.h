// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "FixturePages.h"

// Pages whose scripts look at their own document, where a wrapper left in it shows.
namespace vantrell::test {

// A page that inserts before its first script, one that shows its own markup's size, one with a comment and a
// processing instruction before <html>, ...: each shows in its text what its scripts found.
std::vector<Fixture> ScriptFixtures();

// One of ScriptFixtures(): its text tells its document, which only the modern and locked layouts keep as it is.
bool ShowsItsOwnDocument(const Fixture& fixture);

// Fixtures() and ScriptFixtures(), the pages of the browser stages.
std::vector<Fixture> StageFixtures();

} // namespace vantrell::test
