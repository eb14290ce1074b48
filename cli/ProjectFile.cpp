// SPDX-License-Identifier: MIT
#include "ProjectFile.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

// A TOML library rather than a reader of our own: quoting, escapes, arrays and tables as users write them
// elsewhere, with the line of every value for the error that names it. Header-only, as CLI11.
#include <toml++/toml.h>

#include "Exception.h"
#include "FileIO.h"
#include "LockedPage.h"
#include "OutputPath.h"
#include "PageCharset.h"

namespace vantrell::cli {

// Turns a project file into a TProject, and adds to the file the salt a run wants kept.
// ReadProjectFile parses the text as TOML, then ReadTable hands each value to the handler its key
// has in a TKeys list; nested tables take the same walk with lists of their own. Handlers get
// their values through one TReader, which checks the kind and throws TProjectError with path and
// line. KeepSaltInProject appends the [lock] table that the lock handler reads back. The starting
// text below must keep step with those lists, as the unknown-key error sends the user to it.
const char* const StartingProjectText =
    "# vantrell.toml: how \"vantrell-cli encrypt\" run in this folder (or given --project FILE) writes the site.\n"
    "# Paths are taken from this file's folder. An option given on the command line wins over its key here.\n"
    "\n"
    "# The folders (or pages) to write, each walked as with -r.\n"
    "inputs = [\"site\"]\n"
    "\n"
    "# Where the pages go: a folder outside every input...\n"
    "output = \"public\"\n"
    "# ...or each page in its own place, the original kept with a suffix (\"\" keeps none). One of the two.\n"
    "# in_place = \".orig\"\n"
    "\n"
    "# classic, modern or locked.\n"
    "layout = \"modern\"\n"
    "\n"
    "# The character set of a page that declares none and is not UTF-8: gbk, big5, shift_jis or none.\n"
    "# charset = \"gbk\"\n"
    "\n"
    "# The endings that make a file a page, globs that make a file a page whatever its ending, globs of files\n"
    "# copied unchanged, not made a page, and globs of files and folders left out entirely. A glob without \"/\"\n"
    "# matches a name, one with \"/\" the path in the input folder; \"**\" crosses folders, a final \"/\" means a\n"
    "# folder.\n"
    "# ext = [\"html\", \"htm\"]\n"
    "# include = [\"templates/*.tpl\"]\n"
    "# copy_as_is = [\"vendor/**\"]\n"
    "# skip = [\"drafts/\", \"**/*.psd\"]\n"
    "# pages_only = false\n"
    "\n"
    "# Modern pages carry their title, description, og: and twitter: metas and icon links in the clear, for link\n"
    "# previews and search engines that run no script; \"locked\" puts them before the locked form too, where\n"
    "# anyone reads them.\n"
    "# clear_head = true\n"
    "\n"
    "# The locked layout's password: from a file (its first line), an environment variable, or the terminal.\n"
    "# Never the password itself: this file travels with the site.\n"
    "# [password]\n"
    "# file = \"../secret.txt\"\n"
    "# variable = \"SITE_PASSWORD\"\n"
    "# terminal = true\n"
    "\n"
    "# [lock] with salt and rounds is written here by \"vantrell-cli encrypt --keep-salt\": later locked runs\n"
    "# under the same password then derive the same key.\n"
    "\n"
    "# The locked form's words: the built-in English (\"en\") or Chinese (\"zh\", the default) set, and any of its\n"
    "# texts in the site's own words (up to 200 characters each, shown as text, never as markup).\n"
    "# [form]\n"
    "# lang = \"en\"\n"
    "# title = \"Members only\"\n"
    "# prompt = \"Password\"\n"
    "# button = \"Open\"\n"
    "# remember = \"Remember me\"\n"
    "# wrong = \"Wrong password\"\n";

namespace {

// Checks that a TOML value is of the kind its key needs and hands it back as a plain C++ value, or
// ends the reading through Fail. The `key` its methods take serves the error message alone.
class TReader {
public:
    explicit TReader(std::string path) : path_(std::move(path))
    {
        // The folder keeps its final slash, so a relative path can simply be appended:
        // "conf/vantrell.toml" gives "conf/". A bare "vantrell.toml" gives no folder, and paths
        // stay as written.
        const std::size_t slash = path_.find_last_of(NativePathRules == TPathRules::Posix ? "/" : "/\\");
        folder_ = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    }

