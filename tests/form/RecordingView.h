// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "MainForm.h"

namespace vantrell::form::test {

// A window that draws nothing: every box, dialog and redraw is written down in order, each answer scripted.
class TRecordingView : public TFormView {
public:
    explicit TRecordingView() : form(*this) {}

    std::deque<bool> answers;          // an unscripted question is answered No
    std::deque<std::string> folders;   // an unscripted chooser is cancelled
    std::vector<std::string> events;   // "message|caption|text|icon", "ask|...", "gauge 0..2 @1", "output 2"...

    void ShowMessage(std::string_view caption, const std::string& text, TIcon icon) override
    {
        static const char* const icons[] = {"question", "information", "error"};
        events.push_back("message|" + std::string(caption) + "|" + text + "|" + icons[static_cast<int>(icon)]);
    }
    bool AskYesNo(std::string_view caption, const std::string& text) override
    {
        events.push_back("ask|" + std::string(caption) + "|" + text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string ChooseFolder(std::string_view instruction) override
    {
        events.push_back("folder|" + std::string(instruction));
        if (folders.empty())
            return {};
        std::string folder = folders.front();
        folders.pop_front();
        return folder;
    }
    std::deque<std::vector<std::string>> inputFolders;
    std::vector<std::string> ChooseInputFolders(std::string_view instruction) override
    {
        events.push_back("folders|" + std::string(instruction));
        if (inputFolders.empty())
            return {};
        std::vector<std::string> chosen = inputFolders.front();
        inputFolders.pop_front();
        return chosen;
    }
    void OpenWith(TViewer viewer, const std::string& path) override
    {
        events.push_back(std::string(viewer == TViewer::WebBrowser ? "browse|" : "edit|") + path);
    }
    // Each check's answer in turn; an unscripted check finds no browser.
    std::deque<std::vector<TCheckedPage>> checks;
    std::vector<std::vector<TJob>> checkedJobs;
    std::optional<std::vector<TCheckedPage>> CheckPages(const std::vector<TJob>& jobs) override
    {
        events.push_back("check " + std::to_string(jobs.size()));
        checkedJobs.push_back(jobs);
        if (checks.empty())
            return std::nullopt;
        std::vector<TCheckedPage> answer = checks.front();
        checks.pop_front();
        return answer;
    }
    void ShowCheckResult(const std::string& summary, const std::vector<std::string>& lines) override
    {
        events.push_back("result|" + summary);
        for (const std::string& line : lines)
            events.push_back("line|" + line);
    }
    // The password dialog's answers, (password, second entry); an unscripted one is a Cancel.
    std::deque<std::optional<std::pair<std::string, std::string>>> passwords;
    std::optional<TPasswordEntry> AskPassword(bool twice) override
    {
        events.push_back(twice ? "password twice" : "password once");
        if (passwords.empty())
            return std::nullopt;
        std::optional<std::pair<std::string, std::string>> typed = passwords.front();
        passwords.pop_front();
        return TakePasswordEntry(typed);
    }
    void Pause(int milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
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

    TMainForm form;
};

} // namespace vantrell::form::test
