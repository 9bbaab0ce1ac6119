// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The guest register as a clerk uses it: 从客史填入 on 住宿登记 and 客房预定,
// the 黑名单 notice when the ID box is left, the register's window with its
// search, its check digit note, its mask and a stay's further guests on the
// registration card, the police's list exported, and the register kept by
// system initialisation and carried by a backup.
#include "../maintenance/backupscreens.h"
#include "anotherdesk.h"
#include "papertest.h"
#include "screens/output/paperactions.h"
#include "store/sql/store.h"
#include "store/tables/guests.h"
#include "store/tables/purview.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Exercises the guest register from both ends: the check-in and booking screens read it and write
// it back, and its own window searches, corrects and marks entries. Guests are identified by their
// ID number, while stays and their further guests are tied together by voucher. Most tests seed
// the tables directly, act on a screen and then check the boxes shown and the rows stored. The
// rights, system initialisation and backup screens are run against the same tables to see what is
// hidden, kept or restored.
const QString kNumber = u"110101199003074514"_qs;
const Box kAsk = question(u"住宿登记"_qs, u"确定要保存吗？"_qs);
const Box kSaved = notice(u"操作成功！"_qs, u"数据保存完毕"_qs);

// QTableWidget::item() returns null for a cell that was never set, so such a cell is read as an
// empty string.
QStringList rowOf(QTableWidget *list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
        cells << (list->item(row, c) ? list->item(row, c)->text() : QString());
    return cells;
}
} // namespace

class GuestRegisterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // The last visit is set to 2002-01-01, well before the host's date, so a test can see when a
    // check-in moves it forward. The contact details are fixed, which lets a test tell filled-in
    // values from typed ones.
    void addGuest(const QString &name, const QString &number, bool blacklisted = false, const QString &reason = {})
    {
        host->insert(Guests::table, Row()
                                        .set(Guests::idKind, u"身份证"_qs)
                                        .set(Guests::idNumber, number)
                                        .set(Guests::name, name)
                                        .set(Guests::address, u"北京市东城区"_qs)
                                        .set(Guests::phone, u"13800000000"_qs)
                                        .set(Guests::employer, u"老单位"_qs)
                                        .set(Guests::lastSeen, QDate(2002, 1, 1))
                                        .set(Guests::blacklisted, blacklisted)
                                        .set(Guests::blacklistReason, reason));
    }
    QLineEdit *line(Screen *s, const QString &name) { return find<QLineEdit>(s, name); }
    // 登记 on 住宿登记, the ID number typed and the box left.
    Screen *checkInWithId(const QString &number)
    {
        Screen *z = host->open(u"zsdj"_qs);
        click(button(z, u"登记"_qs));
        typeInto(line(z, Stays::idNumber), number);
        leave(line(z, Stays::idNumber));
        return z;
    }
    // Opens the register and runs one search; the result tables have to be looked up again on the
    // screen it returns.
    Screen *searchRegister(const QString &how, const QString &text)
    {
        Screen *k = host->open(u"kscda"_qs);
        // QVERIFY expands to a plain return, which does not compile in a function returning a
        // Screen pointer, so it sits in a lambda called on the spot. A failure marks the test as
        // failed but does not stop the search.
        [&] { QVERIFY(choose(find<QComboBox>(k, u"searchBy"_qs), how)); }();
        typeInto(find<QLineEdit>(k, u"searchText"_qs), text);
        click(button(k, u"查询"_qs));
        return k;
    }

