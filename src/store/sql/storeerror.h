// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <stdexcept>

namespace vestrolo {

// A failure of the database: the handler that started the operation reports
// it to the user; nothing of a failed save stays written. A failure of the
// database driver carries the kind of trouble a clerk can meet, told in
// Chinese, and the driver's own text for the details and the log.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Other,     // a rule of the program or an unexpected failure
        DiskFull,  // no room left on the disk
        ReadOnly,  // the folder or the file cannot be written
        Busy,      // another program holds the database
        Damaged,   // the file is damaged
        Missing,   // the file is gone or cannot be opened
        DiskError, // reading or writing the disk failed
        InUse,     // another Vestrolo program has the data folder
        Layout,    // the tables are of a layout this program cannot use
        ServerGone,    // the database server cannot be reached, or it dropped the connection
        ServerRefused, // the server refused this desk (password, right, certificate)
        NoRight,       // the server's role lacks a right the program uses
    };

    explicit StoreError(const QString &message) : StoreError(Kind::Other, message, message) {}
    // `reason`: what happened and what to do, one sentence ending in "。".
    StoreError(Kind kind, const QString &message, const QString &reason, const QString &details = {});

    // A failure the driver reported with that result code; `writing` says
    // whether it ended a save (else a read). The message says what happened,
    // what became of the data and what to do.
    // `systemError`: the errno of the last failed call to the system, which
    // tells a full disk behind an input/output error.
    static StoreError fromDriver(int code, const QString &driverText, bool writing, int systemError = 0);
    // The same for a database server's SQLSTATE ("53100": the disk is full).
    // A right the server refused ("42501") is named with the role and, from
    // the statement `sql` and the server's text, the right and its object.
    static StoreError fromServer(const QString &sqlState, const QString &driverText, bool writing, const QString &sql = {});
    // The role this desk's connections to the server log in as, named when
    // the server refuses one of its rights.
    static void setServerRole(const QString &role);
    // A connection to the database server that could not be made, told in
    // Chinese by what libpq said (`driverText`, kept for the details): the
    // server down or out of reach, the password, the right to connect, the
    // server's certificate.
    static StoreError connecting(const QString &driverText);
    // The kind of trouble of a driver's result code.
    static Kind kindOfCode(int code, int systemError = 0);
    // `driverText` tells a lost connection, for which libpq gives no SQLSTATE.
    static Kind kindOfServerCode(const QString &sqlState, const QString &driverText = {});
    // What happened and what to do, for a kind of trouble: "磁盘空间已满，请腾出磁盘空间后再试。"
    static QString reasonOf(Kind kind);

    Kind kind() const { return m_kind; }
    // The whole text for the clerk.
    const QString &message() const { return m_message; }
    // What happened and what to do, without what became of a save: for
    // messages that say themselves what became of the data.
    const QString &reason() const { return m_reason; }
    // The driver's own text (empty for the program's own refusals).
    const QString &details() const { return m_details; }

private:
    static StoreError told(Kind kind, const QString &driverText, bool writing);
    static StoreError missingRight(const QString &driverText, bool writing, const QString &sql);
    Kind m_kind;
    QString m_message;
    QString m_reason;
    QString m_details;
};

// A save on the server that another desk's save, committed meanwhile, made
// impossible to order after it. The save is undone; run again from the
// start it reads what the other desk wrote (see Store::retrying).
class SerializationFailure : public StoreError {
public:
    using StoreError::StoreError;
};

// A table that another program or desk holds for itself longer than a save
// waits (SQLite's lock on the file, a lock on a server table).
class TableBusy : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace vestrolo
