// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path field of an element dialog with what lets a user choose instead of typing: a «Выбрать…»
// button that opens the file chooser, drops of files from the file manager and, for a picture,
// a thumbnail with the picture's size (or why there is none) and a line that says when the preview
// or the start page would not show it, with a button that copies it beside the page. Whatever is
// chosen is written as a path relative to the page's folder (ChosenPaths.h). The field itself
// stays the dialog's own line edit, where it was: OK reads its text as before.

#include <QObject>
#include <QString>
#include <functional>

#include "core/elements/ChosenPaths.h"
#include "core/elements/PictureCopy.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QWidget;

namespace zentiro {

class PageLines;
class PictureFactsReader;
struct PictureFacts;

// The page file whose folder the relative paths start from (empty for a page not yet saved, whose
// folder is the current directory). The program tells it once; until then every page is unsaved.
void setPageFileSource(std::function<QString()> pageFile);
// The folder of the page being edited, absolute.
QString pageFolder();

// The first local file of a drag's data, or empty.
QString droppedFile(const QMimeData* data);

enum class PathKind {
    Picture,  // pictures: png, jpg, jpeg, gif, webp, svg, bmp, ico
    Link,     // pages (htm, html), or any file
};

class PathField : public QObject {
    Q_OBJECT
public:
    // Attaches to `edit`; the new controls are children of `parent` (the edit's group), named
    // ChoosePicture or ChooseLink (the button) and, for a picture, PictureThumbnail, PictureNote
    // (the size in pixels, or why there is no picture), PicturePlace (what the preview would miss)
    // and CopyPicture. Names beyond ASCII are written as `page` can carry them (lettersFor).
    PathField(QLineEdit* edit, PathKind kind, const PageLines& page, QWidget* parent);

    PathKind kind() const { return kind_; }
    QLineEdit* edit() const { return edit_; }
    QPushButton* chooseButton() const { return choose_; }

    // The edit and the button side by side and, for a picture, the row of the thumbnail and the
    // notes below them, added to `box`.
    void addTo(QBoxLayout* box);

    // Whether a file of this name is one the field takes from a drop on its dialog.
    bool takesByName(const QString& path) const;
    // The file at the absolute `path`, written into the field as the chooser writes it.
    void takeFile(const QString& path);

    // The filters the chooser shows for this kind of field.
    static const QList<QPair<QString, QString>>& filters(PathKind kind);

public Q_SLOTS:
    // The file dialog (a picture chooser with a thumbnail for pictures), starting where the last
    // choice of the same kind was made, else in the page's folder.
    void choose();
    // Copies the picture the field names beside the page and names the copy in the field.
    void copyBesidePage();
    // The thumbnail and the notes, from the field's text; run at every change of it and whenever
    // the dialog is shown (the page's folder may have changed meanwhile).
    void refresh();

Q_SIGNALS:
    // The chooser, a drop or a copy has written the field.
    void filled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFacts(const QString& path, const PictureFacts& facts);
    void showPlace(PicturePlace place);

    // How the page being built can carry the letters of a file name.
    Letters letters() const;
    // Puts the reference in place of the field's text.
    void write(const std::string& reference);

    QLineEdit* edit_;
    PathKind kind_;
    const PageLines& page_;
    QPushButton* choose_;
    QLabel* thumbnail_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* place_ = nullptr;
    QPushButton* copy_ = nullptr;
    PictureFactsReader* reader_ = nullptr;
    QString asked_;  // the file whose facts were asked for last
};

}  // namespace zentiro
