// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared boxes: amounts and days with their masks, dates that can be
// empty and follow the run's date display, passwords shown as "*".
#include "store/runstate.h"
#include "testhost.h"
#include "widgets/boxes.h"
#include "widgets/screen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <QSignalSpy>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Drives the input boxes with simulated typing, keys and focus changes, and compares what they
// show, the values they hold, the signals they send and the notices they raise. Qt Test runs
// init() and cleanup() around each test function and each row of its _data() table, so every run
// has a new TestHost and window. Most tests create boxes in that window with make(), type with
// typeInto() and move on with leave(); the Enter and Tab tests build a Screen of their own.
// Switching to four-digit years changes the shared RunState, and later runs count on starting with
// two digits again.
class BoxesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    std::unique_ptr<QWidget> window;

    // Appends the window as the last constructor argument, so T must take its parent there. The
    // window owns the box, and tests must not delete it.
    template <typename T, typename... Args>
    T *make(Args &&...args)
    {
        auto *box = new T(std::forward<Args>(args)..., window.get());
        // A child added to a window that is already visible stays hidden until it is shown.
        box->show();
        return box;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        window = std::make_unique<QWidget>();
        window->show();
        // Qt gives keyboard focus only within the active window, and the tests depend on focus
        // moving in and out of boxes.
        QApplication::setActiveWindow(window.get());
    }
    void cleanup()
    {
        // The boxes go with their window while the host, with its shell and message boxes, still
        // exists.
        window.reset();
        host.reset();
    }

    void amountBoxAdmitsOnlyItsMask_data()
    {
        // The mask travels as a plain int, which a test table holds without registering a type,
        // and is cast back in the test.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << int(FixedBox::AmountMask) << u"360.5"_qs << u"360.5"_qs;
        QTest::newRow("seven digits") << int(FixedBox::AmountMask) << u"1234567"_qs << u"123456"_qs;
        QTest::newRow("three decimals") << int(FixedBox::AmountMask) << u"1.234"_qs << u"1.23"_qs;
        QTest::newRow("no sign") << int(FixedBox::AmountMask) << u"-5"_qs << u"5"_qs;
        QTest::newRow("no letters") << int(FixedBox::AmountMask) << u"1a2"_qs << u"12"_qs;
        QTest::newRow("days") << int(FixedBox::DaysMask) << u"2.5"_qs << u"2.5"_qs;
        // The refused key is the third whole digit, not the end of the text: "12" is taken, "3" is
        // dropped, and ".45" still fits, which gives 12.45.
        QTest::newRow("days max") << int(FixedBox::DaysMask) << u"123.45"_qs << u"12.45"_qs;
        // Three whole digits fit here, so only the "4" is dropped: 1234.5 becomes 123.5.
        QTest::newRow("percent") << int(FixedBox::PercentMask) << u"1234.5"_qs << u"123.5"_qs;
    }
    void amountBoxAdmitsOnlyItsMask()
    {
        QFETCH(int, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto *box = make<FixedBox>(FixedBox::Mask(mask), u"box"_qs);
        typeInto(box, typed);
        QCOMPARE(box->text(), shown);
        // parse() is dereferenced unchecked, so the shown text of each row has to be a readable
        // number.
        QCOMPARE(box->value(), *Fixed2::parse(shown));
    }

    void amountBoxReportsEveryChangeAndLeaving()
    {
        auto *box = make<FixedBox>(FixedBox::DaysMask, u"days"_qs);
        auto *next = make<QLineEdit>();
        Q_UNUSED(next);
        QSignalSpy edited(box, &FixedBox::valueEdited);
        QSignalSpy left(box, &FixedBox::left);
        QCOMPARE(box->text(), u"0.00"_qs);
        typeInto(box, u"2.5"_qs);
        // One signal for each key: "2", "." and "5". Replacing the 0.00 that stood there adds
        // none.
        QCOMPARE(edited.count(), 3);
        leave(box);
        QCOMPARE(left.count(), 1);
        // Leaving fills up the decimals: 2.5 becomes 2.50.
        QCOMPARE(box->text(), u"2.50"_qs);
        // setValue() is not bound by the mask: the sign and three whole digits appear although the
        // days mask lets a clerk type neither.
        box->setValue(Fixed2::fromUnits(-260)); // the program may show a negative refund
        QCOMPARE(box->text(), u"-260.00"_qs);
        // Still the three from typing: neither the reformatting on leaving nor setValue() counts
        // as an edit.
        QCOMPARE(edited.count(), 3);
    }

    void boxesAreNotLeftWhenAMessageBoxTakesTheFocus()
    {
        auto *box = make<FixedBox>(FixedBox::DaysMask, u"days"_qs);
        QSignalSpy left(box, &FixedBox::left);
        typeInto(box, u"3"_qs);
        // This is the focus reason Qt gives when another window becomes active. The event is sent
        // by hand, so the test needs no real message box.
        QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &toBox);
        // If this counted as leaving, a notice that opens while the clerk is still typing would
        // set off whatever hangs on the left signal.
        QCOMPARE(left.count(), 0);
        leave(box);
        // The total is one, so the real departure is reported and the earlier loss of focus was
        // not saved up.
        QCOMPARE(left.count(), 1);
    }

    void clockBoxKeepsOnlyRealTimes()
    {
        auto *box = make<ClockBox>(u"时间"_qs);
        make<QLineEdit>();
        // The program sets the time with its colons; the clerk types only the six digits, as
        // 231500 for 23:15:00.
        box->setClockText(u"10:15:00"_qs);
        QCOMPARE(box->text(), u"10:15:00"_qs);
        typeInto(box, u"231500"_qs);
        leave(box);
        QCOMPARE(box->clockText(), u"23:15:00"_qs);
        typeInto(box, u"256000"_qs); // no such time: the last good one comes back
        leave(box);
        QCOMPARE(box->clockText(), u"23:15:00"_qs);
        QCOMPARE(box->text(), u"23:15:00"_qs);
        // The letter is refused and a single digit makes no complete time, so leaving brings back
        // 23:15:00 once more.
        typeInto(box, u"a7"_qs);
        leave(box);
        QCOMPARE(box->text(), u"23:15:00"_qs);
    }

    void dateBoxCanBeEmptyAndFollowsTheDateDisplay()
    {
        auto *box = make<DateBox>(u"date"_qs);
        QVERIFY(box->isEmpty());
        box->setDate(QDate(2003, 7, 17));
        // Until the switch below, the display has two-digit years, and six typed digits make a
        // complete date.
        QCOMPARE(box->text(), u"03.07.17"_qs);
        QSignalSpy edited(box, &DateBox::dateEdited);
        typeInto(box, u"030719"_qs);
        QCOMPARE(box->date(), QDate(2003, 7, 19));
        QCOMPARE(edited.count(), 1); // only the complete date counts
        // Month 13 does not exist, so the box still holds 19 July from the entry before.
        typeInto(box, u"031345"_qs); // no such date: the last good one stays
        leave(box);
        QCOMPARE(box->date(), QDate(2003, 7, 19));
        // An empty entry is not a half-typed one: leaving the box then clears the date instead of
        // restoring it.
        typeInto(box, QString());
        leave(box);
        QVERIFY(box->isEmpty());
        box->setDate(QDate(2003, 7, 17));
        RunState::instance().switchToFourDigitYears();
        // The box redraws itself on the switch, without a new setDate(). From here on a complete
        // entry takes eight digits.
        QCOMPARE(box->text(), u"2003.07.17"_qs);
        typeInto(box, u"20040101"_qs);
        QCOMPARE(box->date(), QDate(2004, 1, 1));
        QCOMPARE(RunState::instance().formatDate(QDate(2003, 7, 17)), u"2003.07.17"_qs);
    }

    // What a box cannot take is refused with a notice, never dropped in
    // silence: what it holds is what the clerk sees.
    void aBoxRefusesAloudWhatItCannotTake_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("refusals");
        // The rule that follows each refused character; all amount rows share it.
        const QString amount = u"金额只能由数字和一个小数点组成，最多6位整数、2位小数。"_qs;
        // Only the comma is refused and typing goes on, so "1,5" ends as 15.
        QTest::newRow("a comma") << u"amount"_qs << u"1,5"_qs << u"15"_qs << QStringList{u"不能输入“,”："_qs + amount};
        QTest::newRow("a minus") << u"amount"_qs << u"-3"_qs << u"3"_qs << QStringList{u"不能输入“-”："_qs + amount};
        QTest::newRow("a seventh digit") << u"amount"_qs << u"1234567"_qs << u"123456"_qs
                                         << QStringList{u"不能输入“7”："_qs + amount};
        // These are digits to Unicode but not 0 to 9. As they are not ASCII, typeInto() commits
        // them in one piece, so a single notice quotes both and the box keeps its 0.00.
        QTest::newRow("arabic-indic digits")
            << u"amount"_qs << u"١٢"_qs << u"0.00"_qs << QStringList{u"不能输入“١٢”："_qs + amount};
        QTest::newRow("full-width digits") << u"amount"_qs << u"１２"_qs << u"0.00"_qs
                                           << QStringList{u"不能输入“１２”："_qs + amount};
        QTest::newRow("a third decimal of days")
            << u"days"_qs << u"1.234"_qs << u"1.23"_qs
            << QStringList{u"不能输入“4”：天数只能由数字和一个小数点组成，最多2位整数、2位小数。"_qs};
        // The date is judged once it is complete: the eighth digit would make 30 February, so that
        // digit is refused and its place stays blank, while the seven before it remain.
        QTest::newRow("a day that does not exist")
            << u"date"_qs << u"20030230"_qs << u"2003.02.3 "_qs << QStringList{u"2003.02.30 不是一个有效的日期，请重新输入！"_qs};
        // The impossible month is not refused when typed either; the notice comes with the last
        // digit.
        QTest::newRow("a month that does not exist")
            << u"date"_qs << u"20031301"_qs << u"2003.13.0 "_qs << QStringList{u"2003.13.01 不是一个有效的日期，请重新输入！"_qs};
        QTest::newRow("a letter in a date") << u"date"_qs << u"2003x"_qs << u"2003.  .  "_qs
                                            << QStringList{u"不能输入“x”：日期只能输入数字。"_qs};
        // As with dates, the sixth digit completes 25:60:00 and is the one refused, leaving
        // "25:60:0 ".
        QTest::newRow("a time that does not exist")
            << u"clock"_qs << u"256000"_qs << u"25:60:0 "_qs << QStringList{u"25:60:00 不是一个有效的时间，请重新输入！"_qs};
    }
    void aBoxRefusesAloudWhatItCannotTake()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, refusals);
        // The date rows are written with eight digits and expect four-digit years.
        RunState::instance().switchToFourDigitYears();
        // The casts give the branches one common type; the box is used as a plain line edit from
        // here on.
        QLineEdit *line = box == u"amount" ? static_cast<QLineEdit *>(make<FixedBox>(FixedBox::AmountMask, u"box"_qs))
                          : box == u"days" ? make<FixedBox>(FixedBox::DaysMask, u"box"_qs)
                          : box == u"date" ? static_cast<QLineEdit *>(make<DateBox>(u"box"_qs))
                                           : make<ClockBox>(u"box"_qs);
        // Notices raised before the typing must not count.
        host->messages().clear();
        typeInto(line, typed);
        QCOMPARE(line->displayText(), shown);
        QStringList told;
        for (const Box &b : host->messages().boxes()) {
            QCOMPARE(b.title, u"操作失败！"_qs);
            told << b.text;
        }
        // Comparing the whole list also catches a notice that is missing, repeated or out of
        // order.
        QCOMPARE(told, refusals);
        // After the notice the clerk can correct the entry without going back to the box first.
        QVERIFY(line->hasFocus());
        // The cast gives null for date and clock boxes, whose shown text is not an amount.
        if (auto *amountBox = qobject_cast<FixedBox *>(line))
            QCOMPARE(amountBox->value().toString(), Fixed2::parse(shown)->toString());
    }

    // A date box left with a date half typed gets its date back, and says so.
    void aDateLeftHalfTypedComesBack()
    {
        auto *box = make<DateBox>(u"date"_qs);
        make<QLineEdit>();
        RunState::instance().switchToFourDigitYears();
        box->setDate(QDate(2003, 7, 17));
        // Six digits fill only the year and the month, so the display reads "2003.02.  " when the
        // box is left.
        typeInto(box, u"200302"_qs);
        leave(box);
        // Lets work put off to the event loop finish before the box and the notices are checked.
        settle();
        QCOMPARE(box->date(), QDate(2003, 7, 17));
        QCOMPARE(box->text(), u"2003.07.17"_qs);
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(u"操作失败！"_qs, u"“2003.02.  ”不是一个完整的日期，日期框恢复为原来的日期。"_qs)});
    }

    // Two-digit years never move a date: a box that was not typed into keeps
    // the date it was given, whatever century it lies in.
    void anUntouchedDateKeepsItsCentury_data()
    {
        QTest::addColumn<QDate>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1968") << QDate(1968, 5, 1) << u"68.05.01"_qs;
        QTest::newRow("1950") << QDate(1950, 1, 1) << u"50.01.01"_qs;
        QTest::newRow("1899") << QDate(1899, 12, 31) << u"99.12.31"_qs;
        // Shown as 68.05.01, just like 1968 above: the text alone cannot tell the two apart, so
        // the box has to keep the full date beside it.
        QTest::newRow("2068") << QDate(2068, 5, 1) << u"68.05.01"_qs;
        QTest::newRow("2003") << QDate(2003, 7, 17) << u"03.07.17"_qs;
    }
    void anUntouchedDateKeepsItsCentury()
    {
        QFETCH(QDate, given);
        QFETCH(QString, shown);
        auto *date = make<DateBox>(u"date"_qs);
        auto *moment = make<DateTimeBox>(u"moment"_qs);
        make<QLineEdit>();
        date->setDate(given);
        moment->setDateTime(QDateTime(given, QTime(8, 30, 0)));
        QCOMPARE(date->text(), shown);
        // Both kinds of box go through the same steps: a key that changes nothing, then leaving.
        // Neither may read its date back from the two-digit text.
        for (QWidget *box : {static_cast<QWidget *>(date), static_cast<QWidget *>(moment)}) {
            pressKey(box, Qt::Key_End); // through the box, as Tab would pass it
            leave(box);
        }
        QCOMPARE(date->date(), given);
        QCOMPARE(moment->dateTime(), QDateTime(given, QTime(8, 30, 0)));
        // The display switching to four digits shows the same date.
        RunState::instance().switchToFourDigitYears();
        QCOMPARE(date->date(), given);
        // With four digits the century becomes visible, so a wrong one that two digits would hide
        // shows up here.
        QCOMPARE(date->text(), given.toString(u"yyyy.MM.dd"_qs));
    }

    // A typed two-digit year is the year with those digits from 50 years
    // before to 49 after this year (2003 on the test's clock); digits that
    // read as the box showed them keep the century of the date it holds.
    void aTypedTwoDigitYear_data()
    {
        // An invalid date stands for a box that starts empty, where no held century can play a
        // part.
        QTest::addColumn<QDate>("held");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("read");
        // With the clock in 2003 the range runs from 1953 to 2052; this row and the next are its
        // two ends.
        QTest::newRow("53 is 1953") << QDate() << u"530101"_qs << QDate(1953, 1, 1);
        QTest::newRow("52 is 2052") << QDate() << u"520101"_qs << QDate(2052, 1, 1);
        QTest::newRow("68 is 1968") << QDate() << u"680501"_qs << QDate(1968, 5, 1);
        // Also a leap day: 2000 has a 29 February, 1900 has none.
        QTest::newRow("00 is 2000") << QDate() << u"000229"_qs << QDate(2000, 2, 29);
        QTest::newRow("99 is 1999") << QDate() << u"991231"_qs << QDate(1999, 12, 31);
        // The year digits 40 are those the box showed, so the entry stays in 1940; the range alone
        // would make it 2040.
        QTest::newRow("a new day in 1940") << QDate(1940, 5, 1) << u"400502"_qs << QDate(1940, 5, 2);
        // The same the other way round: the range alone would read 68 as 1968.
        QTest::newRow("a new day in 2068") << QDate(2068, 5, 1) << u"680502"_qs << QDate(2068, 5, 2);
        // 03 is not the year shown, so the held century does not count and the range gives 2003.
        QTest::newRow("another year than held") << QDate(1940, 5, 1) << u"030717"_qs << QDate(2003, 7, 17);
    }
    void aTypedTwoDigitYear()
    {
        QFETCH(QDate, held);
        QFETCH(QString, typed);
        QFETCH(QDate, read);
        auto *date = make<DateBox>(u"date"_qs);
        auto *moment = make<DateTimeBox>(u"moment"_qs);
        make<QLineEdit>();
        date->setDate(held);
        moment->setDateTime(held.isValid() ? QDateTime(held, QTime(9, 0, 0)) : QDateTime());
        typeInto(date, typed);
        leave(date);
        // The box for date and time takes twelve digits in one go, the time behind the date.
        typeInto(moment, typed + u"090000"_qs);
        leave(moment);
        QCOMPARE(date->date(), read);
        QCOMPARE(moment->dateTime(), QDateTime(read, QTime(9, 0, 0)));
        // Every one of these entries is a real date, so none may raise a notice.
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    void emptyDateAndTimeBoxesShowNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("canBeEmptied"); // a clock box keeps its last real time
        QTest::newRow("date") << u"date"_qs << u"030719"_qs << u"03.07.19"_qs << true;
        QTest::newRow("clock") << u"clock"_qs << u"101500"_qs << u"10:15:00"_qs << false;
        QTest::newRow("date and time") << u"datetime"_qs << u"030719101500"_qs << u"03.07.19 10:15:00"_qs << true;
    }
    void emptyDateAndTimeBoxesShowNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, canBeEmptied);
        QLineEdit *box = kind == u"date"    ? static_cast<QLineEdit *>(make<DateBox>(u"box"_qs))
                         : kind == u"clock" ? static_cast<QLineEdit *>(make<ClockBox>(u"box"_qs))
                                            : static_cast<QLineEdit *>(make<DateTimeBox>(u"box"_qs));
        auto *next = make<QLineEdit>();
        // Without focus an empty box shows nothing at all, not even the separators of its mask.
        QCOMPARE(box->displayText(), QString());
        // Typed into, the box shows where the digits go; left, what was typed.
        box->setFocus();
        // Trimming matters: blanks alone would not show the clerk where the digits go.
        QVERIFY(!box->displayText().trimmed().isEmpty());
        typeInto(box, typed);
        leave(box);
        QCOMPARE(box->displayText(), shown);
        // Emptied by the clerk or by the program, it shows nothing again.
        typeInto(box, QString());
        leave(box);
        // The clock box returns to 10:15:00 here, as an empty entry is no real time; the other two
        // stay empty.
        QCOMPARE(box->displayText(), canBeEmptied ? QString() : shown);
        // Filled again, so that the clearing by the program below has something to remove.
        typeInto(box, typed);
        leave(box);
        // Each kind has its own call for clearing. Unlike the clerk, the program can empty a clock
        // box too.
        if (auto *date = qobject_cast<DateBox *>(box))
            date->clearDate();
        else if (auto *clock = qobject_cast<ClockBox *>(box))
            clock->setClockText(QString());
        else
            qobject_cast<DateTimeBox *>(box)->setDateTime(QDateTime());
        QCOMPARE(box->displayText(), QString());
        // A read-only box given the focus stays blank.
        box->setReadOnly(true);
        // The separators that appear on focus are a help for typing, and nothing can be typed
        // here.
        box->setFocus();
        QCOMPARE(box->displayText(), QString());
        next->setFocus();
    }

    void passwordBoxShowsOnlyStars()
    {
        auto *box = make<PasswordBox>(u"pw"_qs);
        typeInto(box, u"ab 密码"_qs);
        QCOMPARE(box->text(), u"ab 密码"_qs);
        // Five stars for five characters, the blank and the two Chinese ones included, while
        // text() still returns what was typed.
        QCOMPARE(box->displayText(), u"*****"_qs);
    }

    void enterMovesOnToTheNextBoxAndPressesAButton()
    {
        // The screen lives on the stack and, through its layout, takes over the widgets added
        // below, so they go with it at the end of the test.
        Screen screen(u"form"_qs, u"form"_qs);
        auto *layout = new QVBoxLayout(&screen);
        auto *first = new QLineEdit;
        auto *days = new FixedBox(FixedBox::DaysMask, u"days"_qs);
        auto *go = new QPushButton(u"保存"_qs);
        int pressed = 0;
        // The button as context ties the connection to its lifetime.
        connect(go, &QPushButton::clicked, go, [&] { ++pressed; });
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(days), static_cast<QWidget *>(go)})
            layout->addWidget(w);
        QSignalSpy left(days, &FixedBox::left);
        screen.show();
        QApplication::setActiveWindow(&screen);
        // Key_Return is the main key and Key_Enter the one on the keypad; the test uses both, and
        // both move on.
        pressKey(first, Qt::Key_Return);
        QVERIFY(days->hasFocus());
        pressKey(days, Qt::Key_Enter);
        QCOMPARE(left.count(), 1); // leaving by Enter is leaving
        QVERIFY(go->hasFocus());
        // On a button Enter means pressing it, not moving on.
        QTest::keyClick(go, Qt::Key_Return);
        QCOMPARE(pressed, 1);
    }

    void tabPassesOverReadOnlyBoxes()
    {
        Screen screen(u"form"_qs, u"form"_qs);
        auto *layout = new QVBoxLayout(&screen);
        auto *first = new QLineEdit;
        auto *shows = new DateBox(u"shows"_qs);
        auto *remarks = new MultiLineBox(u"remarks"_qs);
        auto *last = new FixedBox(FixedBox::AmountMask, u"last"_qs);
        // The casts are needed because the list must have one element type. The order of adding is
        // the order in which the focus travels.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(shows), static_cast<QWidget *>(remarks),
                           static_cast<QWidget *>(last)})
            layout->addWidget(w);
        shows->setReadOnly(true);
        remarks->setReadOnly(true);
        screen.show();
        QApplication::setActiveWindow(&screen);
        pressKey(first, Qt::Key_Tab);
        QVERIFY(last->hasFocus());
        // Enter takes the same road as Tab and passes over the same two boxes.
        pressKey(first, Qt::Key_Return);
        QVERIFY(last->hasFocus());
        // Open again, they are on the road again.
        shows->setReadOnly(false);
        remarks->setReadOnly(false);
        // Read-only is looked at when the key is pressed, so reopened boxes are stops again
        // without setting up the tab order anew.
        pressKey(first, Qt::Key_Tab);
        QVERIFY(shows->hasFocus());
        pressKey(shows, Qt::Key_Tab);
        QVERIFY(remarks->hasFocus());
    }

    void textBoxAdmitsTheColumnWidth()
    {
        // Given a table and a column name, the box takes its limit from that column and its object
        // name from the column's name.
        auto *box = make<TextBox>(Tables::creditUnits, u"单位全称"_qs);
        QCOMPARE(box->objectName(), u"单位全称"_qs);
        typeInto(box, QString(60, u'单'));
        // Of 60 characters typed 50 stay. The limit counts characters, not bytes, of which each of
        // these takes three in UTF-8.
        QCOMPARE(box->text().size(), 50);
    }
};

// Creates the QApplication the widgets need before it runs the tests. The .moc include below is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(BoxesTest)
#include "tst_boxes.moc"
