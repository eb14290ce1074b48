#pragma once

#include <string>
#include <string_view>

#include "BatchHost.h"

namespace vantrell {

enum class TBatchDirection { Encrypt, Decrypt };

inline constexpr std::string_view EncryptEmptyListMessage = "请先选择选择要加密的文件。";
inline constexpr std::string_view DecryptEmptyListMessage = "请先选择选择要解密的文件。";
inline constexpr std::string_view NoOutputDirMessage = "您必须选择一个输出目录。";
inline constexpr std::string_view OverwriteQuestionTail = "此文件已存在，是否覆盖？";

// How a platform names files: the separator put between folder and name, and how the name is cut from an item.
enum class TPathRules { Posix, Windows };

#ifdef _WIN32
inline constexpr TPathRules NativePathRules = TPathRules::Windows;
#else
inline constexpr TPathRules NativePathRules = TPathRules::Posix;
#endif

std::string FileNameOf(std::string_view item, TPathRules rules);
std::string ComposeOutputPath(std::string_view folder, std::string_view item, TPathRules rules);
std::string OverwriteQuestion(std::string_view outputPath);

// The text of the failure report: the message, with "." added unless it is empty or ends in "." or a lower code.
std::string FailureReportText(std::string_view message);

// One Encrypt or Decrypt run over the host's input list. A failure (vantrell::Exception) stops the run at once and
// reaches the caller, which shows it; the items before it stay done and listed.
void RunBatch(TBatchDirection direction, TBatchHost& host, TPathRules rules = NativePathRules);

} // namespace vantrell
