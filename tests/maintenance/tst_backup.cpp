// Backup and restore: folders and series of diskettes through a fake drive
// A: whose free space the tests set, the round trip back to the backed-up
// rows, and every failure leaving the data as it was.
#include "anotherdesk.h"
#include "smallhouse.h"
#include "store/backup/backupformat.h"
#include "store/backup/backupmedia.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QApplication>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace vestrolo::test {
// How QCOMPARE shows a box that differs.
char *toString(const Box &box)
{
    return qstrdup((box.title + u" | "_qs + box.text).toUtf8().constData());
}
} // namespace vestrolo::test

namespace {

// Drive A: is a folder; its free space is whatever the test says.
class FakeDrive : public BackupMedia {
public:
    QString folder;
    bool diskIn = true;
    std::function<qint64()> free = [] { return qint64(1) << 40; };

    QString driveA() const override { return folder; }
    bool diskInDriveA() const override { return diskIn; }
    qint64 freeBytes(const QString &) const override { return free(); }
};

const QString kBackup = u"数据备份"_qs;
const QString kRestore = u"数据恢复"_qs;
const QString kNotBackedUp = u"数据没有备份，上次备份的记录保持不变。"_qs;
const QString kUnchanged = u"数据没有恢复，现有数据保持不变。"_qs;

Box asked(const QString &text) { return notice(text.contains(u"备份盘"_qs) ? kBackup : kRestore, text); }
Box insertBackupDisk(int n) { return asked(u"请插入第"_qs + BackupFiles::diskNumber(n) + u"张备份盘"_qs); }
Box insertRestoreDisk(int n) { return asked(u"请插入第"_qs + BackupFiles::diskNumber(n) + u"张恢复盘"_qs); }

} // namespace

class BackupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    std::unique_ptr<QTemporaryDir> place;
    FakeDrive *drive = nullptr;
    // The disks the clerk has: shelf/disk<n>; the one in the drive is
    // moved into the drive's folder.
    int inDrive = 0;
    int insertions = 0;
    QStringList formatWith;                        // folders every new disk has
    std::function<int(int)> diskFor = [](int n) { return n; }; // the disk inserted when one is asked for

    const qint64 reservationCost = BackupFiles::rowSize(Schema::table(Tables::reservations)) + BackupFiles::kRowReserve;

    QString folder(const QString &name)
    {
        const QString path = place->path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    QString shelf(int disk) { return place->path() + u"/shelf/disk"_qs + QString::number(disk); }
    static void moveAll(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QString &entry : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QVERIFY(QDir().rename(from + u'/' + entry, to + u'/' + entry));
    }
    void insertDisk(int n)
    {
        ++insertions;
        if (inDrive)
            moveAll(drive->folder, shelf(inDrive));
        if (!QFileInfo::exists(shelf(n)))
            for (const QString &sub : formatWith)
                QDir().mkpath(shelf(n) + u'/' + sub);
        moveAll(shelf(n), drive->folder);
        inDrive = n;
    }
    // The rows of a table on one disk, read from its backup file.
    qint64 rowsOnDisk(int disk, const QString &table)
    {
        QStringList files;
        QDirIterator found(disk == inDrive ? drive->folder : shelf(disk), {u"*.sqlite"_qs}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext())
            files << found.next();
        if (files.size() != 1)
            return -1;
        qint64 rows = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"disk"_qs);
            db.setDatabaseName(files.first());
            db.open();
            QSqlQuery q(db);
            if (q.exec(u"SELECT count(*) FROM "_qs + table) && q.next())
                rows = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(u"disk"_qs);
        return rows;
    }
    QList<std::pair<QString, qint64>> catalogue()
    {
        QList<std::pair<QString, qint64>> entries;
        for (const Row &row : host->rows(Tables::backupCatalogue))
            entries << std::pair{row.text(u"diskinfo"_qs), row.integer(u"diskno"_qs)};
        return entries;
    }

    // Types the path into the screen and presses its button, then closes it.
    void run(const QString &form, const QString &path)
    {
        Screen *screen = host->open(form);
        QVERIFY(screen);
        typeInto(find<QLineEdit>(screen, u"path"_qs), path);
        click(button(screen, form == u"databasebak" ? u"开始备份"_qs : u"开始恢复"_qs));
        screen->closeScreen();
        settle();
    }
    void backUp(const QString &path) { run(u"databasebak"_qs, path); }
    void restore(const QString &path) { run(u"databasebackup"_qs, path); }

    // Work done after a backup, which a restore takes back.
    void changeTheData()
    {
        host->table(Tables::stays).remove(Condition::all());
        host->insert(Tables::reservations, reservation(u"周九"_qs, u"9"_qs));
        host->table(Tables::rooms).update(Condition::all(), Row().set(u"房态"_qs, u"空闲"));
        host->table(Tables::purview).remove(Condition::raw(u"rowid = 2"_qs));
        host->table(Tables::ownUnit).update(Condition::all(), Row().set(u"单位名称"_qs, u"秋月宾馆"));
    }
    // A house whose only rows are reservations.
    void reservationsOnly(int count)
    {
        host->table(Tables::ownUnit).empty();
        for (int i = 1; i <= count; ++i)
            host->insert(Tables::reservations, reservation(u"客人"_qs + QString::number(i), QString::number(i)));
    }
    // Every box after the first `from` ones.
    QList<Box> boxesFrom(qsizetype from) { return host->messages().boxes().mid(from); }

    // Presses 取消 in the `nth` progress window (counted from 1) as soon as
    // it is up, while the screen works; returns the windows' titles and
    // first texts as they were seen.
    QStringList stopInProgressWindow(int nth, const std::function<void()> &work)
    {
        QStringList seen;
        QList<QWidget *> windows;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != u"progress" || !w->isVisible() || windows.contains(w))
                    continue;
                windows << w;
                seen << w->windowTitle() + u' ' + w->findChild<QLabel *>(u"progressText"_qs)->text();
                if (windows.size() == nth)
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (b->text() == u"取消" && b->isEnabled())
                            b->click();
            }
        });
        watch.start();
        work();
        watch.stop();
        return seen;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        place = std::make_unique<QTemporaryDir>();
        auto fake = std::make_unique<FakeDrive>();
        drive = fake.get();
        drive->folder = folder(u"floppy"_qs);
        BackupMedia::install(std::move(fake));
        inDrive = 0;
        insertions = 0;
        formatWith.clear();
        diskFor = [](int n) { return n; };
        host->messages().whileShown = [this](const Box &box) {
            static const QRegularExpression insert(u"^请插入第 *(\\d+)张(备份|恢复)盘$"_qs);
            if (const QRegularExpressionMatch m = insert.match(box.text); m.hasMatch())
                insertDisk(diskFor(m.captured(1).toInt()));
        };
        host->loginAs(1, u"管理员"_qs);
    }
    void cleanup()
    {
        host.reset();
        BackupMedia::install(nullptr);
        place.reset();
    }

    void screensOpenOnDriveA()
    {
        for (const auto &[form, title] : {std::pair{u"databasebak"_qs, kBackup}, std::pair{u"databasebackup"_qs, kRestore}}) {
            Screen *screen = host->open(form);
            QVERIFY(screen);
            QCOMPARE(screen->windowTitle(), title);
            QVERIFY(screen->isWindow());
            QCOMPARE(find<QLineEdit>(screen, u"path"_qs)->text(), u"A:\\"_qs);
            QStringList labels;
            for (QLabel *label : screen->findChildren<QLabel *>())
                labels << label->text();
            const QStringList expected = form == u"databasebak" ? QStringList{u"将数据备份到"_qs, u"中。"_qs}
                                                                : QStringList{u"请输入备份数据所在路径"_qs};
            QCOMPARE(labels, expected);
            QVERIFY(button(screen, u"退出"_qs));
            click(button(screen, u"退出"_qs));
            settle();
            QVERIFY(screensNamed(form).isEmpty());
        }
    }

    void roundTripThroughAFolder_data()
    {
        QTest::addColumn<QString>("typed");  // {} stands for the temporary folder
        QTest::addColumn<QString>("file");   // where the backup file lands
        QTest::newRow("folder") << u"{}/bak/"_qs << u"{}/bak/17101500.sqlite"_qs;
        QTest::newRow("backslashes and blanks") << u"  {}\\bak\\ "_qs << u"{}/bak/17101500.sqlite"_qs;
        // Without the closing separator the file lies beside the folder,
        // its name beginning with the folder's.
        QTest::newRow("no closing separator") << u"{}/bak"_qs << u"{}/bak17101500.sqlite"_qs;
    }
    void roundTripThroughAFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        folder(u"bak"_qs);
        typed.replace(u"{}"_qs, place->path());
        file.replace(u"{}"_qs, place->path());
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());

        backUp(typed);
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kBackup, u"备份完毕。数据备份路径为："_qs + typed.trimmed())});
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"17101500"_qs, 1}}));
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 1); // no temporary file left

        changeTheData();
        QVERIFY(snapshot(*host, allTables()) != backedUp);
        restore(typed);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    void oneDisketteWhenEverythingFits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("A:\\") << u"A:\\"_qs << u""_qs;
        QTest::newRow("a:\\backup\\") << u"a:\\backup\\"_qs << u"backup/"_qs;
    }
    void oneDisketteWhenEverythingFits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, onDisk);
        formatWith = {u"backup"_qs};
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(typed);
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertBackupDisk(1), plain(kBackup, u"备份完毕,共  1张磁盘"_qs)}));
        QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"17101500"_qs, 1}}));
        QVERIFY(QFileInfo(drive->folder + u'/' + onDisk + u"17101500.sqlite"_qs).isFile());

        changeTheData();
        const qsizetype before = host->messages().boxes().size();
        restore(typed);
        QCOMPARE(boxesFrom(before), (QList<Box>{insertRestoreDisk(1), plain(kRestore, u"恢复完毕,共  1张磁盘"_qs)}));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A disk takes as many rows as its free space holds at the row's size
    // plus 2800 bytes, the rest go to the next disks.
    void aSeriesOfDiskettes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QList<qint64>>("perDisk");
        const qint64 cost = BackupFiles::rowSize(Schema::table(Tables::reservations)) + BackupFiles::kRowReserve;
        QTest::newRow("2.5 disks") << 25 << 10 * cost << QList<qint64>{10, 10, 5};
        QTest::newRow("a byte short of 3 rows") << 5 << 3 * cost - 1 << QList<qint64>{2, 2, 1};
        QTest::newRow("exactly full") << 3 << 3 * cost << QList<qint64>{3};
    }
    void aSeriesOfDiskettes()
    {
        QFETCH(int, rows);
        QFETCH(qint64, free);
        QFETCH(QList<qint64>, perDisk);
        // A reservation counts 866 bytes (its columns at full width) and the reserve.
        QCOMPARE(reservationCost, 866 + 2800);
        reservationsOnly(rows);
        drive->free = [free] { return free; };
        const Snapshot backedUp = snapshot(*host, allTables());

        backUp(u"A:\\"_qs);
        QList<Box> expected;
        QList<std::pair<QString, qint64>> files;
        for (int n = 1; n <= perDisk.size(); ++n) {
            expected << insertBackupDisk(n);
            files << std::pair{u"171015"_qs + QString::number(n - 1).rightJustified(2, u'0'), qint64(n)};
        }
        expected << plain(kBackup, u"备份完毕,共"_qs + BackupFiles::diskNumber(int(perDisk.size())) + u"张磁盘"_qs);
        QCOMPARE(host->messages().boxes(), expected);
        QCOMPARE(catalogue(), files);
        QList<qint64> found;
        for (int n = 1; n <= perDisk.size(); ++n)
            found << rowsOnDisk(n, Tables::reservations);
        QCOMPARE(found, perDisk);

        // The restore asks for the disks in the catalogue's order.
        host->table(Tables::reservations).empty();
        host->insert(Tables::reservations, reservation(u"周九"_qs, u"9"_qs));
        const qsizetype before = host->messages().boxes().size();
        restore(u"A:\\"_qs);
        expected.clear();
        for (int n = 1; n <= perDisk.size(); ++n)
            expected << insertRestoreDisk(n);
        expected << plain(kRestore, u"恢复完毕,共"_qs + BackupFiles::diskNumber(int(perDisk.size())) + u"张磁盘"_qs);
        QCOMPARE(boxesFrom(before), expected);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A long text counts with its length: rooms with long equipment lists
    // go two to a disk where their fixed size alone would let three in.
    void rowsCountWithTheirLongText()
    {
        host->table(Tables::ownUnit).empty();
        for (int i = 1; i <= 5; ++i)
            host->insert(Tables::rooms, Row().set(u"房间号"_qs, QString::number(100 + i)).set(u"配置"_qs, QString(2000, u'x')));
        const qint64 fixed = BackupFiles::rowSize(Schema::table(Tables::rooms)) + BackupFiles::kRowReserve;
        const qint64 free = 2 * (fixed + 2000);
        QVERIFY(free / fixed >= 3);
        drive->free = [free] { return free; };
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕,共  3张磁盘"_qs));
        QCOMPARE((QList<qint64>{rowsOnDisk(1, Tables::rooms), rowsOnDisk(2, Tables::rooms), rowsOnDisk(3, Tables::rooms)}),
                 (QList<qint64>{2, 2, 1}));
        host->table(Tables::rooms).remove(Condition::raw(u"rowid <= 3"_qs));
        restore(u"A:\\"_qs);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    void anEmptyPathKeepsThePreviousBackup()
    {
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto previous = catalogue();

        for (const auto &[form, text] : {std::pair{u"databasebak"_qs, u"请输入数据备份的路径！"_qs},
                                         std::pair{u"databasebackup"_qs, u"请输入备份数据所在路径！"_qs}}) {
            host->messages().clear();
            Screen *screen = host->open(form);
            QLineEdit *path = find<QLineEdit>(screen, u"path"_qs);
            typeInto(path, u"   "_qs);
            click(button(screen, form == u"databasebak" ? u"开始备份"_qs : u"开始恢复"_qs));
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(form == u"databasebak" ? kBackup : kRestore, text)});
            QVERIFY(path->hasFocus());
            screen->closeScreen();
            settle();
        }
        QCOMPARE(catalogue(), previous);
        changeTheData();
        restore(bak);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A failed backup writes no file that counts and leaves the catalogue
    // listing the previous backup, which can still be restored.
    void aFolderBackupThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << u"{}/nowhere/"_qs << (qint64(1) << 40) << u"备份路径 {}/nowhere 不存在。"_qs;
        QTest::newRow("a file, not a folder") << u"{}/plain.txt/"_qs << (qint64(1) << 40) << u"备份路径 {}/plain.txt 不存在。"_qs;
        // The 18 rows of the small house at their planning size need 61806 bytes.
        QTest::newRow("too little room") << u"{}/full/"_qs << qint64(20000)
                                         << u"备份路径所在的磁盘空间不足：需要 61 KB，只有 20 KB。"_qs;
    }
    void aFolderBackupThatCannotBeWritten()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, free);
        QFETCH(QString, reason);
        typed.replace(u"{}"_qs, place->path());
        reason.replace(u"{}"_qs, place->path());
        QFile(place->path() + u"/plain.txt"_qs).open(QIODevice::WriteOnly);
        folder(u"full"_qs);
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto previous = catalogue();

        drive->free = [free] { return free; };
        host->messages().clear();
        backUp(typed);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kBackup, reason + u'\n' + kNotBackedUp)});
        QCOMPARE(catalogue(), previous);
        QVERIFY(QDir(folder(u"full"_qs)).isEmpty());

        changeTheData();
        restore(bak);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // Each disk with a problem is asked for again or the backup stops; a
    // stopped backup keeps the previous one in the catalogue.
    void aDisketteWithAProblem_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("tryAgain");
        for (bool again : {false, true}) {
            const char *suffix = again ? " then another disk" : " and stop";
            QTest::addRow("no room for a row%s", suffix) << u"第  2张备份盘上的剩余空间放不下一行数据。"_qs << again;
            QTest::addRow("no disk in the drive%s", suffix) << u"驱动器A:（{}/floppy）中没有磁盘。"_qs << again;
            QTest::addRow("no such folder on the disk%s", suffix) << u"备份路径 {}/floppy/backup 不存在。"_qs << again;
        }
    }
    void aDisketteWithAProblem()
    {
        QFETCH(QString, problem);
        QFETCH(bool, tryAgain);
        problem.replace(u"{}"_qs, place->path());
        reservationsOnly(15);
        host->insert(Tables::backupCatalogue, Row().set(u"diskinfo"_qs, u"01010000").set(u"diskno"_qs, QVariant(qint64(1))));
        const Snapshot backedUp = snapshot(*host, allTables());
        formatWith = {u"backup"_qs};
        // The second disk offered is the bad one; the one after it is good.
        const qint64 tenRows = 10 * reservationCost;
        drive->free = [&] { return problem.contains(u"剩余空间"_qs) && insertions == 2 ? reservationCost - 1 : tenRows; };
        diskFor = [&](int n) {
            if (insertions == 1) {
                if (problem.contains(u"没有磁盘"_qs))
                    drive->diskIn = false;
                if (problem.contains(u"不存在"_qs))
                    formatWith.clear();
            } else {
                drive->diskIn = true;
                formatWith = {u"backup"_qs};
            }
            return insertions == 1 ? 2 : insertions == 2 ? 3 : n; // disks 2 and 3 as "the second disk"
        };
        host->messages().answer({tryAgain});
        backUp(u"A:\\backup\\"_qs);

        const Box trouble = question(kBackup, problem + u"\n换一张盘继续备份吗？"_qs);
        if (!tryAgain) {
            QCOMPARE(host->messages().boxes(), (QList<Box>{insertBackupDisk(1), insertBackupDisk(2), trouble, notice(kBackup, kNotBackedUp)}));
            QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"01010000"_qs, 1}}));
            return;
        }
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertBackupDisk(1), insertBackupDisk(2), trouble, insertBackupDisk(2),
                                                       plain(kBackup, u"备份完毕,共  2张磁盘"_qs)}));
        QCOMPARE(catalogue().size(), 2);
        QCOMPARE(rowsOnDisk(1, Tables::reservations), 10);
        QCOMPARE(rowsOnDisk(3, Tables::reservations), 5);
        QCOMPARE(snapshot(*host, allTables()).value(Tables::reservations), backedUp.value(Tables::reservations));
    }

    // The restore reads and checks every catalogued file before anything
    // changes; whatever is wrong, the data stay as they were.
    void aRestoreThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file missing") << u"remove"_qs << u"没有找到备份文件 {file}。"_qs;
        QTest::newRow("not a backup file") << u"text"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("cut short") << u"truncate"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("a value changed on the disk") << u"value"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("a file of another backup") << u"other"_qs << u"文件 {file} 不属于上次的备份。"_qs;
        QTest::newRow("wrong folder") << u"folder"_qs << u"没有找到备份文件 {}/elsewhere/17101500.sqlite。"_qs;
        QTest::newRow("empty catalogue") << u"catalogue"_qs << u"没有可以恢复的备份：备份记录是空的。"_qs;
    }
    void aRestoreThatCannotBeDone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        fillSmallHouse(*host);
        QString bak = folder(u"bak"_qs) + u'/';
        if (damage == u"other") {
            backUp(folder(u"first"_qs) + u'/');
            backUp(bak); // the catalogue now lists 17101501
        } else {
            backUp(bak);
        }
        const QString file = bak + catalogue().first().first + u".sqlite"_qs;
        QVERIFY(QFileInfo(file).isFile());
        QFile f(file);
        if (damage == u"remove") {
            QVERIFY(f.remove());
        } else if (damage == u"text") {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(u"这不是备份文件"_qs.toUtf8());
        } else if (damage == u"truncate") {
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == u"value") {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const QByteArray name = u"赵六"_qs.toUtf8();
            QVERIFY(bytes.contains(name));
            bytes.replace(name, u"赵七"_qs.toUtf8());
            f.seek(0);
            f.write(bytes);
        } else if (damage == u"other") {
            QVERIFY(f.remove());
            QVERIFY(QFile::copy(place->path() + u"/first/17101500.sqlite"_qs, file));
        } else if (damage == u"folder") {
            bak = folder(u"elsewhere"_qs) + u'/';
        } else if (damage == u"catalogue") {
            host->table(Tables::backupCatalogue).empty();
        }
        f.close();
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());

        host->messages().clear();
        restore(bak);
        reason.replace(u"{file}"_qs, file).replace(u"{}"_qs, place->path());
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, reason + u'\n' + kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), changed);
    }

    // The wrong diskette is refused; the clerk inserts the right one or stops.
    // Another disk of the same backup is named; a disk without a file of
    // the backup is not where the file was looked for.
    void theWrongDiskette_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::addColumn<int>("offered"); // the disk inserted when disk 2 is asked for; 9 is blank
        QTest::addColumn<QString>("problem");
        const QString another = u"插入的是第  3张恢复盘，不是第  2张恢复盘。"_qs;
        const QString blank = u"没有找到备份文件 {file}。请确认插入的是第  2张恢复盘。"_qs;
        QTest::newRow("disk 3, stop") << false << 3 << another;
        QTest::newRow("disk 3, insert the right one") << true << 3 << another;
        QTest::newRow("a blank disk, stop") << false << 9 << blank;
        QTest::newRow("a blank disk, insert the right one") << true << 9 << blank;
    }
    void theWrongDiskette()
    {
        QFETCH(bool, tryAgain);
        QFETCH(int, offered);
        QFETCH(QString, problem);
        reservationsOnly(25);
        drive->free = [this] { return 10 * reservationCost; };
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(u"A:\\"_qs);
        host->table(Tables::reservations).remove(Condition::raw(u"rowid > 3"_qs));
        const Snapshot changed = snapshot(*host, allTables());

        bool wrongOnce = false;
        diskFor = [&](int n) {
            if (n == 2 && !wrongOnce) {
                wrongOnce = true;
                return offered;
            }
            return n;
        };
        host->messages().clear();
        host->messages().answer({tryAgain});
        restore(u"A:\\"_qs);
        problem.replace(u"{file}"_qs, drive->folder + u"/17101501.sqlite"_qs);
        const Box trouble = question(kRestore, problem + u"\n重新插入第  2张恢复盘吗？"_qs);
        if (!tryAgain) {
            QCOMPARE(host->messages().boxes(), (QList<Box>{insertRestoreDisk(1), insertRestoreDisk(2), trouble, notice(kRestore, kUnchanged)}));
            QCOMPARE(snapshot(*host, allTables()), changed);
            return;
        }
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertRestoreDisk(1), insertRestoreDisk(2), trouble, insertRestoreDisk(2),
                                                       insertRestoreDisk(3), plain(kRestore, u"恢复完毕,共  3张磁盘"_qs)}));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A backup stopped with 取消 leaves no file of its own behind and the
    // catalogue listing the last backup.
    void aBackupStoppedLeavesNothing()
    {
        if (host->onServer())
            QSKIP("a backup from a server is written in the screen's thread, without a window");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto before = catalogue();
        host->messages().clear();
        const QString other = folder(u"other"_qs) + u'/';
        const QStringList seen = stopInProgressWindow(1, [&] { backUp(other); });
        QCOMPARE(seen, QStringList{kBackup + u" 正在准备备份……"_qs});
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kBackup, kNotBackedUp)});
        QCOMPARE(QDir(other).entryList(QDir::Files), QStringList());
        QCOMPARE(catalogue(), before);
    }

    // A restore stopped with 取消 while it reads and checks the file, or
    // while it replaces the rows before the commit, changes nothing.
    void aRestoreStoppedChangesNothing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("reading") << 1 << QStringList{kRestore + u" 正在读入备份文件……"_qs};
        QTest::newRow("replacing") << 2 << QStringList{kRestore + u" 正在读入备份文件……"_qs, kRestore + u" 正在恢复数据……"_qs};
    }
    void aRestoreStoppedChangesNothing()
    {
        QFETCH(int, window);
        QFETCH(QStringList, seen);
        if (host->onServer() && window == 2)
            QSKIP("on a server the rows are replaced in one statement each, without a window");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        host->messages().clear();
        QCOMPARE(stopInProgressWindow(window, [&] { restore(bak); }), seen);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), changed);
        QCOMPARE(QDir(host->dataFolder()).entryList({u"restore-*"_qs}, QDir::Files), QStringList());
        QVERIFY(!Store::current().inTransaction());
    }

    // The tables are replaced in one transaction: a failure in the middle
    // (here the ledger refuses its rows) leaves every table as it was.
    void aFailureWhileReplacingChangesNothing()
    {
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        host->refuse(Tables::ledger, u"INSERT"_qs, u"disk I/O error"_qs);
        const Snapshot changed = snapshot(*host, allTables());
        host->messages().clear();
        restore(bak);
        QCOMPARE(host->messages().boxes().size(), 1);
        QVERIFY(host->messages().last().details.contains(u"disk I/O error"_qs));
        QVERIFY(host->messages().last().text.endsWith(kUnchanged));
        QCOMPARE(snapshot(*host, allTables()), changed);
        QVERIFY(!Store::current().inTransaction());
    }

    // Other windows hold rows by their place in the tables; the restore
    // waits until they are closed. The maintenance and help windows hold none.
    void otherWindowsAreClosedFirst()
    {
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        Screen *rooms = host->open(u"kfmanage"_qs);
        QVERIFY(rooms);
        QVERIFY(host->open(u"syscsh"_qs));
        QVERIFY(host->open(u"help"_qs));
        host->messages().clear();
        restore(bak);
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(kRestore, u"恢复数据将替换全部数据，请先关闭其他窗口："_qs + rooms->windowTitle() + u"。"_qs)});
        QCOMPARE(snapshot(*host, allTables()), changed);

        rooms->closeScreen();
        settle();
        restore(bak);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A house moves to the server: backed up on this desk's SQLite database,
    // restored onto the server, whose catalogue lies in the same data
    // folder; and back again, with what was done on the server since.
    void aHouseMovesFromSqliteToTheServerAndBack()
    {
        if (!host->onServer())
            QSKIP("needs the test server (VESTROLO_TEST_POSTGRES)");
        const QString first = folder(u"first"_qs) + u'/';
        const QString second = folder(u"second"_qs) + u'/';
        Store::close();
        Store::open(host->dataFolder());
        QCOMPARE(Store::current().backend(), Backend::SQLite);
        fillSmallHouse(*host);
        const Snapshot onSqlite = snapshot(*host, allTables());
        backUp(first);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕。数据备份路径为："_qs + first));

        host->reopen();
        QCOMPARE(Store::current().backend(), Backend::Postgres);
        QVERIFY(snapshot(*host, allTables()) != onSqlite);
        restore(first);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), onSqlite);
        // New rows on the server come after the restored ones.
        host->insert(Tables::reservations, reservation(u"孙八"_qs, u"8"_qs));
        QCOMPARE(host->rows(Tables::reservations).back().rowId(), 3);

        changeTheData();
        const Snapshot onServer = snapshot(*host, allTables());
        backUp(second);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕。数据备份路径为："_qs + second));
        Store::close();
        Store::open(host->dataFolder());
        QCOMPARE(snapshot(*host, allTables()), onSqlite);
        restore(second);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), onServer);
        host->reopen();
    }

    // Other desks go on working while a backup waits for its next disk:
    // every disk holds the house as it was when the backup began, so the
    // restore gives back that moment whole.
    void aBackupOnTheServerIsOfOneMomentWhileOtherDesksWork()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        reservationsOnly(25);
        drive->free = [this] { return 10 * reservationCost; };
        const Snapshot atTheStart = snapshot(*host, allTables());
        host->messages().whileShown = [this](const Box &box) {
            static const QRegularExpression insert(u"^请插入第 *(\\d+)张(备份|恢复)盘$"_qs);
            const QRegularExpressionMatch m = insert.match(box.text);
            if (!m.hasMatch())
                return;
            if (m.captured(1).toInt() > 1 && m.captured(2) == u"备份") {
                // Another desk stores a reservation and changes the first.
                QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabkfyd (\"姓名\", \"证件号码\") VALUES ('别的前台', 'x')"_qs,
                                                   u"UPDATE tabkfyd SET \"姓名\" = '改过' WHERE rowid = 1"_qs}),
                         QString());
            }
            insertDisk(m.captured(1).toInt());
        };
        backUp(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕,共  3张磁盘"_qs));
        QCOMPARE(host->table(Tables::reservations).count(), 27);
        restore(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kRestore, u"恢复完毕,共  3张磁盘"_qs));
        QCOMPARE(snapshot(*host, allTables()), atTheStart);
    }

    // Other desks' windows hold rows by their places, which a restore gives
    // to other rows: on a server it waits until their programs are closed.
    void aRestoreOnTheServerWaitsForTheOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        QSqlDatabase other = host->connectAnotherDesk(u"otherdesk"_qs);
        QVERIFY(QSqlQuery(other).exec(u"SET application_name = 'Vestrolo'"_qs));
        restore(bak);
        QCOMPARE(host->messages().last(),
                 notice(kRestore, u"恢复数据将替换全部数据，请先退出其他前台的程序（还有1台在使用数据库）。\n"_qs + kUnchanged));
        QCOMPARE(snapshot(*host, allTables()), changed);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"otherdesk"_qs);
        restore(bak);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
    }
};

QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
