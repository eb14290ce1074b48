// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "MainForm.h"
#include "ScriptedDialogs.h"

namespace vantrell::form::test {

// A window that draws nothing: every redraw and window command is written down in the dialogs' own record, so
// `events` holds boxes, choosers and redraws in the order they came.
class TRecordingView : public TFormView {
public:
    TRecordingView() : TRecordingView(scripted_) {}
    explicit TRecordingView(vantrell::test::TScriptedDialogs& scripted) : dialogs(scripted), form(*this, scripted) {}
    TRecordingView(const TRecordingView&) = delete;
    TRecordingView& operator=(const TRecordingView&) = delete;

    void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) override
    {
        events.push_back("result|" + summary);
        for (const std::string& line : lines)
            events.push_back("line|" + line);
    }
    int TextWidth(TListId, std::string_view path) override { return static_cast<int>(path.size()); }
    void ListChanged(TListId list) override
    {
        const TFileList& changed = form.List(list);
        events.push_back(std::string(list == TListId::Input ? "input " : "output ") +
                         std::to_string(changed.Size()) + " extent " + std::to_string(changed.Extent()));
    }
    void GaugeChanged() override
    {
        const TGaugeState& gauge = form.Gauge();
        events.push_back("gauge " + std::to_string(gauge.MinValue()) + ".." + std::to_string(gauge.MaxValue()) +
                         " @" + std::to_string(gauge.Progress()));
    }
    void StatusChanged() override { events.push_back("status|" + std::string(form.PanelText(1))); }
    // Kept apart from `events`, so the run's boxes and redraws read as they always did.
    void RunEnded(const std::vector<std::string>& warnings) override
    {
        endings.push_back({std::string(form.PanelText(1)), warnings});
    }
    void CloseWindow() override { events.push_back("close"); }
    void ShowAboutBox() override { events.push_back("about"); }
    void OpenHelpFile() override { events.push_back("help"); }

private:
    vantrell::test::TScriptedDialogs scripted_;

public:
    vantrell::test::TScriptedDialogs& dialogs;
    std::vector<std::string>& events = dialogs.events;
    struct TEnding {
        std::string panel;                  // panel 1 as the run left it
        std::vector<std::string> warnings;  // as the list shows them
    };
    std::vector<TEnding> endings;
    TMainForm form;
};

} // namespace vantrell::form::test
