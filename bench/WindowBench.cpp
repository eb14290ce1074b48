// SPDX-License-Identifier: MIT
// vantrell_bench_window: the same Encrypt run over many small pages as BatchRun/no-window, once more through the
// real main window (offscreen, answers scripted, pause left out), so the two figures stand side by side.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRows.h"
#include "Dialogs.h"
#include "SmallPages.h"
#include "Unit1.h"

namespace vantrell::bench {
namespace {

class TScriptedPlatform final : public form::TDialogs {
public:
    explicit TScriptedPlatform(const std::vector<std::string>& files) : files_(files) {}

    void SetOwner(void*) override {}
    void ShowMessage(std::string_view, std::string_view, form::TIcon) override { ++messages; }
    bool AskYesNo(std::string_view, std::string_view) override { return true; }
    std::string ChooseFolder(std::string_view, const std::string&) override { return folder = ScratchDir(); }
    std::vector<std::string> ChooseFolders(std::string_view) override { return {}; }
    std::vector<std::string> ChooseOpenFiles(std::string_view, const std::string&) override { return files_; }
    void OpenWith(form::TViewer, const std::string&) override {}
    bool OpenDocument(const std::string&) override { return true; }
    void Pause(int) override {}
    std::optional<form::TPasswordEntry> AskPassword(bool) override { return std::nullopt; }

    int messages = 0;
    std::string folder;

private:
    std::vector<std::string> files_;
};

void Trigger(const TfrmMain& window, const char* item)
{
    window.findChild<QAction*>(QString::fromLatin1(item))->trigger();
}

void RegisterWindowBenchmark()
{
    benchmark::RegisterBenchmark("BatchRun/window", [](benchmark::State& state) {
        const std::vector<std::string>& pages = SmallPages();
        for (auto _ : state) {
            state.PauseTiming();
            TScriptedPlatform platform(pages);
            auto window = std::make_unique<TfrmMain>(platform);
            window->show();
            QApplication::processEvents();
            Trigger(*window, "mnuFileAdd1");
            QApplication::processEvents();
            state.ResumeTiming();

            Trigger(*window, "mnuOperateE1");
            QApplication::processEvents();

            state.PauseTiming();
            const auto written = std::distance(std::filesystem::directory_iterator(platform.folder),
                                               std::filesystem::directory_iterator());
            if (platform.messages != 0 || written != SmallPageCount)
                state.SkipWithError("the run through the window did not write every page");
            window.reset();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * SmallPageCount);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace
} // namespace vantrell::bench

int main(int argc, char** argv)
{
    // Must come before QApplication is built, which picks its platform then. A value set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> rest;
    if (!vantrell::bench::InitBenchmarks(argc, argv, rest))
        return 2;
    // QApplication holds a reference to this count and uses the argument array, so both must
    // outlive app.
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());

    vantrell::bench::RegisterBatchBenchmarks();
    vantrell::bench::RegisterWindowBenchmark();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
