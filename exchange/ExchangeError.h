#pragma once

#include <QString>

#include <stdexcept>

// A file that cannot be written or read, or data that does not fit: the message is Polish and
// says what happened and what to do.
class ExchangeError : public std::runtime_error
{
public:
    explicit ExchangeError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The user stopped a long operation; nothing was changed.
class ExchangeCancelled : public std::runtime_error
{
public:
    ExchangeCancelled() : std::runtime_error("cancelled") {}
};
