// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "Platform.h"

namespace vantrell::test {

// A platform answered in advance: every box, dialog, launch and pause is recorded, none is shown or started.
class TFakePlatform : public TPlatform {
public:
    struct TMessage {
        QWidget* owner;
        QString caption;
        QString text;
        TIcon icon;
    };
    struct TQuestion {
        QWidget* owner;
        QString caption;
        QString text;
    };
    struct TOpenRequest {
        QString filter;
        std::string startAt;
    };

    // Scripts, taken from the front; a question nobody scripted is answered No and counted.
    QList<bool> answers;
    QList<std::string> folders;
    QList<QList<std::string>> openChoices;
    QList<QList<std::string>> folderChoices;
    std::function<void()> onPause;
    // The password dialog's answers (nothing = Cancel); an unscripted one is a Cancel.
    QList<std::optional<std::pair<std::string, std::string>>> passwords;
    std::function<void()> onChooseFolder;
    std::function<void(const TMessage&)> onMessage;

    // Records.
    QList<TMessage> messages;
    QList<TQuestion> questions;
    int unscriptedQuestions = 0;
    QList<QString> folderInstructions;
    QList<TOpenRequest> openRequests;
    QList<QString> folderChoiceInstructions;
    QList<std::pair<TViewer, std::string>> launches;
    QList<QString> documents;
    QList<int> pauses;
    QList<bool> passwordAsks;  // `twice` of each password dialog

    void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TIcon icon) override
    {
        messages.push_back({owner, caption, text, icon});
        if (onMessage)
            onMessage(messages.back());
    }

    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override
    {
        questions.push_back({owner, caption, text});
        if (answers.isEmpty()) {
            ++unscriptedQuestions;
            return false;
        }
        return answers.takeFirst();
    }

    std::string ChooseFolder(QWidget*, const QString& instruction) override
    {
        folderInstructions.push_back(instruction);
        if (onChooseFolder)
            onChooseFolder();
        return folders.isEmpty() ? std::string() : folders.takeFirst();
    }

    QList<std::string> ChooseFolders(QWidget*, const QString& instruction) override
    {
        folderChoiceInstructions.push_back(instruction);
        return folderChoices.isEmpty() ? QList<std::string>() : folderChoices.takeFirst();
    }

    QList<std::string> ChooseOpenFiles(QWidget*, const QString& filter, const std::string& startAt) override
    {
        openRequests.push_back({filter, startAt});
        return openChoices.isEmpty() ? QList<std::string>() : openChoices.takeFirst();
    }

    void OpenWith(TViewer viewer, const std::string& path) override { launches.push_back({viewer, path}); }
    // Whether the desktop has a program for the documents handed on.
    bool documentsHaveAProgram = true;

    bool OpenDocument(const QString& pathOrUrl) override
    {
        documents.push_back(pathOrUrl);
        return documentsHaveAProgram;
    }

    // Each check's answer in turn; an unscripted check finds no browser, unless `checker` answers it.
    QList<std::vector<form::TCheckedPage>> checkAnswers;
    std::function<std::optional<std::vector<form::TCheckedPage>>(const std::vector<TJob>&)> checker;
    QList<std::vector<TJob>> checkedJobs;

    std::optional<std::vector<form::TCheckedPage>> CheckPages(QWidget*, const std::vector<TJob>& jobs) override
    {
        checkedJobs.push_back(jobs);
        if (checkAnswers.isEmpty())
            return checker ? checker(jobs) : std::nullopt;
        return checkAnswers.takeFirst();
    }

    void Pause(int milliseconds) override
    {
        pauses.push_back(milliseconds);
        if (onPause)
            onPause();
    }

    std::optional<std::pair<std::string, std::string>> AskPassword(QWidget*, bool twice) override
    {
        passwordAsks.push_back(twice);
        return passwords.isEmpty() ? std::nullopt : passwords.takeFirst();
    }

    // Everything the user could have seen or started, for "nothing happened" checks.
    int Interactions() const
    {
        return static_cast<int>(messages.size() + questions.size() + folderInstructions.size() +
                                openRequests.size() + folderChoiceInstructions.size() + launches.size() + documents.size() + pauses.size() +
                                checkedJobs.size() + passwordAsks.size());
    }
};

} // namespace vantrell::test
