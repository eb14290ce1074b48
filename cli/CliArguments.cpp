#include "CliArguments.h"

#include <algorithm>

// CLI11 rather than a parser of our own: it handles combined short flags, "--opt=value", "-oDIR" and "--" the way
// users expect from other tools, and is kept up by others. Header-only, so any build (a cross build included)
// needs only its include folder.
#include <CLI/CLI.hpp>

namespace vantrell::cli {

const char* const UsageText =
    "Usage: vantrell-cli encrypt -o DIR [options] FILE...\n"
    "  or:  vantrell-cli decrypt -o DIR [options] FILE...\n"
    "  or:  vantrell-cli encrypt|decrypt -r -o DIR [options] FOLDER...\n"
    "  or:  vantrell-cli encrypt|decrypt --in-place[=SUFFIX] [options] FILE|FOLDER...\n"
    "  or:  vantrell-cli encrypt|decrypt -o - -      (standard input to standard output)\n"
    "\n"
    "Writes each FILE, under its own name, into DIR as a script page (encrypt) or as the text a\n"
    "script page was made from (decrypt), and lists each written path on standard output. DIR is\n"
    "created if it does not exist. A file already in DIR is replaced only after a yes; a kept one\n"
    "is named on standard error as \"kept: PATH\". Two FILEs with the same name are refused\n"
    "before anything is written. Something at the output path that is not a file (a folder, a\n"
    "link to one, a dangling link, a FIFO) is never replaced.\n"
    "\n"
    "With -r each FOLDER is walked and its tree written under DIR (FOLDER/sub/a.html becomes\n"
    "DIR/sub/a.html): pages are transformed, every other file is copied unchanged, with the same\n"
    "question before replacing. Version-control folders (.git, .svn, .hg) are skipped unless\n"
    "named, each named on standard error as \"skipped: PATH\"; other hidden folders and files\n"
    "(.well-known, .htaccess) are part of the site. A link is taken only when it names a file\n"
    "inside FOLDER, never followed out of it; DIR may not lie inside a FOLDER.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR  the output folder\n"
    "  -y, --yes         overwrite existing files without asking\n"
    "  -n, --no          keep existing files without asking (the answer when standard input\n"
    "                    is not a terminal)\n"
    "  -k, --keep-going  go on after a file fails; a summary line ends the run\n"
    "  -f, --force       encrypt a page that holds server-side code (<?php, <?=, <%, <jsp:) too;\n"
    "                    without it such a file fails, as its page would show that code to anyone\n"
    "  -q, --quiet       print errors only\n"
    "      --layout L    the page layout encrypt writes: classic (the default: one line, line\n"
    "                    ends become CR LF, text after a NUL is refused) or modern (keeps every\n"
    "                    byte and shows like the original); decrypt tells each page's layout\n"
    "      --charset SET the character set of a page that declares none and is not UTF-8, so\n"
    "                    that encrypt keeps its double-byte characters whole: gbk (the default),\n"
    "                    big5, shift_jis, or none for a set without such characters\n"
    "                    (windows-1252, euc-kr)\n"
    "  -r, --recursive   walk each FOLDER into the same tree under DIR\n"
    "      --ext LIST    with -r, the endings that make a file a page, e.g. --ext html,php\n"
    "                    (default: .htm,.html,.xhtml,.shtml, in any case)\n"
    "      --include GLOB  with -r, files matching GLOB are pages too; a GLOB without \"/\" is\n"
    "                    matched against the name, one with \"/\" against the path in FOLDER;\n"
    "                    \"*\" and \"?\" stay within a folder, \"**\" does not (may be repeated)\n"
    "      --exclude GLOB  with -r, files matching GLOB are never pages but are copied as they\n"
    "                    are (unless --pages-only); a GLOB matching a folder takes in all under\n"
    "                    it (may be repeated). Globs match letters in any case, as endings do\n"
    "      --pages-only  with -r, do not copy the files that are not pages\n"
    "      --in-place[=SUFFIX]  replace each page with its result, no DIR; with SUFFIX the old\n"
    "                    page is kept as PAGE then SUFFIX (asked about if that exists)\n"
    "      --dry-run     list on standard output what would be written (\"write PATH\"), copied\n"
    "                    (\"copy PATH\") and kept aside (\"backup PATH\"); write nothing\n"
    "  -j, --jobs N      work on N files at once (default: one per processor); what is printed,\n"
    "                    its order, the questions and the exit status are those of -j 1\n"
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
    "Exit status: 0 done (kept files included), 1 a file could not be read or written,\n"
    "2 usage error, 130 interrupted (Ctrl+C: the run stops after the file in hand, every file\n"
    "in place listed).\n";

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
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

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
    app.add_option("--layout", layout)->check(CLI::IsMember({"classic", "modern"}));
    std::string charset = FallbackSetNames[0];
    app.add_option("--charset", charset)->check([](const std::string& name) {
        return FallbackSetNamed(name) ? std::string() : "unknown character set " + name;
    });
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
    oneEach(app.add_option("--exclude", parsed.pages.exclude));
    app.add_flag("--pages-only", parsed.pagesOnly);
    // Only "--in-place=SUFFIX" gives a suffix: a space would make the next FILE one.
    CLI::Option* inPlace = app.add_flag("--in-place{}", parsed.backupSuffix);
    app.add_flag("--dry-run", parsed.dryRun);
    CLI::Option* jobs = app.add_option("-j,--jobs", parsed.jobs);
    app.add_option("operands", operands);

    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return Fail(parsed, OneLine(error.what()));
    }
    if (parsed.help || parsed.version)
        return parsed;
    parsed.layout = layout == "modern" ? TPageLayout::Modern : TPageLayout::Classic;
    parsed.fallbackCharset = *FallbackSetNamed(charset);
    parsed.inPlace = inPlace->count() > 0;
    if (jobs->count() > 0 && parsed.jobs == 0)
        return Fail(parsed, "-j takes a number of files from 1");
    if (!extensions.empty()) {
        parsed.pages.extensions.clear();
        for (std::string& extension : extensions) {
            if (extension.empty())
                continue;
            parsed.pages.extensions.push_back(extension[0] == '.' ? extension : "." + extension);
        }
        if (parsed.pages.extensions.empty())
            return Fail(parsed, "--ext names no ending");
    }

    if (operands.empty())
        return Fail(parsed, "no command given");
    if (operands[0] == "encrypt")
        parsed.direction = TBatchDirection::Encrypt;
    else if (operands[0] == "decrypt")
        parsed.direction = TBatchDirection::Decrypt;
    else
        return Fail(parsed, "unknown command " + operands[0]);
    parsed.files.assign(operands.begin() + 1, operands.end());

    if (sawYes && sawNo)
        return Fail(parsed, "--yes and --no exclude each other");
    parsed.answer = sawYes ? TOverwriteAnswer::Yes : sawNo ? TOverwriteAnswer::No : TOverwriteAnswer::Ask;
    if (parsed.inPlace) {
        if (output->count() > 0)
            return Fail(parsed, "--in-place and -o exclude each other");
        if (parsed.files.empty())
            return Fail(parsed, "no FILE given");
        if (std::find(parsed.files.begin(), parsed.files.end(), "-") != parsed.files.end())
            return Fail(parsed, "--in-place takes no standard input");
        return parsed;
    }
    if (output->count() == 0)
        return Fail(parsed, "no output folder given (-o DIR)");
    if (parsed.outputDir.empty())
        return Fail(parsed, "the output folder is empty");
    if (parsed.files.empty())
        return Fail(parsed, "no FILE given");

    const bool stdinFile = parsed.files.size() == 1 && parsed.files[0] == "-";
    const bool anyStdinFile = std::find(parsed.files.begin(), parsed.files.end(), "-") != parsed.files.end();
    if (parsed.outputDir == "-" || anyStdinFile) {
        if (parsed.outputDir != "-" || !stdinFile)
            return Fail(parsed, "\"-o -\" and \"-\" go together, with no other FILE");
        if (parsed.dryRun)
            return Fail(parsed, "--dry-run takes files, not standard input");
        parsed.streaming = true;
    }
    return parsed;
}

} // namespace vantrell::cli
