// SPDX-License-Identifier: MIT
#include <QImage>
#include <QTest>

// The pictures are typed as text; a slip in one of them gives a null image, not a build error.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void pictureLoadsAtItsSizeWithTransparency_data();
    void pictureLoadsAtItsSizeWithTransparency();
};

void PicturesTest::pictureLoadsAtItsSizeWithTransparency_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxColours");
    QTest::addColumn<bool>("keyedByCorner");

    QTest::newRow("program icon") << "program.xpm" << QSize(32, 32) << 16 << false;
    QTest::newRow("open") << "menu-open.xpm" << QSize(24, 24) << 256 << false;
    QTest::newRow("encrypt") << "menu-encrypt.xpm" << QSize(24, 24) << 256 << false;
    QTest::newRow("decrypt") << "menu-decrypt.xpm" << QSize(24, 24) << 256 << false;
    QTest::newRow("about") << "menu-about.xpm" << QSize(24, 24) << 256 << false;
    QTest::newRow("button glyph") << "bitbtn-folder.xpm" << QSize(14, 14) << 16 << true;
}

void PicturesTest::pictureLoadsAtItsSizeWithTransparency()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);
    QFETCH(bool, keyedByCorner);

    const QImage image(QStringLiteral(":/vantrell/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);

    // The button glyph names its transparent colour by its bottom-left pixel, olive; the others carry an alpha mask.
    const QRgb corner = image.pixel(0, image.height() - 1);
    if (keyedByCorner)
        QCOMPARE(corner, qRgb(0x80, 0x80, 0x00));
    else
        QVERIFY(image.hasAlphaChannel());

    QSet<QRgb> colours;
    int clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            clear += keyedByCorner ? pixel == corner : qAlpha(pixel) == 0;
        }
    QVERIFY(colours.size() <= maxColours);
    QVERIFY(colours.size() > 2);
    QVERIFY(clear > 0);
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
