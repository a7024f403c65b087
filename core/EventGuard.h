#pragma once

#include <exception>
#include <functional>
#include <utility>

// Where our layer hands an event to a handler, a failure must stop: Qt is
// built without exception support, so nothing may unwind through its frames.
// The sink (the application object, once it exists) shows the failure.
using ExceptionSink = std::function<void(std::exception_ptr)>;

void SetExceptionSink(ExceptionSink sink);
void ReportException(std::exception_ptr failure) noexcept;

template<typename Handler>
void GuardEvent(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportException(std::current_exception());
    }
}
