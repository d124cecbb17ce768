/*
 * Builds the argument list and the redirections first, then reads a monotonic clock around the
 * spawn and the wait, so that preparation stays out of the time.
 */
#include "bench/processtime.h"
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

double TimeProcess(const std::vector<std::string>& command, bool& ok) {
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp finds the list's end by this null; the other pointers borrow command's strings.
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    const bool started =
        posix_spawnp(&child, arguments[0], &quiet, nullptr, arguments.data(), environ) == 0;
    const bool exited = started && waitpid(child, &status, 0) == child;
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&quiet);

    // Only ever lowered, so one flag can gather several runs; a child ended by a signal fails
    // WIFEXITED.
    ok = ok && exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration<double>(end - start).count();
}
