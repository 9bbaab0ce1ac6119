// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every result grid prints as a table and exports its rows: to CSV (UTF-8
// with a byte order mark) and to XLSX, read back cell by cell; long exports
// show a progress bar that cancels.
#include "../maintenance/datafolder.h"
#include "papertest.h"
#include "store/sql/store.h"
#include "widgets/progress.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Dereferences the parse result without a check, so the text must be a valid amount; a sign and a
// fraction are allowed, as in -260 and 227.5.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }

// "A", "B", ... "AD": a worksheet's column letters.
QString letters(int column)
{
    QString name;
    // There is no letter for zero, so one is taken off before each division. Column 29 starts with
    // n = 30: 29 % 26 = 3 gives D, then n = 29 / 26 = 1 gives A, hence AD. Column 25 gives Z and
    // stops, since 25 / 26 is 0.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}
} // namespace

// Each test begins on the check-out query with two records listed. The tests start an output by
// menu or key, answer its dialog in advance, and read the file back to compare it with the stored
// rows. Tests that need other data add it and query again, or open another screen on the same
// host.
class GridOutputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Both this and the grid are set by init for each test, and the helpers below depend on them.
    Screen *q = nullptr;
    ResultGrid *grid = nullptr;

    // Writes a settled stay straight into the table, without the check-out screen. The refund is
    // the caller's and is not worked out from the other amounts. An invalid date leaves the
    // check-out date empty.
    void addRecord(const QString &voucher, const QString &name, const QString &address, const char16_t *refund, const QDate &left)
    {
        host->insert(Tables::checkouts, Row()
                                            .set(u"凭证号码"_qs, voucher)
                                            .set(u"姓名"_qs, name)
                                            .set(u"证件名称"_qs, u"身份证"_qs)
                                            .set(u"证件号码"_qs, u"330102198001011234"_qs)
                                            .set(u"详细地址"_qs, address)
                                            .set(u"房间号"_qs, u"101"_qs)
                                            .set(u"客房类型"_qs, u"标准间"_qs)
                                            .set(u"房间价格"_qs, f(u"120"))
                                            .set(u"住宿日期"_qs, QDate(2003, 7, 17))
                                            .set(u"住宿时间"_qs, u"14:00:00"_qs)
                                            .set(u"住宿天数"_qs, f(u"2"))
                                            .set(u"实际宿费"_qs, f(u"240"))
                                            .set(u"结款方式"_qs, u"折扣"_qs)
                                            .set(u"折扣"_qs, f(u"87.5"))
                                            .set(u"应收宿费"_qs, f(u"227.5"))
                                            .set(u"电话费"_qs, f(u"20"))
                                            .set(u"金额总计"_qs, f(u"260"))
                                            .set(u"预收宿费"_qs, f(u"300"))
                                            .set(u"退还宿费"_qs, f(refund))
                                            .set(u"退房日期"_qs, left)
                                            .set(u"退房时间"_qs, u"11:30:00"_qs)
                                            .set(u"操作员"_qs, u"李会计"_qs));
    }
    // The rows in the order the query lists them, each as the export writes it.
    std::vector<QStringList> expectedRows()
    {
        std::vector<QStringList> rows;
        // Sorting by voucher matches the order of the query, so the rows can be compared by
        // position. T2003-07-16ZSD0002 comes before T2003-07-17ZSD0001 although it was added
        // later.
        for (const Row &row : host->table(Tables::checkouts).select(Condition::all(), Order::by(u"凭证号码"_qs)))
            rows.push_back(valuesOf(row, Tables::checkouts));
        return rows;
    }
    // Rows added after this ran are not in the grid until it is called again.
    void queryAll()
    {
        QVERIFY(choose(find<QComboBox>(q, u"comparison"_qs), u"All"_qs));
        click(find<QPushButton>(q, u"query"_qs));
    }
    // Control is always held, so callers pass only the letter. The focus is moved to the grid
    // first; a test of a key pressed elsewhere must not use this.
    void pressKey(Qt::Key key)
    {
        grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        settle();
    }
    QString file(const QString &name) const { return host->filesFolder() + u'/' + name; }
    // Many stays at once, for the long exports.
    void addStays(int count)
    {
        // One transaction for all the rows: a commit for each of some ten thousand inserts would
        // take far longer.
        Transaction transaction;
        // The statement is prepared once and bound anew for each row. It goes past the Row layer,
        // so the values must be given as the table stores them.
        QSqlQuery insert(Store::current().connection());
        insert.prepare(
            u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\", \"房间价格\", \"住宿日期\") VALUES (?, ?, ?, ?, ?)"_qs);
        for (int i = 0; i < count; ++i) {
            // The number is padded to five digits, so 42 becomes 2003-07-17ZSD00042. Every voucher
            // stays distinct and of equal length even beyond 9999.
            insert.addBindValue(QStringLiteral("2003-07-17ZSD%1").arg(i, 5, 10, QLatin1Char('0')));
            insert.addBindValue(u"王小明"_qs);
            // Rooms repeat after fifty stays, from 101 to 150; only the voucher tells the rows
            // apart.
            insert.addBindValue(QString::number(101 + i % 50));
            insert.addBindValue(12000);
            insert.addBindValue(u"2003-07-17"_qs);
            QVERIFY(insert.exec());
        }
        transaction.commit();
    }

