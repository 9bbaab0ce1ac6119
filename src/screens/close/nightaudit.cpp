// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// yeshen — 夜审
// The night audit of the business day: the nights it posts, the stays past
// their departure, the reservations that did not arrive, the deposits that
// no longer cover, the late entries of the last closed day and whether the
// journal agrees with the books; 夜审 posts the nights and closes the day.
#include "house/nightaudit.h"
#include "screens/close/auditrun.h"
#include "house/reconcile.h"
#include "screens/output/paperactions.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "store/tables/reservations.h"
#include "store/tables/stays.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

// Shows the audit of the business day still to be closed and closes it on request. m_toAudit ties
// the parts together: showFindings sets it from the store, closeDay works on it, and empty means
// that there is nothing to close. report turns findings into text both before and after the close,
// and the paper action prints whatever text stands in the box. The findings are reread when the
// screen opens, after a refusal, when another desk changes the business days and when this desk's
// own clock has closed one.
class NightAudit : public Screen {
    Q_OBJECT
public:
    NightAudit() : Screen(QStringLiteral("yeshen"), QStringLiteral("夜审"))
    {
        m_day = new QLabel;
        m_day->setObjectName(BusinessDays::day);
        m_report = new QPlainTextEdit;
        m_report->setObjectName(QStringLiteral("report"));
        m_report->setReadOnly(true);
        m_report->setMinimumSize(620, 380);
        auto *audit = new QPushButton(QStringLiteral("夜 审"));
        auto *exit = new QPushButton(QStringLiteral("退 出"));
        // The hour the program audits by itself, for every desk.
        m_byItself = new QCheckBox(QStringLiteral("每天自动夜审，时间："));
        m_byItself->setObjectName(QStringLiteral("auditByItself"));
        m_hour = new QTimeEdit;
        m_hour->setObjectName(QStringLiteral("auditHour"));
        m_hour->setDisplayFormat(QStringLiteral("HH:mm"));
        auto *keepHour = new QPushButton(QStringLiteral("保存设置"));
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("营业日期：")));
        top->addWidget(m_day);
        top->addStretch();
        top->addWidget(m_byItself);
        top->addWidget(m_hour);
        top->addWidget(keepHour);
        // Switched off is stored as an invalid QTime, not as a separate flag. The constructor
        // below and NightAuditClock::check both test isValid() on the hour they read, so 00:00
        // remains usable as a real audit hour.
        connect(keepHour, &QPushButton::clicked, this, [this] {
            guarded(this, [&] {
                House::setAuditHour(Store::current(), m_byItself->isChecked() ? m_hour->time() : QTime());
                Messages::notice(this, QStringLiteral("信息窗口"),
                                 m_byItself->isChecked()
                                     ? QStringLiteral("每天%1自动夜审。").arg(m_hour->time().toString(QStringLiteral("HH:mm")))
                                     : QStringLiteral("不再自动夜审。"));
            });
        });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(audit);
        buttons->addWidget(exit);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(m_report);
        layout->addLayout(buttons);
        connect(audit, &QPushButton::clicked, this, &NightAudit::closeDay);
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
        PaperActions::add(this, {QStringLiteral("夜审报告"),
                                 [this]() -> std::optional<PaperDocument> {
                                     // The paper takes the text on the screen as it stands and
                                     // does not query again, so after a close it carries the
                                     // closed report until showFindings replaces it.
                                     PaperDocument document;
                                     document.name = document.title = QStringLiteral("夜审报告");
                                     document.add().text = m_report->toPlainText();
                                     return document;
                                 },
                                 QString(), true, false, {}});
        guarded(this, [&] {
            const QTime hour = House::auditHour(Store::current());
            m_byItself->setChecked(hour.isValid());
            // With no hour stored, 03:00 is just a proposal in the box: nothing is written until
            // 保存设置 is pressed with the box ticked.
            m_hour->setTime(hour.isValid() ? hour : QTime(3, 0));
            showFindings();
        });
        followOtherDesks({BusinessDays::table}, [this] { showFindings(); });
        // AuditNotices is a static object that outlives this screen. Giving `this` as the context
        // ends the connection when the screen is destroyed, so the lambda is not called on a
        // deleted screen.
        connect(&AuditNotices::instance(), &AuditNotices::dayClosedByClock, this,
                [this] { guarded(this, [&] { showFindings(); }); });
    }

