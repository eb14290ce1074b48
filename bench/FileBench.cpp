// Whole files the way a batch run treats each one: load, page, save, and back.
#include "BenchFiles.h"
#include "BenchRows.h"
#include "LineList.h"
#include "ScriptPage.h"

namespace vantrell::bench {

void RegisterFileBenchmarks()
{
    // Random bytes are left out: their first NUL ends the text that a file gives.
    for (const std::string corpus : {"gb2312", "ascii"}) {
        RegisterWithMemcpy("EncryptFile/" + corpus, [corpus] { return Corpus(corpus); },
                           [corpus](benchmark::State& state, const std::string&) {
                               const std::string in = CorpusPath(corpus);
                               const std::string out = ScratchDir() + "/page.htm";
                               for (auto _ : state)
                                   SaveLines(MakeScriptPage(in), out);
                           });
        const auto page = std::make_shared<std::string>();
        RegisterWithMemcpy(
            "DecryptFile/" + corpus,
            [corpus, page] {
                *page = ScratchDir() + "/page.htm";
                SaveLines(MakeScriptPage(CorpusPath(corpus)), *page);
                return ReadFile(*page);
            },
            [page](benchmark::State& state, const std::string&) {
                const std::string out = ScratchDir() + "/restored.htm";
                for (auto _ : state)
                    SaveLines(RestorePage(*page), out);
            });
    }
}

} // namespace vantrell::bench