private slots:
    void init()
    {
        // The fixed clock makes two things predictable: the printing time on each page and the
        // date in the proposed file names, 20030719.
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 19), QTime(11, 30, 0))});
        host->loginAs(3, u"李会计"_qs);
        // The comma and the quotation marks in the address force the CSV export to quote and
        // double them.
        addRecord(u"T2003-07-17ZSD0001"_qs, u"王小明"_qs, u"杭州市西湖区, 北山路\"1\"号"_qs, u"92", QDate(2003, 7, 19));
        // This record brings the edge cases: a negative refund and no check-out date. Its smaller
        // voucher puts it first in the grid.
        addRecord(u"T2003-07-16ZSD0002"_qs, u"李四"_qs, u"宁波市"_qs, u"-260", QDate());
        q = host->open(u"tsquery"_qs);
        grid = find<ResultGrid>(q, u"grid"_qs);
        queryAll();
        QCOMPARE(grid->model()->rowCount(), 2);
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theGridMenuOffersPaperAndFiles()
    {
        // The click is on a row, as the bill entries at the top of the menu need a stay to act on.
        QMenu *menu = rightClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
        QStringList entries;
        // Separators are listed as dashes, so the grouping of the entries is compared along with
        // their order.
        for (QAction *a : menu->actions())
            entries << (a->isSeparator() ? u"-"_qs : a->text());
        QCOMPARE(entries,
                 (QStringList{u"打印预览结帐单..."_qs, u"打印结帐单..."_qs, u"结帐单输出PDF..."_qs, u"-"_qs, u"打印预览..."_qs,
                              u"打印..."_qs, u"输出PDF..."_qs, u"-"_qs, u"导出CSV..."_qs, u"导出Excel..."_qs}));
        QCOMPARE(menuEntry(menu, u"打印预览..."_qs)->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(menuEntry(menu, u"导出Excel..."_qs)->shortcut(), QKeySequence(u"Ctrl+E"_qs));
        menu->close();
    }

    void theTableShowsTitleConditionsEveryColumnAndThePages()
    {
        pressKey(Qt::Key_P);
        const QString pdf = host->output().lastPreview();
        const QString text = compact(pdfText(pdf));
        // 30 columns go across more than one page, each beginning again with
        // the voucher; each page says which part it is and which page.
        const int pages = pdfPages(pdf);
        // The exact number depends on the fonts' widths, so only a lower bound is set here and the
        // number found is used below.
        QVERIFY(pages >= 2);
        for (int page = 1; page <= pages; ++page) {
            // With two rows each part of the columns fills just one page, so the part number and
            // the page number agree. With more rows than a page holds they would not.
            QVERIFY(text.contains(QStringLiteral("退房查询（列%1/%2）条件：全部共2条记录").arg(page).arg(pages)));
            QVERIFY(text.contains(QStringLiteral("打印时间：2003.07.1911:30:00第%1页共%2页").arg(page).arg(pages)));
        }
        // The voucher stands once on each page and nowhere else, so its count equals the number of
        // pages.
        QCOMPARE(text.count(u"T2003-07-16ZSD0002"_qs), pages);
        // The captions come from the schema, so a column added to the table is checked without a
        // change here.
        for (const ColumnDef &column : Schema::table(Tables::checkouts).columns)
            QVERIFY2(text.contains(column.name), qPrintable(column.name));
        // Dates with four-digit years, while the grid shows two.
        QVERIFY(gridColumn(q, u"grid"_qs, Schema::table(Tables::checkouts).columnNames().indexOf(u"住宿日期"_qs))
                    .contains(u"03.07.17"_qs));
        // Amounts are given as stored and printed with two decimals: 87.5 becomes 87.50 and 227.5
        // becomes 227.50.
        for (const QString &value : {u"李四"_qs, u"宁波市"_qs, u"2003.07.17"_qs, u"14:00:00"_qs, u"87.50"_qs, u"227.50"_qs,
                                     u"-260.00"_qs, u"2003.07.19"_qs, u"李会计"_qs})
            QVERIFY2(text.contains(value), qPrintable(value));
        // The rows in the grid's order.
        QVERIFY(text.indexOf(u"T2003-07-16ZSD0002"_qs) < text.indexOf(u"T2003-07-17ZSD0001"_qs));
    }

    // Dates the screens put into a printed table's conditions print with
    // four-digit years too.
    void theConditionsOverATablePrintFourDigitYears()
    {
        Screen *reminder = host->open(u"sftx"_qs); // due today
        QVERIFY(chooseFrom(rightClick(find<ResultGrid>(reminder, u"grid"_qs)->viewport()), u"打印预览..."_qs));
        // The date is the host's fixed day, in the same four-digit form as the table's own cells.
        QVERIFY(compact(pdfText(host->output().lastPreview())).contains(u"条件：提醒日期2003.07.19，未结帐"_qs));

        Screen *ledger = host->open(u"gzquery"_qs);
        typeInto(find<QComboBox>(ledger, u"挂帐单位"_qs), u"杭州"_qs);
        // Years are typed with two digits, and the two dates lie on either side of the century:
        // 990701 must print as 1999.07.01 and 030731 as 2003.07.31.
        typeInto(find<QLineEdit>(ledger, u"fromDate"_qs), u"990701"_qs);
        typeInto(find<QLineEdit>(ledger, u"toDate"_qs), u"030731"_qs);
        click(button(ledger, u"查询"_qs));
        QVERIFY(chooseFrom(rightClick(find<ResultGrid>(ledger, u"ledger"_qs)->viewport()), u"打印预览..."_qs));
        QVERIFY(compact(pdfText(host->output().lastPreview())).contains(u"挂帐单位杭州，日期1999.07.01到2003.07.31"_qs));
    }

    void aLongListRunsOverPagesAndThePreviewStopsAtItsLimit()
    {
        Transaction transaction;
        // The rooms run from 10000 to 16299, all of five digits, so they sort alike as text and as
        // numbers. If the columns fit on one page, 32 rows a page would give only 197 pages; a
        // layout that holds that many needs more rooms here to pass the limit of 200.
        for (int i = 0; i < 6300; ++i)
            host->insert(Tables::rooms, Row().set(u"房间号"_qs, QString::number(10000 + i)).set(u"房态"_qs, u"空闲"_qs));
        transaction.commit();
        Screen *rooms = host->open(u"kfquery"_qs);
        QVERIFY(choose(find<QComboBox>(rooms, u"comparison"_qs), u"All"_qs));
        click(find<QPushButton>(rooms, u"query"_qs));
        auto *roomGrid = find<ResultGrid>(rooms, u"grid"_qs);
        QVERIFY(chooseFrom(rightClick(roomGrid->viewport()), u"打印预览..."_qs));
        const QString preview = host->output().lastPreview();
        // The preview stops at exactly 200 pages, while the PDF of the same grid below holds them
        // all.
        QCOMPARE(pdfPages(preview), 200);
        host->output().answerFiles({file(u"rooms.pdf"_qs)});
        QVERIFY(chooseFrom(rightClick(roomGrid->viewport()), u"输出PDF..."_qs));
        const int all = pdfPages(file(u"rooms.pdf"_qs));
        QVERIFY(all > 200);
        const QString text = compact(pdfText(preview));
        // The note names the full number of pages, so the preview has to count the whole list
        // although it draws only part of it. The number is taken from the exported PDF, not
        // written out here.
        QVERIFY(text.contains(QStringLiteral("预览只显示前200页；打印和输出PDF时打出全部%1页").arg(all)));
        QVERIFY(text.contains(QStringLiteral("第200页共%1页").arg(all)));
        QVERIFY(compact(pdfText(file(u"rooms.pdf"_qs))).contains(u"16299"_qs)); // the last room
    }

    void csvHoldsTheCaptionsAndEveryValueWithAByteOrderMark()
    {
        // The name is given without an ending; the export must add .csv itself.
        host->output().answerFiles({file(u"退房"_qs)});
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        QCOMPARE(host->output().requests().last().filters, QStringList{u"CSV 文件 (*.csv)"_qs});
        const QString path = file(u"退房.csv"_qs);
        QCOMPARE(host->messages().last(),
                 notice(u"操作成功！"_qs, u"数据导出完毕，共2条记录："_qs + QDir::toNativeSeparators(path)));
        bool mark = false;
        const std::vector<QStringList> records = csvRecords(path, &mark);
        QVERIFY(mark);
        // The captions and two records. The cast is there because QCOMPARE wants both sides of one
        // type.
        QCOMPARE(records.size(), size_t(3));
        QCOMPARE(records[0], Schema::table(Tables::checkouts).columnNames());
        const std::vector<QStringList> expected = expectedRows();
        QCOMPARE(records[1], expected[0]);
        QCOMPARE(records[2], expected[1]);
        // The second index is a column's place in the table: 4 the address, 15 the discount, 24
        // the refund, 25 the check-out date. A column put in before them shifts these numbers.
        // Record 1 is the stay with the smaller voucher.
        QCOMPARE(records[2][4], u"杭州市西湖区, 北山路\"1\"号"_qs); // quoted, and read back whole
        QCOMPARE(records[1][25], QString());                        // an empty date stays empty
        QCOMPARE(records[1][24], u"-260.00"_qs);
        QCOMPARE(records[2][15], u"87.50"_qs);
    }

    void csvTextThatLooksLikeAFormulaStaysText()
    {
        // A spreadsheet may take text beginning with = or @ as a formula. The refund begins with a
        // minus sign, which can do the same, but it is a number.
        addRecord(u"T2003-07-15ZSD0003"_qs, u"=1+2"_qs, u"@SUM(A1)"_qs, u"-5", QDate());
        // The grid was filled in init and does not yet hold the record just added.
        queryAll();
        host->output().answerFiles({file(u"退房"_qs)});
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        const std::vector<QStringList> records = csvRecords(file(u"退房.csv"_qs));
        QCOMPARE(records.size(), size_t(4));
        const QStringList &crafted = records[1]; // the smallest voucher comes first
        // The export puts an apostrophe in front, so the cell is read as text.
        QCOMPARE(crafted[1], u"'=1+2"_qs);
        QCOMPARE(crafted[4], u"'@SUM(A1)"_qs);
        // The apostrophe depends on the kind of column and not only on the first character;
        // otherwise negative amounts could no longer be summed.
        QCOMPARE(crafted[24], u"-5.00"_qs); // an amount stays a number
    }

    // Ctrl+E in the search value box (where a one-line box would move to
    // its end) exports the grid too; the box keeps what was typed. The box
    // claims the key only under X11's key bindings: the fault shows when
    // this runs on a display (QT_QPA_PLATFORM=xcb), not under offscreen.
    void ctrlEInASearchBoxExports()
    {
        QVERIFY(choose(find<QComboBox>(q, u"comparison"_qs), u"="_qs));
        auto *value = find<QLineEdit>(q, u"value"_qs);
        typeInto(value, u"王"_qs);
        // Without the focus in the box the key would not take the path this test is about.
        QVERIFY(value->hasFocus());
        const qsizetype before = host->output().requests().size();
        // Sent to the box directly, since pressKey would first move the focus to the grid.
        QTest::keyClick(value, Qt::Key_E, Qt::ControlModifier);
        settle();
        // No file was given as an answer, so the dialog counts as cancelled; that it was asked for
        // is enough to show that the export began.
        QCOMPARE(host->output().requests().size(), before + 1);
        QVERIFY(host->output().requests().last().proposed.endsWith(u"/退房查询-20030719.xlsx"_qs));
        QCOMPARE(value->text(), u"王"_qs);
    }

    void xlsxHoldsNumbersWithTwoDecimalsAndDatesAsDates()
    {
        // Ctrl+E offers both kinds; the name chosen decides.
        pressKey(Qt::Key_E);
        // The first key press has no answer and writes nothing; it serves to look at the dialog.
        // The second, below, gets a name and writes the workbook.
        QCOMPARE(host->output().requests().last().filters, (QStringList{u"Excel 工作簿 (*.xlsx)"_qs, u"CSV 文件 (*.csv)"_qs}));
        QVERIFY(host->output().requests().last().proposed.endsWith(u"/退房查询-20030719.xlsx"_qs));
        host->output().answerFiles({file(u"退房.xlsx"_qs)});
        pressKey(Qt::Key_E);
        const QString path = file(u"退房.xlsx"_qs);
        QCOMPARE(xlsxSheetNames(path), QStringList{u"退房查询"_qs});
        const QMap<QString, XlsxCell> cells = xlsxSheet(path);
        const TableDef &table = Schema::table(Tables::checkouts);
        // Read in the order of the query, so that a row's index here gives its line in the sheet.
        const std::vector<Row> rows = host->table(Tables::checkouts).select(Condition::all(), Order::by(u"凭证号码"_qs));
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ColumnDef &column = table.columns[c];
            const QString at = letters(int(c));
            QCOMPARE(cells.value(at + u'1').value, column.name);
            for (size_t r = 0; r < rows.size(); ++r) {
                const QString ref = at + QString::number(r + 2);
                // A cell that is not in the sheet comes back as an empty one, so its type fails
                // the comparison below instead of passing unnoticed.
                const XlsxCell cell = cells.value(ref);
                const QVariant value = rows[r].value(column.name);
                if (column.isFixed2()) {
                    QCOMPARE(cell.type, u"n"_qs);
                    QCOMPARE(cell.format, u"0.00"_qs);
                    // Compared as whole hundredths: 87.5 gives 8750. Rounding removes the small
                    // error a double may bring in after the multiplication.
                    QCOMPARE(qRound64(cell.value.toDouble() * 100), value.value<Fixed2>().hundredths());
                } else if (column.type == ColumnType::Date) {
                    if (!value.toDate().isValid()) {
                        // An empty date must leave no cell at all. A zero in a date column would
                        // show as a day around 1900.
                        QVERIFY2(!cells.contains(ref), qPrintable(ref));
                        continue;
                    }
                    QCOMPARE(cell.type, u"n"_qs);
                    QCOMPARE(cell.format, u"yyyy-mm-dd"_qs);
                    // A spreadsheet keeps a date as a number of days; only the cell's format makes
                    // it look like one.
                    QCOMPARE(cell.value.toLongLong(), spreadsheetDay(value.toDate()));
                } else if (value.toString().isEmpty()) {
                    QVERIFY2(!cells.contains(ref), qPrintable(ref));
                } else {
                    // A workbook may hold text in the cell or in its shared list. Both are valid,
                    // so the test does not tie the export to one of them.
                    QVERIFY2(cell.type == u"inlineStr" || cell.type == u"s", qPrintable(ref));
                    QCOMPARE(cell.value, value.toString());
                }
            }
        }
    }

    void aLongExportShowsItsProgressAndCancelLeavesNothing()
    {
        // One row more than the number at which the progress bar begins to show.
        addStays(Progress::kShownFrom + 1);
        Screen *lodging = host->open(u"zsquery"_qs);
        click(button(lodging, u"查询"_qs));
        auto *stays = find<ResultGrid>(lodging, u"grid"_qs);
        const QString path = file(u"stays.csv"_qs);
        bool seen = false;
        // Has to be called before the export starts, because choosing the entry returns only when
        // the export is over. The timer acts from within, while the export lets events through.
        auto cancelWhenShown = [&] {
            auto *timer = new QTimer(this);
            // The timer is captured by value because the pointer is local to the outer lambda,
            // which has returned by the time this runs. The flag is captured by reference and
            // lives as long as the test.
            connect(timer, &QTimer::timeout, this, [&, timer] {
                if (auto *bar = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
                    seen = bar->objectName() == u"progress" && bar->isVisible();
                    bar->cancel();
                    // Each timer cancels one bar and then goes, so the last export below can run
                    // to its end.
                    timer->deleteLater();
                }
            });
            // An interval of zero fires whenever the event loop is free, so the bar is found soon
            // after it appears.
            timer->start(0);
        };
        host->messages().clear();
        host->output().answerFiles({path});
        cancelWhenShown();
        QVERIFY(chooseFrom(rightClick(stays->viewport()), u"导出CSV..."_qs));
        QVERIFY(seen);
        QVERIFY(!QFile::exists(path));
        // Cancelling is the user's own choice and brings no message, neither of success nor of
        // failure.
        QVERIFY(host->messages().boxes().isEmpty());
        for (const QString &xlsx : {file(u"stays.xlsx"_qs), file(u"stays.xlsx.part"_qs)})
            QVERIFY(!QFile::exists(xlsx));
        // Reset before each export; otherwise the bar seen in the one before would pass for this
        // one.
        seen = false;
        host->output().answerFiles({file(u"stays.xlsx"_qs)});
        cancelWhenShown();
        QVERIFY(chooseFrom(rightClick(stays->viewport()), u"导出Excel..."_qs));
        QVERIFY(seen);
        QVERIFY(!QFile::exists(file(u"stays.xlsx"_qs)) && !QFile::exists(file(u"stays.xlsx.part"_qs)));

        // A long print to PDF shows it too, and stops as cancelled.
        seen = false;
        host->output().answerFiles({file(u"stays.pdf"_qs)});
        cancelWhenShown();
        QVERIFY(chooseFrom(rightClick(stays->viewport()), u"输出PDF..."_qs));
        QVERIFY(seen);
        // Neither the finished name nor the .part file may remain, so a cancelled output cannot be
        // mistaken for a whole one.
        QVERIFY(!QFile::exists(file(u"stays.pdf"_qs)) && !QFile::exists(file(u"stays.pdf.part"_qs)));
        QVERIFY(host->messages().boxes().isEmpty());

        // Left to run, every row is written.
        host->output().answerFiles({path});
        QVERIFY(chooseFrom(rightClick(stays->viewport()), u"导出CSV..."_qs));
        // The number is written out and fits a threshold of 10000 plus one row. If kShownFrom
        // changes, this text has to change with it.
        QCOMPARE(host->messages().last().text, u"数据导出完毕，共10001条记录："_qs + QDir::toNativeSeparators(path));
        // One record for the captions and kShownFrom + 1 for the rows.
        QCOMPARE(csvRecords(path).size(), size_t(Progress::kShownFrom + 2));
    }

    void aFileThatCannotBeWrittenIsSaid()
    {
        // Nothing creates this folder, so opening the file must fail, even for a user who may
        // write everywhere.
        const QString path = file(u"no such folder/退房.xlsx"_qs);
        host->output().answerFiles({path});
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出Excel..."_qs));
        Box refused =
            notice(u"操作失败！"_qs, u"无法写入文件%1：文件夹不存在，或者没有写入的权限"_qs.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(host->messages().last(), refused);
        host->output().answerFiles({file(u"no such folder/退房.csv"_qs)});
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
        // The message is the same but for the file's ending. replace() changes the text of refused
        // itself, so the box no longer describes the XLSX file after this line.
        QCOMPARE(host->messages().last().text, refused.text.replace(u".xlsx"_qs, u".csv"_qs));
    }

    // On a full disk both formats say so in the same words; the library's own
    // English text of the XLSX failure goes to the box's details.
    void aFullDiskIsSaidAlikeForBothFormats()
    {
        const QString disk = file(u"disk"_qs);
        {
            // The inner block sets the lifetime of the small disk: it is gone before the host is
            // reopened after the block.
            const SmallDisk small(disk, u"1m"_qs);
            // Mounting may need rights the machine does not grant; the test is then skipped and
            // not failed.
            if (!small.mounted())
                QSKIP("this machine does not let the test mount a small file system");
            small.fill();
            const QString path = disk + u"/退房.xlsx"_qs;
            host->messages().clear();
            host->output().answerFiles({path});
            QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出Excel..."_qs));
            Box full = notice(u"操作失败！"_qs,
                              u"无法写入文件%1：磁盘已满，或者文件已被其他程序占用"_qs.arg(QDir::toNativeSeparators(path)));
            // Only this one box may appear. Its details are checked separately below, as notice()
            // is given just the title and the text.
            QCOMPARE(host->messages().boxes(), QList<Box>{full});
            const QString details = host->messages().last().details;
            // The details must say something, and not in the wording of the box, which names the
            // disk as 磁盘.
            QVERIFY2(!details.isEmpty() && !details.contains(u"磁盘"_qs), qPrintable(details));
            // A write that fails halfway must clear away its .part file as well, and not leave it
            // filling the disk.
            QVERIFY(!QFile::exists(path) && !QFile::exists(path + u".part"_qs));

            host->output().answerFiles({disk + u"/退房.csv"_qs});
            QVERIFY(chooseFrom(rightClick(grid->viewport()), u"导出CSV..."_qs));
            QCOMPARE(host->messages().last(), notice(full.title, full.text.replace(u".xlsx"_qs, u".csv"_qs)));
            QVERIFY(!QFile::exists(disk + u"/退房.csv"_qs));
        }
        host->reopen(); // the small disk closes the store as it goes
    }
};

// The generated moc code must follow, since the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(GridOutputTest)
#include "tst_gridoutput.moc"
