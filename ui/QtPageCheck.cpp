// SPDX-License-Identifier: MIT
// The window's page check: the same browser code as vantrell-cli verify, run off the window's thread.
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <chrono>
#include <future>
#include <memory>

#include "HeadlessBrowser.h"
#include "PageCheck.h"
#include "QtPlatform.h"

namespace vantrell {

namespace {

form::TCheckedPage FormResult(const TPageCheck& check)
{
    form::TCheckedPage page;
    page.page = check.pair.page;
    switch (check.verdict) {
    case TPageVerdict::Same:
        page.verdict = form::TCheckVerdict::Same;
        return page;
    case TPageVerdict::Differs:
        page.verdict = form::TCheckVerdict::Differs;
        break;
    case TPageVerdict::Missing:
    case TPageVerdict::Failed:
        page.verdict = form::TCheckVerdict::Unchecked;
        break;
    }
    page.description = DescribeCheck(check);
    return page;
}

std::optional<std::vector<form::TCheckedPage>> CheckInBrowser(const std::vector<TJob>& jobs)
{
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser = THeadlessBrowser::Start(whyNot);
    if (!browser)
        return std::nullopt;
    std::vector<form::TCheckedPage> pages;
    for (const TPageCheck& check : CheckPages(*browser, PagePairsOf(jobs, std::string()), TCheckOptions{}))
        pages.push_back(FormResult(check));
    return pages;
}

} // namespace

std::optional<std::vector<form::TCheckedPage>> TQtPlatform::CheckPages(const std::vector<TJob>& jobs)
{
    // The browser takes a second or so a page: the window keeps drawing, but takes no input until it is done.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    std::future<std::optional<std::vector<form::TCheckedPage>>> done =
        std::async(std::launch::async, CheckInBrowser, jobs);
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        done.wait_for(std::chrono::milliseconds(20));
    }
    QGuiApplication::restoreOverrideCursor();
    return done.get();
}

} // namespace vantrell
