/*
 * Classifies a caught exception by rethrowing it and letting the catch clauses find its type, and
 * turns a bare std::bad_alloc into the program's own exception.
 */
#include "core/Failure.h"

#include "core/Exceptions.h"

#include <new>

namespace {

// The message of the innermost failure a chain of wrapped ones ends in, if
// it is the program's own and says something; otherwise the outer one's.
QString chainMessage(const Exception& outer)
{
    // Each level overwrites the last, even with an empty text: "A" wrapping "B" wrapping "" ends
    // empty and gives "A", not "B". A foreign inner exception ends the walk and keeps what was
    // found so far.
    QString innermost;
    std::exception_ptr inner = outer.InnerException();
    while (inner) {
        try {
            std::rethrow_exception(inner);
        } catch (const Exception& e) {
            innermost = e.Message();
            inner = e.InnerException();
        } catch (...) {
            break;
        }
    }
    return innermost.isEmpty() ? outer.Message() : innermost;
}

}

Failure Failure::Of(const std::exception_ptr& failure)
{
    try {
        // The first matching clause wins, so EAbort and EOutOfResources must stand before their
        // base Exception, and std::bad_alloc before std::exception.
        std::rethrow_exception(failure);
    } catch (const EAbort& e) {
        return { Kind::Silent, e.Message() };
    } catch (const EOutOfResources& e) {
        return { Kind::OutOfMemory, chainMessage(e) };
    } catch (const Exception& e) {
        return { Kind::Own, chainMessage(e) };
    } catch (const std::bad_alloc&) {
        return { Kind::OutOfMemory, EOutOfResources::OutOfMemory().Message() };
    } catch (const std::exception& e) {
        return { Kind::Foreign, QString::fromUtf8(e.what()) };
    } catch (...) {
        return { Kind::Foreign, QStringLiteral("unknown failure") };
    }
}

std::exception_ptr InOwnTerms(const std::exception_ptr& failure, int pictureWidth, int pictureHeight)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return std::make_exception_ptr(EOutOfResources::ForPicture(pictureWidth, pictureHeight));
    } catch (...) {
        return failure;
    }
}
