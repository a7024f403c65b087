#include "core/Exceptions.h"

Exception::Exception(QString message, std::exception_ptr inner)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
    , m_inner(std::move(inner))
{
}
