// SPDX-License-Identifier: MIT
// Awkward file names and folders go through the companion and come out under exactly the same bytes.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AwkwardNames.h"
#include "LineList.h"
#include "PageFile.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace vantrell {
namespace {

using namespace test;

using faults::AwkwardNames;
using faults::ContentFor;

const std::string Cli = VANTRELL_CLI_PATH;

TEST(FileNames, AwkwardNamesAndFoldersKeepTheirBytesThroughEncryptAndDecrypt)
{
    TTempDir temp;
    // Folders with a leading "-", quotes, spaces and Chinese in both code pages.
    const std::string inName = "-in 'd' \"q\" \xE8\xBE\x93\xE5\x85\xA5 \xC4\xE3";
    const std::string outName = "-out dir \xE8\xBE\x93\xE5\x87\xBA";
    const std::string backName = "back";
    for (const std::string& folder : {inName, outName, backName})
        ASSERT_EQ(::mkdir((temp / folder).c_str(), 0755), 0);

    std::vector<std::string> encryptArgs = {"encrypt", "-o", outName};
    std::string expectedList;
    for (const std::string& name : AwkwardNames) {
        WriteBytes(temp / inName + "/" + name, ContentFor(name));
        encryptArgs.push_back(temp / inName + "/" + name);  // full paths, as the window hands them over
        expectedList += outName + "/" + name + "\n";
    }
    TRunOptions inTemp;
    inTemp.workingDir = temp.Path();

    const TRunResult encrypted = RunProgram(Cli, encryptArgs, inTemp);

    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    // Only the classic layout's warnings for contents that are neither UTF-8 nor ASCII, each naming its file.
    std::size_t lineStart = 0;
    for (std::size_t end; (end = encrypted.err.find('\n', lineStart)) != std::string::npos; lineStart = end + 1)
        EXPECT_EQ(encrypted.err.compare(lineStart, 23, "vantrell-cli: warning: "), 0) << encrypted.err;
    EXPECT_EQ(lineStart, encrypted.err.size()) << encrypted.err;
    EXPECT_EQ(encrypted.out, expectedList) << "the listed output paths are not the bytes given";
    const std::set<std::string> allNames(AwkwardNames.begin(), AwkwardNames.end());
    EXPECT_EQ(Names(temp / outName), allNames);
    for (const std::string& name : AwkwardNames)
        EXPECT_EQ(ReadBytes(temp / outName + "/" + name), MakeScriptPageFrom(SplitLines(ContentFor(name))).TextForm())
            << name;

    // Back again, by bare names from inside the output folder; "--" lets "-rf.htm" be a file.
    std::vector<std::string> decryptArgs = {"decrypt", "--quiet", "-o", "../" + backName, "--"};
    decryptArgs.insert(decryptArgs.end(), AwkwardNames.begin(), AwkwardNames.end());
    TRunOptions inOut;
    inOut.workingDir = temp / outName;

    const TRunResult decrypted = RunProgram(Cli, decryptArgs, inOut);

    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, "");
    EXPECT_EQ(Names(temp / backName), allNames);
    for (const std::string& name : AwkwardNames)
        EXPECT_EQ(ReadBytes(temp / backName + "/" + name), JoinLines(SplitLines(ContentFor(name)))) << name;

    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{inName, outName, backName}))
        << "something reached a shell";
}

} // namespace
} // namespace vantrell
