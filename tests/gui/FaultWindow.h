#pragma once
// The editor window the fault tests drive: a new program in a temporary folder of its own with
// the file dialog and the message boxes replaced, the helpers that work its menu and read its
// page, and the pages the tests start from.

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "FaultKit.h"
#include "app/Startup.h"
#include "core/page/Cp1251.h"
#include "core/page/PageFile.h"
#include "core/page/PageLines.h"
#include "editor/EditorWindow.h"

namespace faults {

// The page that was in a file before a command touched it.
inline const QByteArray kOldPage = [] {
    const std::string text = zentiro::encodeCp1251(u"<HTML>\r\n<H1 Align=Left> Старая страничка</H1>\r\n</HTML>\r\n");
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}();

// Bytes 1 … 255 without CR and LF, repeated: one line holding every byte a line can hold.
inline std::string patternLine(std::size_t size, std::size_t offset = 0)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        unsigned v = static_cast<unsigned>((offset + i) % 253) + 1;  // 1 … 253
        if (v >= 10)
            ++v;  // skips 10
        if (v >= 13)
            ++v;  // skips 13
        s[i] = static_cast<char>(v);
    }
    return s;
}

// A test class's window: start() from its init slot, finish() from its cleanup slot.
class EditorFixture {
protected:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Seams> seams_;
    std::unique_ptr<zentiro::Program> program_;
    zentiro::EditorWindow* form_ = nullptr;

    void start()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir::setCurrent(dir_->path()));
        seams_ = std::make_unique<Seams>();
        program_ = std::make_unique<zentiro::Program>();
        form_ = &program_->editor();
    }
    void finish()
    {
        zentiro::setWriteFailureAfterForTesting(std::nullopt);
        program_.reset();
        form_ = nullptr;
        seams_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    QString path(const QString& name) const { return dir_->filePath(name); }
    void trigger(const char* name) { form_->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    bool enabled(const char* name) { return form_->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(); }
    QByteArray pageText() const { return bytes(form_->pageLines().text()); }
    QWidget* widget(const char* name) { return form_->findChild<QWidget*>(QString::fromLatin1(name)); }
    QList<Box>& boxes() { return seams_->boxes.boxes; }

    // Writes the file with these bytes and opens it as the user does; false where it cannot be written.
    bool openFileHolding(const QString& file, const QByteArray& content)
    {
        if (!writeFile(file, content))
            return false;
        seams_->dialogs.choose(file);
        trigger("N4");
        return true;
    }

    // Exactly one error box with the application's title and this text.
    bool oneBox(const QString& text)
    {
        if (boxes().size() != 1) {
            qWarning("%d error boxes", int(boxes().size()));
            return false;
        }
        if (boxes()[0].title != zentiro::EditorWindow::applicationTitle() || boxes()[0].text != text) {
            qWarning("box \"%s\": \"%s\"", qPrintable(boxes()[0].title), qPrintable(boxes()[0].text));
            return false;
        }
        return true;
    }
};

}  // namespace faults
