/*
 * Starts a child process and, on destruction, asks it to end, polls for up to five seconds, then
 * kills it.
 */
#include "ChildProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

ChildProgram::ChildProgram(char* const* command)
{
    if (posix_spawnp(&m_pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::perror(command[0]);
        std::exit(1);
    }
}

ChildProgram::~ChildProgram()
{
    if (m_pid <= 0 || Exited())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Exited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Exited()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProgram::Exited()
{
    // Once reaped, the pid may be given to another process, so the result is remembered and the
    // destructor checks it before sending a signal.
    if (m_exited)
        return true;
    int status = 0;
    m_exited = waitpid(m_pid, &status, WNOHANG) == m_pid;
    return m_exited;
}
