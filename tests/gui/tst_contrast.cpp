// SPDX-License-Identifier: GPL-3.0-or-later
// Every window stays readable whatever the desktop's colours: under a light and under a dark
// desktop palette, each text the windows draw (captions, labels, fields, tabs, menus, the status
// bar, the code view, the standard file dialog and error box) is read from the rendered pixels and
// must stand out from the background it is drawn on.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "app/Startup.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "widgets/Seams.h"

namespace {

double luminance(QColor c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of a text is the commonest colour of its area, the text's own colour the one
// that stands out from it most: anti-aliasing only ever softens a glyph's edges, its strokes keep
// the colour it is drawn in.
double textContrast(const QImage& image, QRect area, QColor* background = nullptr, QColor* ink = nullptr)
{
    area = area.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    double best = 1;
    QColor strongest(common);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = contrast(QColor(common), QColor(it.key()));
        if (c > best) {
            best = c;
            strongest = QColor(it.key());
        }
    }
    if (background)
        *background = QColor(common);
    if (ink)
        *ink = strongest;
    return best;
}

struct TextArea {
    QString what;
    QRect area;  // in the window's coordinates
    bool enabled = true;
};

QRect inWindow(QWidget* window, QWidget* w, QRect r)
{
    return QRect(w->mapTo(window, r.topLeft()), r.size());
}

// Where the window draws texts, found from its widgets (their frames, indicators and arrows left
// out, so only the text and what is behind it is read).
QList<TextArea> textAreas(QWidget* window)
{
    QList<TextArea> areas;
    auto add = [&](QWidget* w, const QString& what, QRect local) {
        if (!local.isEmpty())
            areas.append({window->objectName() + QLatin1Char('/') + what, inWindow(window, w, local), w->isEnabled()});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty())
                add(w, name, label->contentsRect());
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const auto element =
                qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
            add(w, name, b->style()->subElementRect(element, &opt, b));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && !qobject_cast<QTabBar*>(b->parentWidget()))
                add(w, name, b->rect().adjusted(3, 3, -3, -3));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->text().isEmpty())
                add(w, name, edit->rect().adjusted(3, 3, -3, -3));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (!group->title().isEmpty())
                add(w, name + QStringLiteral(" title"), QRect(0, 0, group->width(), group->fontMetrics().height() + 2));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, QStringLiteral("tab %1").arg(i), tabs->tabRect(i).adjusted(4, 4, -4, -4));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (!a->isSeparator()) {
                    const QRect r = bar->actionGeometry(a).adjusted(2, 2, -2, -2);
                    areas.append({window->objectName() + QLatin1Char('/') + a->objectName(), inWindow(window, w, r),
                                  a->isEnabled()});
                }
        } else if (auto* code = qobject_cast<zentiro::CodeView*>(w)) {
            add(w, name, code->viewport()->geometry().adjusted(0, 0, 0, -code->viewport()->height() / 2));
        }
    }
    return areas;
}

// Enabled texts must read at least 3 : 1 (what the guidelines ask of large text and of controls;
// the olive caption of the table dialog is the lowest at about 3.6 : 1); disabled ones, meant to
// look faded, at least 2 : 1.
void checkReadable(QWidget* window, const QImage& image, const QList<TextArea>& areas)
{
    QVERIFY2(!areas.isEmpty(), qPrintable(window->objectName()));
    for (const TextArea& a : areas) {
        QColor background, ink;
        const double c = textContrast(image, a.area, &background, &ink);
        const double least = a.enabled ? 3.0 : 2.0;
        QVERIFY2(
            c >= least,
            qPrintable(
                QStringLiteral("%1: %2 on %3 is %4 : 1").arg(a.what, ink.name(), background.name()).arg(c, 0, 'f', 2)));
    }
}

void checkWindow(QWidget* window)
{
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() renders at the device pixel ratio; the areas are in logical pixels.
    QCOMPARE(image.size(), window->size());
    checkReadable(window, image, textAreas(window));
}

// A dark desktop as Qt meets it: the palette of the whole application, and the palettes the
// platform theme gives single kinds of widgets.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor fore = g == QPalette::Disabled ? QColor(0x7f, 0x7f, 0x7f) : text;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, fore);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::ToolTipBase, base);
        p.setColor(g, QPalette::ToolTipText, fore);
        p.setColor(g, QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
        p.setColor(g, QPalette::Text, fore);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, fore);
        p.setColor(g, QPalette::BrightText, Qt::red);
        p.setColor(g, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(g, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(g, QPalette::Mid, QColor(0x25, 0x25, 0x25));
        p.setColor(g, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Link, QColor(0x8c, 0xb4, 0xff));
    }
    return p;
}

