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

} // namespace vestrolo