private:
    // Rereads which day is due and describes it. m_toAudit is set before anything is shown, so the
    // day in the label is the one closeDay will ask about.
    void showFindings()
    {
        Store &store = Store::current();
        m_toAudit = House::dayToAudit(store, Clock::today());
        // Without a due day there is nothing to pass to auditFindings, so the last closed day is
        // named and the method ends here. The empty m_toAudit also makes closeDay answer with a
        // notice.
        if (!m_toAudit) {
            m_day->setText(QStringLiteral("%1（已夜审）").arg(House::lastClosedDay(store).toString(QStringLiteral("yyyy.MM.dd"))));
            m_report->setPlainText(QStringLiteral("本营业日已经夜审。"));
            return;
        }
        m_day->setText(m_toAudit->toString(QStringLiteral("yyyy.MM.dd")));
        m_report->setPlainText(report(House::auditFindings(store, *m_toAudit), false));
    }

    // Formats findings from auditFindings (closed is false) or from a finished audit (closed is
    // true). The flag changes the wording of the first two lines and nothing else. It also reads
    // the store for the reconciliation, so it can fail like a query and is called inside guarded
    // or from showFindings.
    QString report(const House::AuditFindings &found, bool closed)
    {
        QStringList lines;
        lines << QStringLiteral("营业日期：%1%2").arg(found.day.toString(QStringLiteral("yyyy.MM.dd")),
                                                   closed ? QStringLiteral("（已关帐）") : QStringLiteral("（未关帐）"));
        lines << QStringLiteral("%1房费：%2间夜，合计%3")
                     .arg(closed ? QStringLiteral("已过") : QStringLiteral("待过"))
                     .arg(found.nights.size())
                     .arg(found.revenue().toString());
        // The arg overload taking several strings fills all places in one pass, so a percent sign
        // inside a room or voucher text is not mistaken for a further placeholder.
        for (const House::Night &night : found.nights)
            lines << QStringLiteral("  %1 %2 房价%3 折扣%4 房费%5")
                         .arg(night.room, night.voucher, night.price.toString(), night.discount.toShortString(),
                              night.amount.toString());
        // Writes a caption with the number of rows, then one indented line for each row. Two
        // overdue stays give a caption ending in 2 and two lines below it; no rows still give the
        // caption with 0, so the reader sees that the check was made.
        const auto list = [&](const QString &caption, const std::vector<Row> &rows, const QStringList &columns) {
            lines << QStringLiteral("%1：%2").arg(caption).arg(rows.size());
            for (const Row &row : rows) {
                QStringList values;
                for (const QString &column : columns) {
                    const QVariant value = row.value(column);
                    // The type is looked at value by value, so a list may mix date and text
                    // columns in any order: dates get the screen's yyyy.MM.dd form, the rest their
                    // trimmed text.
                    values << (value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy.MM.dd"))
                                                                  : row.text(column).trimmed());
                }
                lines << u"  "_qs + values.join(u' ');
            }
        };
        list(QStringLiteral("超过预离日期的住客"), found.overdue, {Stays::room, Stays::name, Stays::leaveDate});
        list(QStringLiteral("预订未到"), found.notArrived, {Reservations::name, Reservations::phone, Reservations::arrival});
        list(QStringLiteral("押金不足（宿费提醒）"), found.depositsShort, {Stays::room, Stays::name, Stays::reminderDate});
        list(QStringLiteral("补录（已关帐日期的收付款）"), found.lateEntries,
             {JournalLines::number, JournalLines::date, JournalLines::kind, JournalLines::voucher, JournalLines::amount});
        // The reconciliation is computed now from the current store and is not part of `found`; in
        // a closed report it therefore reflects the books after the nights were posted.
        lines << QStringLiteral("资金核对：") + House::reconciliationText(House::reconcile(Store::current()));
        return lines.join(u'\n');
    }

    // Closes the day held in m_toAudit after the clerk confirms it. The work itself is done by
    // runNightAudit, which the clock uses too, so both ways follow the same transaction and
    // refusals.
    void closeDay()
    {
        if (!m_toAudit) {
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("本营业日已经夜审！"));
            return;
        }
        if (!Messages::question(this, QStringLiteral("夜审"),
                                QStringLiteral("夜审后营业日%1关帐，确定夜审吗？").arg(m_toAudit->toString(QStringLiteral("yyyy.MM.dd")))))
            return;
        guarded(this, [&] {
            const House::Outcome<House::AuditFindings> outcome = runNightAudit(this, *m_toAudit, Clock::today());
            if (!outcome.isDone()) {
                Messages::notice(this, outcome.refusal().title, outcome.refusal().text);
                // The refusal may mean that the day was closed elsewhere, so the screen is brought
                // up to date and does not go on offering it.
                showFindings();
                return;
            }
            // The report is made from the findings the audit returned. Calling showFindings here
            // would replace them with the next due day or with the bare line that the day is
            // audited.
            const QString text = report(outcome.done(), true);
            // From here a second press of 夜审 gets the notice at the top of closeDay, until
            // showFindings finds another day due.
            m_toAudit.reset();
            m_day->setText(outcome.done().day.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("（已夜审）"));
            m_report->setPlainText(text);
            Messages::notice(this, QStringLiteral("信息窗口"), QStringLiteral("夜审完毕，营业日已关帐。"));
        });
    }

    QLabel *m_day;
    QCheckBox *m_byItself;
    QTimeEdit *m_hour;
    QPlainTextEdit *m_report;
    // The day shown and offered for closing; empty when none is due.
    std::optional<QDate> m_toAudit;
};

} // namespace

// The key is the same id the constructor passes to Screen; the two have to be kept equal.
VESTROLO_REGISTER_SCREEN("yeshen", NightAudit)

} // namespace vestrolo

#include "nightaudit.moc"
