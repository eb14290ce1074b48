// SPDX-License-Identifier: MIT
#include "CliArguments.h"

#include <algorithm>
#include <array>
#include <memory>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

// CLI11 rather than a parser of our own: it handles combined short flags, "--opt=value", "-oDIR" and "--" the way
// users expect from other tools, and is kept up by others. Header-only, so any build (a cross build included)
// needs only its include folder.
#include <CLI/CLI.hpp>

#include "FolderList.h"

namespace vantrell::cli {

const char* const UsageText =
    "Usage: vantrell-cli encrypt -o DIR [options] FILE...\n"
    "  or:  vantrell-cli decrypt -o DIR [options] FILE...\n"
    "  or:  vantrell-cli encrypt|decrypt -r -o DIR [options] FOLDER...\n"
    "  or:  vantrell-cli encrypt|decrypt --in-place[=SUFFIX] [options] FILE...\n"
    "  or:  vantrell-cli encrypt|decrypt -r --in-place[=SUFFIX] [options] FOLDER...\n"
    "  or:  vantrell-cli encrypt|decrypt -o - -      (standard input to standard output)\n"
    "  or:  vantrell-cli verify [--pixels] [-r] -o DIR [options] FILE|FOLDER...\n"
    "  or:  vantrell-cli encrypt|verify [--project FILE] [options]  (the run in vantrell.toml)\n"
    "  or:  vantrell-cli init [--project FILE]  (a commented vantrell.toml to start from)\n"
    "\n"
    "Writes each FILE, under its own name, into DIR as a script page (encrypt) or as the text a\n"
    "script page was made from (decrypt), and lists each written path on standard output. DIR is\n"
    "created if it does not exist. A file already in DIR is replaced only after a yes; a kept one\n"
    "is named on standard error as \"kept: PATH\". At a terminal the question takes y (yes), n or\n"
    "Enter (no), a (yes to all: this file and every later one) and N, capital (no to all); it\n"
    "names an input page in DIR as the input itself. Two FILEs with the same name are refused\n"
    "before anything is written. Something at the output path that is not a file (a folder, a\n"
    "link to one, a dangling link, a FIFO) is never replaced.\n"
    "\n"
    "With -r each FOLDER is walked and its tree written under DIR (FOLDER/sub/a.html becomes\n"
    "DIR/sub/a.html): pages are transformed, every other file is copied unchanged, with the same\n"
    "question before replacing. Version-control folders (.git, .svn, .hg) are skipped unless\n"
    "named, each named on standard error as \"skipped: PATH\"; other hidden folders and files\n"
    "(.well-known, .htaccess) are part of the site. A link is taken only when it names a file\n"
    "inside FOLDER, never followed out of it; DIR may not lie inside a FOLDER. A FOLDER without\n"
    "-r is a usage error, and so is an option marked \"with -r\" without it, or --layout,\n"
    "--charset or --force with decrypt: nothing is written.\n"
    "\n"
    "verify takes the arguments of the encrypt run that wrote the pages (-r, --in-place=SUFFIX\n"
    "and the page rules included; the others change nothing) and loads each original and its\n"
    "page in headless Chromium, with a throw-away profile, in a network namespace of its own\n"
    "(no network at all; where the system makes none, locked pages are not checked), several\n"
    "browsers side by side with -j. Each page that shows differently is printed as \"PAGE:\n"
    "WHAT\", WHAT naming the text, the title, the rendering mode, the character set, and with\n"
    "--pixels the pixels; a summary line ends the list. The password goes only into locked\n"
    "pages this program wrote that it opens; a page gets 30 seconds at most. It needs Debian's\n"
    "package chromium (VANTRELL_CHROMIUM names another program).\n"
    "\n"
    "A project file keeps a site's run beside it: encrypt or verify given no FILE reads\n"
    "vantrell.toml in the current folder (or the FILE --project names), and takes from it the\n"
    "inputs (walked as with -r), the output folder or in_place, the layout, the charset, ext,\n"
    "include, copy_as_is, skip, pages_only and clear_head, where the password comes from\n"
    "([password] with file, variable or terminal; a password itself in the file is refused),\n"
    "the salt --keep-salt keeps ([lock]) and the locked form's words ([form] with lang, title,\n"
    "prompt, button, remember and wrong). Its runs are --incremental. Paths are taken from the\n"
    "file's folder. An option on the command line wins over its key, FILEs over the inputs. An\n"
    "unknown key or a wrong value is a usage error that names the file's line. init writes a\n"
    "commented starting file, never over one that exists.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR  the output folder\n"
    "  -y, --yes         overwrite existing files without asking\n"
    "  -n, --no          keep existing files without asking (the answer when standard input\n"
    "                    is not a terminal)\n"
    "  -k, --keep-going  go on after a file fails; a summary line ends the run\n"
    "  -f, --force       encrypt what is otherwise refused: a file that already is a script page,\n"
    "                    and server-side code its page would show to anyone (<?php anywhere; in a\n"
    "                    page named .php, .asp, .jsp... also <?=, <%, <jsp:; elsewhere those are\n"
    "                    text, written with a warning that names the line)\n"
    "  -q, --quiet       print errors only\n"
    "      --layout L    the page layout encrypt writes: classic (the default: one line, line\n"
    "                    ends become CR LF, text after a NUL is refused), modern (keeps every\n"
    "                    byte and shows like the original) or locked (shows like the original,\n"
    "                    but only with the password; see below); decrypt tells each page's layout\n"
    "      --password-file FILE  the password of the locked layout, and of locked pages to\n"
    "                    decrypt, on FILE's first line; else the environment variable\n"
    "                    VANTRELL_PASSWORD; else it is asked for at the terminal, twice to\n"
    "                    encrypt, without echo. Never an argument: every user sees those. No\n"
    "                    password and no terminal is a usage error. A pipe will do\n"
    "                    (--password-file <(gpg -d pw.gpg)); a UTF-8 byte-order mark and the\n"
    "                    line end are dropped; an empty password, or one that is not UTF-8, is\n"
    "                    refused; a file other users may read gets a warning\n"
    "      --password-fd N  the password from the open descriptor N, as from a FILE\n"
    "      --charset SET  the character set of a page that declares none and is not UTF-8, so\n"
    "                    that encrypt keeps its double-byte characters whole: gbk, big5,\n"
    "                    shift_jis, or none for a set without such characters (windows-1252,\n"
    "                    euc-kr); SET, like --layout's L, is taken in any case. Without it such\n"
    "                    a page is taken for the set its bytes show where the detector is sure\n"
    "                    (big5, gbk, shift_jis, euc-jp, euc-kr, windows-1252), else for gbk,\n"
    "                    and a warning names the set taken\n"
    "  -r, --recursive   walk each FOLDER into the same tree under DIR\n"
    "      --ext LIST    with -r, the endings that make a file a page, e.g. --ext html,php\n"
    "                    (default: .htm,.html,.xhtml,.shtml, in any case)\n"
    "      --include GLOB  with -r, files matching GLOB are pages too; a GLOB without \"/\" is\n"
    "                    matched against the name, one with \"/\" against the path in FOLDER;\n"
    "                    \"*\" and \"?\" stay within a folder, \"**\" does not (may be repeated)\n"
    "      --exclude GLOB  with -r, files matching GLOB are copied unchanged, not made a page\n"
    "                    (unless --pages-only: then left out); a GLOB matching a folder takes in\n"
    "                    all under it (may be repeated)\n"
    "      --copy-as-is GLOB  the same as --exclude, by a clearer name\n"
    "      --skip GLOB   with -r, files and folders matching GLOB are left out entirely: not\n"
    "                    walked, copied or written, in place or not; a GLOB ending in \"/\"\n"
    "                    matches folders only (may be repeated). Globs match letters in any\n"
    "                    case, as endings do, and paths with \"/\" on every system\n"
    "      --pages-only  with -r, do not copy the files that are not pages\n"
    "      --in-place[=SUFFIX]  replace each page with its result, no DIR; with SUFFIX the old\n"
    "                    page is kept as PAGE then SUFFIX (asked about if that exists; a SUFFIX\n"
    "                    names no folder); a link, or a file with other hard links, is refused:\n"
    "                    its other names would keep the old text (--force replaces its name alone)\n"
    "      --incremental  with -o DIR, write only what changed since the last such run: DIR keeps\n"
    "                    a manifest (.vantrell-manifest) of each source (size, time, fast hash),\n"
    "                    the options that shaped its output, and the output written. A source\n"
    "                    unchanged whose output is as written is left alone; an output this\n"
    "                    program wrote is replaced without a question, one changed by hand only\n"
    "                    after the usual one; the output of a source that is gone is removed\n"
    "                    (\"removed: PATH\") when unchanged, else kept. Always on for a project's\n"
    "                    runs; elsewhere a run without it writes every file and asks before\n"
    "                    replacing one, as it always did\n"
    "      --full-run    write every file again, keeping the manifest as --incremental does\n"
    "      --clear-head[=LAYOUT]  with --layout modern, copy what link previews and search\n"
    "                    engines that run no script read (the title; metas named description,\n"
    "                    keywords, author, robots; og: and twitter: properties; canonical, icon,\n"
    "                    alternate and manifest links) into the clear before the script, which\n"
    "                    takes them out again before it shows the original; LAYOUT locked\n"
    "                    (--clear-head=locked) does so for --layout locked too, before the form,\n"
    "                    where anyone reads them\n"
    "      --form-lang LANG  with --layout locked, the form's built-in words: zh (the default,\n"
    "                    Chinese) or en (English)\n"
    "      --form-title TEXT  with --layout locked, the form page's title, in the site's words\n"
    "      --form-prompt TEXT  the label above the password field\n"
    "      --form-button TEXT  the button's\n"
    "      --form-remember TEXT  the label of the box that keeps the key for the tab\n"
    "      --form-wrong TEXT  what the form says to a wrong password. Each TEXT: UTF-8, up to\n"
    "                    200 characters, no control characters but line ends and tabs; shown as\n"
    "                    text, never as markup; one not given keeps --form-lang's words\n"
    "      --keep-salt   with --layout locked and a project file, keep the run's salt and rounds\n"
    "                    in it ([lock]), so every later run under the same password derives the\n"
    "                    same key and a visitor's remembered key opens the pages of every run\n"
    "                    (each page still gets its own nonce). What it costs: the pages show\n"
    "                    that they share a password and the salt, as a run's pages always did,\n"
    "                    now across runs; a guess at the password, once made, opens them all\n"
    "      --dry-run     write nothing, but list what would be written (\"write PATH\"), copied\n"
    "                    (\"copy PATH\"), kept aside (\"backup PATH\") or asked about (\"ask PATH\"),\n"
    "                    with the run's kept lines, warnings, failures and exit status\n"
    "  -j, --jobs N      work on N files at once (verify: N browsers), N from 1 to 128 (default:\n"
    "                    one per processor);\n"
    "                    what is printed, its order, the questions and the exit status are those\n"
    "                    of -j 1\n"
    "      --pixels      with verify, compare what each page looks like, pixel by pixel\n"
    "      --project FILE  the project file of the run (default: vantrell.toml in the current\n"
    "                    folder when encrypt or verify is given no FILE), or the one init writes\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "What a classic round trip keeps: the bytes of each line. Every line end (CR LF, LF or a\n"
    "lone CR) becomes CR LF and the last line gains one; NUL bytes that only pad the end are\n"
    "dropped. The modern layout keeps every byte. In a page, text in bytes above 0x7E (Chinese\n"
    "included) stays readable in the page source; only ASCII (markup and Latin text) is\n"
    "hidden. Spaces stay spaces.\n"
    "\n"
    "A new output takes its input's permission bits less the umask, as cp does; a backup and a\n"
    "page replaced in place keep the page's bits exactly.\n"
    "\n"
    "A locked page holds the page's bytes encrypted (AES-256-GCM, under a key derived from the\n"
    "password with PBKDF2-HMAC-SHA256, 600,000 rounds) and a form that asks for the password and\n"
    "shows the page in the browser, from file:// or https:// (plain http:// browsers keep the\n"
    "decryption from; the page says so). It keeps the content from anyone without the password;\n"
    "not a weak one from guessing (a warning under 8 characters), and not the page's size, name\n"
    "or existence. A run derives one key, so a visitor who ticks the form's box to remember it\n"
    "types the password once for every page of the run (with --keep-salt, of every run) until\n"
    "the browser tab closes; in Chromium, between file:// pages, only some of the time. Meanwhile\n"
    "any script of the same site can read that key. A wrong password fails the page: \"Wrong\n"
    "password for file PAGE.\"\n"
    "\n"
    "Exit status: 0 done (kept files included), 1 a file could not be read or written,\n"
    "2 usage error, 130 interrupted (Ctrl+C: the run stops after the file in hand, every file\n"
    "in place listed). verify: 0 every page shows as its original, 1 one does not or could not\n"
    "be loaded, 2 usage error or no browser installed.\n";

const char* const TryHelpText = "Try 'vantrell-cli --help'";

namespace {

TCliArguments Fail(TCliArguments parsed, std::string error)
{
    parsed.error = std::move(error);
    return parsed;
}

// CLI11 words some errors over several lines; a usage error is one line here.
std::string OneLine(std::string text)
{
    // For example, "a\nb\n" becomes "a b ", and the loop then takes off the space at the end.
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The option CLI11 names first in `what` ("--output: 1 required TEXT missing"), told the way this help does.
std::string MissingValueText(const CLI::App& app, const std::string& what)
{
    static const std::pair<const char*, const char*> texts[] = {
        {"--output", "-o needs a folder (-o DIR)"},
        {"--layout", "--layout needs a layout (--layout classic, modern or locked)"},
        {"--password-file", "--password-file needs a FILE"},
        {"--password-fd", "--password-fd needs a descriptor number (--password-fd N)"},
        {"--charset", "--charset needs a character set (gbk, big5, shift_jis or none)"},
        {"--ext", "--ext needs a list of endings (--ext html,php)"},
        {"--include", "--include needs a GLOB"},
        {"--exclude", "--exclude needs a GLOB"},
        {"--skip", "--skip needs a GLOB"},
        {"--project", "--project needs a FILE"},
        {"--jobs", "-j needs a number of files (-j N)"},
    };
    for (const auto& [name, text] : texts) {
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option != nullptr && what.starts_with(option->get_name() + ":"))
            return text;
    }
    return OneLine(what);
}

// "The following argument was not expected: -x" (or "arguments were", several): the options themselves.
std::string UnknownOptionText(const std::string& what)
{
    const std::size_t colon = what.find(": ");
    const std::string given = colon == std::string::npos ? what : what.substr(colon + 2);
    return "unknown option " + OneLine(given) + ": the options are those --help lists";
}

bool SameInAnyCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string ListOf(const std::vector<std::string_view>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return list;
}

// -j's N: decimal digits only, so "0x10", "1.5" and "-1" are refused as "abc" is, never read as another number.
std::optional<unsigned> JobsNamed(const std::string& text)
{
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    const unsigned jobs = static_cast<unsigned>(std::stoul(text));
    if (jobs == 0 || jobs > MaxJobs)
        return std::nullopt;
    return jobs;
}

// What the command line said, beside the values it set: which options were given at all.
struct TGiven {
    const TCliArguments& parsed;
    bool output = false;
    bool layout = false;
    bool charset = false;
    bool passwordFile = false;
    bool passwordFd = false;
    bool extensions = false;
    bool project = false;    // the run's options come from a project file too
    bool clearHead = false;  // --clear-head itself, not the project's clear_head
    // The --form-* options given, in FormOptions' order.
    std::array<bool, 6> form{};  // FormOptions' size
};

constexpr const char* FormOptions[] = {"--form-lang",  "--form-title", "--form-prompt",
                                       "--form-button", "--form-remember", "--form-wrong"};

bool IsDecrypt(const TGiven& given) { return !given.parsed.verify && given.parsed.direction == TBatchDirection::Decrypt; }

// Encrypt, or verify, of locked pages.
bool LocksPages(const TGiven& given) { return !IsDecrypt(given) && given.parsed.layout == TPageLayout::Locked; }

// Options that mean something only to some runs: given elsewhere, "OPTION applies only to SCOPE", nothing written.
struct TScopeRule {
    const char* option;
    const char* scope;
    bool (*given)(const TGiven&);
    bool (*applies)(const TGiven&);
};

const TScopeRule ScopeRules[] = {
    {"--pages-only", "the folders -r walks", [](const TGiven& g) { return g.parsed.pagesOnly; },
     [](const TGiven& g) { return g.parsed.recursive; }},
    {"--ext", "the folders -r walks", [](const TGiven& g) { return g.extensions; },
     [](const TGiven& g) { return g.parsed.recursive; }},
    {"--include", "the folders -r walks", [](const TGiven& g) { return !g.parsed.pages.include.empty(); },
     [](const TGiven& g) { return g.parsed.recursive; }},
    {"--exclude", "the folders -r walks", [](const TGiven& g) { return !g.parsed.pages.exclude.empty(); },
     [](const TGiven& g) { return g.parsed.recursive; }},
    {"--skip", "the folders -r walks", [](const TGiven& g) { return !g.parsed.skip.empty(); },
     [](const TGiven& g) { return g.parsed.recursive; }},
    {"--pixels", "verify", [](const TGiven& g) { return g.parsed.pixels; },
     [](const TGiven& g) { return g.parsed.verify; }},
    // What verify reads back was written before: there is nothing to list.
    {"--dry-run", "encrypt and decrypt", [](const TGiven& g) { return g.parsed.dryRun; },
     [](const TGiven& g) { return !g.parsed.verify; }},
    // Decrypt tells each page's layout and character set by the page's own bytes.
    {"--layout", "encrypt", [](const TGiven& g) { return g.layout; }, [](const TGiven& g) { return !IsDecrypt(g); }},
    {"--charset", "encrypt", [](const TGiven& g) { return g.charset; },
     [](const TGiven& g) { return !IsDecrypt(g); }},
    {"--force", "encrypt", [](const TGiven& g) { return g.parsed.force; },
     [](const TGiven& g) { return !IsDecrypt(g); }},
    {"--password-file", "--layout locked and to decrypt", [](const TGiven& g) { return g.passwordFile; },
     [](const TGiven& g) { return IsDecrypt(g) || g.parsed.layout == TPageLayout::Locked; }},
    // verify types the password it reads from a file into the pages; a descriptor is read once, by a run.
    {"--password-fd", "encrypt and decrypt", [](const TGiven& g) { return g.passwordFd; },
     [](const TGiven& g) { return !g.parsed.verify; }},
    {"--password-fd", "--layout locked and to decrypt", [](const TGiven& g) { return g.passwordFd; },
     [](const TGiven& g) { return IsDecrypt(g) || g.parsed.layout == TPageLayout::Locked; }},
    // The salt is kept in the project file, and only a locked run derives a key from it.
    {"--keep-salt",
     "encrypt --layout locked with a project file (vantrell.toml here, or --project FILE), which keeps the salt",
     [](const TGiven& g) { return g.parsed.keepSalt; },
     [](const TGiven& g) {
         return g.project && !g.parsed.verify && g.parsed.direction == TBatchDirection::Encrypt &&
                g.parsed.layout == TPageLayout::Locked;
     }},
    // A project's clear_head is left out of the runs it means nothing to; verify checks pages, it writes none.
    {"--clear-head", "encrypt --layout modern (--clear-head=locked takes locked pages too)",
     [](const TGiven& g) { return g.parsed.clearHead && !g.parsed.clearHeadLocked && (g.clearHead || g.parsed.verify); },
     [](const TGiven& g) {
         return g.parsed.direction == TBatchDirection::Encrypt && g.parsed.layout == TPageLayout::Modern;
     }},
    {"--clear-head=locked", "encrypt --layout modern or locked",
     [](const TGiven& g) { return g.parsed.clearHeadLocked && (g.clearHead || g.parsed.verify); },
     [](const TGiven& g) {
         return g.parsed.direction == TBatchDirection::Encrypt && g.parsed.layout != TPageLayout::Classic;
     }},
    // The form is the locked page's; a project's [form] is left out of other runs.
    {FormOptions[0], "--layout locked", [](const TGiven& g) { return g.form[0]; }, LocksPages},
    {FormOptions[1], "--layout locked", [](const TGiven& g) { return g.form[1]; }, LocksPages},
    {FormOptions[2], "--layout locked", [](const TGiven& g) { return g.form[2]; }, LocksPages},
    {FormOptions[3], "--layout locked", [](const TGiven& g) { return g.form[3]; }, LocksPages},
    {FormOptions[4], "--layout locked", [](const TGiven& g) { return g.form[4]; }, LocksPages},
    {FormOptions[5], "--layout locked", [](const TGiven& g) { return g.form[5]; }, LocksPages},
    {"--full-run", "encrypt and decrypt with -o DIR, whose manifest it reads",
     [](const TGiven& g) { return g.parsed.full; },
     [](const TGiven& g) { return !g.parsed.verify && !g.parsed.inPlace; }},
    // A project's runs are incremental wherever they can be; elsewhere that is left unsaid.
    {"--incremental", "encrypt and decrypt with -o DIR, whose manifest it reads",
     [](const TGiven& g) { return g.parsed.incremental && !g.project; },
     [](const TGiven& g) { return !g.parsed.verify && !g.parsed.inPlace; }},
};

std::string ScopeRefusal(const TGiven& given)
{
    for (const TScopeRule& rule : ScopeRules)
        if (rule.given(given) && !rule.applies(given))
            return std::string(rule.option) + " applies only to " + rule.scope;
    return {};
}

// Without -r a folder would only fail as a file, after the output folder was made; a file as the output folder
// would fail as a folder.
TCliArguments RefuseWrongKinds(TCliArguments parsed)
{
    if (!parsed.recursive)
        for (const std::string& file : parsed.files)
            if (file != "-" && TargetKindOf(file) == TEntryKind::Folder)
                return Fail(std::move(parsed), file + " is a folder: add -r to walk it");
    if (!parsed.inPlace && !parsed.streaming && TargetKindOf(parsed.outputDir) == TEntryKind::File)
        return Fail(std::move(parsed), "the output folder " + parsed.outputDir +
                                           " is a file: -o names a folder, made if it does not exist");
    return parsed;
}

// Where the run's results go: a folder, the pages themselves, or standard output.
TCliArguments TakeOutput(TCliArguments parsed, const TGiven& given)
{
    if (parsed.inPlace) {
        if (given.output)
            return Fail(parsed, "--in-place and -o exclude each other");
        if (parsed.files.empty())
            return Fail(parsed, "no FILE given");
        if (std::find(parsed.files.begin(), parsed.files.end(), "-") != parsed.files.end())
            return Fail(parsed, "--in-place takes no standard input");
        return RefuseWrongKinds(std::move(parsed));
    }
    if (!given.output)
        return Fail(parsed, "no output folder given (-o DIR)");
    if (parsed.outputDir.empty())
        return Fail(parsed, "the output folder is empty: -o takes a folder's name (-o DIR)");
    if (parsed.files.empty())
        return Fail(parsed, "no FILE given");

    const bool stdinFile = parsed.files.size() == 1 && parsed.files[0] == "-";
    const bool anyStdinFile = std::find(parsed.files.begin(), parsed.files.end(), "-") != parsed.files.end();
    if (parsed.outputDir == "-" || anyStdinFile) {
        if (parsed.outputDir != "-" || !stdinFile)
            return Fail(parsed, "\"-o -\" and \"-\" go together, with no other FILE");
        if (parsed.dryRun)
            return Fail(parsed, "--dry-run takes files, not standard input");
        if (parsed.recursive)
            return Fail(parsed, "-r walks folders, so it takes no standard input (\"-o - -\")");
        if (parsed.passwordFd == 0)
            return Fail(parsed, "--password-fd 0 is standard input, which carries the page here");
        parsed.streaming = true;
    }
    return RefuseWrongKinds(std::move(parsed));
}

// The project file's values for what the command line left unsaid.
struct TFromCommandLine {
    bool output;
    bool inPlace;
    bool layout;
    bool charset;
    bool passwordFile;
};

void TakeProject(const TProject& project, const TFromCommandLine& said, TCliArguments& parsed,
                 std::vector<std::string>& operands, std::string& layout, std::string& charset,
                 std::vector<std::string>& extensions, bool& inPlace)
{
    parsed.project = project.path;
    parsed.incremental = true;
    // A project names folders: its runs walk them, the command line's FILEs too.
    parsed.recursive = true;
    if (operands.size() == 1)
        operands.insert(operands.end(), project.inputs.begin(), project.inputs.end());
    if (!said.output && !said.inPlace) {
        if (project.output)
            parsed.outputDir = *project.output;
        if (project.inPlace) {
            inPlace = true;
            parsed.backupSuffix = *project.inPlace;
        }
    }
    if (!said.layout && project.layout)
        layout = *project.layout;
    if (!said.charset && project.charset) {
        charset = *project.charset;
        parsed.charsetNamed = true;
    }
    if (extensions.empty() && project.extensions)
        extensions = *project.extensions;
    if (parsed.pages.include.empty() && project.include)
        parsed.pages.include = *project.include;
    if (parsed.pages.exclude.empty() && project.copyAsIs)
        parsed.pages.exclude = *project.copyAsIs;
    if (parsed.skip.empty() && project.skip)
        parsed.skip = *project.skip;
    parsed.pagesOnly = parsed.pagesOnly || project.pagesOnly;
    parsed.clearHead = parsed.clearHead || project.clearHead;
    parsed.clearHeadLocked = parsed.clearHeadLocked || project.clearHeadLocked;
    if (!said.passwordFile) {
        parsed.passwordFile = project.passwordFile;
        if (project.passwordVariable)
            parsed.passwordVariable = *project.passwordVariable;
    }
    // Each text the command line left unsaid.
    for (auto text : {&TFormTexts::lang, &TFormTexts::title, &TFormTexts::prompt, &TFormTexts::button,
                      &TFormTexts::remember, &TFormTexts::wrong})
        if (!(parsed.form.*text))
            parsed.form.*text = project.form.*text;
    if (project.lockSalt) {
        parsed.lockSalt = project.lockSalt;
        parsed.lockRounds = *project.lockRounds;
    }
}

// A path the user typed (a FILE, -o, --password-file, --project, or the project file's), in the one form every
// message shows: on Windows each "/" becomes the backslash the system reads alike and puts in every path it makes.
// Globs stay as typed, as the walk matches them with "/" on every system.
std::string TypedPath(std::string path)
{
    return NativeSeparators(path, NativePathRules);
}

} // namespace

TRunRequest RunRequestOf(const TCliArguments& arguments, bool sizes)
{
    return {
        .inputs = arguments.files,
        .outputDir = arguments.inPlace ? std::string() : arguments.outputDir,
        .walk = {.recursive = arguments.recursive, .pagesOnly = arguments.pagesOnly, .pages = arguments.pages,
                 .sizes = sizes, .skip = arguments.skip},
        .rules = NativePathRules,
    };
}

TCliArguments ParseCliArguments(const std::vector<std::string>& args)
{
    TCliArguments parsed;
    std::vector<std::string> operands;
    bool sawYes = false;
    bool sawNo = false;

    CLI::App app("", "vantrell-cli");
    app.set_help_flag();  // the help is UsageText, printed by the caller
    app.add_flag("-h,--help", parsed.help);
    app.add_flag("-V,--version", parsed.version);
    CLI::Option* output = app.add_option("-o,--output", parsed.outputDir)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("-y,--yes", sawYes);
    app.add_flag("-n,--no", sawNo);
    app.add_flag("-q,--quiet", parsed.quiet);
    std::string layout = "classic";
    CLI::Option* layoutOption = app.add_option("--layout", layout);
    CLI::Option* passwordOption = app.add_option("--password-file", parsed.passwordFile)
                                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* passwordFd = app.add_option("--password-fd", parsed.passwordFd)
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string charset = FallbackSetNames[0];
    CLI::Option* charsetOption = app.add_option("--charset", charset);
    app.add_flag("-k,--keep-going", parsed.keepGoing);
    app.add_flag("-f,--force", parsed.force);
    app.add_flag("-r,--recursive", parsed.recursive);
    std::vector<std::string> extensions;
    // One value each time, however often given: a FILE after them is never taken for another.
    const auto oneEach = [](CLI::Option* option) {
        option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    oneEach(app.add_option("--ext", extensions)->delimiter(','));
    oneEach(app.add_option("--include", parsed.pages.include));
    oneEach(app.add_option("--exclude,--copy-as-is", parsed.pages.exclude));
    oneEach(app.add_option("--skip", parsed.skip));
    app.add_flag("--pages-only", parsed.pagesOnly);
    // Only "--in-place=SUFFIX" gives a suffix: a space would make the next FILE one.
    CLI::Option* inPlace = app.add_flag("--in-place{}", parsed.backupSuffix);
    app.add_flag("--dry-run", parsed.dryRun);
    app.add_flag("--incremental", parsed.incremental);
    app.add_flag("--keep-salt", parsed.keepSalt);
    // As --in-place: only "--clear-head=locked" gives the value.
    std::string clearHeadValue;
    CLI::Option* clearHeadOption = app.add_flag("--clear-head{}", clearHeadValue);
    std::optional<std::string>* const formTexts[] = {&parsed.form.lang,   &parsed.form.title,
                                                     &parsed.form.prompt, &parsed.form.button,
                                                     &parsed.form.remember, &parsed.form.wrong};
    std::array<std::string, std::size(FormOptions)> formValues;
    std::array<CLI::Option*, std::size(FormOptions)> formOptions{};
    for (std::size_t i = 0; i < formOptions.size(); ++i)
        formOptions[i] = app.add_option(FormOptions[i], formValues[i])
                             ->allow_extra_args(false)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--full-run,--full", parsed.full);
    app.add_flag("--pixels", parsed.pixels);
    std::string projectPath;
    CLI::Option* projectOption = app.add_option("--project", projectPath)
                                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Taken as text and read here: CLI11 would take "0x10" as 16 and word "abc" its own way.
    std::string jobsText;
    CLI::Option* jobs = app.add_option("-j,--jobs", jobsText)->allow_extra_args(false);
    app.add_option("operands", operands);

    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& error) {
        return Fail(parsed, MissingValueText(app, error.what()));
    } catch (const CLI::ExtrasError& error) {
        return Fail(parsed, UnknownOptionText(error.what()));
    } catch (const CLI::ParseError& error) {
        return Fail(parsed, OneLine(error.what()));
    }
    if (parsed.help || parsed.version)
        return parsed;

    projectPath = TypedPath(std::move(projectPath));
    const std::string command = operands.empty() ? std::string() : operands[0];
    if (command == "init") {
        if (operands.size() > 1)
            return Fail(parsed, "init takes no FILE: it writes " + std::string(ProjectFileName) +
                                    " here, or the FILE --project names");
        parsed.init = true;
        parsed.project = projectOption->count() > 0 ? projectPath : ProjectFileName;
        if (parsed.project.empty())
            return Fail(parsed, "--project needs a FILE");
        return parsed;
    }
    // A project file: the one --project names, or the one in this folder when encrypt or verify is given nothing
    // to work on.
    bool fromProject = projectOption->count() > 0;
    if (!fromProject && (command == "encrypt" || command == "verify") && operands.size() == 1 &&
        TargetKindOf(ProjectFileName) == TEntryKind::File) {
        fromProject = true;
        projectPath = ProjectFileName;
    }
    bool inPlaceAsked = inPlace->count() > 0;
    const bool clearHeadAsked = clearHeadOption->count() > 0;
    if (clearHeadAsked) {
        if (!clearHeadValue.empty() && !SameInAnyCase(clearHeadValue, "locked"))
            return Fail(parsed, "--clear-head=" + clearHeadValue +
                                    ": --clear-head takes =locked (locked pages too) or nothing");
        parsed.clearHead = true;
        parsed.clearHeadLocked = !clearHeadValue.empty();
    }
    for (std::size_t i = 0; i < formOptions.size(); ++i) {
        if (formOptions[i]->count() == 0)
            continue;
        const std::string& text = formValues[i];
        *formTexts[i] = text;
        if (i == 0) {
            // In any case, as --layout's L.
            if (!SameInAnyCase(text, "en") && !SameInAnyCase(text, "zh"))
                return Fail(parsed, "unknown form language " + text + ": --form-lang takes en or zh");
            *formTexts[i] = SameInAnyCase(text, "en") ? "en" : "zh";
        } else if (const std::string problem = FormTextProblem(text); !problem.empty()) {
            return Fail(parsed, "the text of " + std::string(FormOptions[i]) + " " + problem);
        }
    }
    bool outputFromProject = false;
    if (fromProject) {
        if (command == "decrypt")
            return Fail(parsed, "--project applies only to encrypt and verify");
        if (projectPath.empty())
            return Fail(parsed, "--project needs a FILE");
        try {
            const TProject project = ReadProjectFile(projectPath);
            const TFromCommandLine said{
                .output = output->count() > 0,
                .inPlace = inPlace->count() > 0,
                .layout = layoutOption->count() > 0,
                .charset = charsetOption->count() > 0,
                // Either source on the command line wins over the project's [password].
                .passwordFile = passwordOption->count() > 0 || passwordFd->count() > 0,
            };
            TakeProject(project, said, parsed, operands, layout, charset, extensions, inPlaceAsked);
            outputFromProject = !said.output && !said.inPlace && project.output.has_value();
        } catch (const TProjectError& error) {
            return Fail(parsed, error.message);
        }
    }

    const TGiven given{
        .parsed = parsed,
        .output = output->count() > 0 || outputFromProject,
        .layout = layoutOption->count() > 0,
        .charset = charsetOption->count() > 0,
        .passwordFile = passwordOption->count() > 0,
        .passwordFd = passwordFd->count() > 0,
        .extensions = !extensions.empty(),
        .project = fromProject,
        .clearHead = clearHeadAsked,
        .form = {formOptions[0]->count() > 0, formOptions[1]->count() > 0, formOptions[2]->count() > 0,
                 formOptions[3]->count() > 0, formOptions[4]->count() > 0, formOptions[5]->count() > 0},
    };

    // Values in any case, as endings and globs are taken.
    static const std::pair<std::string_view, TPageLayout> layouts[] = {
        {"classic", TPageLayout::Classic}, {"modern", TPageLayout::Modern}, {"locked", TPageLayout::Locked}};
    const auto named = std::find_if(std::begin(layouts), std::end(layouts),
                                    [&](const auto& known) { return SameInAnyCase(known.first, layout); });
    if (named == std::end(layouts))
        return Fail(parsed, "unknown layout " + layout + ": --layout takes classic, modern or locked");
    parsed.layout = named->second;
    const std::optional<TDoubleByteSet> fallback = FallbackSetNamed(charset);
    if (!fallback)
        return Fail(parsed, "unknown character set " + charset + ": --charset takes " +
                                ListOf({std::begin(FallbackSetNames), std::end(FallbackSetNames)}));
    parsed.fallbackCharset = *fallback;
    parsed.charsetNamed = parsed.charsetNamed || given.charset;
    parsed.inPlace = inPlaceAsked;
    if (jobs->count() > 0) {
        const std::optional<unsigned> workers = JobsNamed(jobsText);
        if (!workers)
            return Fail(parsed, "-j takes a number of files from 1 to " + std::to_string(MaxJobs));
        parsed.workers = *workers;
    }
    if (!extensions.empty()) {
        parsed.pages.extensions.clear();
        for (std::string& extension : extensions) {
            if (extension.empty())
                continue;
            parsed.pages.extensions.push_back(extension[0] == '.' ? extension : "." + extension);
        }
        if (parsed.pages.extensions.empty())
            return Fail(parsed, "--ext names no ending: give one or more (--ext html,php)");
    }

    if (operands.empty())
        return Fail(parsed, "no command given: encrypt, decrypt or verify comes first");
    if (operands[0] == "encrypt")
        parsed.direction = TBatchDirection::Encrypt;
    else if (operands[0] == "decrypt")
        parsed.direction = TBatchDirection::Decrypt;
    else if (operands[0] == "verify")
        parsed.verify = true;
    else
        return Fail(parsed, "unknown command " + operands[0] + ": the commands are encrypt, decrypt and verify");
    std::transform(operands.begin() + 1, operands.end(), std::back_inserter(parsed.files), TypedPath);
    parsed.outputDir = TypedPath(std::move(parsed.outputDir));
    parsed.passwordFile = TypedPath(std::move(parsed.passwordFile));

    if (std::string refusal = ScopeRefusal(given); !refusal.empty())
        return Fail(parsed, std::move(refusal));
    if (parsed.verify) {
        if (parsed.inPlace && parsed.backupSuffix.empty())
            return Fail(parsed, "verify --in-place needs the SUFFIX the originals were kept under (--in-place=SUFFIX)");
        if (given.output && parsed.outputDir == "-")
            return Fail(parsed, "verify reads pages from a folder, not standard output (-o DIR)");
    }
    if (given.passwordFile && parsed.passwordFile.empty())
        return Fail(parsed, "--password-file needs a FILE");
    if (given.passwordFd) {
        if (given.passwordFile)
            return Fail(parsed, "--password-file and --password-fd exclude each other");
        if (parsed.passwordFd < 0)
            return Fail(parsed, "--password-fd needs a descriptor number (--password-fd N)");
    }
    // An empty SUFFIX would keep no backup, and say nothing of it.
    if (const auto end = std::find(args.begin(), args.end(), "--"); std::find(args.begin(), end, "--in-place=") != end)
        return Fail(parsed, "--in-place= names no SUFFIX: give one (--in-place=.orig) or none (--in-place)");
    if (parsed.backupSuffix.find_first_of(NativePathRules == TPathRules::Posix ? "/" : "/\\:") !=
        std::string::npos)
        return Fail(parsed, "--in-place=SUFFIX is added to the page's name, so it cannot hold a folder: " +
                                parsed.backupSuffix);

    if (sawYes && sawNo)
        return Fail(parsed, "--yes and --no exclude each other");
    if (parsed.clearHead && (parsed.direction != TBatchDirection::Encrypt ||
                             !(parsed.layout == TPageLayout::Modern ||
                               (parsed.layout == TPageLayout::Locked && parsed.clearHeadLocked))))
        parsed.clearHead = false;
    if (parsed.layout == TPageLayout::Locked && parsed.direction == TBatchDirection::Encrypt) {
        auto texts = std::make_shared<TLockedTexts>(
            BuiltInLockedTexts(parsed.form.lang == "en" ? TFormLanguage::English : TFormLanguage::Chinese));
        for (const auto& [text, into] : {std::pair{&parsed.form.title, &texts->title},
                                          {&parsed.form.prompt, &texts->prompt},
                                          {&parsed.form.button, &texts->button},
                                          {&parsed.form.remember, &texts->remember},
                                          {&parsed.form.wrong, &texts->wrong}})
            if (*text)
                *into = **text;
        parsed.lockedTexts = std::move(texts);
    }
    if (parsed.full)
        parsed.incremental = true;
    if (parsed.incremental && (parsed.verify || parsed.inPlace))
        parsed.incremental = false;
    parsed.answer = sawYes ? TOverwriteAnswer::Yes : sawNo ? TOverwriteAnswer::No : TOverwriteAnswer::Ask;
    return TakeOutput(std::move(parsed), given);
}

} // namespace vantrell::cli
