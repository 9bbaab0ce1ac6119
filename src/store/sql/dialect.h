// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"
#include "store/sql/storeerror.h"

#include <QString>
#include <QVariant>

class QSqlError;

namespace vestrolo {

// The two databases a house can live in: the SQLite file of one desk, or a
// PostgreSQL server that several desks share.
enum class Backend { SQLite, Postgres };

// What the SQL of the two databases writes differently, how a row's values
// are stored in each, and how their connections run statements and saves.
// Every difference between the two lives here: the rest of the store asks
// for its backend's and is the same code for both.
//
// On the server the tables keep the columns and column order of the SQLite
// tables and add one last column, `rowid`, an identity that keeps the stored
// order (SQLite has it built in). Text columns compare by character code
// ("C" collation), so comparisons, ordering and case give the same rows on
// both; amounts are exact numerics; an empty date or date-and-time is
// '-infinity', which sorts and compares before every day as SQLite's empty
// text does.
//
// Each function takes the backend of the store whose SQL it writes. Where it
// may be left out, the default is the backend of the open store of the run
// (Store::current()), for the screens and the house's rules, which work on
// that one.
namespace Dialect {

// The backend of the open store (Store::current()); SQLite when none is open.
Backend current();

// The type, default and collation of a column in CREATE TABLE.
QString columnType(Backend backend, const ColumnDef &column);
// The last column of a table on the server, which SQLite has built in.
QString rowIdColumn(Backend backend);

// `column` contains the bound text (an empty text is in every value).
QString contains(const QString &columnSql, Backend backend = current());
// The text of `column` without trailing blanks has the shape of a key: with
// one bound value, shapeValue(shape), where "#" in the shape stands for an
// ASCII digit and every other character for itself ("CZY#####").
QString hasShape(const QString &columnSql, Backend backend = current());
QString shapeValue(const QString &shape, Backend backend = current());
// The smaller and the larger of two integer expressions.
QString least(const QString &a, const QString &b, Backend backend = current());
QString greatest(const QString &a, const QString &b, Backend backend = current());
// The length in bytes of a text's UTF-8.
QString byteLength(const QString &textSql, Backend backend = current());
// A temporary table of the connection by name.
QString temporary(const QString &quotedName, Backend backend = current());
// Put in front of an ORDER BY column: keeps the order but hides the
// column's index from SQLite's planner (PostgreSQL's plans by statistics).
QString unindexedMark(Backend backend = current());

// A row's value as the column stores it, and back. Text is stored as given
// (a null text as ''), two-decimal numbers exactly, logicals as 0/1 or a
// boolean, dates as yyyy-MM-dd ('' or '-infinity' when empty).
QVariant toStored(Backend backend, const ColumnDef &column, const QVariant &value);
QVariant fromStored(Backend backend, const ColumnDef &column, const QVariant &stored);
QVariant emptyValue(const ColumnDef &column);

// How a connection of each database runs statements and saves, where the
// two differ beyond the text of the SQL.
struct Conduct {
    // The statement that begins a save. SQLite takes the write lock at once;
    // the server runs the save serializable, so that the checks it makes
    // hold at its commit, or the commit fails and the save is run again.
    QString beginSave;
    // A result is read as it is stepped through. The server's are read
    // whole: a statement run while the rows of another are still coming
    // would throw those away.
    bool forwardOnly = true;
    // A statement without values is prepared too. The server cannot prepare
    // BEGIN, SET, CREATE ..., which take no values and run as they are.
    bool preparesEveryStatement = true;
    // A failed statement ends the open transaction (on the server): it is
    // rolled back at once, and nothing more of the save may run.
    bool failureEndsTransaction = false;
    // Several desks write the database at once (a server): their saves take
    // turns, one that another desk's commit made impossible is run again,
    // the connection is kept alive and other desks' writes are heard.
    bool sharedByDesks = false;
    // The database is a file in the data folder, which the store guards
    // (SQLite): before a save it must still be the file that was opened,
    // and a file found damaged is never written again.
    bool fileInDataFolder = true;
};
const Conduct &conduct(Backend backend);

// A failed statement as the store tells it: the kind of trouble, in Chinese,
// with the database's own text. `writing`: it ended a save (else a read).
// `systemError`: SQLite's errno of the last failed call to the system, which
// tells a full disk behind an input/output error.
StoreError failure(Backend backend, const QSqlError &error, bool writing, int systemError = 0, const QString &sql = {});
// The statement lost against another desk's save committed meanwhile (a
// serialization failure or a deadlock on the server): run again from the
// start, the save may go through.
bool lostToAnotherSave(Backend backend, const QSqlError &error);

} // namespace Dialect

} // namespace vestrolo