    // Throws in the form "vantrell.toml:12: what". Since it never returns, callers use a pointer
    // right after its null check without an else.
    [[noreturn]] void Fail(const toml::node& node, const std::string& what) const
    {
        throw TProjectError{path_ + ":" + std::to_string(node.source().begin.line) + ": " + what};
    }

    // Nothing is converted: a number or a boolean is refused, not spelled out. An empty text
    // passes, so keys that need one filled check that themselves.
    std::string Text(const toml::node& node, std::string_view key) const
    {
        const auto* value = node.as_string();
        if (value == nullptr)
            Fail(node, std::string(key) + " takes a text in quotes");
        return value->get();
    }

    bool Flag(const toml::node& node, std::string_view key) const
    {
        const auto* value = node.as_boolean();
        if (value == nullptr)
            Fail(node, std::string(key) + " takes true or false");
        return value->get();
    }

    // A list of texts; one text alone is taken as a list of one.
    std::vector<std::string> Texts(const toml::node& node, std::string_view key) const
    {
        if (node.is_string())
            return {Text(node, key)};
        const auto* array = node.as_array();
        if (array == nullptr)
            Fail(node, std::string(key) + " takes a list of texts, e.g. [\"a\", \"b\"]");
        std::vector<std::string> texts;
        // Each item is checked by itself, so a wrong one is reported at its own line. An empty
        // list passes and gives no texts.
        for (const toml::node& item : *array)
            texts.push_back(Text(item, key));
        return texts;
    }

    // Joins a relative path to the project file's folder without tidying it: "../secret.txt" in
    // "conf/vantrell.toml" becomes "conf/../secret.txt". An empty text is refused, as joining it
    // would name the folder itself.
    std::string Path(const toml::node& node, std::string_view key) const
    {
        std::string path = Text(node, key);
        if (path.empty())
            Fail(node, std::string(key) + " names no path");
        return IsAbsolute(path) ? path : folder_ + path;
    }

    static bool IsAbsolute(const std::string& path)
    {
        if (path.starts_with('/'))
            return true;
        // Outside POSIX rules a leading backslash counts too, and so does a colon in second place:
        // "C:\site" and "C:site" are both left without the folder in front.
        return NativePathRules != TPathRules::Posix &&
               (path.starts_with('\\') || (path.size() >= 2 && path[1] == ':'));
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string folder_;
};

// Folds ASCII letters only, whatever the locale; texts of different length are never equal, as
// both ends are given to std::equal.
bool SameInAnyCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

using TKeys = std::vector<std::pair<std::string_view, std::function<void(const toml::node&)>>>;

// Runs the handler of each key present and refuses a key not in the list, so a misspelt option is
// not silently ignored. The library walks a table in sorted key order, not the file's, so a
// handler must not count on another having run; checks across keys come after the walk. `prefix`
// puts the table's name in the message, as in "password.".
void ReadTable(const TReader& reader, const toml::table& table, const TKeys& keys, std::string_view prefix)
{
    for (const auto& [key, node] : table) {
        const auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key.str(); });
        if (known == keys.end())
            reader.Fail(node, "unknown key " + std::string(prefix) + std::string(key.str()) +
                                  ": the keys are those \"vantrell-cli init\" writes");
        known->second(node);
    }
}

// Takes where the password comes from, never the password: a plain text here is refused with an
// explanation of its own, as it is the likeliest slip.
void ReadPassword(const TReader& reader, const toml::node& node, TProject& project)
{
    if (node.is_string())
        reader.Fail(node, "the password itself is never kept here (the file travels with the site): name a "
                          "file (password.file), a variable (password.variable) or the terminal (password.terminal)");
    const auto* table = node.as_table();
    if (table == nullptr)
        reader.Fail(node, "password takes a table: [password] with file, variable or terminal");
    // Counted rather than seen from the fields, because variable and terminal write the same one.
    // None at all is accepted and leaves the project as it was.
    int sources = 0;
    ReadTable(reader, *table,
              {
                  {"file", [&](const toml::node& n) { project.passwordFile = reader.Path(n, "password.file"), ++sources; }},
                  {"variable",
                   [&](const toml::node& n) {
                       project.passwordVariable = reader.Text(n, "password.variable");
                       if (project.passwordVariable->empty())
                           reader.Fail(n, "password.variable names no variable");
                       ++sources;
                   }},
                  {"terminal",
                   [&](const toml::node& n) {
                       if (!reader.Flag(n, "password.terminal"))
                           reader.Fail(n, "password.terminal is true or left out");
                       project.passwordVariable = "";
                       ++sources;
                   }},
              },
              "password.");
    if (sources > 1)
        reader.Fail(node, "password takes one of file, variable and terminal");
}

// Both bounds are allowed values. The upper one fits in 32 bits, so the cast after the check loses
// nothing. Rounds given to KeepSaltInProject must lie within them too, or the next read refuses
// the file.
constexpr std::int64_t MinKeptRounds = 100'000;
constexpr std::int64_t MaxKeptRounds = 100'000'000;

// Decodes digits of either case into raw bytes, which may include zero bytes; an odd count or any
// other character gives nothing. An empty text gives no bytes, so the caller has to check the
// size.
std::optional<std::string> FromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    const auto digit = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167, the byte A7.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

} // namespace

