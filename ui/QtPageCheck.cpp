// SPDX-License-Identifier: MIT
// The window's page check: the form's check in the browser, run off the window's thread behind a progress box.
#include <QApplication>
#include <QProgressDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "BrowserCheck.h"
#include "Crypto.h"
#include "QtPlatform.h"
#include "RawText.h"
#include "Texts.h"

namespace vantrell {

form::TCheckOutcome TQtPlatform::CheckPages(const std::vector<TJob>& jobs, const form::TCheckRequest& request)
{
    // The browser takes a second or so a page. Its progress box is modal: the window keeps drawing and shows the
    // progress, the box's 取消 ends the check after the page in hand, and no other command reaches the window.
    form::TCheckState state;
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
    std::future<form::TCheckOutcome> done = std::async(std::launch::async, form::CheckInBrowser, std::cref(jobs),
                                                      std::cref(password), std::ref(state));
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
    form::TCheckOutcome outcome = done.get();
    if (outcome.pages && outcome.pages->size() != shown)
        request.progress(outcome.pages->size(), jobs.size());
    return outcome;
}

} // namespace vantrell
