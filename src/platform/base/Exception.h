// Base of every failure the program raises. Readers throw on damaged or
// unknown data; the caller that shows messages catches and shows Message().
#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}
    ~Exception() override = default;

    // The German user text of the failure.
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class derived from Base that only carries a message.
#define MV_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base \
    { \
    public: \
        using Base::Base; \
    };
