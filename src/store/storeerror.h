#pragma once

#include <QString>
#include <stdexcept>

namespace vestrolo {

// A failure of the database: the handler that started the operation reports
// it to the user; nothing of a failed save stays written.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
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
