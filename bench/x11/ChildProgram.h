#pragma once

#include <sys/types.h>

// The program under measure as a child process, started from a
// null-terminated argument list and ended and reaped when this goes out of
// scope.
class ChildProgram {
public:
    explicit ChildProgram(char* const* command);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const noexcept { return m_pid; }
    bool Exited();

private:
    pid_t m_pid { -1 };
    bool m_exited { false };
};