private slots:
    // One free room is enough, since no test here checks in more than one stay. The first login is
    // the administrator; the masking test logs in again with fewer rights.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(1, u"管理员"_qs);
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, u"101"_qs).set(u"房间类型"_qs, u"标准间"_qs).set(u"房态"_qs, u"空闲"_qs));
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    // Follows one guest through filling in, correcting and filling in again: what the check-in
    // screen saves must be what the booking screen finds afterwards.
    void aReturningGuestIsFilledInAndWrittenBack()
    {
        addGuest(u"王芳"_qs, kNumber);
        Screen *z = checkInWithId(kNumber);
        // Leaving the ID box does not count as filling in; the clerk asks for it from the box's
        // context menu.
        QVERIFY(chooseFrom(rightClick(line(z, Stays::idNumber)), u"从客史填入"_qs));
        QCOMPARE(line(z, Stays::name)->text(), u"王芳"_qs);
        QCOMPARE(find<QComboBox>(z, Stays::idKind)->currentText(), u"身份证"_qs);
        QCOMPARE(line(z, Stays::address)->text(), u"北京市东城区"_qs);
        QCOMPARE(line(z, Stays::employer)->text(), u"老单位"_qs);
        QVERIFY(host->messages().boxes().isEmpty());

        typeInto(line(z, Stays::phone), u"13900000000"_qs);
        typeInto(find<QComboBox>(z, Stays::room)->lineEdit(), u"101"_qs);
        host->messages().answer({true});
        click(button(z, u"保存"_qs));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
        const std::vector<Row> guests = host->rows(Guests::table);
        // Still one row: saving the check-in updated the guest found by her number instead of
        // adding a second one. The new phone is stored, and the address that was not touched is
        // kept.
        QCOMPARE(guests.size(), size_t(1));
        // Trimming makes the comparison hold whether or not the column pads its text with blanks.
        QCOMPARE(guests[0].text(Guests::phone).trimmed(), u"13900000000"_qs);
        QCOMPARE(guests[0].text(Guests::address).trimmed(), u"北京市东城区"_qs);
        QCOMPARE(guests[0].date(Guests::lastSeen), QDate(2003, 7, 17));

        // On 客房预定 the name alone finds her, by F3 in the name box; not
        // before 登记, while the boxes only show.
        Screen *r = host->open(u"kfyd"_qs);
        pressKey(line(r, Stays::name), Qt::Key_F3);
        // The last box is still the one from the check-in, so the key press before 登记 raised
        // nothing new.
        QCOMPARE(host->messages().last(), kSaved);
        click(button(r, u"登记"_qs));
        typeInto(line(r, Stays::name), u"王芳"_qs);
        pressKey(line(r, Stays::name), Qt::Key_F3);
        QCOMPARE(line(r, Stays::idNumber)->text(), kNumber);
        QCOMPARE(line(r, Stays::phone)->text(), u"13900000000"_qs);

        // Nobody of that name: the clerk is told and the boxes stay.
        typeInto(line(r, Stays::name), u"无名氏"_qs);
        // The previous lookup filled in a number; it is cleared so that the unknown name is all
        // there is to search by.
        typeInto(line(r, Stays::idNumber), QString());
        pressKey(line(r, Stays::name), Qt::Key_F3);
        QCOMPARE(host->messages().last(), notice(u"从客史填入"_qs, u"客史档案中没有这位客人！"_qs));
        QCOMPARE(line(r, Stays::name)->text(), u"无名氏"_qs);
    }

    // Only a marked guest raises the notice, and it names both the number and the stored reason.
    void aBlacklistedGuestIsNoticedWhenTheIdBoxIsLeft()
    {
        addGuest(u"李四"_qs, u"B123"_qs, true, u"拖欠房费"_qs);
        addGuest(u"赵六"_qs, u"C456"_qs);
        checkInWithId(u"B123"_qs);
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(u"黑名单"_qs, u"证件号码B123的客人已列入黑名单，原因：拖欠房费"_qs)});
        // Forgets the first notice, so the final check covers just the two numbers that must stay
        // silent.
        host->messages().clear();
        // A guest not marked, and a number the register lacks: nothing.
        for (const QString &number : {u"C456"_qs, u"D789"_qs}) {
            // Uses the window that is already open and in entry, typing each number over the one
            // before.
            Screen *z = screenNamed(u"zsdj"_qs);
            typeInto(line(z, Stays::idNumber), number);
            leave(line(z, Stays::idNumber));
        }
        QVERIFY(host->messages().boxes().isEmpty());
    }

    // One long run, because each part builds on the last: the check-in creates the stay, the
    // register finds it by room, a further guest is added to it, and the card is printed from the
    // check-in screen.
    void theRegisterFindsMarksAndListsAStaysFurtherGuests()
    {
        addGuest(u"王芳"_qs, kNumber);
        // Differs from kNumber only in the last digit. The weighted sum of the first 17 digits is
        // 206, and 206 mod 11 = 8 calls for a final 4, so the 5 here is a wrong check digit.
        addGuest(u"王芳芳"_qs, u"110101199003074515"_qs);
        // She checks in at the desk.
        Screen *z = checkInWithId(kNumber);
        // F3 in the ID box fills in the guest by number, just as the menu entry does in the other
        // test.
        pressKey(line(z, Stays::idNumber), Qt::Key_F3);
        typeInto(find<QComboBox>(z, Stays::room)->lineEdit(), u"101"_qs);
        host->messages().answer({true});
        click(button(z, u"保存"_qs));
        QCOMPARE(host->messages().last(), kSaved);
        Screen *k = searchRegister(u"姓名开头"_qs, u"王"_qs);
        auto *guests = find<QTableWidget>(k, u"guests"_qs);
        QCOMPARE(guests->rowCount(), 2);
        QCOMPARE(rowOf(guests, 0).mid(0, 3), (QStringList{u"王芳"_qs, u"身份证"_qs, kNumber}));
        QCOMPARE(find<QLabel>(k, u"checkNote"_qs)->text(), QString());

        // The second's check digit is wrong; mark her and save.
        guests->setCurrentCell(1, 0);
        // Making a row current loads that guest into the edit boxes below, and the check digit
        // note follows the number of the row chosen.
        QCOMPARE(line(k, Guests::name)->text(), u"王芳芳"_qs);
        QCOMPARE(find<QLabel>(k, u"checkNote"_qs)->text(), u"身份证号码校验位错误"_qs);
        click(find<QCheckBox>(k, Guests::blacklisted));
        click(button(k, u"保存"_qs));
        // Marking a guest needs a reason: the save is refused and the focus is put on the empty
        // box, so the clerk can type at once and save again.
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"请填写列入黑名单的原因！"_qs));
        QVERIFY(line(k, Guests::blacklistReason)->hasFocus());
        typeInto(line(k, Guests::blacklistReason), u"损坏物品"_qs);
        click(button(k, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        QVERIFY(host->table(Guests::table).first(Condition::equals(Schema::table(Guests::table), Guests::blacklisted, true)));

        // Her stays: the open one opens, and takes a further guest.
        k = searchRegister(u"房间号"_qs, u"101"_qs);
        guests = find<QTableWidget>(k, u"guests"_qs);
        QCOMPARE(guests->rowCount(), 1);
        auto *stays = find<QTableWidget>(k, u"stays"_qs);
        QCOMPARE(rowOf(stays, 0), (QStringList{u"住宿"_qs, u"2003-07-17ZSD0001"_qs, u"101"_qs, u"2003-07-17"_qs,
                                               u"2003-07-17"_qs, u"0.00"_qs, u"在住"_qs}));
        // Emits the table's signal directly in place of a simulated double click on the row.
        emit stays->cellDoubleClicked(0, 0);
        QWidget *stay = find<QWidget>(k->window(), u"guestStay"_qs);
        QVERIFY(stay);
        click(button(stay, u"添加同住人"_qs));
        // The first click comes with the name box empty, and no further guest may be added.
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"同住人姓名不能为空！"_qs));
        typeInto(find<QLineEdit>(stay, Companions::name), u"陈七"_qs);
        typeInto(find<QLineEdit>(stay, Companions::idNumber), u"E100"_qs);
        click(button(stay, u"添加同住人"_qs));
        QCOMPARE(gridColumn(stay, u"companions"_qs), QStringList{u"陈七"_qs});
        QCOMPARE(host->rows(Companions::table).size(), size_t(1));

        // The registration card of the stay lists her.
        QVERIFY(chooseFrom(PaperActions::showMenu(z, {}), u"打印预览登记单..."_qs));
        const QString card = compact(pdfText(host->output().lastPreview()));
        QVERIFY2(card.contains(u"同住人"_qs) && card.contains(u"陈七E100"_qs), qPrintable(card));
    }

    // The same data is looked at under two logins: first with the desk right alone, then as
    // administrator.
    void anOperatorWithoutTheRightSeesIdsMaskedAndCannotExport()
    {
        addGuest(u"王芳"_qs, kNumber);
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, u"2003-07-17ZSD0001"_qs)
                                       .set(Stays::name, u"王芳"_qs)
                                       .set(Stays::idKind, u"身份证"_qs)
                                       .set(Stays::idNumber, kNumber)
                                       .set(Stays::room, u"101"_qs)
                                       .set(Stays::startDate, QDate(2003, 7, 17))
                                       .set(Stays::startTime, u"10:00:00"_qs)
                                       .set(Stays::settled, false));
        // Shares the stay's voucher, which is what makes this person a further guest of it. No ID
        // number is given, so the list shows an empty cell where there is nothing to mask.
        host->insert(Companions::table,
                     Row().set(Companions::voucher, u"2003-07-17ZSD0001"_qs).set(Companions::name, u"陈七"_qs));
        host->loginAs(4, u"前台"_qs, {Purview::desk});
        Screen *k = searchRegister(u"证件号码"_qs, kNumber);
        // The first and last four characters stay readable: 4 + 10 asterisks + 4 = the 18
        // characters of the number.
        QCOMPARE(rowOf(find<QTableWidget>(k, u"guests"_qs), 0)[2], u"1101**********4514"_qs);
        Screen *p = host->open(u"zkdjb"_qs);
        QCOMPARE(gridColumn(p, u"guests"_qs, 5), (QStringList{u"1101**********4514"_qs, {}}));
        click(button(p, u"导出CSV..."_qs));
        QCOMPARE(host->messages().last(),
                 notice(u"操作失败！"_qs, u"没有客史档案的权限，不能打印或导出住客登记表！"_qs));
        // The refusal comes before the operator is asked for a file, so no output request has been
        // recorded.
        QVERIFY(host->output().requests().isEmpty());

        // With the right: the whole numbers, one row a guest in the file.
        host->loginAs(1, u"管理员"_qs);
        // The form is opened again after the new login, and the export is then taken from that
        // screen.
        p = host->open(u"zkdjb"_qs);
        const QString path = host->filesFolder() + u"/住客.csv"_qs;
        host->output().answerFiles({path});
        click(button(p, u"导出CSV..."_qs));
        bool mark = false;
        const std::vector<QStringList> records = csvRecords(path, &mark);
        QVERIFY(mark);
        // One header line, the guest and the person staying with her. The notice further down
        // counts 2 because it leaves the header out.
        QCOMPARE(records.size(), size_t(3));
        QCOMPARE(records[0].mid(0, 6), (QStringList{u"姓名"_qs, u"性别"_qs, u"民族"_qs, u"出生日期"_qs, u"证件种类"_qs, u"证件号码"_qs}));
        QCOMPARE(records[1][0], u"王芳"_qs);
        QCOMPARE(records[1][5], kNumber);
        QCOMPARE(records[1][10], u"101"_qs);
        QCOMPARE(records[1][11], u"2003-07-17 10:00:00"_qs);
        QCOMPARE(records[2][0], u"陈七"_qs);
        QCOMPARE(host->messages().last(),
                 notice(u"操作成功！"_qs, u"数据导出完毕，共2条记录："_qs + QDir::toNativeSeparators(path)));
    }

    void anotherDesksGuestShowsInTheGuestsFound()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        addGuest(u"王芳"_qs, kNumber);
        Screen *k = searchRegister(u"姓名开头"_qs, u"王"_qs);
        QCOMPARE(gridColumn(k, u"guests"_qs), QStringList{u"王芳"_qs});
        // Typed but not saved, so the refresh caused by the other desk has something it could
        // wrongly overwrite.
        typeInto(line(k, Guests::remarks), u"常客"_qs);
        QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO vestrolo_guests (\"证件名称\", \"证件号码\", \"姓名\", \"黑名单\") "
                                           u"VALUES ('身份证', 'X1', '王五', FALSE)"_qs}),
                 QString());
        // The new guest's name also starts with the searched character, so the open result has to
        // take the row in without a new search by the clerk. The news arrives asynchronously,
        // hence the polling.
        QTRY_COMPARE(gridColumn(k, u"guests"_qs), (QStringList{u"王五"_qs, u"王芳"_qs}));
        QCOMPARE(line(k, Guests::remarks)->text(), u"常客"_qs); // what was typed stays
    }

    // The two tables are treated differently: the register counts as basic data and survives,
    // while further guests belong to stays and are cleared along with them.
    void initialisationKeepsTheRegisterAndTheStaysGuestsGo()
    {
        addGuest(u"王芳"_qs, kNumber);
        host->insert(Companions::table, Row().set(Companions::voucher, u"V1"_qs).set(Companions::name, u"陈七"_qs));
        Screen *s = host->open(u"syscsh"_qs);
        QCOMPARE(find<QLabel>(s, u"keptHint"_qs)->text(), u"客史档案是基础数据，不清空。"_qs);
        click(button(s, u"开始"_qs));
        host->messages().answer({true});
        click(button(s, u"清空所有数据"_qs));
        settle();
        QCOMPARE(host->messages().last(), notice(u"建帐成功！"_qs, u"数据已清空！"_qs));
        QCOMPARE(host->rows(Guests::table).size(), size_t(1));
        QVERIFY(host->rows(Companions::table).empty());
    }

    void aBackupCarriesTheRegister()
    {
        addGuest(u"王芳"_qs, kNumber, true, u"拖欠房费"_qs);
        host->insert(Companions::table, Row().set(Companions::voucher, u"V1"_qs).set(Companions::name, u"陈七"_qs));
        QTemporaryDir place;
        // The backup screens are given the folder with its closing slash. The temporary folder
        // lives until the end of the test, so it is still there for the restore.
        const QString path = place.path() + u"/"_qs;
        runBackupScreen(*host, u"databasebak"_qs, path);
        // Both tables are emptied between backup and restore, so any row found afterwards must
        // have come from the backup.
        host->table(Guests::table).remove(Condition::all());
        host->table(Companions::table).remove(Condition::all());
        runBackupScreen(*host, u"databasebackup"_qs, path);
        QCOMPARE(host->messages().last(), plain(u"数据恢复"_qs, u"数据恢复完毕。"_qs));
        const std::vector<Row> guests = host->rows(Guests::table);
        QCOMPARE(guests.size(), size_t(1));
        QCOMPARE(guests[0].text(Guests::blacklistReason).trimmed(), u"拖欠房费"_qs);
        QCOMPARE(host->rows(Companions::table).size(), size_t(1));
    }
};

QTEST_MAIN(GuestRegisterTest)
#include "tst_guestregister.moc"
