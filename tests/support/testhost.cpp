// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testhost.h"

#include "testserver.h"

#include "shell/mainwindow.h"
#include "store/clock.h"
#include "store/password.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/trail/trail.h"
#include "widgets/registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <sqlite3.h>

namespace vestrolo::test {

// Sets up the program for a test and plays the person at the desk. The constructor points the
// store, messages, output dialogs, clock and run state at the test's own versions, and the
// destructor undoes this; as these are shared by the whole process, two hosts alive together would
// disturb each other. Database helpers add rows and make reads or writes of a table fail on
// request, on SQLite or on a PostgreSQL server. The free functions find widgets and send them
// mouse, key and input method events, with settle() letting the consequences run before a test
// looks at the result.
TestHost::TestHost() : TestHost(Options{}) {}

// The order matters: the store, the scripted dialogs and the clock must be in place before the
// shell starts, because it may use them at once.
TestHost::TestHost(const Options &options)
{
    QStandardPaths::setTestModeEnabled(true);
    Shell::applyLook();
    // location() needs the database name, so the database is made before the store opens.
    if (TestServer::inUse())
        m_serverDatabase = TestServer::createDatabase();
    Store::open(location());
    auto messages = std::make_unique<ScriptedMessages>();
    // The plain pointer gives the test access after the ownership has moved to Messages. It must
    // not be used once the destructor has taken the backend away.
    m_messages = messages.get();
    Messages::setBackend(std::move(messages));
    // What the program remembers between runs goes to the test's folder.
    OutputDialogs::setSettingsFile(configFile());
    QDir().mkpath(filesFolder());
    auto output = std::make_unique<ScriptedOutput>();
    output->folder = filesFolder();
    m_output = output.get();
    OutputDialogs::setBackend(std::move(output));
    Clock::setFixed(options.now);
    RunState::instance().resetToStartup();
    ScreenRegistry::instance().clearRequests();
    if (options.startShell) {
        m_shell = std::make_unique<Shell>(Shell::Options{options.showSplash});
        // Ending the application does nothing here, so a shell that closes does not take the test
        // process with it.
        m_shell->setEndApplication([] {});
        m_shell->start();
        m_shell->window()->activateWindow();
        QApplication::setActiveWindow(m_shell->window());
        settle();
    }
}

// Takes things down in reverse. The shell goes first, and settle() runs its deferred deletions
// while the store is still open; the store closes before the server database is dropped, so that
// its connection does not stand in the way.
TestHost::~TestHost()
{
    m_shell.reset();
    settle();
    Store::close();
    if (onServer())
        TestServer::dropDatabase(m_serverDatabase);
    Messages::setBackend(nullptr);
    OutputDialogs::setBackend(nullptr);
    OutputDialogs::setSettingsFile({});
    Clock::useSystemClock();
    RunState::instance().resetToStartup();
}

// Logs in without a password or an operator row. The named flags add to those the level brings;
// they can't take one away.
void TestHost::loginAs(int level, const QString &name, const QStringList &flags)
{
    std::array<bool, 7> values{};
    // Level 3 sets the first four flags; naming the sixth as well gives true at 0 to 3 and 5,
    // false at 4 and 6.
    const int fixedTrue = level == 1 ? 7 : level == 2 ? 5 : level == 3 ? 4 : 0;
    for (int i = 0; i < 7; ++i)
        values[size_t(i)] = i < fixedTrue || flags.contains(RunState::areaFlagNames()[i]);
    RunState::instance().login(level, values, name);
}

DatabaseLocation TestHost::location() const
{
    if (onServer())
        return DatabaseLocation::server(TestServer::deskConnectionString(m_serverDatabase), dataFolder());
    return DatabaseLocation::sqlite(dataFolder());
}

// Opens the same database again, as location() keeps its answer. The shell, clock, run state and
// scripted dialogs are left as they are.
void TestHost::reopen()
{
    Store::close();
    Store::open(location());
}

// Opens a second connection beside the store's, to act as another user of the same data. The
// connection name must differ from those in use, as Qt replaces a connection of the same name.
QSqlDatabase TestHost::connectAnotherDesk(const QString &connectionName) const
{
    if (onServer())
        return TestServer::connect(m_serverDatabase, connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(dataFolder() + QStringLiteral("/roommanage.sqlite"));
    // Waits up to 5 seconds for a lock held by the other connection before it reports the database
    // as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    db.open();
    return db;
}

namespace {

// The name a table stands aside under while its reads are refused; in its
// place is a view whose every row fails to be read.
QString refusedTable(const QString &table) { return QStringLiteral("vestrolo_refused_") + table; }

// SQLite's failure of a read from the disk, with the text given.
void failRead(sqlite3_context *context, int, sqlite3_value **values)
{
    // The text comes first because sqlite3_result_error() also sets the code to SQLITE_ERROR; the
    // other way round, the I/O code would be lost.
    sqlite3_result_error(context, reinterpret_cast<const char *>(sqlite3_value_text(values[0])), -1);
    sqlite3_result_error_code(context, SQLITE_IOERR);
}

} // namespace

// Makes an operation on a table fail with the message until stopRefusing(). Writes are stopped by
// a trigger; as triggers don't fire on reading, SELECT needs a view in the table's place. The
// message goes between single quotes in the SQL, so it must not contain one.
void TestHost::refuse(const QString &table, const QString &operation, const QString &message)
{
    Store &store = Store::current();
    // A desk role may not make triggers and views: the administrator does.
    const auto ddl = [&](const QString &sql) {
        if (TestServer::asDeskRole())
            TestServer::administer(m_serverDatabase, sql);
        else
            store.exec(sql);
    };
    if (operation == u"SELECT") {
        // VOLATILE has the server call the function while rows are read. With its constant
        // argument, an immutable one could fail already during planning.
        if (onServer()) {
            // SQLSTATE 58030: an input/output error of the server.
            ddl(QStringLiteral("CREATE OR REPLACE FUNCTION vestrolo_test_refuse_read(message text) RETURNS boolean "
                                      "LANGUAGE plpgsql VOLATILE AS $$ BEGIN RAISE EXCEPTION USING ERRCODE = '58030', "
                                      "MESSAGE = message; END $$"));
        } else {
            // SQLite ties a function to the connection it was registered on, so the view works on
            // the store's present connection, not on another desk's or after reopen(). If
            // registering fails, QVERIFY leaves refuse() with the table still in place.
            QVERIFY(sqlite3_create_function_v2(store.handle(), "vestrolo_test_refuse_read", 1, SQLITE_UTF8, nullptr, failRead,
                                               nullptr, nullptr, nullptr)
                    == SQLITE_OK);
        }
        // The table must give up its name before the view can take it.
        ddl(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(table), refusedTable(table)));
        // A server's table has its column rowid; on SQLite the view gives
        // the table's places in stored order under that name.
        ddl(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE vestrolo_test_refuse_read('%4')")
                       .arg(quoted(table), onServer() ? QStringLiteral("*") : QStringLiteral("rowid AS rowid, *"),
                            refusedTable(table), message));
        // The view belongs to the administrator. Without this grant the desk role would get a
        // permission error in place of the message.
        if (TestServer::asDeskRole())
            ddl(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(quoted(table)));
        // Tells stopRefusing() that there is a view to drop and a table to rename back.
        m_readsRefused << table;
        return;
    }
    if (onServer()) {
        // The message travels as a trigger argument, so the one function serves any table.
        ddl(QStringLiteral("CREATE OR REPLACE FUNCTION vestrolo_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$ BEGIN RAISE EXCEPTION '%', TG_ARGV[0]; END $$"));
        ddl(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION vestrolo_test_refuse('%3')")
                .arg(operation, quoted(table), message));
    } else {
        // In SQLite a trigger name is unique in the database, so one write refusal can stand at a
        // time; PostgreSQL keeps trigger names per table. ABORT undoes the failed statement but
        // leaves an open transaction open.
        store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                       .arg(operation, quoted(table), message));
    }
}

