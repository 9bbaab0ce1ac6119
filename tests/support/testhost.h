// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scriptedmessages.h"
#include "scriptedoutput.h"
#include "shell/shell.h"
#include "store/location.h"
#include "store/sql/row.h"
#include "store/sql/table.h"

#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace vestrolo::test {

// One test's world: a fresh data folder with a new database, scripted
// message boxes, a fixed clock, nobody logged in, and the shell's main window
// with its menu (without the splash screen unless asked for).
class TestHost {
public:
    struct Options {
        bool startShell = true;
        bool showSplash = false;
        QDateTime now = QDateTime(QDate(2003, 7, 17), QTime(10, 15, 0));
    };

    TestHost();
    explicit TestHost(const Options &options);
    ~TestHost();

    QString dataFolder() const { return m_dir.path() + QStringLiteral("/database"); }
    // Whether this test runs on the PostgreSQL server (VESTROLO_TEST_POSTGRES)
    // and, there, the name of its own database.
    bool onServer() const { return !m_serverDatabase.isEmpty(); }
    const QString &serverDatabase() const { return m_serverDatabase; }
    // Another desk's connection to this test's database, opened, for the
    // calling thread: the SQLite file, or the server database.
    QSqlDatabase connectAnotherDesk(const QString &connectionName) const;
    // Where this test's database is; reopen() closes the store and opens it
    // there again, as the next start of the program would.
    DatabaseLocation location() const;
    void reopen();
    // Makes the database refuse every `operation` (INSERT, UPDATE, DELETE)
    // on rows of the table with an error that carries `message`, as a full
    // disk would, until stopRefusing(). SELECT refuses every read of its
    // rows on the store's connection as a failing disk would, with an
    // input/output error that carries `message`.
    void refuse(const QString &table, const QString &operation, const QString &message);
    void stopRefusing(const QString &table);
    Shell &shell() { return *m_shell; }
    ScriptedMessages &messages() { return *m_messages; }
    // The file and printer dialogs and the print preview.
    ScriptedOutput &output() { return *m_output; }
    // A folder of the test's own for files it writes.
    QString filesFolder() const { return m_dir.path() + QStringLiteral("/files"); }
    // Where the program remembers the bill's paper and the last folder saved to.
    QString configFile() const { return m_dir.path() + QStringLiteral("/Vestrolo.conf"); }

    // The login variables as a successful login sets them. Levels 1-3 get
    // their fixed area flags; level 4 the flags given.
    void loginAs(int level, const QString &name = QStringLiteral("测试员"), const QStringList &flags = {});
    void setNow(const QDateTime &moment);

    // Opens a form through the same registry the menu uses.
    Screen *open(const QString &formName);
    // Adds an operator directly to the table.
    void addOperator(const QString &number, const QString &name, const QString &password, int level,
                     std::optional<std::array<bool, 7>> flags = std::nullopt);

    Table table(const QString &name);
    std::vector<Row> rows(const QString &table);
    qint64 insert(const QString &table, const Row &row);

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    QStringList m_readsRefused; // tables whose rows cannot be read
    ScriptedMessages *m_messages = nullptr;
    ScriptedOutput *m_output = nullptr;
    std::unique_ptr<Shell> m_shell;
};

// --- acting on the screen as a person would -------------------------------

// The child of `root` with that object name; fails the test when missing.
template <typename T = QWidget>
T *find(QObject *root, const QString &objectName)
{
    T *found = root ? root->findChild<T *>(objectName) : nullptr;
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(objectName));
    return found;
}
// The push button with that caption (the first one, in child order).
QPushButton *button(QObject *root, const QString &caption);
// The open screen with that form name (the last one opened).
Screen *screenNamed(const QString &formName);
QList<Screen *> screensNamed(const QString &formName);

// Clicks a button with the mouse (nothing happens when it is disabled).
void click(QAbstractButton *button);
// Puts the focus into a box and types text into it, replacing what it holds.
// ASCII goes in as key presses, other text as an input method would commit it.
void typeInto(QWidget *box, const QString &text, bool replace = true);
// Types at the cursor without selecting first.
void typeText(QWidget *box, const QString &text);
void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Moves the focus out of a box, as Tab would.
void leave(QWidget *box);
// Opens a combo box's list and chooses the item with that text, as with
// the mouse.
bool choose(QComboBox *combo, const QString &itemText);
QStringList items(const QComboBox *combo);
// The texts of one column of a result grid, row by row, without trailing
// blanks (the first column is a table's key on most screens).
QStringList gridColumn(QObject *root, const QString &gridName, int column = 0);
// A row's values in the table's column order, as text: amounts with two
// decimals, dates as yyyy-MM-dd, logicals as true/false.
QStringList valuesOf(const Row &row, const QString &table);
// Clicks the tab of a page frame's page; false when that tab is disabled.
bool chooseTab(QTabWidget *pages, int index);
// Makes a screen's window the active one again, as clicking on it would
// (its sub-window inside the main window, or its own window).
void bringToFront(Screen *screen);
// Processes pending events (deferred deletes included).
void settle();

} // namespace vestrolo::test
