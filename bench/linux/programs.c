// Linux programs that the bench starts and waits for.
#include <windef.h>

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// Runs the program of the null-terminated arguments, found on the PATH, with the environment of this process,
// and waits for it. Answers its exit code, or -1 when it could not be started or did not exit.
int WINAPI benchlinux_run(char* const* arguments)
{
    pid_t child = 0;
    if (!arguments || !arguments[0] ||
        posix_spawnp(&child, arguments[0], NULL, NULL, arguments, environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
