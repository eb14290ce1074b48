// SPDX-License-Identifier: MIT
// A password file saved as Notepad's "Unicode" (UTF-16 with its mark): the Windows companion reads it as the text it
// is, so the page opens with the same password saved as UTF-8; elsewhere it is refused as not UTF-8, never taken as
// bytes no visitor could type.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using namespace test;

const std::string Cli = VANTRELL_CLI_PATH;
const std::string kPage = "<!DOCTYPE html>\n<title>Geheimnis</title>\n";

class PasswordFileText : public TCompanionFiles {};

TEST_F(PasswordFileText, Utf16WithItsMarkIsReadAsTextOnWindowsOnly)
{
    const std::string page = Input("a.html", kPage);
    // "密码 pw" and a CR LF, little-endian.
    const std::string utf16 = temp / "utf16.txt";
    WriteBytes(utf16, std::string("\xFF\xFE\xC6\x5B\x01\x78\x20\x00\x70\x00\x77\x00\x0D\x00\x0A\x00", 16));
    const std::string utf8 = temp / "utf8.txt";
    WriteBytes(utf8, "\xE5\xAF\x86\xE7\xA0\x81 pw\n");

    const auto locked = RunProgram(Cli, {"encrypt", "-q", "--layout", "locked", "--password-file", utf16, "-o", out,
                                         page});
#ifdef _WIN32
    ASSERT_EQ(locked.exitCode, 0) << locked.err;
    const std::string back = temp / "back";
    const auto opened = RunProgram(Cli, {"decrypt", "--password-file", utf8, "-o", back, out + "/a.html"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(ReadBytes(back + "/a.html"), kPage);
#else
    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_THAT(locked.err, HasSubstr("is not UTF-8"));
    EXPECT_FALSE(std::filesystem::exists(out + "/a.html"));
#endif
}

} // namespace
} // namespace vantrell
