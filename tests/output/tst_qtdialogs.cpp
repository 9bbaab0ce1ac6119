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
#include <QTimer>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class QtDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    ResultGrid *grid = nullptr;
    Screen *q = nullptr;

    // Runs `act` on the modal dialog of that kind once it is open.
    template <typename Dialog>
    void whenOpen(std::function<void(Dialog *)> act)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, act] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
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
        whenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
            auto *paper = dialog->findChild<QComboBox *>(u"paper"_qs);
            QVERIFY(paper);
            QCOMPARE(items(paper), (QStringList{u"A4"_qs, u"80毫米小票"_qs}));
            QVERIFY(choose(paper, u"80毫米小票"_qs));
            settle();
            width = dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter).width();
            pages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            dialog->reject();
        });
        QVERIFY(chooseFrom(rightClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()),
                           u"打印预览结帐单..."_qs));
        QCOMPARE(qRound(width), 80);
        QCOMPARE(pages, 1);
        QCOMPARE(Printing::billPaper(), Paper::Receipt80);
    }

    void theFileDialogTakesTheNameTyped()
    {
        const QString path = host->filesFolder() + u"/退房.csv"_qs;
        QString proposed;
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            proposed = dialog->selectedFiles().value(0);
            QCOMPARE(dialog->nameFilters(), QStringList{u"CSV 文件 (*.csv)"_qs});
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        QVERIFY(proposed.endsWith(u"退房查询-20030717.csv"_qs));
        QCOMPARE(csvRecords(path).size(), size_t(2));
        // The folder is remembered for the next file.
        QCOMPARE(OutputDialogs::folder(), host->filesFolder());

        // Cancelled: nothing written.
        QFile::remove(path);
        whenOpen<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        QVERIFY(!QFile::exists(path));
    }

    void thePrintDialogCancelledPrintsNothing()
    {
        QString title;
        whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        host->messages().clear();
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"打印..."_qs));
        QCOMPARE(title, u"打印 - 退房查询"_qs);
        QVERIFY(host->messages().boxes().isEmpty());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
