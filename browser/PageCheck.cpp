// SPDX-License-Identifier: MIT
#include "PageCheck.h"

#include <filesystem>
#include <random>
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

// The browser tells a file's type by its ending, so an original kept in place as "a.html.orig" would show as plain
// text. It is shown from a copy that ends as its page does, beside it so that what it links to is found the same
// way, or in the temporary folder where its own folder takes no file.
class TShownOriginal {
public:
    explicit TShownOriginal(const TPagePair& pair) : path_(pair.original)
    {
        namespace fs = std::filesystem;
        const fs::path original(pair.original);
        const fs::path ending = fs::path(pair.page).extension();
        if (original.extension() == ending)
            return;
        std::random_device seed;
        for (const fs::path& folder : {original.parent_path(), fs::temp_directory_path()})
            for (int attempt = 0; attempt < 10; ++attempt) {
                fs::path copy = folder / (".vantrell-original-" + std::to_string(seed()) + ending.string());
                std::error_code failed;
                // Never over a file that is there: a name another program took is passed over.
                if (fs::copy_file(original, copy, fs::copy_options::none, failed)) {
                    copy_ = copy.string();
                    path_ = copy_;
                    return;
                }
            }
    }
    ~TShownOriginal()
    {
        std::error_code ignored;
        if (!copy_.empty())
            std::filesystem::remove(copy_, ignored);
    }
    TShownOriginal(const TShownOriginal&) = delete;
    TShownOriginal& operator=(const TShownOriginal&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string copy_;
};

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
        {
            const TShownOriginal original(pair);
            check.original = LookAt(browser, original.Path(), options.pixels);
        }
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
