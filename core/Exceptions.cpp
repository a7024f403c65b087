/*
 * Builds the program's failures, keeping each text also as UTF-8 so that what() needs no
 * conversion.
 */
#include "core/Exceptions.h"

// m_utf8 reads the member, since the parameter is already moved from; this relies on m_message
// being declared first.
Exception::Exception(QString message, std::exception_ptr inner)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
    , m_inner(std::move(inner))
{
}

EOutOfResources EOutOfResources::OutOfMemory()
{
    return EOutOfResources(QStringLiteral("Out of memory"));
}

EOutOfResources EOutOfResources::ForPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return OutOfMemory();
    return EOutOfResources(QStringLiteral("Not enough memory for a %1 × %2 picture").arg(width).arg(height));
}
