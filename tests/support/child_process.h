#pragma once
// Runs a piece of a test in a child process of its own (a crash, a kill or a changed user stays
// there) and collects how it ended and what it wrote on stdout and stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace lf::testing {

struct child_end {
    bool exited = false;  ///< ended by exit, else by a signal
    int code = 0;         ///< the exit status or the signal number
    std::string output;   ///< stdout and stderr
};

/// Runs `body` in a child, which exits 0 when `body` returns.
inline child_end in_child_process(const std::function<void()>& body) {
    int out[2];
    if (pipe(out) != 0) return {false, 0, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], 1);
        dup2(out[1], 2);
        body();
        std::_Exit(0);
    }
    close(out[1]);
    child_end end;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        if (end.output.size() < 8000) end.output.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

}  // namespace lf::testing
