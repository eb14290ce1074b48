// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "Version.h"

// Every text the window shows, each once. Tests spell them out again on purpose, as the user reads them.
// Some read oddly and stay exactly so; the comment beside each says why.

namespace vantrell::texts {

inline const QString ProgramTitle = QStringLiteral("Vantrell");
inline const QString WindowCaption = QStringLiteral("Vantrell Ver. " VANTRELL_VERSION);
inline const QString Description = QStringLiteral("网页代码加密解密工具");
inline const QString HeaderCaption = ProgramTitle + QStringLiteral(" - ") + Description;

// Hints: shared by a button and its menu item; shown in the status bar only.
inline const QString ChooseFilesHint = QStringLiteral("选择您要加密或解密的一个或多个文件。");
inline const QString EncryptHint = QStringLiteral("加密文件列表中的所有文件。");
inline const QString DecryptHint = QStringLiteral("解密文件列表中的所有文件。");
// Names the browser and the editor of the platform the program was first made for; kept as given.
inline const QString ViewHint = QStringLiteral("使用 IE 浏览您在文件列表中选中的文件。");
inline const QString EditHint = QStringLiteral("使用 记事本 编辑您在文件列表中选中的文件。");
inline const QString ExitHint = QStringLiteral("退出 Vantrell。");
inline const QString HelpFileHint = QStringLiteral("查看 Vantrell 的帮助文档。");
inline const QString AboutHint = QStringLiteral("关于 Vantrell 的信息。");
inline const QString ModernLayoutHint =
    QStringLiteral("选中后加密写出新式页面：保留原文件的每个字节，在浏览器中的显示与原文件相同。");
inline const QString FallbackCharsetHint =
    QStringLiteral("页面既未声明字符集又不是 UTF-8 时，加密按此字符集保持双字节字符完整。");

// The "(A)" is plain text, not an accelerator: Alt+A does nothing, as given.
inline const QString BitBtn1Caption = QStringLiteral("选择要加密解密的文件(A)...");
inline const QString GroupBox1Caption = QStringLiteral("要加密解密的文件：");
inline const QString GroupBox2Caption = QStringLiteral("完成操作的文件：");
inline const QString EncryptCaption = QStringLiteral("加密(&E)");
inline const QString DecryptCaption = QStringLiteral("解密(&U)");
inline const QString ViewCaption = QStringLiteral("浏览(&V)");
inline const QString EditCaption = QStringLiteral("编辑(&D)");

inline const QString FileMenuCaption = QStringLiteral("文件(&F)");
inline const QString ChooseFilesMenuCaption = QStringLiteral("选择文件(&A)...");
inline const QString ExitMenuCaption = QStringLiteral("退出(&X)");
inline const QString OperateMenuCaption = QStringLiteral("操作(&O)");
inline const QString ModernLayoutCaption = QStringLiteral("新式页面(&M)");
inline const QString FallbackCharsetCaption = QStringLiteral("默认字符集(&C)");
inline const QString CharsetGbkCaption = QStringLiteral("GBK 简体中文(&G)");
inline const QString CharsetBig5Caption = QStringLiteral("Big5 繁体中文(&B)");
inline const QString CharsetShiftJisCaption = QStringLiteral("Shift_JIS 日文(&S)");
inline const QString CharsetNoneCaption = QStringLiteral("其他（无双字节字符）(&N)");
inline const QString HelpMenuCaption = QStringLiteral("帮助(&H)");
inline const QString HelpFileMenuCaption = QStringLiteral("帮助文档(&H)...");
inline const QString AboutMenuCaption = QStringLiteral("关于(&A)...");

inline const QString OpenDialogFilter = QStringLiteral("HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*");
inline const QString OutputDirInstruction = QStringLiteral("请选择保存目录：");
inline const QString OverwriteQuestionTail = QStringLiteral("此文件已存在，是否覆盖？");

// The caption of the framework's information box, English in the original too.
inline const QString InformationCaption = QStringLiteral("Information");
// "李" stands where "里" was meant; kept as given.
inline const QString NothingToViewMessage = QStringLiteral("请在文件列表李选择一个要察看的文件。");
inline const QString NothingToEditMessage = QStringLiteral("请在文件列表李选择一个要编辑的文件。");

// Names for screen readers; nothing on screen shows them.
inline const QString GaugeName = QStringLiteral("进度");
inline const QString StatusBarName = QStringLiteral("状态栏");
inline const QString ProgramIconName = QStringLiteral("Vantrell 图标");

inline const QString AboutCaption = QStringLiteral("关于");
inline const QString AboutProductName = WindowCaption;
inline const QString AboutCopyright = QStringLiteral("© 2026 Vantrell");
inline const QString AboutThanks = QStringLiteral("致谢：Qt 6");
inline const QString AboutMailPrefix = QStringLiteral("电子邮件： ");
inline const QString AboutShownAddress = QStringLiteral("vantrell@example.org");
inline const QString AboutLinkAddress = QStringLiteral("vantrell@example.org");
inline const QString AboutOkCaption = QStringLiteral("确定(&O)");

} // namespace vantrell::texts
