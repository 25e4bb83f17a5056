// Child processes by fork and exec with plain argument lists.
#include "desktop/processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Both launchers pass their argument list on as a null-ended pointer array and judge success by a
// child's exit status. One spawns with a pipe as standard output and drains it before reaping; the
// other forks twice and reaps just the short-lived middle process. The PATH search stands apart
// and starts nothing.
extern char** environ;

namespace desktop {

namespace {

// The pointers borrow the strings' own storage, so `argv` must outlive the result unchanged.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& a : argv) {
        out.push_back(const_cast<char*>(a.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

bool exited_cleanly(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait before the child ends, so EINTR retries.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::optional<std::string> run_and_read(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return std::nullopt;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate loses close-on-exec, so the child keeps its output while both original pipe
    // ends close.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args = c_argv(argv);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this write end stays open, the read loop would never see end of file.
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    if (!exited_cleanly(pid)) {
        return std::nullopt;
    }
    return out;
}

// The middle child exits at once and is reaped here; the opener itself is then adopted by init,
// so it never lingers as a zombie of the game.
bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string folder(rest.substr(0, colon));
        // For "/a:/b" this first leaves "/b", then the min caps 3 at 2 and empties it.
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool launch_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> args = c_argv(argv);
    const pid_t middle = fork();
    if (middle < 0) {
        return false;
    }
    if (middle == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(args[0], args.data());
            _exit(127);
        }
        // Carries the second fork's outcome to the waiting game: 1 becomes false.
        _exit(opener < 0 ? 1 : 0);
    }
    return exited_cleanly(middle);
}

}  // namespace desktop
