// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the code view tells accessibility tools, a screen reader above all: the page's text, the
// cursor, the selection, the lines and the characters' attributes (the face and the colour of
// the HTML token), through the toolkit's text interfaces; editable in the manual and mixed modes,
// read-only in the programmatic one. Offsets count the UTF-16 units of the pieces joined by line
// breaks (TextOffsets); every question reads only the lines it is about, so a page of a million
// lines answers as fast as a short one, and nothing of the page is copied but what is asked for.
//
// The view tells the tools of its changes and of the cursor's moves (CodeView::tellAccessibility*,
// written at the end of this class's .cpp) only while a tool listens.

#include <QAccessibleWidget>

namespace zentiro {

class CodeView;

class CodeViewAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit CodeViewAccessible(CodeView* view);
    // The factory the toolkit asks for the interface of each object: the code view's is this one.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // The text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editing, outside the programmatic mode.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    CodeView* view() const;
    // The stretch [start, end) of the given kind around `offset`.
    void boundsAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
};

}  // namespace zentiro
