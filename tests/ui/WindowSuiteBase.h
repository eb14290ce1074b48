// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTest>
#include <memory>

#include "WindowFixture.h"

namespace vantrell::test {

// The base of a window suite: every test function gets a window of its own, shown and active, with an empty
// temporary folder. QtTest finds init() and cleanup() here; a suite that needs more calls init() first.
class TWindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TWindowFixture> f;

protected slots:
    void init()
    {
        f = std::make_unique<TWindowFixture>();
        QVERIFY(f->active);
        QVERIFY(f->folder.isValid());
    }
    void cleanup() { f.reset(); }
};

} // namespace vantrell::test