const char* const kThemedClasses[] = {
    "QMenu",           "QMenuBar",  "QTabBar",           "QLabel",     "QLineEdit", "QComboBox",
    "QAbstractButton", "QGroupBox", "QAbstractItemView", "QHeaderView"};

}  // namespace

class TestContrast : public QObject {
    Q_OBJECT
    QPalette desktop_;
    std::unique_ptr<FakeSeams> seams_;
    std::unique_ptr<zentiro::Program> program_;

    void startWithDesktop(bool dark)
    {
        program_.reset();
        QApplication::setPalette(desktop_);
        for (const char* cls : kThemedClasses)
            QApplication::setPalette(dark ? darkPalette() : desktop_, cls);
        if (dark)
            QApplication::setPalette(darkPalette());
        program_ = zentiro::createWindows();
        // A page in view, so the code view and every menu have something to show.
        seams_->dialogs.answers = {QStringLiteral(ZENTIRO_SOURCE_DIR "/docs/sample/page.htm")};
        program_->editor().findChild<QAction*>(QStringLiteral("N4"))->trigger();
        program_->editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&program_->editor()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        desktop_ = QApplication::palette();
        seams_ = std::make_unique<FakeSeams>();
    }
    void cleanupTestCase()
    {
        program_.reset();
        seams_.reset();
    }

    // The check itself tells black from dark grey and passes black on silver.
    void theCheckReadsContrast()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(0x35, 0x35, 0x35));
        image.setPixelColor(3, 3, Qt::black);
        QVERIFY(textContrast(image, image.rect()) < 2);
        image.fill(QColor(0xc0, 0xc0, 0xc0));
        image.setPixelColor(3, 3, Qt::black);
        QVERIFY(textContrast(image, image.rect()) > 10);
    }

    void theEditorWindowIsReadable_data() { gui::flagRows("dark", "light desktop", "dark desktop"); }
    void theEditorWindowIsReadable()
    {
        QFETCH(bool, dark);
        startWithDesktop(dark);
        checkWindow(&program_->editor());
        // Once more with the page gone, when most of the menus are disabled.
        program_->editor().findChild<QAction*>(QStringLiteral("N5"))->trigger();
        program_->editor().findChild<QAction*>(QStringLiteral("N18"))->trigger();
        checkWindow(&program_->editor());
    }

    void theMenusAreReadable_data() { theEditorWindowIsReadable_data(); }
    void theMenusAreReadable()
    {
        QFETCH(bool, dark);
        startWithDesktop(dark);
        for (QMenu* menu : program_->editor().findChildren<QMenu*>()) {
            menu->popup(program_->editor().mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QList<TextArea> areas;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    areas.append({menu->objectName() + QLatin1Char('/') + a->objectName(),
                                  menu->actionGeometry(a).adjusted(2, 2, -2, -2), a->isEnabled()});
            checkReadable(menu, image, areas);
            menu->hide();
        }
    }

    void theDialogsAreReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("form");
        for (bool dark : {false, true})
            for (int form = 2; form <= 12; ++form)
                QTest::addRow("%s, Form%d", dark ? "dark desktop" : "light desktop", form) << dark << form;
    }
    void theDialogsAreReadable()
    {
        QFETCH(bool, dark);
        QFETCH(int, form);
        startWithDesktop(dark);
        auto* dialog = program_->editor().findChild<QDialog*>(QStringLiteral("Form%1").arg(form));
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        checkWindow(dialog);
        dialog->hide();
    }

    void theStandardDialogsAreReadable_data() { theEditorWindowIsReadable_data(); }
    void theStandardDialogsAreReadable()
    {
        QFETCH(bool, dark);
        startWithDesktop(dark);
        QFileDialog files(&program_->editor());
        files.setObjectName(QStringLiteral("OnDg"));
        zentiro::configureFileDialog(files, zentiro::FileDialogKind::Open, QStringLiteral("OnDg"),
                                     zentiro::EditorWindow::openFilters(), zentiro::FileDialogState());
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        checkWindow(&files);
        files.hide();

        seams_.reset();  // the real error box
        bool checked = false;
        QTimer::singleShot(0, this, [&checked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            checkWindow(box);
            checked = true;
            box->accept();
        });
        zentiro::messageBoxes().error(&program_->editor(), zentiro::EditorWindow::applicationTitle(),
                                      QStringLiteral("Cannot open file missing.htm."));
        seams_ = std::make_unique<FakeSeams>();
        QVERIFY(checked);
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
