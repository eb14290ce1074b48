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
    "  or:  vantrell-cli encrypt|decrypt -o - -      (standard input to standard output)\n"
    "\n"
    "Writes each FILE, under its own name, into DIR as a script page (encrypt) or as the text a\n"
    "script page was made from (decrypt), and lists each written path on standard output. DIR is\n"
    "created if it does not exist. A file already in DIR is replaced only after a yes; a kept one\n"
    "is named on standard error as \"kept: PATH\". Two FILEs with the same name are refused\n"
    "before anything is written. Something at the output path that is not a file (a folder, a\n"
    "link to one, a dangling link, a FIFO) is never replaced.\n"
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
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "What a classic round trip keeps: the bytes of each line. Every line end (CR LF, LF or a\n"
    "lone CR) becomes CR LF and the last line gains one; NUL bytes that only pad the end are\n"
    "dropped. The modern layout keeps every byte. In a page, text in bytes above 0x7E (Chinese\n"
    "included) stays readable in the page source; only ASCII (markup and Latin text) is\n"
    "hidden. Spaces stay spaces.\n"
    "\n"
    "Exit status: 0 done (kept files included), 1 a file could not be read or written,\n"
    "2 usage error.\n";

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
        parsed.streaming = true;
    }
    return parsed;
}

} // namespace vantrell::cli
