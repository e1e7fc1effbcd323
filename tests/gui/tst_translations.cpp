// SPDX-License-Identifier: GPL-3.0-or-later
// The standard windows that Qt draws for the program speak its language: the buttons of the real
// file dialogs carry Russian captions once the program's windows exist. (The error box's one
// button reads "OK" in Qt's Russian too.)

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTest>
#include <memory>

#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "widgets/Seams.h"

namespace {

QStringList buttonCaptions(QWidget* dialog)
{
    QStringList captions;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            captions << b->text().remove(QLatin1Char('&'));
    captions.sort();
    return captions;
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
    std::unique_ptr<zentiro::Program> program_;

private Q_SLOTS:
    void initTestCase() { program_ = zentiro::createWindows(); }
    void cleanupTestCase() { program_.reset(); }

    void theFileDialogsButtonsAreRussian_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("open") << int(zentiro::FileDialogKind::Open) << QStringList{"Открыть", "Отмена"};
        QTest::newRow("save") << int(zentiro::FileDialogKind::Save) << QStringList{"Отмена", "Сохранить"};
    }
    void theFileDialogsButtonsAreRussian()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, captions);
        QFileDialog dialog(&program_->editor());
        zentiro::configureFileDialog(dialog, zentiro::FileDialogKind(kind), QStringLiteral("OnDg"),
                                     zentiro::EditorWindow::openFilters(), zentiro::FileDialogState());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(buttonCaptions(&dialog), captions);
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
