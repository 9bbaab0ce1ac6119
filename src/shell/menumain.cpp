// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/menumain.h"

#include "store/runstate.h"
#include "store/tables/purview.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vestrolo {

namespace {

constexpr const char *kGateProperty = "gatedBy";
// The gate of entries for the system administrator (level 1) alone.
const QString kAdministratorGate = QStringLiteral("*administrator");

struct Entry {
    const char16_t *prompt; // empty: a separator
    char16_t key;
    QString gate;         // area flag, the operator's rights column; empty: always enabled
    const char16_t *form; // form name; u"quit" quits the application
    const char16_t *shortcutText = u"";
};

struct Pad {
    const char16_t *prompt;
    // Access keys are unique within a pad but repeat from pad to pad.
    char16_t key;
    std::vector<Entry> entries;
};

const Entry kSeparator{u"", 0, {}, u""};

std::vector<Pad> pads()
{
    // A pad's entries are open to an operator with the right to its area.
    const QString &front = Purview::desk;
    const QString &rooms = Purview::rooms;
    const QString &query = Purview::queries;
    const QString &credit = Purview::credit;
    const QString &base = Purview::records;
    const QString &setup = Purview::setup;
    const QString &maintain = Purview::maintenance;
    return {
        {u"前台管理",
         u'Q',
         {{u"客房预定", u'A', front, u"kfyd"},
          kSeparator,
          {u"住宿登记", u'B', front, u"zsdj"},
          kSeparator,
          {u"调房登记", u'C', front, u"tiaofangdj"},
          kSeparator,
          {u"追加押金", u'D', front, u"zjyj"},
          kSeparator,
          {u"退宿结帐", u'E', front, u"tsjz"},
          kSeparator,
          {u"退出", u'X', {}, u"quit", u"ALT+F4"},
          // Beyond the pad's own entries: the chart, closing the shift and the day.
          kSeparator,
          {u"房态图", u'F', front, u"fangtaitu", u"F9"},
          {u"交班", u'J', front, u"jiaoban"},
          {u"夜审", u'N', front, u"yeshen"}}},
        {u"客房管理", u'R', {{u"客房查询", u'A', rooms, u"kfquery"}, kSeparator, {u"房态查看", u'B', rooms, u"fangtaiquery"}}},
        {u"查询统计",
         u'T',
         {{u"预定房查询", u'A', query, u"kfydquery"},
          {u"住宿查询", u'B', query, u"zsquery"},
          {u"退宿查询", u'C', query, u"tsquery"},
          kSeparator,
          {u"宿费提醒", u'D', query, u"sftx"},
          // Beyond the pad's own entries.
          kSeparator,
          {u"营业日报", u'E', query, u"yyrb"}}},
        {u"挂帐管理", u'G', {{u"挂帐查询", u'A', credit, u"gzquery"}, kSeparator, {u"客人结帐", u'B', credit, u"kerenjz"}}},
        {u"基础信息设置",
         u'B',
         {{u"客房信息", u'A', base, u"kfmanage"},
          {u"客房类型信息", u'B', base, u"kflxmanage"},
          kSeparator,
          {u"员工信息", u'C', base, u"ygmanage"},
          {u"挂帐单位信息", u'D', base, u"gzdwmanage"},
          // Beyond the pad's own entries.
          kSeparator,
          {u"客史档案", u'E', base, u"kscda"},
          {u"住客登记表", u'F', base, u"zkdjb"}}},
        {u"系统初始化",
         u'S',
         {{u"本单位定义", u'A', setup, u"bdwdy"},
          {u"业务部门定义", u'B', setup, u"bmdy"},
          kSeparator,
          {u"操作员管理", u'C', setup, u"modifypassword"},
          {u"权限设置", u'D', setup, u"fpurview"}}},
        {u"系统维护",
         u'W',
         {{u"系统初始化", u'A', maintain, u"syscsh"},
          kSeparator,
          {u"数据备份", u'B', maintain, u"databasebak"},
          {u"数据恢复", u'C', maintain, u"databasebackup"},
          // Beyond the pad's own entries.
          kSeparator,
          {u"操作日志", u'D', kAdministratorGate, u"czrz"}}},
        {u"帮助", u'H', {{u"帮助", u'A', {}, u"help", u"F1"}, {u"关于本软件...", u'B', {}, u"about"}}},
    };
}

// "前台管理(&Q)": the access key underlined in parentheses after the text.
QString withAccessKey(const char16_t *prompt, char16_t key)
{
    QString text = QString::fromUtf16(prompt);
    QString suffix = QStringLiteral("(&") + QChar(key) + u')';
    // The access key goes before a trailing ellipsis: "关于本软件..." with B becomes "关于本软件(&B)...".
    if (text.endsWith(QStringLiteral("...")))
        return text.chopped(3) + suffix + QStringLiteral("...");
    return text + suffix;
}

// Whether the login's rights allow a pad's entry.
bool isAllowed(const QAction *entry)
{
    const QString flag = entry->property(kGateProperty).toString();
    RunState &state = RunState::instance();
    if (flag == kAdministratorGate)
        return state.isLoggedIn() && state.purview() == 1;
    return flag.isEmpty() || state.flag(flag);
}

} // namespace

void MenuMain::install(QMainWindow *window) const
{
    QMenuBar *bar = window->menuBar();
    bar->clear();
    bar->setObjectName(QStringLiteral("menumain"));
    for (const Pad &pad : pads()) {
        QMenu *menu = bar->addMenu(withAccessKey(pad.prompt, pad.key));
        menu->setObjectName(QString::fromUtf16(pad.prompt));
        for (const Entry &entry : pad.entries) {
            if (QString::fromUtf16(entry.prompt).isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QString text = withAccessKey(entry.prompt, entry.key);
            const QString shortcutText = QString::fromUtf16(entry.shortcutText);
            if (!shortcutText.isEmpty())
                text += u'\t' + shortcutText;
            QAction *action = menu->addAction(text);
            const QString form = QString::fromUtf16(entry.form);
            action->setObjectName(form);
            action->setProperty(kGateProperty, entry.gate);
            if (shortcutText == u"ALT+F4") {
                action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
                action->setShortcutContext(Qt::ApplicationShortcut);
            } else if (shortcutText == u"F1") {
                action->setShortcut(QKeySequence(Qt::Key_F1));
                action->setShortcutContext(Qt::ApplicationShortcut);
            } else if (shortcutText == u"F9") {
                // The pad gates its entries as it opens, so the entry stays
                // off after a login until then: the key is the window's own
                // and asks the gate when pressed.
                auto *key = new QAction(window);
                key->setShortcut(QKeySequence(Qt::Key_F9));
                key->setShortcutContext(Qt::ApplicationShortcut);
                window->addAction(key);
                QObject::connect(key, &QAction::triggered, action, [action, open = openForm, form] {
                    if (isAllowed(action))
                        open(form);
                });
            }
            // Both the menu bar and every window of the run answer the shortcuts.
            window->addAction(action);
            if (form == u"quit") {
                QObject::connect(action, &QAction::triggered, window, [quit = quit] { quit(); });
            } else {
                QObject::connect(action, &QAction::triggered, window, [open = openForm, form] { open(form); });
            }
        }
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { gate(menu); });
        gate(menu);
    }
}

void MenuMain::gate(QMenu *pad)
{
    for (QAction *action : pad->actions()) {
        if (!action->isSeparator())
            action->setEnabled(isAllowed(action));
    }
}

} // namespace vestrolo
