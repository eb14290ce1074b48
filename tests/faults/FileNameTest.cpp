// File names are bytes: names that are not UTF-8, that look like options, that hold quotes, spaces, shell
// characters or a line break go through the companion and come out under exactly the same bytes.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Companion.h"
#include "LineList.h"
#include "ScriptPage.h"
#include "TestFiles.h"

namespace vantrell {
namespace {

using faults::RunCompanion;
using faults::TCompanionOptions;
using faults::TCompanionResult;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

const std::vector<std::string> kNames = {
    "\xC4\xE3\xBA\xC3.htm",              // GB2312, the program's own code page: not UTF-8
    "caf\xE9.htm",                       // Latin-1
    "\x80\xFF\xFE.htm",                  // bytes no encoding starts with
    "a\\b.htm",                          // a backslash is no separator here
    "c:d.htm",                           // nor is a colon
    "-rf.htm",
    "--yes.htm",
    "a b \"c\" 'd'.htm",
    "\xE4\xBD\xA0\xE5\xA5\xBD \xE4\xB8\x96\xE7\x95\x8C.htm",  // 你好 世界 in UTF-8
    "$(touch pwned);`id`&|*.htm",
    " spaced .htm ",
    "new\nline.htm",
};

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string ContentOf(const std::string& name) { return "<title>" + name + "</title>\n"; }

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
    for (const std::string& name : kNames) {
        WriteBytes(temp / inName + "/" + name, ContentOf(name));
        encryptArgs.push_back(temp / inName + "/" + name);  // full paths, as the window hands them over
        expectedList += outName + "/" + name + "\n";
    }
    TCompanionOptions inTemp;
    inTemp.workingDir = temp.Path();

    const TCompanionResult encrypted = RunCompanion(encryptArgs, inTemp);

    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err;
    EXPECT_EQ(encrypted.err, "");
    EXPECT_EQ(encrypted.out, expectedList) << "the listed output paths are not the bytes given";
    const std::set<std::string> allNames(kNames.begin(), kNames.end());
    EXPECT_EQ(Entries(temp / outName), allNames);
    for (const std::string& name : kNames)
        EXPECT_EQ(ReadBytes(temp / outName + "/" + name), MakeScriptPageFrom(SplitLines(ContentOf(name))).TextForm())
            << name;

    // Back again, by bare names from inside the output folder; "--" lets "-rf.htm" be a file.
    std::vector<std::string> decryptArgs = {"decrypt", "--quiet", "-o", "../" + backName, "--"};
    decryptArgs.insert(decryptArgs.end(), kNames.begin(), kNames.end());
    TCompanionOptions inOut;
    inOut.workingDir = temp / outName;

    const TCompanionResult decrypted = RunCompanion(decryptArgs, inOut);

    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, "");
    EXPECT_EQ(Entries(temp / backName), allNames);
    for (const std::string& name : kNames)
        EXPECT_EQ(ReadBytes(temp / backName + "/" + name), JoinLines(SplitLines(ContentOf(name)))) << name;

    EXPECT_EQ(Entries(temp.Path()), (std::set<std::string>{inName, outName, backName}))
        << "something reached a shell";
}

} // namespace
} // namespace vantrell
