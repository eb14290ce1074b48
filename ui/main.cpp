// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "LargeBuffer.h"
#include "QtPlatform.h"
#include "RawText.h"
#include "Texts.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[])
{
    vantrell::KeepBuffersForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(vantrell::QtText(vantrell::texts::ProgramTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantrell/program.xpm")));

    // Qt's own buttons and dialog labels in Chinese, like every other text of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    vantrell::TQtPlatform platform;
    vantrell::TfrmMain frmMain(platform);
    auto* AboutBox = new vantrell::TAboutBox(platform, &frmMain);
    AboutBox->hide();
    frmMain.SetAboutBox(AboutBox);
    // QApplication took its own options out of argv; what is left are the files a file manager or a user gave.
    frmMain.AddStartInputs(vantrell::StartInputs(argc, argv, vantrell::TextToBytes(QDir::currentPath())));

    frmMain.show();
    QApplication::exec();
    return 0;
}
