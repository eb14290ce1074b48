// SPDX-License-Identifier: MIT
// Whole files the way a batch run treats each one: load, page, save, and back.
#include "BenchFiles.h"
#include "BenchRows.h"
#include "LineList.h"
#include "PageFile.h"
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
    // What a batch run does now: the file read whole, its character set found, the page in each layout. The
    // modern layout keeps every byte, so random bytes (NULs among them) are a corpus for it too.
    for (const std::string corpus : {"gb2312", "ascii", "random"}) {
        for (const TPageLayout layout : {TPageLayout::Classic, TPageLayout::Modern}) {
            if (layout == TPageLayout::Classic && corpus == "random")
                continue;
            const std::string name = layout == TPageLayout::Modern ? "(modern)/" : "(classic)/";
            RegisterWithMemcpy("EncryptPage" + name + corpus, [corpus] { return Corpus(corpus); },
                               [corpus, layout](benchmark::State& state, const std::string&) {
                                   const std::string in = CorpusPath(corpus);
                                   const std::string out = ScratchDir() + "/page.htm";
                                   for (auto _ : state)
                                       SavePageFile(MakePageFile(in, layout), out);
                               });
            const auto page = std::make_shared<std::string>();
            RegisterWithMemcpy(
                "DecryptPage" + name + corpus,
                [corpus, layout, page] {
                    *page = ScratchDir() + "/page.htm";
                    SavePageFile(MakePageFile(CorpusPath(corpus), layout), *page);
                    return ReadFile(*page);
                },
                [page](benchmark::State& state, const std::string&) {
                    const std::string out = ScratchDir() + "/restored.htm";
                    for (auto _ : state)
                        SavePageFile(RestorePageFile(*page), out);
                });
        }
    }
}

} // namespace vantrell::bench
