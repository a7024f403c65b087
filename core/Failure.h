#pragma once

#include <QString>

#include <exception>

// What a failure is to the program, decided here once for everyone who
// catches one: the error dialog, the event guard, the JPEG graphic and the
// application object.
struct Failure {
    enum class Kind {
        // EAbort: an operation abandoned on purpose; never shown.
        Silent,
        // Memory ran out: std::bad_alloc anywhere, or the program's own
        // EOutOfResources. Shown, like any failure of the program's own.
        OutOfMemory,
        // Any other failure of the program's own: shown.
        Own,
        // Not the program's own (another library's exception, or not an
        // exception at all): said only where a developer will see it.
        Foreign,
    };

    Kind kind { Kind::Foreign };
    // What it says. For the program's own, its message, unless it wraps
    // others and the innermost of the chain says something, which is then
    // taken instead; "Out of memory" for a bare std::bad_alloc. For a foreign
    // one, its what(), or "unknown failure".
    QString message;

    static Failure Of(const std::exception_ptr& failure);

    // Shown to the user in the error dialog.
    bool IsShown() const noexcept { return kind == Kind::Own || kind == Kind::OutOfMemory; }
};

// The failure in the program's own terms: memory that ran out becomes
// EOutOfResources naming the size of the picture it was for, where that is
// known (a width and height above 0); any other failure is left as it is.
std::exception_ptr InOwnTerms(const std::exception_ptr& failure, int pictureWidth = 0, int pictureHeight = 0);
