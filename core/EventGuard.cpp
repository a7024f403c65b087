#include "core/EventGuard.h"

#include "core/Failure.h"

#include <cstdio>

namespace {

ExceptionSink& sink()
{
    static ExceptionSink installed;
    return installed;
}

void reportToStandardError(const std::exception_ptr& failure) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", qPrintable(Failure::Of(failure).message));
    } catch (...) {
        std::fprintf(stderr, "unknown failure\n");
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
