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

    QTest::newRow("program icon") << "program.xpm" << QSize(32, 32) << 16;
    QTest::newRow("open") << "menu-open.xpm" << QSize(24, 24) << 256;
    QTest::newRow("encrypt") << "menu-encrypt.xpm" << QSize(24, 24) << 256;
    QTest::newRow("decrypt") << "menu-decrypt.xpm" << QSize(24, 24) << 256;
    QTest::newRow("about") << "menu-about.xpm" << QSize(24, 24) << 256;
    QTest::newRow("button glyph") << "bitbtn-folder.xpm" << QSize(14, 14) << 16;
}

void PicturesTest::pictureLoadsAtItsSizeWithTransparency()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);

    const QImage image(QStringLiteral(":/vantrell/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());

    QSet<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            transparent += qAlpha(pixel) == 0;
        }
    QVERIFY(colours.size() <= maxColours);
    QVERIFY(transparent > 0);
    QVERIFY(colours.size() > 2);
    // The corner pixel is what a glyph's transparent colour is taken from.
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
