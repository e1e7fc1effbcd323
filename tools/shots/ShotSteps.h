// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the screenshot programs share: a file dialog that answers with one file at once, and a
// wait that lets the windows paint.

#include <QEventLoop>
#include <QTimer>
#include <optional>

#include "widgets/Seams.h"

namespace screenshots {

// The file dialogs, answered with `path` as if the user had chosen it.
struct ChosenFile final : zentiro::FileDialogs {
    QString path;
    std::optional<QString> choose(QWidget*, zentiro::FileDialogKind, const QString&,
                                  const QList<QPair<QString, QString>>&, zentiro::FileDialogState& state) override
    {
        state.fileName = path;
        return path;
    }
};

// Runs the event loop for `ms` milliseconds.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace screenshots