// Ends both kinds of refusal. Calling it for a table with nothing refused does no harm, as the
// list is checked first and the trigger is dropped with IF EXISTS.
void TestHost::stopRefusing(const QString &table)
{
    Store &store = Store::current();
    const auto ddl = [&](const QString &sql) {
        if (TestServer::asDeskRole())
            TestServer::administer(m_serverDatabase, sql);
        else
            store.exec(sql);
    };
    if (m_readsRefused.removeOne(table)) {
        // Reverse order of refuse(): the view must go before the table can have its name back.
        ddl(QStringLiteral("DROP VIEW %1").arg(quoted(table)));
        ddl(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(refusedTable(table), quoted(table)));
    }
    ddl(onServer() ? QStringLiteral("DROP TRIGGER IF EXISTS refuse ON %1").arg(quoted(table))
                          : QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
}

void TestHost::setNow(const QDateTime &moment) { Clock::setFixed(moment); }

// Goes through the shell when there is one; otherwise the registry makes the screen by itself. The
// result is null when no screen came of it.
Screen *TestHost::open(const QString &formName)
{
    Screen *screen = m_shell ? m_shell->openForm(formName) : ScreenRegistry::instance().create(formName);
    if (screen) {
        QWidget *window = screen->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        settle();
    }
    return screen;
}

// Flags that are given replace the level's own set completely, unlike in loginAs(), where they add
// to it. The password is stored hashed.
void TestHost::addOperator(const QString &number, const QString &name, const QString &password, int level,
                           std::optional<std::array<bool, 7>> flags)
{
    std::array<bool, 7> values{};
    if (flags) {
        values = *flags;
    } else {
        const int fixedTrue = level == 1 ? 7 : level == 2 ? 5 : level == 3 ? 4 : 0;
        for (int i = 0; i < fixedTrue; ++i)
            values[size_t(i)] = true;
    }
    Row row;
    row.set(QStringLiteral("操作员编号"), number);
    row.set(QStringLiteral("操作员姓名"), name);
    row.set(QStringLiteral("密码"), Password::hash(password));
    row.set(QStringLiteral("权限级别"), QString::number(level));
    for (int i = 0; i < 7; ++i)
        row.set(RunState::areaFlagNames()[i], values[size_t(i)]);
    insert(Tables::purview, row);
}

Table TestHost::table(const QString &name) { return Store::current().table(name); }
std::vector<Row> TestHost::rows(const QString &name) { return table(name).select(); }
qint64 TestHost::insert(const QString &name, const Row &row)
{
    // A test's rows stand for what the house held before it begins: they
    // leave no entries in the trail (a write of the test's own through
    // table() does).
    Trail::Unrecorded setUp;
    return table(name).insert(row);
}

// The caption must match exactly, including any access key mark. A missing button gives a warning
// and null, which click() then turns into a test failure.
QPushButton *button(QObject *root, const QString &caption)
{
    if (!root)
        return nullptr;
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    qWarning("no button captioned %s", qPrintable(caption));
    return nullptr;
}

QList<Screen *> screensNamed(const QString &formName)
{
    QList<Screen *> found;
    // Screens that are closing may still be listed as open, so they are left out.
    for (Screen *s : Screen::openScreens())
        if (s->formName() == formName && !s->isClosing())
            found << s;
    return found;
}

Screen *screenNamed(const QString &formName)
{
    const QList<Screen *> found = screensNamed(formName);
    return found.isEmpty() ? nullptr : found.last();
}

void click(QAbstractButton *b)
{
    if (!b) {
        // qFail() records the failure but does not stop the test function, so the return is needed
        // to keep the null pointer from being used below.
        QTest::qFail("click on a missing button", __FILE__, __LINE__);
        return;
    }
    // A click into a window makes it the active one, as it does for a person
    // (after a list's popup, for instance).
    QWidget *window = b->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// An editable combo box takes its text in an inner line edit, so the events must go there. Other
// widgets get them directly.
static QWidget *typingTarget(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        return combo->lineEdit();
    return box;
}

// The window is made active first because a widget gets the keyboard focus only in an active
// window.
static void focusBox(QWidget *target)
{
    QWidget *window = target->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    target->setFocus(Qt::OtherFocusReason);
}

void typeText(QWidget *box, const QString &text)
{
    QWidget *target = typingTarget(box);
    focusBox(target);
    // Runs of ASCII are typed key by key; other characters arrive as an
    // input method's commit.
    qsizetype i = 0;
    // Each round takes the longest run of one kind: "ab客房1" becomes keys for "ab", a commit of
    // "客房" and a key for "1".
    while (i < text.size()) {
        const bool ascii = text[i].unicode() < 128;
        qsizetype j = i;
        while (j < text.size() && (text[j].unicode() < 128) == ascii)
            ++j;
        const QString run = text.mid(i, j - i);
        if (ascii) {
            QTest::keyClicks(target, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QApplication::sendEvent(target, &commit);
        }
        i = j;
    }
}

void typeInto(QWidget *box, const QString &text, bool replace)
{
    QWidget *target = typingTarget(box);
    focusBox(target);
    // The first character typed replaces the selection. An empty text types nothing, so Delete has
    // to clear the field. Widgets of other kinds are typed into without clearing.
    if (replace) {
        if (auto *line = qobject_cast<QLineEdit *>(target)) {
            line->selectAll();
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Delete);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
            plain->selectAll();
            if (text.isEmpty())
                QTest::keyClick(plain, Qt::Key_Delete);
        }
    }
    typeText(box, text);
}

void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = typingTarget(widget);
    focusBox(target);
    QTest::keyClick(target, key, modifiers);
}

void leave(QWidget *box)
{
    QWidget *target = typingTarget(box);
    focusBox(target);
    QTest::keyClick(target, Qt::Key_Tab);
    // Tab may leave the focus where it is, for example when no other widget can take it. Clearing
    // it makes sure the box sees a loss of focus.
    if (target->hasFocus())
        target->clearFocus();
}

// Refuses what a person could not do: a disabled or hidden box, or an entry that isn't there.
bool choose(QComboBox *combo, const QString &itemText)
{
    if (!combo || !combo->isEnabled() || !combo->isVisible())
        return false;
    const int index = combo->findText(itemText, Qt::MatchExactly);
    if (index < 0)
        return false;
    focusBox(combo);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // Picks the row in the popup and confirms with Return, so the box sends the signals of a
    // user's choice; setCurrentIndex() on the combo box would not send activated().
    view->setCurrentIndex(view->model()->index(index, combo->modelColumn(), combo->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    settle();
    // A handler may have changed the selection back, so success is judged after the events have
    // run.
    return combo->currentIndex() == index;
}

QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Gives the values in the schema's column order, with a set form for each type such as 2026-01-31
// for a date, so that rows can be compared as lists of text.
QStringList valuesOf(const Row &row, const QString &table)
{
    QStringList texts;
    for (const ColumnDef &column : Schema::table(table).columns) {
        const QVariant value = row.value(column.name);
        if (column.isFixed2())
            texts << row.fixed(column.name).toString();
        else if (column.type == ColumnType::Date)
            texts << row.date(column.name).toString(QStringLiteral("yyyy-MM-dd"));
        else if (column.type == ColumnType::Logical)
            texts << (row.logical(column.name) ? QStringLiteral("true") : QStringLiteral("false"));
        else
            texts << value.toString();
    }
    return texts;
}

bool chooseTab(QTabWidget *pages, int index)
{
    // isTabEnabled() is also false for an index out of range, so the rectangle below belongs to a
    // real tab.
    if (!pages || !pages->isTabEnabled(index))
        return false;
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    settle();
    return pages->currentIndex() == index;
}

void bringToFront(Screen *screen)
{
    // In the shell a screen sits in an MDI subwindow, which its area must activate; a screen on
    // its own is activated as a window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->frame())) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        screen->activateWindow();
        QApplication::setActiveWindow(screen);
    }
    settle();
}

QStringList gridColumn(QObject *root, const QString &gridName, int column)
{
    QStringList texts;
    auto *grid = find<QAbstractItemView>(root, gridName);
    // A grid that is not found gives an empty list, the same as a grid without rows.
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString().trimmed();
    return texts;
}

// Deferred deletions are sent explicitly because processEvents() alone does not carry out a
// deleteLater() called from the test's own level. Several rounds are run, as handling one event
// can post another or ask for a further deletion.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace vestrolo::test
