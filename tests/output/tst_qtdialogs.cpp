// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own dialogs, for real: the print preview (with the bill's paper in its
// tool bar), the file dialog and the print dialog, which the other tests
// stand in for.
#include "papertest.h"
#include "store/sql/store.h"
#include "widgets/output/outputdialogs.h"
#include "widgets/output/printing.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Each test picks an entry of the result grid's menu and so opens a real modal dialog, which holds
// the test up until something closes it. The answer is therefore armed beforehand with whenOpen,
// whose timer goes on firing in the dialog's own event loop. The lambdas copy what they read from
// the dialog into locals, which the test compares after the menu call has returned. init builds a
// new host for each test and runs the check-out query over one row, setting grid and q afresh.
class QtDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    ResultGrid *grid = nullptr;
    Screen *q = nullptr;

    // Runs `act` on the modal dialog of that kind once it is open.
    template <typename Dialog>
    void whenOpen(std::function<void(Dialog *)> act)
    {
        // Polls every 10 ms, as the dialog does not exist yet when this is called. A modal dialog
        // of another kind fails the cast and the timer simply tries again.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, act] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                // Stopped before `act` runs: `act` may process events itself, and a timer still
                // running would then answer the same dialog twice.
                timer->stop();
                timer->deleteLater();
                act(dialog);
            }
        });
        timer->start(10);
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        OutputDialogs::setBackend(nullptr); // Qt's dialogs
        host->loginAs(3);
        // The only check-out in the table; the CSV test counts on that.
        host->insert(Tables::checkouts, Row()
                                            .set(u"凭证号码"_qs, u"T2003-07-17ZSD0001"_qs)
                                            .set(u"姓名"_qs, u"王小明"_qs)
                                            .set(u"结款方式"_qs, u"折扣"_qs)
                                            .set(u"退房日期"_qs, QDate(2003, 7, 17)));
        q = host->open(u"tsquery"_qs);
        QVERIFY(choose(find<QComboBox>(q, u"comparison"_qs), u"All"_qs));
        click(find<QPushButton>(q, u"query"_qs));
        grid = find<ResultGrid>(q, u"grid"_qs);
    }
    void cleanup() { host.reset(); }

    void thePreviewShowsThePagesAndTheBillsPaper()
    {
        int pages = 0;
        QString title;
        whenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
            title = dialog->windowTitle();
            pages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            dialog->reject();
        });
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"打印预览..."_qs));
        QCOMPARE(title, u"打印预览 - 退房查询"_qs);
        QVERIFY(pages >= 2); // every column of a check-out does not fit across one page

        // The bill's preview offers its paper; the choice redraws and stays.
        qreal width = 0;
        // Armed a second time, since each whenOpen answers one dialog. The lambda overwrites
        // `pages`, which still holds the count of the first preview.
        whenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
            auto *paper = dialog->findChild<QComboBox *>(u"paper"_qs);
            QVERIFY(paper);
            QCOMPARE(items(paper), (QStringList{u"A4"_qs, u"80毫米小票"_qs}));
            QVERIFY(choose(paper, u"80毫米小票"_qs));
            // Lets the redraw set off by the new paper finish before the size and page count are
            // read.
            settle();
            width = dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter).width();
            pages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            dialog->reject();
        });
        // Clicks in the middle of the first row's first cell, because the bill is that of one
        // check-out, while the list preview above needs no particular row.
        QVERIFY(chooseFrom(rightClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()),
                           u"打印预览结帐单..."_qs));
        // The width is a floating-point number of millimetres, so it is compared rounded.
        QCOMPARE(qRound(width), 80);
        QCOMPARE(pages, 1);
        // The preview was closed with reject(), yet the paper stays chosen: the choice counts when
        // it is made, not when the dialog is accepted.
        QCOMPARE(Printing::billPaper(), Paper::Receipt80);
    }

    void theFileDialogTakesTheNameTyped()
    {
        const QString path = host->filesFolder() + u"/退房.csv"_qs;
        QString proposed;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            proposed = dialog->selectedFiles().value(0);
            QCOMPARE(dialog->nameFilters(), QStringList{u"CSV 文件 (*.csv)"_qs});
            // "fileNameEdit" is the object name inside Qt's own file dialog; a dialog of the
            // platform would have no such child.
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        QVERIFY(proposed.endsWith(u"退房查询-20030717.csv"_qs));
        // Two records: the headings and the one check-out.
        QCOMPARE(csvRecords(path).size(), size_t(2));
        // The folder is remembered for the next file.
        QCOMPARE(OutputDialogs::folder(), host->filesFolder());

        // Cancelled: nothing written.
        QFile::remove(path);
        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        // Means something only because the file of the first export was removed above.
        QVERIFY(!QFile::exists(path));
    }

    // The file dialog opens in the folder last saved to; at first, or once
    // that folder is gone, in the documents folder, or the home folder where
    // there is none. Its list speaks Chinese: kind, size and date included.
    void theFileDialogOpensInTheUsersFoldersInChinese()
    {
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // A failing QCOMPARE returns from the test at once, so a guard puts HOME back on every way
        // out. Declared after `home`, it runs before the temporary folder is deleted.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
        const QString documents = home.path() + u"/Documents"_qs;

        // Opens the CSV export's dialog; `act` answers it (cancels by default).
        auto folderOffered = [&](std::function<void(QFileDialog *)> act = {}) {
            QString folder;
            whenOpen<QFileDialog>([&](QFileDialog *dialog) {
                folder = dialog->directory().absolutePath();
                if (act)
                    act(dialog);
                else
                    dialog->reject();
            });
            // The lambda's references to `folder` and `act` hold because the dialog is answered
            // during this call. If no dialog opens, `folder` stays empty and the caller's
            // comparison fails.
            chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs);
            return folder;
        };
        // `documents` is only a path so far; with no such folder on disk the home folder is
        // offered.
        QCOMPARE(folderOffered(), home.path());

        QVERIFY(QDir().mkpath(documents + u"/账目"_qs));
        QFile old(documents + u"/旧.csv"_qs);
        // Five bytes, a , b CR LF, which the list must later show as "5 字节". Opened without the
        // Text flag, so the line ending is written as it stands.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("a,b\r\n") == 5);
        old.close();
        QMap<QString, QStringList> shown; // name: size, kind, date as the list shows them
        const QString saved = home.path() + u"/exports/退房.csv"_qs;
        QVERIFY(QDir().mkpath(home.path() + u"/exports"_qs));
        QCOMPARE(folderOffered([&](QFileDialog *dialog) {
                     auto *list = dialog->findChild<QTreeView *>(u"treeView"_qs);
                     // Qt's file model reads folders in the background, so the two entries, a file
                     // and a folder, have to be waited for.
                     QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
                     for (int row = 0; row < 2; ++row) {
                         auto text = [&](int column) { return list->model()->index(row, column, list->rootIndex()).data().toString(); };
                         // A row can appear before its details; the date in column 3 is waited for
                         // before the row is copied.
                         QTRY_VERIFY(!text(3).isEmpty());
                         shown[text(0)] = QStringList{text(1), text(2), text(3)};
                     }
                     auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
                     // A full path outside the folder on show: the export goes to "exports", and
                     // that becomes the folder remembered.
                     name->setText(saved);
                     QTest::keyClick(name, Qt::Key_Return);
                 }),
                 documents);
        // The entries are made while the test runs, so only the form of the date can be checked:
        // 2026/1/5 09:07 fits, 2026/1/5 9:07 does not.
        const QRegularExpression chineseDate(u"^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}$"_qs);
        // QMap keeps its keys sorted by character code, so this order does not depend on how the
        // dialog sorted its rows.
        QCOMPARE(shown.keys(), (QStringList{u"旧.csv"_qs, u"账目"_qs}));
        QCOMPARE(shown[u"账目"_qs].mid(0, 2), (QStringList{QString(), u"文件夹"_qs}));
        QCOMPARE(shown[u"旧.csv"_qs].mid(0, 2), (QStringList{u"5 字节"_qs, u"CSV 文件"_qs}));
        for (const QStringList &entry : shown)
            QVERIFY2(chineseDate.match(entry[2]).hasMatch(), qPrintable(entry[2]));
        QVERIFY(QFile::exists(saved));

        QCOMPARE(folderOffered(), home.path() + u"/exports"_qs);
        QVERIFY(QDir(home.path() + u"/exports"_qs).removeRecursively());
        // The remembered folder is gone but "Documents" now exists, so the choice falls there and
        // not on the home folder as at first.
        QCOMPARE(folderOffered(), documents);
    }

    void thePrintDialogCancelledPrintsNothing()
    {
        QString title;
        whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        // Cleared so that the empty list below speaks for the cancelled print alone: it ends
        // without any message, not even a refusal.
        host->messages().clear();
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"打印..."_qs));
        QCOMPARE(title, u"打印 - 退房查询"_qs);
        QVERIFY(host->messages().boxes().isEmpty());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
