// SPDX-License-Identifier: MIT
#include "PageCheck.h"

#include <filesystem>
#include <stdexcept>

namespace vantrell {
namespace {

std::string ModeName(const std::string& mode)
{
    if (mode == "CSS1Compat")
        return "standards";
    if (mode == "BackCompat")
        return "quirks";
    return mode;
}

std::string Both(const std::string& original, const std::string& page)
{
    return " (" + original + " in the original, " + page + " in the page)";
}

bool IsFile(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

TPageCheck CheckPair(THeadlessBrowser& browser, const TPagePair& pair, const TCheckOptions& options)
{
    TPageCheck check;
    check.pair = pair;
    for (const std::string* path : {&pair.original, &pair.page})
        if (!IsFile(*path)) {
            check.verdict = TPageVerdict::Missing;
            check.failure = "no file at " + *path;
            return check;
        }
    try {
        check.original = LookAt(browser, pair.original, options.pixels);
        check.page = LookAt(browser, pair.page, options.pixels);
        if (options.unlock && !options.password.empty()) {
            options.unlock(browser, options.password);
            check.page = LookAtShown(browser, options.pixels);
        }
    } catch (const std::exception& e) {
        check.verdict = TPageVerdict::Failed;
        check.failure = e.what();
        return check;
    }
    check.differs = CompareLooks(check.original, check.page);
    check.verdict = check.differs.Any() ? TPageVerdict::Differs : TPageVerdict::Same;
    // A window may keep thousands of results; the pictures were only needed for the comparison.
    check.original.pixels = {};
    check.page.pixels = {};
    return check;
}

} // namespace

std::vector<TPagePair> PagePairsOf(const std::vector<TJob>& jobs, const std::string& backupSuffix)
{
    std::vector<TPagePair> pairs;
    for (const TJob& job : jobs) {
        if (job.kind != TJobKind::Page)
            continue;
        if (job.output == job.input)
            pairs.push_back({job.input + backupSuffix, job.output});
        else
            pairs.push_back({job.input, job.output});
    }
    return pairs;
}

std::vector<TPageCheck> CheckPages(THeadlessBrowser& browser, const std::vector<TPagePair>& pairs,
                                   const TCheckOptions& options, const std::function<void(const TPageCheck&)>& checked)
{
    std::vector<TPageCheck> checks;
    checks.reserve(pairs.size());
    for (const TPagePair& pair : pairs) {
        if (options.stop && options.stop())
            break;
        checks.push_back(CheckPair(browser, pair, options));
        if (checked)
            checked(checks.back());
    }
    return checks;
}

std::string DescribeCheck(const TPageCheck& check)
{
    switch (check.verdict) {
    case TPageVerdict::Same:
        return "shows as its original";
    case TPageVerdict::Missing:
    case TPageVerdict::Failed:
        return check.failure;
    case TPageVerdict::Differs:
        break;
    }
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (check.differs.text)
        add("text");
    if (check.differs.title)
        add("title" + Both("\"" + check.original.title + "\"", "\"" + check.page.title + "\""));
    if (check.differs.mode)
        add("rendering mode" + Both(ModeName(check.original.mode), ModeName(check.page.mode)));
    if (check.differs.charset)
        add("character set" + Both(check.original.charset, check.page.charset));
    if (check.differs.pixels)
        add("pixels");
    return text;
}

} // namespace vantrell
