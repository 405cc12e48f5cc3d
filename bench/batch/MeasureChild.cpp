// kvindo-measure: runs a command with its standard output sent to
// /dev/null and prints how long it took, the processor time it used in user
// and system mode, its minor page faults and its peak resident memory, for
// the batch benchmark's ratios:
//   kvindo-measure COMMAND [ARGUMENT...]
//   seconds 12.345 user 11.900 system 0.400 minor_faults 20345 peak_kib 81234 status 0
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(error));
        return 1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        std::perror("waitpid");
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    // The only child waited for is the command, so the children's figures
    // are its own (the peak in KiB on Linux).
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("seconds %.3f user %.3f system %.3f minor_faults %ld peak_kib %ld status %d\n", elapsed.count(),
                seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_minflt, usage.ru_maxrss, exitStatus);
    return 0;
}
