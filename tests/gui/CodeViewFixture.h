// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code view on a page of its own, shown on screen, for the tests of the view: made before
// each test function and dropped after it.

#include <QObject>
#include <QTest>
#include <memory>

#include "core/view/HtmlTokens.h"
#include "core/page/PageLines.h"
#include "editor/CodeView.h"

namespace gui {

class CodeViewFixture : public QObject {
protected:
    std::unique_ptr<zentiro::PageLines> page_;
    std::unique_ptr<zentiro::CodeView> view_;

    // For init(): a page, its view of 500 × 300 shown.
    bool showView()
    {
        page_ = std::make_unique<zentiro::PageLines>();
        view_ = std::make_unique<zentiro::CodeView>(*page_);
        view_->resize(500, 300);
        view_->show();
        return QTest::qWaitForWindowExposed(view_.get());
    }
    // For cleanup().
    void dropView()
    {
        view_.reset();
        page_.reset();
    }

    QColor colour(zentiro::HtmlToken kind) const { return zentiro::CodeView::colour(kind, view_->darkBackground()); }
    void paint() { view_->viewport()->repaint(); }
    void editable()
    {
        view_->setReadOnly(false);
        view_->setFocus();
    }
    // Where the cursor stands on screen, in the viewport.
    QRect cursorRect() const
    {
        return view_->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-view_->viewport()->pos());
    }
    QPoint cursorPoint() const
    {
        const QRect r = cursorRect();
        return {r.left() + 1, r.center().y()};
    }
};

}  // namespace gui
