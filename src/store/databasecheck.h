#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QThread;
struct sqlite3;

namespace vestrolo {

class Store;

// Checks that find a damaged database file before it does harm. Each gives
// what is wrong in a few words ("文件被截短了") or an empty text when the
// file is sound.
namespace DatabaseCheck {

// The file as a whole, read without the database engine: its header, its
// page size and its length. An empty file is no problem here.
QString fileProblem(const QString &path);
// A check of the open database that costs little on a large house: the
// catalogue of tables and both ends of every table and index; and, for a
// file of no more than `fullCheckBelowBytes`, SQLite's quick check of every
// page.
QString quickProblem(Store &store, qint64 fullCheckBelowBytes);
// SQLite's full check of every page and index of the database and of the
// backup catalogue.
QString fullProblem(Store &store);
// The size of file below which the start-up check reads every page.
constexpr qint64 kFullCheckAtStartBelow = 32LL << 20;

} // namespace DatabaseCheck

// The full check in the background, on a read-only connection of its own:
// once when started and again every day while the program runs. A write
// that comes before the first check has finished waits for it, so that no
// save goes into a damaged file.
class DamageWatch : public QObject {
    Q_OBJECT
public:
    explicit DamageWatch(Store &store);
    ~DamageWatch() override;

    // Starts a check now and then every `interval` milliseconds.
    void start(int intervalMs = 24 * 3600 * 1000);
    void checkNow();
    bool running() const;
    // Waits for a check under way and takes its result.
    void finish();

signals:
    // The background check found the file damaged; the store already
    // refuses every write.
    void damageFound(const QString &message);

private:
    void takeResult(bool announce);

    Store &m_store;
    QTimer m_timer;
    std::unique_ptr<QThread> m_thread;
    mutable QMutex m_mutex;
    sqlite3 *m_connection = nullptr; // of the check under way, to interrupt it
    QString m_problem;
    bool m_resultTaken = true;
};

} // namespace vestrolo
