#pragma once
// Recorders for the message boxes and file dialogs, so tests answer them at once.

#include <QDir>
#include <QStringList>
#include <deque>
#include <optional>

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
    // Each showing takes the next answer: a path, or nullopt for Cancel.
    std::deque<std::optional<QString>> answers;
    QStringList shownWithName;  // the name field of each showing
    QStringList shownObjects;   // which dialog was shown ("OnDg", "SvDg")
    std::optional<QString> choose(QWidget*, zentiro::FileDialogKind, const QString& objectName,
                                  const QList<QPair<QString, QString>>&, zentiro::FileDialogState& state) override
    {
        shownWithName << state.fileName;
        shownObjects << objectName;
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        if (answer)
            state.fileName = *answer;
        return answer;
    }
};

// Installs both recorders for the lifetime of a test.
struct FakeSeams {
    FakeMessageBoxes boxes;
    FakeFileDialogs dialogs;
    FakeSeams()
    {
        zentiro::setMessageBoxes(&boxes);
        zentiro::setFileDialogs(&dialogs);
    }
    ~FakeSeams()
    {
        zentiro::setMessageBoxes(nullptr);
        zentiro::setFileDialogs(nullptr);
    }
};