// Appends to the file's text instead of writing the parsed tables out again, so the user's
// comments and order stay. The file must have no [lock] table yet: TOML forbids defining a table
// twice, and the next read would fail. The salt must be LockSaltSize bytes long for the lock
// handler to take it back.
void KeepSaltInProject(const std::string& path, std::string_view salt, std::uint32_t rounds)
{
    std::string text = fileio::ReadWholeFile(path);
    // With the line break that starts the added block, this leaves an empty line between it and
    // the old text.
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n';
    constexpr char hex[] = "0123456789abcdef";
    std::string digits;
    for (const char c : salt) {
        // Through unsigned char, since a plain char may be negative and would index before the
        // array. The byte A7 gives "a", then "7", the order FromHex expects.
        digits += hex[static_cast<unsigned char>(c) >> 4];
        digits += hex[static_cast<unsigned char>(c) & 15];
    }
    // The block can follow whatever the file ends with, as its header closes any table open before
    // it. Salt is quoted and rounds is a bare number, the kinds the lock handler asks for.
    text += "\n# Kept by --keep-salt: every locked run under the same password derives the same key, so a visitor's\n"
            "# remembered key opens the pages of every run. Take the table out for a new salt.\n"
            "[lock]\nsalt = \"" + digits + "\"\nrounds = " + std::to_string(rounds) + "\n";
    fileio::ReplaceWholeFile(path, text);
}

