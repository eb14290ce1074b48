// SPDX-License-Identifier: MIT
// The window's page check: the same browser code as vantrell-cli verify, run off the window's thread.
#include <QApplication>
#include <QProgressDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "Crypto.h"
#include "Exception.h"
#include "FileIO.h"
#include "HeadlessBrowser.h"
#include "LockedForm.h"
#include "LockedPage.h"
#include "RawText.h"
#include "Texts.h"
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
        page.description = check.failure;
        return page;
    }
    // Why a page was not given its password stands alone; otherwise the form words what differs.
    page.description = check.failure;
    page.text = check.differs.text;
    page.title = check.differs.title;
    page.mode = check.differs.mode;
    page.charset = check.differs.charset;
    page.pixels = check.differs.pixels;
    page.originalTitle = check.original.title;
    page.pageTitle = check.page.title;
    const auto mode = [](const std::string& name) {
        return name == "CSS1Compat" ? std::string("standards") : name == "BackCompat" ? std::string("quirks") : name;
    };
    page.originalMode = mode(check.original.mode);
    page.pageMode = mode(check.page.mode);
    page.originalCharset = check.original.charset;
    page.pageCharset = check.page.charset;
    return page;
}

// The check's thread: what it found so far, how far it is, and whether the user cancelled.
struct TCheckState {
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancelled{false};
};

std::optional<std::vector<form::TCheckedPage>> CheckInBrowser(const std::vector<TJob>& jobs,
                                                              const std::string& password, TCheckState& state)
{
    const std::vector<TPagePair> pairs = PagePairsOf(jobs, std::string());
    TCheckOptions options;
    options.stop = [&state] { return state.cancelled.load(); };
    std::optional<TLockedPages> locked;
    // Only pages this program locked are given the password, and only in a browser cut off from the network.
    if (!password.empty() && AnyLocked(pairs)) {
        options.password = password;
        options.unlock = OpenLockedPage;
        locked.emplace(options.password);
        options.vouch =
            VouchFor(*locked, std::string(texts::CheckWrongPassword), std::string(texts::CheckNotOurLockedPage));
    }
    const crypto::TWipeOnExit wipeOption(options.password);
    std::string whyNot;
    const std::unique_ptr<THeadlessBrowser> browser =
        THeadlessBrowser::Start(whyNot, {.needOwnNetwork = static_cast<bool>(options.unlock)});
    if (!browser)
        return std::nullopt;
    std::vector<form::TCheckedPage> pages;
    CheckPages(*browser, pairs, options, [&](const TPageCheck& check) {
        pages.push_back(FormResult(check));
        state.done.store(pages.size());
    });
    return pages;
}

} // namespace

std::optional<std::vector<form::TCheckedPage>> TQtPlatform::CheckPages(const std::vector<TJob>& jobs,
                                                                       const form::TCheckRequest& request)
{
    // The browser takes a second or so a page. Its progress box is modal: the window keeps drawing and shows the
    // progress, the box's 取消 ends the check after the page in hand, and no other command reaches the window.
    TCheckState state;
    QProgressDialog box(QtText(texts::CheckProgressLabel), QtText(texts::CheckCancelCaption), 0,
                        static_cast<int>(jobs.size()), owner_);
    box.setObjectName(QStringLiteral("frmCheckProgress"));
    box.setWindowTitle(QtText(texts::CheckProgressCaption));
    box.setAccessibleName(QtText(texts::CheckProgressCaption));
    box.setWindowModality(Qt::WindowModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    box.setValue(0);
    box.show();
    request.progress(0, jobs.size());
    std::string password(request.password);
    const crypto::TWipeOnExit wipePassword(password);
    std::future<std::optional<std::vector<form::TCheckedPage>>> done = std::async(
        std::launch::async, CheckInBrowser, std::cref(jobs), std::cref(password), std::ref(state));
    std::size_t shown = 0;
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // 取消, Esc or the box closed: the check ends after the page in hand.
        if (box.wasCanceled())
            state.cancelled = true;
        if (const std::size_t now = state.done.load(); now != shown) {
            shown = now;
            box.setValue(static_cast<int>(now));
            request.progress(now, jobs.size());
        }
        done.wait_for(std::chrono::milliseconds(20));
    }
    std::optional<std::vector<form::TCheckedPage>> pages = done.get();
    if (pages && pages->size() != shown)
        request.progress(pages->size(), jobs.size());
    return pages;
}

} // namespace vantrell
