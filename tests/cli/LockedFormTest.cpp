// SPDX-License-Identifier: MIT
// The locked form in the site's own words, from the companion's options and its project file: which text wins,
// what is refused before anything is written, --clear-head=locked, and a re-run after a text changed.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompanionFiles.h"
#include "LockedPage.h"
#include "PageFile.h"
#include "ProcessRunner.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

// The word "Geheimnis" stands in the body alone and "Today" in the head alone, so searching a
// written page for them shows which part was left readable. The title's é is two UTF-8 bytes,
// which makes byte-for-byte comparisons meaningful.
const std::string kPage = "<!DOCTYPE html><html><head><title>Caf\xC3\xA9 news</title>"
                          "<meta property=\"og:title\" content=\"Today\"></head><body><p>Geheimnis</p></body></html>\n";

// Gives each test a source page in the input folder and a password file in the temp folder. Tests
// that need a project write vantrell.toml beside them and run from there, so the relative names
// "in", "out" and "password" resolve.
class CompanionForm : public TCompanionFiles {
protected:
    void SetUp() override
    {
        TCompanionFiles::SetUp();
        ::unsetenv("VANTRELL_PASSWORD");
        password = temp / "password";
        WriteBytes(password, "correct horse battery\n");
        // permissions() replaces the whole mode by default, so the file ends as 0600 whatever the
        // umask gave it. The file has to exist first, hence the order.
        std::filesystem::permissions(password, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        page = Input("a.html", kPage);
    }

    // The path of the password file, not the password itself.
    std::string password;
    std::string page;

    // The caller still has to pass the output and the input page. The -y lets a second run replace
    // an earlier output without a question.
    TRunResult Lock(std::vector<std::string> args, TRunOptions options = {})
    {
        std::vector<std::string> all = {"encrypt", "-y", "--layout", "locked", "--password-file", password};
        all.insert(all.end(), args.begin(), args.end());
        return RunCompanion(all, options);
    }

    // The text between `open` and the next `close` in `text`.
    static std::string Between(const std::string& text, const std::string& open, const std::string& close)
    {
        // Takes the first `open` in the text. For "<title>Two</title>" it is found at 0 and is 7
        // long, the closing tag is at 10, so 10 - 0 - 7 = 3 characters come back. Without a
        // closing match the count is huge and substr stops at the end of the text.
        const std::size_t from = text.find(open);
        // A marker naming what was missing, so that a failed comparison doesn't look like an empty
        // text.
        if (from == std::string::npos)
            return "(no " + open + ")";
        return text.substr(from + open.size(), text.find(close, from + open.size()) - from - open.size());
    }
};

TEST_F(CompanionForm, EachTextComesFromItsOptionElseTheProjectElseTheBuiltInSet)
{
    const TLockedTexts& english = BuiltInLockedTexts(TFormLanguage::English);
    const TLockedTexts& chinese = BuiltInLockedTexts(TFormLanguage::Chinese);
    // Plain ASCII texts, so that the page spells them as they are.
    ASSERT_EQ(english.prompt.find_first_of("<>&\"'"), std::string::npos);
    WriteBytes(temp / "vantrell.toml", "inputs = [\"in\"]\noutput = \"out\"\nlayout = \"locked\"\n"
                                       "[password]\nfile = \"password\"\n"
                                       "[form]\nlang = \"en\"\ntitle = \"From the file\"\nbutton = \"Go\"\n");
    // No argument names the project: the companion picks up vantrell.toml from its working
    // directory.
    TRunOptions here;
    here.workingDir = temp.Path();
    // One text for each source: the title is in both places and the line wins, "wrong" is on the
    // line alone, the button is in the file alone, and the prompt is in neither, so it falls to
    // the English set that the file's lang picks.
    auto run = RunCompanion({"encrypt", "--form-title", "From the line", "--form-wrong", "No."}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string locked = ReadBytes(out + "/a.html");
    EXPECT_EQ(Between(locked, "<title>", "</title>"), "From the line");
    EXPECT_EQ(Between(locked, "<button id=\"vl-open\">", "</button>"), "Go");
    EXPECT_EQ(Between(locked, "<label for=\"vl-password\">", "</label>"), english.prompt);
    EXPECT_EQ(Between(locked, "data-wrong=\"", "\""), "No.");

    // --form-lang on the line (in any case) wins over the file's lang; the file's texts stay.
    run = RunCompanion({"encrypt", "--full", "--form-lang", "ZH"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    locked = ReadBytes(out + "/a.html");
    // The earlier run's --form-title leaves no trace: without the option the title is the file's
    // again.
    EXPECT_EQ(Between(locked, "<title>", "</title>"), "From the file");
    EXPECT_EQ(Between(locked, "<button id=\"vl-open\">", "</button>"), "Go");
    // The Chinese set's own message for no password: 请输入密码。
    EXPECT_EQ(Between(locked, "data-empty=\"", "\""), "&#x8BF7;&#x8F93;&#x5165;&#x5BC6;&#x7801;&#x3002;");
    // The page spells these characters as hexadecimal references (请 is U+8BF7), so the set's own
    // string can't be compared with it directly. The two checks together tie the page to the set.
    EXPECT_EQ(chinese.empty, "请输入密码。");

    // Without a project and options, the Chinese set: its prompt begins with 此 (U+6B64).
    run = Lock({"-o", temp / "plain", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(Between(ReadBytes(temp / "plain/a.html"), "<label for=\"vl-password\">", "</label>"),
                ::testing::StartsWith("&#x6B64;"));
}

TEST_F(CompanionForm, ATextTheFormCannotTakeOrAFormOptionOfAnotherLayoutIsAUsageError)
{
    // The same folder the project files below call "never-made", relative to the temp folder. It
    // is shared by the cases, so one that created it would fail the later ones too.
    const std::string fresh = temp / "never-made";
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases without --layout rely on the default not being locked, nor modern for
    // --clear-head=locked. 201 characters is one past the limit. "a\x01" "b" is split because
    // \x01b would be read as one escape, and the byte 0xFF can't occur in UTF-8.
    const std::vector<TCase> cases = {
        {{"encrypt", "--form-title", "x", "-o", fresh, page}, "--form-title applies only to --layout locked"},
        {{"encrypt", "--layout", "modern", "--form-lang", "en", "-o", fresh, page},
         "--form-lang applies only to --layout locked"},
        {{"decrypt", "--form-wrong", "x", "-o", fresh, page}, "--form-wrong applies only to --layout locked"},
        {{"encrypt", "--layout", "locked", "--form-lang", "fr", "-o", fresh, page},
         "unknown form language fr: --form-lang takes en or zh"},
        {{"encrypt", "--layout", "locked", "--form-button", "", "-o", fresh, page},
         "the text of --form-button is empty"},
        {{"encrypt", "--layout", "locked", "--form-prompt", std::string(201, 'a'), "-o", fresh, page},
         "the text of --form-prompt is longer than 200 characters"},
        {{"encrypt", "--layout", "locked", "--form-remember", "a\x01" "b", "-o", fresh, page},
         "the text of --form-remember holds a control character"},
        {{"encrypt", "--layout", "locked", "--form-title", "\xFF", "-o", fresh, page},
         "the text of --form-title is not UTF-8"},
        {{"encrypt", "--layout", "locked", "--clear-head", "-o", fresh, page},
         "--clear-head applies only to encrypt --layout modern (--clear-head=locked takes locked pages too)"},
        {{"encrypt", "--clear-head=locked", "-o", fresh, page},
         "--clear-head=locked applies only to encrypt --layout modern or locked"},
        {{"encrypt", "--layout", "locked", "--clear-head=all", "-o", fresh, page},
         "--clear-head=all: --clear-head takes =locked (locked pages too) or nothing"},
    };
    for (const TCase& c : cases) {
        const auto run = RunCompanion(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // The newline is part of the match, so the message has to run to the end of its line with
        // nothing added.
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: " + c.message + "\n")) << run.err;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << c.message;
    }

    const std::string head = "inputs = [\"in\"]\noutput = \"never-made\"\nlayout = \"locked\"\n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {head + "[form]\ntitle = \"\"\n", "vantrell.toml:5: form.title is empty"},
        {head + "[form]\nlang = \"de\"\n", "vantrell.toml:5: form.lang takes \"en\" or \"zh\""},
        {head + "[form]\nwrong = \"" + std::string(201, 'x') + "\"\n",
         "vantrell.toml:5: form.wrong is longer than 200 characters"},
        {head + "[form]\nprompt = \"a\\u0007\"\n", "vantrell.toml:5: form.prompt holds a control character"},
        {head + "clear_head = \"yes\"\n", "vantrell.toml:4: clear_head takes true, false or \"locked\""},
        {head + "clear_head = 1\n", "vantrell.toml:4: clear_head takes true, false or \"locked\""},
    };
    TRunOptions here;
    here.workingDir = temp.Path();
    for (const auto& [text, message] : files) {
        WriteBytes(temp / "vantrell.toml", text);
        const auto run = RunCompanion({"encrypt"}, here);
        EXPECT_EQ(run.exitCode, 2) << text;
        EXPECT_THAT(run.err, HasSubstr("vantrell-cli: " + message)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << text;
    }
}

TEST_F(CompanionForm, ClearHeadLockedPutsThePreviewBeforeTheFormAndDecryptGivesTheOriginalBack)
{
    auto run = Lock({"--clear-head=locked", "-o", out, page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string locked = ReadBytes(out + "/a.html");
    // The title is expected in its raw UTF-8 bytes, unlike the form's own texts, which are written
    // as references. A missing title would give npos, the largest value, and fail here as well.
    EXPECT_LT(locked.find("<title>Caf\xC3\xA9 news</title>"), locked.find("<form"));
    EXPECT_NE(locked.find("<meta property=\"og:title\" content=\"Today\">"), std::string::npos);
    EXPECT_EQ(locked.find("Geheimnis"), std::string::npos);
    run = RunCompanion({"decrypt", "--password-file", password, "-o", temp / "back", out + "/a.html"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Equality to the last byte, final newline included: the preview copied in front of the form
    // must not come back as part of the page.
    EXPECT_EQ(ReadBytes(temp / "back/a.html"), kPage);

    // A project's clear_head = true is the modern layout's: its locked pages keep their head to themselves, and
    // "locked" asks for it.
    TRunOptions here;
    here.workingDir = temp.Path();
    const std::string project = "inputs = [\"in\"]\noutput = \"site\"\nlayout = \"locked\"\n[password]\nfile = \"password\"\n";
    // clear_head goes in front because `project` ends inside the [password] table; a key appended
    // there would belong to that table and not to the top level.
    WriteBytes(temp / "vantrell.toml", "clear_head = true\n" + project);
    run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(temp / "site/a.html").find("og:title"), std::string::npos);
    WriteBytes(temp / "vantrell.toml", "clear_head = \"locked\"\n" + project);
    run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site/a.html\n") << "the page changed with the option, so the re-run writes it again";
    EXPECT_NE(ReadBytes(temp / "site/a.html").find("og:title"), std::string::npos);
}

// The source page stays the same throughout, so anything written after the first run is due to the
// settings. No run passes --incremental: having a project is enough to make it a re-run.
TEST_F(CompanionForm, AReRunWritesThePagesAgainOnlyWhenAFormTextChanged)
{
    TRunOptions here;
    here.workingDir = temp.Path();
    const std::string project = "inputs = [\"in\"]\noutput = \"site\"\nlayout = \"locked\"\n[password]\nfile = \"password\"\n";
    // Appending works here because [form] opens a table of its own after [password].
    WriteBytes(temp / "vantrell.toml", project + "[form]\ntitle = \"One\"\n");
    auto run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The listing keeps the project's relative output path, where a run with an absolute -o lists
    // absolute ones.
    EXPECT_EQ(run.out, "site/a.html\n");
    run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "nothing changed";
    WriteBytes(temp / "vantrell.toml", project + "[form]\ntitle = \"Two\"\n");
    run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site/a.html\n");
    EXPECT_EQ(Between(ReadBytes(temp / "site/a.html"), "<title>", "</title>"), "Two");
    // An option on the line counts as a change just as an edit of the file does. The title stays
    // "Two", since the file still sets it.
    run = RunCompanion({"encrypt", "--form-lang", "en"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site/a.html\n") << "the built-in set changed the other texts";
}

// init's starting file lists the form's keys; taken in as they stand there, they make the form.
TEST_F(CompanionForm, TheStartingFilesFormKeysWorkAsWritten)
{
    TRunOptions here;
    here.workingDir = temp.Path();
    auto run = RunCompanion({"init"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string text = ReadBytes(temp / "vantrell.toml");
    // Everything from this heading to the end of the file is taken, so whatever init writes after
    // it must be valid TOML once a leading "# " is gone.
    const std::size_t form = text.find("# [form]\n");
    ASSERT_NE(form, std::string::npos) << text;
    std::string uncommented;
    // Strips one "# " per line: "# [form]" becomes "[form]", while a line starting "# # " stays a
    // comment. A last line without a newline makes `end` npos; substr then stops at the end of the
    // text and `at` is set to its size, which ends the loop.
    for (std::size_t at = form; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        uncommented += (line.starts_with("# ") ? line.substr(2) : line) + "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    for (const char* key : {"lang = ", "title = ", "prompt = ", "button = ", "remember = ", "wrong = "})
        EXPECT_THAT(uncommented, HasSubstr(key));
    // Replaces init's file altogether: the top-level keys and the password come from here, and the
    // uncommented part, which starts with its own [form] heading, follows.
    text = "inputs = [\"in\"]\noutput = \"out\"\nlayout = \"locked\"\n[password]\nfile = \"password\"\n" + uncommented;
    WriteBytes(temp / "vantrell.toml", text);
    run = RunCompanion({"encrypt"}, here);
    ASSERT_EQ(run.exitCode, 0) << run.err << text;
    const std::string locked = ReadBytes(out + "/a.html");
    // The title is the sample value from init's file, so the uncommented keys were really read.
    // The busy text below shows the sample's lang at work, as the set used without one is Chinese.
    EXPECT_EQ(Between(locked, "<title>", "</title>"), "Members only");
    EXPECT_EQ(Between(locked, "data-busy=\"", "\""), "Decrypting&#x2026;") << "the English set's";
}

} // namespace
} // namespace vantrell
