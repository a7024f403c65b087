#pragma once

#include <QString>

#include <exception>
#include <string>

// The program's failures. Each carries the text the user is shown; the
// application object catches them where our layer hands an event to a
// handler and shows that text in the one error dialog.
class Exception : public std::exception {
public:
    explicit Exception(QString message, std::exception_ptr inner = nullptr);

    const QString& Message() const noexcept { return m_message; }
    // The failure this one wraps, if any; the error dialog prefers the
    // innermost non-empty message of the chain.
    const std::exception_ptr& InnerException() const noexcept { return m_inner; }

    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
    std::exception_ptr m_inner;
};

// Silent: raised to abandon an operation without telling the user.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EJPEG : public Exception {
public:
    using Exception::Exception;
};

// A resource the program needs (memory, above all) cannot be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;

    static EOutOfResources OutOfMemory();
    // Memory for a picture of that size cannot be had; with no size known
    // yet (0), plainly out of memory.
    static EOutOfResources ForPicture(int width, int height);
};

// An operation the program cannot carry out where it runs: a window on a
// screen that cannot show it.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A stored window layout that cannot be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
