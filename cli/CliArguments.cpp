#include "CliArguments.h"

#include <algorithm>

namespace vantrell::cli {

const char* const UsageText =
    "Usage: vantrell-cli encrypt -o DIR [options] FILE...\n"
    "       vantrell-cli decrypt -o DIR [options] FILE...\n"
    "       vantrell-cli encrypt|decrypt -o - -      (standard input to standard output)\n"
    "\n"
    "Writes each FILE, under its own name, into DIR as a script page (encrypt) or as the text a\n"
    "script page was made from (decrypt), and lists each written path on standard output.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR  the output folder\n"
    "  -y, --yes         overwrite existing files without asking\n"
    "  -n, --no          keep existing files without asking (the answer when standard input\n"
    "                    is not a terminal)\n"
    "  -q, --quiet       print errors only\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 usage error.\n";

namespace {

TCliArguments Fail(TCliArguments parsed, std::string error)
{
    parsed.error = std::move(error);
    return parsed;
}

} // namespace

TCliArguments ParseCliArguments(const std::vector<std::string>& args)
{
    TCliArguments parsed;
    std::vector<std::string> operands;
    bool haveOutput = false;
    bool sawYes = false;
    bool sawNo = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else if (arg == "-V" || arg == "--version") {
            parsed.version = true;
        } else if (arg == "-y" || arg == "--yes") {
            sawYes = true;
        } else if (arg == "-n" || arg == "--no") {
            sawNo = true;
        } else if (arg == "-q" || arg == "--quiet") {
            parsed.quiet = true;
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 == args.size())
                return Fail(parsed, arg + " needs a folder");
            parsed.outputDir = args[++i];
            haveOutput = true;
        } else if (arg.rfind("--output=", 0) == 0) {
            parsed.outputDir = arg.substr(9);
            haveOutput = true;
        } else if (arg.rfind("-o", 0) == 0) {
            parsed.outputDir = arg.substr(2);
            haveOutput = true;
        } else {
            return Fail(parsed, "unknown option " + arg);
        }
    }
    if (parsed.help || parsed.version)
        return parsed;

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
    if (!haveOutput)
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
