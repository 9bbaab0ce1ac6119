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

class BoxesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    std::unique_ptr<QWidget> window;

    template <typename T, typename... Args>
    T *make(Args &&...args)
    {
        auto *box = new T(std::forward<Args>(args)..., window.get());
        box->show();
        return box;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        window = std::make_unique<QWidget>();
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void cleanup()
    {
        window.reset();
        host.reset();
    }

    void amountBoxAdmitsOnlyItsMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << int(FixedBox::AmountMask) << u"360.5"_qs << u"360.5"_qs;
        QTest::newRow("seven digits") << int(FixedBox::AmountMask) << u"1234567"_qs << u"123456"_qs;
        QTest::newRow("three decimals") << int(FixedBox::AmountMask) << u"1.234"_qs << u"1.23"_qs;
        QTest::newRow("no sign") << int(FixedBox::AmountMask) << u"-5"_qs << u"5"_qs;
        QTest::newRow("no letters") << int(FixedBox::AmountMask) << u"1a2"_qs << u"12"_qs;
        QTest::newRow("days") << int(FixedBox::DaysMask) << u"2.5"_qs << u"2.5"_qs;
        QTest::newRow("days max") << int(FixedBox::DaysMask) << u"123.45"_qs << u"12.45"_qs;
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
        QCOMPARE(edited.count(), 3);
        leave(box);
        QCOMPARE(left.count(), 1);
        QCOMPARE(box->text(), u"2.50"_qs);
        box->setValue(Fixed2::fromUnits(-260)); // the program may show a negative refund
        QCOMPARE(box->text(), u"-260.00"_qs);
        QCOMPARE(edited.count(), 3);
    }

    void boxesAreNotLeftWhenAMessageBoxTakesTheFocus()
    {
        auto *box = make<FixedBox>(FixedBox::DaysMask, u"days"_qs);
        QSignalSpy left(box, &FixedBox::left);
        typeInto(box, u"3"_qs);
        QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &toBox);
        QCOMPARE(left.count(), 0);
        leave(box);
        QCOMPARE(left.count(), 1);
    }

    void clockBoxKeepsOnlyRealTimes()
    {
        auto *box = make<ClockBox>(u"时间"_qs);
        make<QLineEdit>();
        box->setClockText(u"10:15:00"_qs);
        QCOMPARE(box->text(), u"10:15:00"_qs);
        typeInto(box, u"231500"_qs);
        leave(box);
        QCOMPARE(box->clockText(), u"23:15:00"_qs);
        typeInto(box, u"256000"_qs); // no such time: the last good one comes back
        leave(box);
        QCOMPARE(box->clockText(), u"23:15:00"_qs);
        QCOMPARE(box->text(), u"23:15:00"_qs);
        typeInto(box, u"a7"_qs);
        leave(box);
        QCOMPARE(box->text(), u"23:15:00"_qs);
    }

    void dateBoxCanBeEmptyAndFollowsTheDateDisplay()
    {
        auto *box = make<DateBox>(u"date"_qs);
        QVERIFY(box->isEmpty());
        box->setDate(QDate(2003, 7, 17));
        QCOMPARE(box->text(), u"03.07.17"_qs);
        QSignalSpy edited(box, &DateBox::dateEdited);
        typeInto(box, u"030719"_qs);
        QCOMPARE(box->date(), QDate(2003, 7, 19));
        QCOMPARE(edited.count(), 1); // only the complete date counts
        typeInto(box, u"031345"_qs); // no such date: the last good one stays
        leave(box);
        QCOMPARE(box->date(), QDate(2003, 7, 19));
        typeInto(box, QString());
        leave(box);
        QVERIFY(box->isEmpty());
        box->setDate(QDate(2003, 7, 17));
        RunState::instance().switchToFourDigitYears();
        QCOMPARE(box->text(), u"2003.07.17"_qs);
        typeInto(box, u"20040101"_qs);
        QCOMPARE(box->date(), QDate(2004, 1, 1));
        QCOMPARE(RunState::instance().formatDate(QDate(2003, 7, 17)), u"2003.07.17"_qs);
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
        QLineEdit *box = kind == u"date" ? static_cast<QLineEdit *>(make<DateBox>(u"box"_qs))
                       : kind == u"clock" ? static_cast<QLineEdit *>(make<ClockBox>(u"box"_qs))
                                          : static_cast<QLineEdit *>(make<DateTimeBox>(u"box"_qs));
        auto *next = make<QLineEdit>();
        QCOMPARE(box->displayText(), QString());
        // Typed into, the box shows where the digits go; left, what was typed.
        box->setFocus();
        QVERIFY(!box->displayText().trimmed().isEmpty());
        typeInto(box, typed);
        leave(box);
        QCOMPARE(box->displayText(), shown);
        // Emptied by the clerk or by the program, it shows nothing again.
        typeInto(box, QString());
        leave(box);
        QCOMPARE(box->displayText(), canBeEmptied ? QString() : shown);
        typeInto(box, typed);
        leave(box);
        if (auto *date = qobject_cast<DateBox *>(box))
            date->clearDate();
        else if (auto *clock = qobject_cast<ClockBox *>(box))
            clock->setClockText(QString());
        else
            qobject_cast<DateTimeBox *>(box)->setDateTime(QDateTime());
        QCOMPARE(box->displayText(), QString());
        // A read-only box given the focus stays blank.
        box->setReadOnly(true);
        box->setFocus();
        QCOMPARE(box->displayText(), QString());
        next->setFocus();
    }

    void passwordBoxShowsOnlyStars()
    {
        auto *box = make<PasswordBox>(u"pw"_qs);
        typeInto(box, u"ab 密码"_qs);
        QCOMPARE(box->text(), u"ab 密码"_qs);
        QCOMPARE(box->displayText(), u"*****"_qs);
    }

    void enterMovesOnToTheNextBoxAndPressesAButton()
    {
        Screen screen(u"form"_qs, u"form"_qs);
        auto *layout = new QVBoxLayout(&screen);
        auto *first = new QLineEdit;
        auto *days = new FixedBox(FixedBox::DaysMask, u"days"_qs);
        auto *go = new QPushButton(u"保存"_qs);
        int pressed = 0;
        connect(go, &QPushButton::clicked, go, [&] { ++pressed; });
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(days), static_cast<QWidget *>(go)})
            layout->addWidget(w);
        QSignalSpy left(days, &FixedBox::left);
        screen.show();
        QApplication::setActiveWindow(&screen);
        pressKey(first, Qt::Key_Return);
        QVERIFY(days->hasFocus());
        pressKey(days, Qt::Key_Enter);
        QCOMPARE(left.count(), 1); // leaving by Enter is leaving
        QVERIFY(go->hasFocus());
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
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(shows), static_cast<QWidget *>(remarks),
                           static_cast<QWidget *>(last)})
            layout->addWidget(w);
        shows->setReadOnly(true);
        remarks->setReadOnly(true);
        screen.show();
        QApplication::setActiveWindow(&screen);
        pressKey(first, Qt::Key_Tab);
        QVERIFY(last->hasFocus());
        pressKey(first, Qt::Key_Return);
        QVERIFY(last->hasFocus());
        // Open again, they are on the road again.
        shows->setReadOnly(false);
        remarks->setReadOnly(false);
        pressKey(first, Qt::Key_Tab);
        QVERIFY(shows->hasFocus());
        pressKey(shows, Qt::Key_Tab);
        QVERIFY(remarks->hasFocus());
    }

    void textBoxAdmitsTheColumnWidth()
    {
        auto *box = make<TextBox>(Tables::creditUnits, u"单位全称"_qs);
        QCOMPARE(box->objectName(), u"单位全称"_qs);
        typeInto(box, QString(60, u'单'));
        QCOMPARE(box->text().size(), 50);
    }
};

QTEST_MAIN(BoxesTest)
#include "tst_boxes.moc"
