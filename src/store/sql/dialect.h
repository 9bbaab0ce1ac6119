#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QVariant>

namespace vestrolo {

// The two databases a house can live in: the SQLite file of one desk, or a
// PostgreSQL server that several desks share.
enum class Backend { SQLite, Postgres };

// What the SQL of the two databases writes differently, and how a row's
// values are stored in each. Every place of the store that writes SQL which
// is not the same on both takes it from here.
//
// On the server the tables keep the columns and column order of the SQLite
// tables and add one last column, `rowid`, an identity that keeps the stored
// order (SQLite has it built in). Text columns compare by character code
// ("C" collation), so comparisons, ordering and case give the same rows on
// both; amounts are exact numerics; an empty date or date-and-time is
// '-infinity', which sorts and compares before every day as SQLite's empty
// text does.
namespace Dialect {

// The backend of the open store (or the one being opened); SQLite when
// none is open.
Backend current();

// The type, default and collation of a column in CREATE TABLE.
QString columnType(Backend backend, const ColumnDef &column);
// The last column of a table on the server, which SQLite has built in.
QString rowIdColumn(Backend backend);

// `column` contains the bound text (an empty text is in every value).
QString contains(const QString &columnSql);
// The text of `column` without trailing blanks has the shape of a key: with
// one bound value, shapeValue(shape), where "#" in the shape stands for an
// ASCII digit and every other character for itself ("CZY#####").
QString hasShape(const QString &columnSql);
QString shapeValue(const QString &shape);
// The smaller and the larger of two integer expressions.
QString least(const QString &a, const QString &b);
QString greatest(const QString &a, const QString &b);
// The length in bytes of a text's UTF-8.
QString byteLength(const QString &textSql);
// A temporary table of the connection by name.
QString temporary(const QString &quotedName);
// Put in front of an ORDER BY column: keeps the order but hides the
// column's index from SQLite's planner (PostgreSQL's plans by statistics).
QString unindexedMark();

// A row's value as the column stores it, and back. Text is stored as given
// (a null text as ''), two-decimal numbers exactly, logicals as 0/1 or a
// boolean, dates as yyyy-MM-dd ('' or '-infinity' when empty).
QVariant toStored(Backend backend, const ColumnDef &column, const QVariant &value);
QVariant fromStored(Backend backend, const ColumnDef &column, const QVariant &stored);
QVariant emptyValue(const ColumnDef &column);

} // namespace Dialect

} // namespace vestrolo
