// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program as a process: started as a clerk starts it, driven by a
// script, and quit each way there is, before and after a login. The test
// sees the process end by itself with every screen closed and the database
// closed cleanly. With the test server, the program's configuration names a
// server database of the test's own, and the program works there.
#include "store/password.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vestrolo;
namespace TestServer = vestrolo::test::TestServer;

namespace {
// Past the splash screen to the login.
const QString kToTheLogin = u"wait main\nkey main Space\nwait admin\n"_qs;

// Logged in, a room saved, and screens open inside the main window and of
// their own, with and without close boxes.
const QString kAtWork = kToTheLogin + uR"(
type 操作员姓名 管理员
type 密码 1234
click admin 确定
wait desktoptoolbar
menu 基础信息设置 kfmanage
click kfmanage 添加
type 房间号 101
click kfmanage 保存
answer yes 确定要保存吗？
answer ok 数据保存完毕
menu 前台管理 zsdj
menu 客房管理 fangtaiquery
menu 系统初始化 modifypassword
menu 帮助 about
menu 帮助 help
)"_qs;
} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_serverDatabase; // on the test server

    QString dataFolder() const { return m_home.path() + u"/data/Vestrolo/database"_qs; }
    DatabaseLocation location() const
    {
        return m_serverDatabase.isEmpty()
                   ? DatabaseLocation::sqlite(dataFolder())
                   : DatabaseLocation::server(TestServer::deskConnectionString(m_serverDatabase), dataFolder());
    }

    // A house with its system administrator, where the program looks for it.
    void prepareHouse()
    {
        if (TestServer::inUse()) {
            m_serverDatabase = TestServer::createDatabase();
            QDir().mkpath(m_home.path() + u"/config/Vestrolo"_qs);
            QFile config(m_home.path() + u"/config/Vestrolo/Vestrolo.conf"_qs);
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(TestServer::configuration(m_serverDatabase).toUtf8());
        }
        Store::open(location());
        Row row;
        row.set(u"操作员编号"_qs, u"CZY00001"_qs)
            .set(u"操作员姓名"_qs, u"管理员"_qs)
            .set(u"密码"_qs, Password::hash(u"1234"_qs))
            .set(u"权限级别"_qs, u"1"_qs);
        for (const QString &flag : RunState::areaFlagNames())
            row.set(flag, true);
        Store::current().table(Tables::purview).insert(row);
        Store::close();
    }

    struct Run {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString output;
        QString errors;
    };

    Run runProgram(const QString &script)
    {
        const QString scriptPath = m_home.path() + u"/script.txt"_qs;
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(script.toUtf8());
        file.close();

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        environment.insert(u"XDG_DATA_HOME"_qs, m_home.path() + u"/data"_qs);
        environment.insert(u"XDG_CONFIG_HOME"_qs, m_home.path() + u"/config"_qs);
        environment.insert(u"VESTROLO_SCRIPT"_qs, scriptPath);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VESTROLO_SCRIPTED_PROGRAM), QStringList());
        // Only a guard against a program that never ends: the script itself
        // ends it after ten seconds without progress.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
        }
        return {program.exitCode(), program.exitStatus(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        prepareHouse();
    }
    void cleanup()
    {
        if (!m_serverDatabase.isEmpty())
            TestServer::dropDatabase(m_serverDatabase);
        m_serverDatabase.clear();
    }

    void everyWayOutEndsTheProgram_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("menu during the login") << kToTheLogin + u"menu 前台管理 quit"_qs << false;
        QTest::newRow("Alt+F4 during the login") << kToTheLogin + u"key admin Alt+F4"_qs << false;
        QTest::newRow("close box during the login") << kToTheLogin + u"close vestrolo"_qs << false;
        QTest::newRow("menu after leaving the login")
            << kToTheLogin + u"click admin 退出\nanswer yes 真的想要退出吗？\nmenu 前台管理 quit"_qs << false;
        QTest::newRow("menu at work") << kAtWork + u"menu 前台管理 quit"_qs << true;
        QTest::newRow("Alt+F4 at work") << kAtWork + u"activate vestrolo\nkey vestrolo Alt+F4"_qs << true;
        QTest::newRow("toolbar at work") << kAtWork + u"click desktoptoolbar quit"_qs << true;
        QTest::newRow("close box at work") << kAtWork + u"close vestrolo"_qs << true;
        // The system's requests: a shutdown or logout, the terminal gone,
        // Ctrl+C; also while a question waits for an answer nobody gives
        // (the room it asks about is not saved).
        QTest::newRow("SIGHUP during the login") << kToTheLogin + u"signal HUP"_qs << false;
        QTest::newRow("SIGTERM at work") << kAtWork + u"signal TERM"_qs << true;
        QTest::newRow("SIGINT at work") << kAtWork + u"signal INT"_qs << true;
        QTest::newRow("SIGTERM with a question open")
            << kAtWork + u"activate kfmanage\nclick kfmanage 添加\ntype 房间号 102\nclick kfmanage 保存\nsignal TERM"_qs << true;
    }
    void everyWayOutEndsTheProgram()
    {
        QFETCH(QString, script);
        QFETCH(bool, loggedIn);
        const Run run = runProgram(script);
        QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0,
                 qPrintable(u"exit code %1\n%2%3"_qs.arg(run.exitCode).arg(run.output, run.errors)));
        QVERIFY2(run.output.contains(u"screens left open: none"_qs), qPrintable(run.output));
        if (m_serverDatabase.isEmpty()) {
            // The last connection closed cleanly: its journal was written
            // back and removed.
            QVERIFY(QFile::exists(dataFolder() + u"/roommanage.sqlite"_qs));
            QVERIFY(!QFile::exists(dataFolder() + u"/roommanage.sqlite-wal"_qs));
        } else {
            // The program worked on the server, not on a file of its own.
            QVERIFY(!QFile::exists(dataFolder() + u"/roommanage.sqlite"_qs));
        }
        Store::open(location());
        QCOMPARE(Store::current().table(Tables::rooms).count(), loggedIn ? 1 : 0);
        Store::close();
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
