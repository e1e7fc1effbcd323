// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recorders for the message boxes, the file dialogs, the colour dialog and the desktop's browser,
// so tests answer them at once.

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "widgets/Seams.h"

struct RecordedBox {
    QString title;
    QString text;
};

struct FakeMessageBoxes final : zentiro::MessageBoxes {
    QList<RecordedBox> boxes;
    void error(QWidget*, const QString& title, const QString& text) override { boxes.append({title, text}); }
};

struct FakeFileDialogs final : zentiro::FileDialogs {
    // What one showing answers: a path, or nullopt for Cancel, and maybe a step run just before the
    // dialog returns, as if another program acted while the user was choosing.
    struct Answer {
        std::optional<QString> path;
        std::function<void()> meanwhile;
        Answer(const QString& chosen) : path(chosen) {}
        Answer(std::nullopt_t) {}
        Answer(std::optional<QString> chosen, std::function<void()> step)
            : path(std::move(chosen)), meanwhile(std::move(step))
        {}
    };
    // Each showing takes the next answer; with none left it is cancelled.
    std::deque<Answer> answers;
    QStringList shownWithName;  // the name field of each showing
    QStringList shownObjects;   // which dialog was shown ("OnDg", "SvDg")
    QList<zentiro::FileDialogKind> shownKinds;
    QList<QList<QPair<QString, QString>>> shownFilters;
    QStringList shownInFolder;  // the folder each showing starts in while it remembers no name

    void choose(const QString& path, std::function<void()> meanwhile = {})
    {
        answers.push_back({path, std::move(meanwhile)});
    }

    std::optional<QString> choose(QWidget*, zentiro::FileDialogKind kind, const QString& objectName,
                                  const QList<QPair<QString, QString>>& filters,
                                  zentiro::FileDialogState& state) override
    {
        shownWithName << state.fileName;
        shownObjects << objectName;
        shownKinds << kind;
        shownFilters << filters;
        shownInFolder << state.folder;
        if (answers.empty())
            return std::nullopt;
        const Answer answer = answers.front();
        answers.pop_front();
        if (answer.meanwhile)
            answer.meanwhile();
        if (answer.path)
            state.fileName = *answer.path;
        return answer.path;
    }
};

struct FakeColourDialogs final : zentiro::ColourDialogs {
    std::deque<std::optional<QColor>> answers;  // each showing takes the next; with none left, Cancel
    QList<QColor> shownWith;                    // the colour each showing started at
    std::optional<QColor> choose(QWidget*, const QColor& initial) override
    {
        shownWith << initial;
        if (answers.empty())
            return std::nullopt;
        const std::optional<QColor> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The addresses handed to the desktop's browser; `takes` says whether the desktop has one.
struct FakeDesktopBrowser final : zentiro::DesktopBrowser {
    QList<QUrl> opened;
    bool takes = true;
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return takes;
    }
};

// Installs the recorders for the lifetime of a test.
struct FakeSeams {
    FakeMessageBoxes boxes;
    FakeFileDialogs dialogs;
    FakeColourDialogs colours;
    FakeDesktopBrowser browser;
    FakeSeams()
    {
        zentiro::setMessageBoxes(&boxes);
        zentiro::setFileDialogs(&dialogs);
        zentiro::setColourDialogs(&colours);
        zentiro::setDesktopBrowser(&browser);
    }
    ~FakeSeams()
    {
        zentiro::setMessageBoxes(nullptr);
        zentiro::setFileDialogs(nullptr);
        zentiro::setColourDialogs(nullptr);
        zentiro::setDesktopBrowser(nullptr);
    }
};
