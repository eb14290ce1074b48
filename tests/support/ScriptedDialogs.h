// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dialogs.h"

namespace vantrell::test {

// The dialogs answered in advance, as a message box told its next answer: nothing is shown or started. Each call
// takes the front of its script and is written down, once in `events` (in order, one line each) and once in the
// record of its kind. An unscripted question is answered No, an unscripted chooser, password or check cancelled.
class TScriptedDialogs : public form::TDialogs {
public:
    using TIcon = form::TIcon;
    using TViewer = form::TViewer;

    // The scripts.
    std::deque<bool> nextAnswers;
    std::deque<std::string> nextFolders;
    std::deque<std::vector<std::string>> nextFiles;
    std::deque<std::vector<std::string>> nextFolderChoices;
    std::deque<std::optional<std::pair<std::string, std::string>>> nextPasswords;  // nothing: Cancel
    std::deque<std::vector<form::TCheckedPage>> nextChecks;
    // A check nobody scripted is answered by `checker` where there is one.
    std::function<form::TCheckOutcome(const std::vector<TJob>&, const form::TCheckRequest&)> checker;
    // A scripted check tells its progress page by page when set; onCheckProgress hears each page first.
    bool checkProgress = false;
    std::function<void(std::size_t done)> onCheckProgress;
    std::vector<std::string> checkPasswords;  // what each check was given
    bool documentsHaveAProgram = true;
    // The answer of the next question after those already scripted.
    void SetNextAnswer(bool yes) { nextAnswers.push_back(yes); }

    // Called as the call is made, after it is written down.
    std::function<void()> onPause;
    std::function<void()> onChooseFolder;
    std::vector<std::string> folderStarts;  // where each folder chooser opened

    struct TMessage {
        void* owner;
        std::string caption;
        std::string text;
        TIcon icon;
    };
    struct TQuestion {
        void* owner;
        std::string caption;
        std::string text;
    };
    struct TOpenRequest {
        std::string filter;
        std::string startAt;
    };

    // The records. "message|caption|text|icon", "ask|caption|text", "folder|instruction", "folders|instruction",
    // "open|filter|start", "browse|path", "edit|path", "document|path", "check 3", "pause 1000",
    // "password twice", "password once".
    std::vector<std::string> events;
    std::vector<TMessage> messages;
    std::vector<TQuestion> questions;
    int unscriptedQuestions = 0;
    std::vector<std::string> folderInstructions;
    std::vector<std::string> folderChoiceInstructions;
    std::vector<TOpenRequest> openRequests;
    std::vector<std::pair<TViewer, std::string>> launches;
    std::vector<std::string> documents;
    std::vector<std::vector<TJob>> checkedJobs;
    std::vector<int> pauses;
    std::vector<bool> passwordAsks;  // `twice` of each

    // Everything the user could have seen or started, for "nothing happened" checks.
    int Interactions() const { return static_cast<int>(events.size()); }

    void* Owner() const { return owner_; }

    void SetOwner(void* window) override { owner_ = window; }

    void ShowMessage(std::string_view caption, std::string_view text, TIcon icon) override
    {
        static const char* const icons[] = {"question", "information", "error"};
        events.push_back("message|" + std::string(caption) + "|" + std::string(text) + "|" +
                         icons[static_cast<int>(icon)]);
        messages.push_back({owner_, std::string(caption), std::string(text), icon});
    }

    bool AskYesNo(std::string_view caption, std::string_view text) override
    {
        events.push_back("ask|" + std::string(caption) + "|" + std::string(text));
        questions.push_back({owner_, std::string(caption), std::string(text)});
        if (nextAnswers.empty()) {
            ++unscriptedQuestions;
            return false;
        }
        return Take(nextAnswers);
    }

    std::string ChooseFolder(std::string_view instruction, const std::string& startAt) override
    {
        events.push_back("folder|" + std::string(instruction));
        folderInstructions.emplace_back(instruction);
        folderStarts.push_back(startAt);
        if (onChooseFolder)
            onChooseFolder();
        return nextFolders.empty() ? std::string() : Take(nextFolders);
    }

    std::vector<std::string> ChooseFolders(std::string_view instruction) override
    {
        events.push_back("folders|" + std::string(instruction));
        folderChoiceInstructions.emplace_back(instruction);
        return nextFolderChoices.empty() ? std::vector<std::string>() : Take(nextFolderChoices);
    }

    std::vector<std::string> ChooseOpenFiles(std::string_view filter, const std::string& startAt) override
    {
        events.push_back("open|" + std::string(filter) + "|" + startAt);
        openRequests.push_back({std::string(filter), startAt});
        return nextFiles.empty() ? std::vector<std::string>() : Take(nextFiles);
    }

    void OpenWith(TViewer viewer, const std::string& path) override
    {
        events.push_back(std::string(viewer == TViewer::WebBrowser ? "browse|" : "edit|") + path);
        launches.emplace_back(viewer, path);
    }

    bool OpenDocument(const std::string& document) override
    {
        events.push_back("document|" + document);
        documents.push_back(document);
        return documentsHaveAProgram;
    }

    form::TCheckOutcome CheckPages(const std::vector<TJob>& jobs, const form::TCheckRequest& request) override
    {
        events.push_back("check " + std::to_string(jobs.size()));
        checkedJobs.push_back(jobs);
        checkPasswords.emplace_back(request.password);
        if (!nextChecks.empty()) {
            std::vector<form::TCheckedPage> pages = Take(nextChecks);
            // As a platform tells it: the start, then each page the script gives, on the window's thread.
            if (checkProgress) {
                request.progress(0, jobs.size());
                for (std::size_t done = 1; done <= pages.size(); ++done) {
                    if (onCheckProgress)
                        onCheckProgress(done);
                    request.progress(done, jobs.size());
                }
            }
            return {.pages = std::move(pages), .whyNot = {}};
        }
        return checker ? checker(jobs, request) : form::TCheckOutcome{};
    }

    void Pause(int milliseconds) override
    {
        events.push_back("pause " + std::to_string(milliseconds));
        pauses.push_back(milliseconds);
        if (onPause)
            onPause();
    }

    std::optional<form::TPasswordEntry> AskPassword(bool twice) override
    {
        events.push_back(twice ? "password twice" : "password once");
        passwordAsks.push_back(twice);
        std::optional<std::pair<std::string, std::string>> typed;
        if (!nextPasswords.empty())
            typed = Take(nextPasswords);
        return form::TakePasswordEntry(typed);
    }

private:
    template <typename T> static T Take(std::deque<T>& script)
    {
        T front = std::move(script.front());
        script.pop_front();
        return front;
    }

    void* owner_ = nullptr;
};

} // namespace vantrell::test
