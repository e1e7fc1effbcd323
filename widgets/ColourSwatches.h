// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours a person can see: swatches beside the colour names of the colour lists and beside the
// background colour's field, each showing what a browser paints for the text (BrowserColours.h),
// a note where the text names no colour a browser knows, and, for the background colour, the
// desktop's colour dialog, which writes "#RRGGBB".

#include <QComboBox>
#include <QIcon>
#include <QObject>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zentiro {

// A square of the colour a browser paints for the text; an empty box crossed out where it paints none.
QIcon colourSwatch(const QString& text, int side = 16);
// Whether a browser knows the text as a colour.
bool isKnownColour(const QString& text);
// The note shown beside a colour that no browser knows.
QString unknownColourNote();

// An editable colour list whose entries and whose field each show a swatch, the field's the one of
// the text as typed; a text no browser knows shows a mark in the field (ColourNote) with the note.
class ColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent = nullptr);
    // The colour names as items, each with its swatch.
    void addColourName(const QString& name);
    QAction* noteMark() const { return note_; }

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;

private:
    void followText(const QString& text);

    QAction* note_ = nullptr;
};

// The background colour's field: a swatch of what it holds (ColourSwatch), a «Выбрать…» button
// (ChooseColour) that opens the colour dialog, and a note (ColourNote) while the text names no
// colour a browser knows.
class ColourField : public QObject {
    Q_OBJECT
public:
    // Attaches to `edit`; the new controls are children of `parent`.
    ColourField(QLineEdit* edit, QWidget* parent);
    QLabel* swatch() const { return swatch_; }
    QPushButton* chooseButton() const { return choose_; }
    QLabel* note() const { return note_; }

public Q_SLOTS:
    void choose();
    void refresh();

private:
    QLineEdit* edit_;
    QLabel* swatch_;
    QPushButton* choose_;
    QLabel* note_;
};

}  // namespace zentiro