// A key left out leaves its TProject field untouched. The first error ends the reading with a
// TProjectError, so a half-filled project is never returned.
TProject ReadProjectFile(const std::string& path)
{
    std::string text;
    try {
        text = fileio::ReadWholeFile(path);
    } catch (const Exception& failure) {
        // Rethrown as TProjectError, so a file that cannot be read fails with the same type as one
        // with a wrong value. There is no line to name here.
        throw TProjectError{path + ": " + failure.Message() +
                            (failure.Reason().empty() ? std::string() : ": " + failure.Reason())};
    }
    toml::table root;
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        // No node exists yet for Fail to take the line from, so the same path:line form is built
        // by hand.
        throw TProjectError{path + ":" + std::to_string(error.source().begin.line) + ": " +
                            std::string(error.description())};
    }

    const TReader reader(path);
    TProject project;
    project.path = path;
    // Remembered by the handlers for the check after the walk. They point into `root`, which must
    // outlive that check.
    const toml::node* outputNode = nullptr;
    const toml::node* inPlaceNode = nullptr;
    // The handlers hold references to the reader, the project and the two pointers above, so the
    // list must not outlive this call.
    const TKeys keys = {
        {"inputs",
         [&](const toml::node& n) {
             // One text is taken as a list of one, but an empty list is refused. The items go
             // through Path rather than Texts, to be resolved against the file's folder.
             if (n.is_string()) {
                 project.inputs.push_back(reader.Path(n, "inputs"));
                 return;
             }
             const auto* array = n.as_array();
             if (array == nullptr || array->empty())
                 reader.Fail(n, "inputs takes a list of folders or pages, e.g. [\"site\"]");
             for (const toml::node& item : *array)
                 project.inputs.push_back(reader.Path(item, "inputs"));
         }},
        {"output", [&](const toml::node& n) { project.output = reader.Path(n, "output"), outputNode = &n; }},
        {"in_place",
         [&](const toml::node& n) {
             inPlaceNode = &n;
             if (n.is_boolean()) {
                 // False is refused rather than read as "not in place": leaving the key out says
                 // that.
                 if (!reader.Flag(n, "in_place"))
                     reader.Fail(n, "in_place is true, a suffix, or left out");
                 project.inPlace = "";
                 return;
             }
             if (!n.is_string())
                 reader.Fail(n, "in_place takes true or the suffix the original is kept under, e.g. \".orig\"");
             project.inPlace = reader.Text(n, "in_place");
             // On Windows a colon is barred as well, as there it would mark a drive or a file's
             // alternate stream rather than be part of the name.
             if (project.inPlace->find_first_of(NativePathRules == TPathRules::Posix ? "/" : "/\\:") !=
                 std::string::npos)
                 reader.Fail(n, "in_place's suffix is added to the page's name, so it cannot hold a folder");
         }},
        {"layout",
         [&](const toml::node& n) {
             const std::string layout = reader.Text(n, "layout");
             if (!SameInAnyCase(layout, "classic") && !SameInAnyCase(layout, "modern") &&
                 !SameInAnyCase(layout, "locked"))
                 reader.Fail(n, "unknown layout " + layout + ": layout takes classic, modern or locked");
             // Kept in the case the user wrote: "Modern" passes and is stored so, and code
             // comparing the layout later has to ignore case as well.
             project.layout = layout;
         }},
        {"charset",
         [&](const toml::node& n) {
             const std::string charset = reader.Text(n, "charset");
             if (!FallbackSetNamed(charset))
                 reader.Fail(n, "unknown character set " + charset + ": charset takes gbk, big5, shift_jis or none");
             project.charset = charset;
         }},
        {"ext",
         [&](const toml::node& n) {
             project.extensions = reader.Texts(n, "ext");
             // True of an empty list too, so `ext = []` is refused just as ["", "."] is. One real
             // ending among empty ones is enough to pass.
             if (std::all_of(project.extensions->begin(), project.extensions->end(),
                             [](const std::string& e) { return e.empty() || e == "."; }))
                 reader.Fail(n, "ext names no ending: give one or more ([\"html\", \"php\"])");
         }},
        {"include", [&](const toml::node& n) { project.include = reader.Texts(n, "include"); }},
        {"copy_as_is", [&](const toml::node& n) { project.copyAsIs = reader.Texts(n, "copy_as_is"); }},
        {"skip", [&](const toml::node& n) { project.skip = reader.Texts(n, "skip"); }},
        {"pages_only", [&](const toml::node& n) { project.pagesOnly = reader.Flag(n, "pages_only"); }},
        {"clear_head",
         [&](const toml::node& n) {
             if (n.is_string()) {
                 // Compared exactly, so "Locked" is refused, unlike the layout names. The word
                 // turns on both fields, while true or false sets clearHead alone.
                 if (reader.Text(n, "clear_head") != "locked")
                     reader.Fail(n, "clear_head takes true, false or \"locked\" (locked pages too)");
                 project.clearHead = project.clearHeadLocked = true;
                 return;
             }
             if (!n.is_boolean())
                 reader.Fail(n, "clear_head takes true, false or \"locked\" (locked pages too)");
             project.clearHead = reader.Flag(n, "clear_head");
         }},
        {"password", [&](const toml::node& n) { ReadPassword(reader, n, project); }},
        {"lock",
         [&](const toml::node& n) {
             const auto* table = n.as_table();
             if (table == nullptr)
                 reader.Fail(n, "lock takes a table: [lock] with salt and rounds, as --keep-salt writes it");
             ReadTable(reader, *table,
                       {{"salt",
                         [&](const toml::node& v) {
                             const std::optional<std::string> salt = FromHex(reader.Text(v, "lock.salt"));
                             // The size is checked in bytes after decoding; the message doubles
                             // it, because the user counts digits, two to a byte.
                             if (!salt || salt->size() != LockSaltSize)
                                 reader.Fail(v, "lock.salt takes " + std::to_string(LockSaltSize * 2) +
                                                    " hexadecimal digits, as --keep-salt writes it");
                             project.lockSalt = salt;
                         }},
                        {"rounds",
                         [&](const toml::node& v) {
                             const auto* rounds = v.as_integer();
                             // Tested as a 64-bit number before the cast, so a value too large for
                             // 32 bits is refused, not wrapped. A float such as 1e6 is not an
                             // integer to TOML and fails as well.
                             if (rounds == nullptr || rounds->get() < MinKeptRounds || rounds->get() > MaxKeptRounds)
                                 reader.Fail(v, "lock.rounds takes a whole number from " +
                                                    std::to_string(MinKeptRounds) + " to " +
                                                    std::to_string(MaxKeptRounds));
                             project.lockRounds = static_cast<std::uint32_t>(rounds->get());
                         }}},
                       "lock.");
             // Either one alone would not give the same key again. ReadTable looks only at keys
             // that are present, so the missing one is noticed here and reported at the table.
             if (!project.lockSalt || !project.lockRounds)
                 reader.Fail(n, "lock takes both salt and rounds");
         }},
        {"form",
         [&](const toml::node& n) {
             const auto* table = n.as_table();
             if (table == nullptr)
                 reader.Fail(n, "form takes a table: [form] with lang, title, prompt, button, remember and wrong");
             const auto formText = [&](std::optional<std::string>& into, std::string_view key) {
                 // Makes the handler for one form text. `key` is captured by value because the
                 // parameter is gone when the handler runs; `into` refers to a field of the
                 // project, which is still there.
                 return [&into, &reader, key](const toml::node& v) {
                     const std::string name = "form." + std::string(key);
                     into = reader.Text(v, name);
                     // An empty answer means the text will do; otherwise the answer completes the
                     // sentence that the key's name begins.
                     if (const std::string problem = FormTextProblem(*into); !problem.empty())
                         reader.Fail(v, name + " " + problem);
                 };
             };
             ReadTable(reader, *table,
                       {{"lang",
                         [&](const toml::node& v) {
                             const std::string lang = reader.Text(v, "form.lang");
                             if (!SameInAnyCase(lang, "en") && !SameInAnyCase(lang, "zh"))
                                 reader.Fail(v, "form.lang takes \"en\" or \"zh\"");
                             // Stored in lower case whatever the user wrote, so "EN" becomes "en".
                             project.form.lang = SameInAnyCase(lang, "en") ? "en" : "zh";
                         }},
                        {"title", formText(project.form.title, "title")},
                        {"prompt", formText(project.form.prompt, "prompt")},
                        {"button", formText(project.form.button, "button")},
                        {"remember", formText(project.form.remember, "remember")},
                        {"wrong", formText(project.form.wrong, "wrong")}},
                       "form.");
         }},
    };
    ReadTable(reader, root, keys, "");
    // Checked after the walk, when both keys have had their turn, and reported at the in_place
    // line.
    if (outputNode != nullptr && inPlaceNode != nullptr)
        reader.Fail(*inPlaceNode, "output and in_place exclude each other");
    return project;
}

} // namespace vantrell::cli
