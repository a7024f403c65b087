#include "core/EventGuard.h"

#include "core/Failure.h"
#include "core/FailureLine.h"

namespace {

ExceptionSink& sink()
{
    static ExceptionSink installed;
    return installed;
}

// In the program's one line; where even that cannot be made, nothing.
void reportToStandardError(const std::exception_ptr& failure) noexcept
{
    try {
        SayFailure(Failure::Of(failure).message);
    } catch (...) {
    }
}

}

void SetExceptionSink(ExceptionSink newSink)
{
    sink() = std::move(newSink);
}

void ReportException(std::exception_ptr failure) noexcept
{
    // The sink shows a dialog; should that fail too there is nothing left to
    // do but say so where a developer will see it.
    try {
        if (sink()) {
            sink()(failure);
            return;
        }
    } catch (...) {
        reportToStandardError(std::current_exception());
        return;
    }
    reportToStandardError(failure);
}
