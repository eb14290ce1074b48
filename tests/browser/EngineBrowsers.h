// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessBrowser.h"

// The three engines a stage shows its pages in, each behind the same THeadlessBrowser: Chromium over its DevTools
// pipe (the program's own), Firefox over WebDriver BiDi (its built-in server on 127.0.0.1), WebKit over W3C
// WebDriver (WebKitWebDriver driving WebKitGTK's MiniBrowser on a private Xvfb display).
namespace vantrell::test {

// "chromium", "firefox" or "webkit"; nothing and `whyNot` said when the engine does not start or is unknown.
// `overHttp`: the pages are to come from a loopback server (OverHttp) the engine can reach.
std::unique_ptr<THeadlessBrowser> StartEngine(std::string_view engine, std::string& whyNot, bool overHttp = false);

// The engine a stage runs in (VANTRELL_ENGINE, Chromium when unset) and how it reaches the pages
// (VANTRELL_SCHEME: "file", the default, or "http" from a loopback server).
std::string StageEngine();
std::string StageScheme();

// `browser`, whose loads of file:// URLs under `root` are made over http:// from `root`'s file server instead.
std::unique_ptr<THeadlessBrowser> OverHttp(std::unique_ptr<THeadlessBrowser> browser,
                                           const std::filesystem::path& root);

// The paths the loopback server was asked for so far, when `browser` is one OverHttp made; else nothing.
std::optional<std::vector<std::string>> AskedOfServer(THeadlessBrowser& browser);

} // namespace vantrell::test
