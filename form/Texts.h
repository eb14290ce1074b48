// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "Version.h"

// Every text the window shows, each once, as UTF-8; both windows draw from here. Tests spell them out again on
// purpose, as the user reads them. Some read oddly and stay exactly so; the comment beside each says why.

namespace vantrell::texts {

inline constexpr std::string_view ProgramTitle = "Vantrell";
inline constexpr std::string_view WindowCaption = "Vantrell Ver. " VANTRELL_VERSION;
inline constexpr std::string_view Description = "网页代码加密解密工具";
inline const std::string HeaderCaption = std::string(ProgramTitle) + " - " + std::string(Description);

// Hints: shared by a button and its menu item; shown in the status bar only.
inline constexpr std::string_view ChooseFilesHint = "选择您要加密或解密的一个或多个文件。";
inline constexpr std::string_view EncryptHint = "加密文件列表中的所有文件。";
inline constexpr std::string_view DecryptHint = "解密文件列表中的所有文件。";
// Names the browser and the editor of the platform the program was first made for; kept as given.
inline constexpr std::string_view ViewHint = "使用 IE 浏览您在文件列表中选中的文件。";
inline constexpr std::string_view EditHint = "使用 记事本 编辑您在文件列表中选中的文件。";
inline constexpr std::string_view ExitHint = "退出 Vantrell。";
inline constexpr std::string_view HelpFileHint = "查看 Vantrell 的帮助文档。";
inline constexpr std::string_view AboutHint = "关于 Vantrell 的信息。";
inline constexpr std::string_view ModernLayoutHint =
    "选中后加密写出新式页面：保留原文件的每个字节，在浏览器中的显示与原文件相同。";
inline constexpr std::string_view FallbackCharsetHint =
    "页面既未声明字符集又不是 UTF-8 时，加密按此字符集保持双字节字符完整。";

// The "(A)" is plain text, not an accelerator: Alt+A does nothing, as given.
inline constexpr std::string_view BitBtn1Caption = "选择要加密解密的文件(A)...";
inline constexpr std::string_view GroupBox1Caption = "要加密解密的文件：";
inline constexpr std::string_view GroupBox2Caption = "完成操作的文件：";
inline constexpr std::string_view EncryptCaption = "加密(&E)";
inline constexpr std::string_view DecryptCaption = "解密(&U)";
inline constexpr std::string_view ViewCaption = "浏览(&V)";
inline constexpr std::string_view EditCaption = "编辑(&D)";

inline constexpr std::string_view FileMenuCaption = "文件(&F)";
inline constexpr std::string_view ChooseFilesMenuCaption = "选择文件(&A)...";
inline constexpr std::string_view ExitMenuCaption = "退出(&X)";
inline constexpr std::string_view OperateMenuCaption = "操作(&O)";
inline constexpr std::string_view ModernLayoutCaption = "新式页面(&M)";
inline constexpr std::string_view FallbackCharsetCaption = "默认字符集(&C)";
inline constexpr std::string_view CharsetGbkCaption = "GBK 简体中文(&G)";
inline constexpr std::string_view CharsetBig5Caption = "Big5 繁体中文(&B)";
inline constexpr std::string_view CharsetShiftJisCaption = "Shift_JIS 日文(&S)";
inline constexpr std::string_view CharsetNoneCaption = "其他（无双字节字符）(&N)";
inline constexpr std::string_view HelpMenuCaption = "帮助(&H)";
inline constexpr std::string_view HelpFileMenuCaption = "帮助文档(&H)...";
inline constexpr std::string_view AboutMenuCaption = "关于(&A)...";
// Added after the first release: whole folders, walked as the companion's -r walks them.
inline constexpr std::string_view ChooseFoldersMenuCaption = "选择文件夹(&D)...";
inline constexpr std::string_view ChooseFoldersHint = "选择一个或多个文件夹，加密或解密其中的全部网页，保留子文件夹。";
inline constexpr std::string_view InputFoldersInstruction = "请选择要加密解密的文件夹：";
// Added after the first release: the last run's pages shown in a browser beside their originals.
inline constexpr std::string_view CheckPagesMenuCaption = "检查页面(&K)";
inline constexpr std::string_view CheckPagesHint = "在浏览器中比较上次写出的网页与原文件的显示是否相同。";
inline constexpr std::string_view NothingToCheckMessage = "还没有可检查的页面：请先加密或解密文件。";
inline constexpr std::string_view NoBrowserMessage =
    "检查页面需要 Chromium 浏览器，但没有找到可以启动的浏览器。请安装软件包 chromium。";
// Where the browser comes from, as this system's users install it.
inline constexpr std::string_view NoBrowserMessageWindows =
    "检查页面需要 Microsoft Edge 浏览器（Windows 10 和 11 自带）或 Google Chrome，但没有找到可以启动的浏览器。"
    "请安装其中一个，或用环境变量 VANTRELL_CHROMIUM 指明浏览器程序。";
#ifdef _WIN32
inline constexpr std::string_view NoBrowserHereMessage = NoBrowserMessageWindows;
#else
inline constexpr std::string_view NoBrowserHereMessage = NoBrowserMessage;
#endif
// A locked run's check, where the browser cannot be cut off from the network.
#ifdef _WIN32
inline constexpr std::string_view LockedCheckRefusedMessage =
    "上次运行写出了加密页面。加密页面的密码只交给与网络隔开的浏览器，而 Windows 不给浏览器单独的网络，"
    "无法让它与网络隔开，因此没有检查页面。";
#else
inline constexpr std::string_view LockedCheckRefusedMessage =
    "上次运行写出了加密页面。加密页面的密码只交给与网络隔开的浏览器，而这个系统无法让浏览器与网络隔开"
    "（需要用户命名空间），因此没有检查页面。";
#endif
inline constexpr std::string_view CheckMissingHead = "找不到文件 ";
inline constexpr std::string_view CheckFailedHead = "浏览器未能显示：";
inline constexpr std::string_view CheckResultCaption = "检查页面";
inline constexpr std::string_view CheckResultListName = "检查结果";
inline constexpr std::string_view CheckCloseCaption = "关闭(&C)";
inline constexpr std::string_view PageShowsSame = "显示相同";
// The summary: "共检查 3 个页面，1 个显示不同，0 个无法比较。"
inline constexpr std::string_view CheckSummaryHead = "共检查 ";
inline constexpr std::string_view CheckSummaryPages = " 个页面，";
inline constexpr std::string_view CheckSummaryDiffering = " 个显示不同，";
inline constexpr std::string_view CheckSummaryUnchecked = " 个无法比较。";
// A cancelled check: the summary says how far it came, "已取消：共 10 个页面，检查了 3 个。" before the rest.
inline constexpr std::string_view CheckCancelledHead = "已取消：共 ";
inline constexpr std::string_view CheckCancelledPages = " 个页面，检查了 ";
inline constexpr std::string_view CheckCancelledTail = " 个。";
// Panel 1 while the check runs: "正在检查页面：3 / 10"
inline constexpr std::string_view CheckProgressHead = "正在检查页面：";
inline constexpr std::string_view CheckProgressOf = " / ";
inline constexpr std::string_view CheckProgressCaption = "检查页面";
inline constexpr std::string_view CheckProgressLabel = "正在浏览器中比较页面与原文件……";
inline constexpr std::string_view CheckCancelCaption = "取消";
// What differs in a page, one part each, joined by "；": "文字不同；标题不同（原文件 “a”，页面 “b”）"
inline constexpr std::string_view CheckTextDiffers = "文字不同";
inline constexpr std::string_view CheckWrongPassword = "上次运行的密码打不开这个加密页面";
inline constexpr std::string_view CheckNotOurLockedPage = "不是本程序写出的加密页面，因此没有输入密码";
inline constexpr std::string_view CheckTitleDiffers = "标题不同";
inline constexpr std::string_view CheckModeDiffers = "显示模式不同";
inline constexpr std::string_view CheckCharsetDiffers = "字符集不同";
inline constexpr std::string_view CheckPixelsDiffers = "画面不同";
inline constexpr std::string_view CheckBothHead = "（原文件 ";
inline constexpr std::string_view CheckBothPage = "，页面 ";
inline constexpr std::string_view CheckBothTail = "）";
inline constexpr std::string_view CheckPartSeparator = "；";
inline constexpr std::string_view CheckStandardsMode = "标准模式";
inline constexpr std::string_view CheckQuirksMode = "怪异模式";


// Added after the first release: what a run does with outputs that exist already, for the whole run.
inline constexpr std::string_view ExistingFilesCaption = "已有文件(&X)";
inline constexpr std::string_view ExistingFilesHint = "输出目录中已有同名文件时：每次询问，或整次运行全部覆盖、全部保留。";
inline constexpr std::string_view ExistingAskCaption = "每次询问(&Q)";
inline constexpr std::string_view ExistingOverwriteCaption = "全部覆盖(&A)";
inline constexpr std::string_view ExistingKeepCaption = "全部保留(&K)";

// Added after the first release: what a run warns of, listed after it, and how it ended, in status panel 1.
inline constexpr std::string_view WarningsCaption = "运行提示";
inline constexpr std::string_view WarningsListName = "提示列表";
inline constexpr std::string_view WarningsCopyCaption = "复制(&P)";
inline constexpr std::string_view WarningsCloseCaption = "关闭(&C)";
// "警告：PATH：reason" and "已跳过：PATH（reason）"
inline constexpr std::string_view WarningHead = "警告：";
inline constexpr std::string_view WarningSeparator = "：";
inline constexpr std::string_view SkippedHead = "已跳过：";
inline constexpr std::string_view SkippedOpen = "（";
inline constexpr std::string_view SkippedClose = "）";
// "警告：PATH：已在原处替换，但 OTHER 仍保存着原来的明文"
inline constexpr std::string_view OldTextStaysHead = "已在原处替换，但 ";
inline constexpr std::string_view OldTextStaysTail = " 仍保存着原来的明文";
inline constexpr std::string_view ServerCodeLineHead = "第 ";
inline constexpr std::string_view ServerCodeLineTail = " 行的 ";
// "警告：PATH：页面未声明字符集且不是 UTF-8，按其字节判断为 big5，已按 big5 处理；如有误，…", the default set's
// "…，从其字节无法判断字符集，已按默认字符集 gbk 处理；…", a classic page's with the browser's own guess before the
// advice.
inline constexpr std::string_view GuessedSetHead = "页面未声明字符集且不是 UTF-8，";
inline constexpr std::string_view GuessedSetDetected = "按其字节判断为 ";
inline constexpr std::string_view GuessedSetDetectedTaken = "，已按 ";
inline constexpr std::string_view GuessedSetDetectedTail = " 处理";
inline constexpr std::string_view GuessedSetDefault = "从其字节无法判断字符集，已按默认字符集 ";
inline constexpr std::string_view GuessedSetDefaultTail = " 处理";
inline constexpr std::string_view GuessedSetClassic =
    "；浏览器还会自行猜测经典页面的字符集，可能与原文件不同而显示乱码（选中“新式页面”会声明字符集）";
inline constexpr std::string_view GuessedSetAdvice =
    "；如有误，请在页面中声明字符集（<meta charset=...>），或在“默认字符集”中选定";
// "完成：写出 3 个文件，保留 1 个，失败 0 个。"; a run stopped by a failure starts "出错停止："
inline constexpr std::string_view SummaryDoneHead = "完成：写出 ";
inline constexpr std::string_view SummaryFailedHead = "出错停止：写出 ";
inline constexpr std::string_view SummaryWritten = " 个文件，保留 ";
inline constexpr std::string_view SummaryKept = " 个，失败 ";
inline constexpr std::string_view SummaryFailed = " 个。";

// The locked layout: pages that open only with a password, asked for when a run needs it and kept no longer.
inline constexpr std::string_view LockedLayoutCaption = "加密页面(需要密码)(&L)";
inline constexpr std::string_view LockedLayoutHint = "选中后加密写出只有输入密码才能打开的页面；每次加密或解密时询问密码。";
inline constexpr std::string_view PasswordCaption = "输入密码";
inline constexpr std::string_view PasswordLabel = "密码(&P)：";
inline constexpr std::string_view PasswordRepeatLabel = "再次输入密码(&R)：";
inline constexpr std::string_view PasswordOkCaption = "确定";
inline constexpr std::string_view PasswordCancelCaption = "取消";
inline constexpr std::string_view PasswordMismatchMessage = "两次输入的密码不同，请重新输入。";
inline constexpr std::string_view PasswordEmptyMessage = "密码不能为空，请重新输入。";

// The filter as given: pairs of description and patterns, each part after a "|".
inline constexpr std::string_view OpenDialogFilter = "HTML 文件(*.HTM,*.HTML)|*.HTM;*.HTML|所有文件(*.*)|*.*";
inline constexpr std::string_view OutputDirInstruction = "请选择保存目录：";
inline constexpr std::string_view OverwriteQuestionTail = "此文件已存在，是否覆盖？";

// The caption of the framework's information box, English in the original too.
inline constexpr std::string_view InformationCaption = "Information";
// "李" stands where "里" was meant; kept as given.
inline constexpr std::string_view NothingToViewMessage = "请在文件列表李选择一个要察看的文件。";
inline constexpr std::string_view NothingToEditMessage = "请在文件列表李选择一个要编辑的文件。";

// Names for screen readers; nothing on screen shows them.
inline constexpr std::string_view GaugeName = "进度";
inline constexpr std::string_view StatusBarName = "状态栏";
inline constexpr std::string_view ProgramIconName = "Vantrell 图标";

// The About box.
inline constexpr std::string_view AboutCaption = "关于";
inline constexpr std::string_view AboutProductName = WindowCaption;
inline constexpr std::string_view AboutVersion = Description;
inline constexpr std::string_view AboutCopyright = "© 2026 Vantrell";
// Each window thanks what it is built on (the Windows build links no Qt; its notices name the MinGW-w64 runtime).
// The Linux window's three names leave no room for "致谢：" in the label's place: a screen reader says it whole.
inline constexpr std::string_view AboutThanks = "Qt 6、GLib、OpenSSL";
inline constexpr std::string_view AboutThanksSpoken = "致谢：Qt 6、GLib、OpenSSL";
inline constexpr std::string_view AboutThanksWindows = "致谢：MinGW-w64";
inline constexpr std::string_view AboutMailPrefix = "电子邮件： ";
inline constexpr std::string_view AboutShownAddress = "vantrell@example.org";
inline constexpr std::string_view AboutLinkAddress = "vantrell@example.org";
inline constexpr std::string_view AboutOkCaption = "确定(&O)";
inline const std::string AboutMailLine = std::string(AboutMailPrefix) + std::string(AboutShownAddress);
inline const std::string AboutMailUrl = "mailto:" + std::string(AboutLinkAddress);

} // namespace vantrell::texts
