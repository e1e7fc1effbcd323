// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spin edit of every dialog: a single-line edit that holds a number as text, with an up and a
// down arrow button at its right end. The text is whatever the user typed or pasted; the number is
// read from it on demand and only setting, stepping or leaving the edit rewrites it.

#include <QLineEdit>
#include <cstdint>

class QToolButton;

namespace zentiro {

class SpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    // Starts with the text of `start` as set (so clamped to the limits unless they are equal).
    explicit SpinEdit(int minValue, int maxValue, int start, QWidget* parent = nullptr);
    explicit SpinEdit(QWidget* parent = nullptr) : SpinEdit(0, 0, 0, parent) {}

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setMinValue(int v) { min_ = v; }
    void setMaxValue(int v) { max_ = v; }

    // The text read as a number; a text that cannot be read gives MinValue. Never clamps.
    int value() const;
    // Clamps to the limits (unless they are equal) and writes the plain decimal text.
    void setValue(std::int64_t v);
    // One step of the arrows or the Up and Down keys.
    void step(int delta);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A typed key was refused (and the user heard a beep).
    void typingRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refuse(QKeyEvent* event);
    void placeButtons();
    int buttonWidth() const;

    int min_ = 0;
    int max_ = 0;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

}  // namespace zentiro
