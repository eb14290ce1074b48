// SPDX-License-Identifier: MIT
// vantrell_bench_window: the same Encrypt run over many small pages as BatchRun/no-window, once more through the
// real main window (offscreen, answers scripted, pause left out), so the two figures stand side by side.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRows.h"
#include "Platform.h"
#include "SmallPages.h"
#include "Unit1.h"

namespace vantrell::bench {
namespace {

class TScriptedPlatform final : public TPlatform {
public:
    explicit TScriptedPlatform(const std::vector<std::string>& files) : files_(files.begin(), files.end()) {}

    void ShowMessage(QWidget*, const QString&, const QString&, TIcon) override { ++messages; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return true; }
    std::string ChooseFolder(QWidget*, const QString&) override { return folder = ScratchDir(); }
    QList<std::string> ChooseFolders(QWidget*, const QString&) override { return {}; }
    QList<std::string> ChooseOpenFiles(QWidget*, const QString&, const std::string&) override { return files_; }
    void OpenWith(TViewer, const std::string&) override {}
    bool OpenDocument(const QString&) override { return true; }
    std::optional<std::vector<form::TCheckedPage>> CheckPages(QWidget*, const std::vector<TJob>&) override
    {
        return std::nullopt;
    }
    void Pause(int) override {}

    int messages = 0;
    std::string folder;

private:
    QList<std::string> files_;
};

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
            window->BitBtn1Click();
            QApplication::processEvents();
            state.ResumeTiming();

            window->mnuOperateE1Click();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> rest;
    if (!vantrell::bench::InitBenchmarks(argc, argv, rest))
        return 2;
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());

    vantrell::bench::RegisterBatchBenchmarks();
    vantrell::bench::RegisterWindowBenchmark();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
