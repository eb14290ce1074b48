// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <string>

namespace vantrell::test {

// Debian's Chromium, headless, in a throw-away profile, driven through the DevTools protocol over a pipe (no port
// is opened) with one page target.
class THeadlessBrowser {
public:
    // Nothing when no browser starts; `whyNot` then says why.
    static std::unique_ptr<THeadlessBrowser> Start(std::string& whyNot);
    virtual ~THeadlessBrowser() = default;

    // Loads a file:// URL and waits until the document has loaded.
    virtual void Load(const QString& url) = 0;
    // The result of a script expression that gives a string.
    virtual QString Evaluate(const QString& expression) = 0;
    // PNG bytes of the viewport.
    virtual QByteArray Screenshot() = 0;
};

} // namespace vantrell::test
