// A Firebird server for tests: private settings, security database, lock and temporary folders, all in a
// folder of its own, on a free loopback port. Nothing outside that folder is touched.
#define _GNU_SOURCE // nftw
#include "bridge.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

// The engine writes the names of the server's own files into a block of each service task that holds at most
// 255 bytes, and so fails every task of a server whose folder's name is longer than some 85 characters. The
// folder lies where its name stays short, not below the temporary folder of the program, which may lie deep.
static const char folder_pattern[] = "/tmp/corvant-firebird-XXXXXX";

// A server that waits longer than this to listen is taken to be stuck; a busy machine may take seconds.
static const int start_seconds = 60;
// The tries of free ports, each of which another program may take before the server listens on it.
static const int port_tries = 5;
// A server asked to stop ends within a second or so; now and then the engine hangs in its shutdown, every
// thread waiting, and would never end: it is killed after this. Its folder goes right after, so nothing is
// lost.
static const int stop_seconds = 5;

static pid_t server = 0;
static char* server_root = NULL;

static char* joined(const char* folder, const char* name)
{
    char* path = malloc(strlen(folder) + strlen(name) + 2);
    if (path)
        sprintf(path, "%s/%s", folder, name);
    return path;
}

static int free_port(void)
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    socklen_t size = sizeof address;
    int port = -1;
    if (probe >= 0 && bind(probe, (struct sockaddr*)&address, size) == 0 &&
        getsockname(probe, (struct sockaddr*)&address, &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return port;
}

static int accepts_connections(int port)
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET,
                                  .sin_port = htons((unsigned short)port),
                                  .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    const int connected = probe >= 0 && connect(probe, (struct sockaddr*)&address, sizeof address) == 0;
    if (probe >= 0)
        close(probe);
    return connected;
}

// The inode of the socket that listens on the loopback port, or 0.
static unsigned long listening_socket(int port)
{
    FILE* table = fopen("/proc/net/tcp", "r");
    if (!table)
        return 0;
    char line[512];
    unsigned long found = 0;
    while (!found && fgets(line, sizeof line, table)) {
        unsigned address = 0, local_port = 0, state = 0;
        unsigned long inode = 0;
        if (sscanf(line, " %*d: %x:%x %*x:%*x %x %*x:%*x %*x:%*x %*x %*u %*u %lu", &address, &local_port,
                   &state, &inode) == 4 &&
            address == htonl(INADDR_LOOPBACK) && (int)local_port == port && state == 0x0A)
            found = inode;
    }
    fclose(table);
    return found;
}

// Whether the process holds the socket.
static int holds_socket(pid_t process, unsigned long inode)
{
    char folder[64], expected[64];
    snprintf(folder, sizeof folder, "/proc/%d/fd", (int)process);
    snprintf(expected, sizeof expected, "socket:[%lu]", inode);
    DIR* descriptors = opendir(folder);
    if (!descriptors)
        return 0;
    int held = 0;
    for (struct dirent* entry; !held && (entry = readdir(descriptors));) {
        char path[320], target[64];
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length > 0) {
            target[length] = 0;
            held = strcmp(target, expected) == 0;
        }
    }
    closedir(descriptors);
    return held;
}

// Whether what listens on the port is the server: another program may have taken the port after it was
// chosen, and would answer in the server's place.
static int server_listens(int port)
{
    const unsigned long inode = listening_socket(port);
    return inode && holds_socket(server, inode);
}

static int remove_entry(const char* path, const struct stat* status, int kind, struct FTW* walk)
{
    (void)status;
    (void)walk;
    return kind == FTW_DP ? rmdir(path) : unlink(path);
}

// Removes the folder and what it holds; a link is removed, never followed.
static void remove_tree(const char* folder)
{
    nftw(folder, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

static int write_file(const char* path, const char* text)
{
    FILE* file = fopen(path, "w");
    if (!file)
        return -1;
    const int written = fputs(text, file) >= 0;
    return fclose(file) == 0 && written ? 0 : -1;
}

static int copy_file(const char* from, const char* to)
{
    FILE* source = fopen(from, "rb");
    FILE* target = source ? fopen(to, "wb") : NULL;
    int copied = source && target;
    char buffer[65536];
    size_t length;
    while (copied && (length = fread(buffer, 1, sizeof buffer, source)) > 0)
        copied = fwrite(buffer, 1, length, target) == length;
    if (source)
        fclose(source);
    if (target && fclose(target) != 0)
        copied = 0;
    return copied ? 0 : -1;
}

// The server finds its plugins and messages where the package put them, but its character sets only
// beside its settings. They are copied, not linked: whoever removes the folder must not reach the
// originals through it.
static int copy_character_sets(const char* root)
{
    static const char* const names[] = {"intl/libfbintl.so", "intl/fbintl.conf"};
    char* folder = joined(root, "intl");
    int copied = folder && mkdir(folder, 0700) == 0;
    free(folder);
    for (size_t i = 0; copied && i < ARRAYSIZE(names); ++i) {
        char* from = joined(FBBRIDGE_ENGINE_ROOT, names[i]);
        char* to = joined(root, names[i]);
        copied = from && to && copy_file(from, to) == 0;
        free(from);
        free(to);
    }
    return copied ? 0 : -1;
}

// The environment of the server's processes: the caller's, pointed at the private root.
static char** private_environment(const char* root)
{
    size_t count = 0;
    while (environ[count])
        ++count;
    char** variables = calloc(count + 4, sizeof *variables);
    if (!variables)
        return NULL;
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (strncmp(environ[i], "FIREBIRD", 8) != 0)
            variables[used++] = environ[i];
    }
    static char firebird[4096], lock[4096], temporary[4096];
    snprintf(firebird, sizeof firebird, "FIREBIRD=%s", root);
    snprintf(lock, sizeof lock, "FIREBIRD_LOCK=%s/lock", root);
    snprintf(temporary, sizeof temporary, "FIREBIRD_TMP=%s/tmp", root);
    variables[used++] = firebird;
    variables[used++] = lock;
    variables[used++] = temporary;
    return variables;
}

static int wait_for(pid_t child, int seconds)
{
    for (int tries = 0; tries < seconds * 20; ++tries) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (done < 0)
            return kill(child, 0) == 0 ? -1 : 0;
        usleep(50000);
    }
    return -1;
}

// A security database in which SYSDBA has the password; isql reads the password from a pipe, so that it
// appears on no command line.
static int make_security_database(const char* root, char** environment, const char* password)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    char* log = joined(root, "security.log");
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* arguments[] = {"isql-fb", "-q", "-user", "SYSDBA", NULL};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "isql-fb", &actions, NULL, arguments, environment);
    posix_spawn_file_actions_destroy(&actions);
    free(log);
    close(pipe_ends[0]);
    if (spawned != 0) {
        close(pipe_ends[1]);
        return -1;
    }

    FILE* script = fdopen(pipe_ends[1], "w");
    if (script) {
        fprintf(script, "create database '%s/security3.fdb';\ncreate user SYSDBA password '", root);
        for (const char* c = password; *c; ++c)
            fprintf(script, *c == '\'' ? "''" : "%c", *c);
        fputs("' using plugin Srp;\ncommit;\nquit;\n", script);
        fclose(script);
    } else {
        close(pipe_ends[1]);
    }
    return wait_for(child, 60) == 0 ? 0 : -1;
}

static int write_settings(const char* root, int port)
{
    char settings[8192];
    snprintf(settings, sizeof settings,
             "RemoteServicePort = %d\nRemoteBindAddress = 127.0.0.1\n"
             "SecurityDatabase = %s/security3.fdb\nUdfAccess = None\n",
             port, root);
    char* settings_file = joined(root, "firebird.conf");
    const int written = settings_file && write_file(settings_file, settings) == 0;
    free(settings_file);
    return written ? 0 : -1;
}

// The folders, character sets and security database of a server in the empty folder.
static int prepare(const char* root, const char* password)
{
    char* lock = joined(root, "lock");
    char* temporary = joined(root, "tmp");
    const int folders = lock && temporary && mkdir(lock, 0700) == 0 && mkdir(temporary, 0700) == 0;
    free(lock);
    free(temporary);
    if (!folders || copy_character_sets(root) != 0)
        return -1;
    char* databases_file = joined(root, "databases.conf");
    const int written = databases_file && write_file(databases_file, "") == 0;
    free(databases_file);
    // The security database is made with the settings of the server, whose port does not matter to it yet.
    char** environment = written ? private_environment(root) : NULL;
    const int made = environment && write_settings(root, 0) == 0 &&
                     make_security_database(root, environment, password) == 0;
    free(environment);
    return made ? 0 : -1;
}

// Starts the prepared server on the port; answers the port once the server listens on it, or -1.
static int start(const char* root, int port)
{
    char** environment = write_settings(root, port) == 0 ? private_environment(root) : NULL;
    if (!environment)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    char* log = joined(root, "server.log");
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* arguments[] = {FBBRIDGE_SERVER, NULL};
    const int spawned = posix_spawn(&server, FBBRIDGE_SERVER, &actions, NULL, arguments, environment);
    posix_spawn_file_actions_destroy(&actions);
    free(log);
    free(environment);
    if (spawned != 0) {
        server = 0;
        return -1;
    }
    for (int tries = 0; tries < start_seconds * 20; ++tries) {
        if (accepts_connections(port)) {
            if (server_listens(port))
                return port;
            break;
        }
        if (wait_for(server, 0) >= 0)
            break;
        usleep(50000);
    }
    kill(server, SIGKILL);
    wait_for(server, 10);
    server = 0;
    return -1;
}

static void remove_root(void)
{
    if (server_root)
        remove_tree(server_root);
    free(server_root);
    server_root = NULL;
}

// Starts a server with SYSDBA's password in a new folder of its own. Answers the port that it listens on, or
// -1. One server runs at a time.
int WINAPI fbbridge_start_server(const char* password)
{
    if (server || server_root)
        return -1;
    server_root = strdup(folder_pattern);
    if (!server_root || !mkdtemp(server_root)) {
        free(server_root);
        server_root = NULL;
        return -1;
    }
    int result = prepare(server_root, password);
    for (int tries = 0; result == 0 && tries < port_tries; ++tries) {
        const int port = free_port();
        if (port > 0 && start(server_root, port) == port)
            return port;
    }
    remove_root();
    return -1;
}

// Stops the server, or with `kill_it` kills it at once, as a crash would, and removes its folder. Answers 0,
// or -1 when none ran.
int WINAPI fbbridge_stop_server(int kill_it)
{
    if (!server)
        return -1;
    kill(server, kill_it ? SIGKILL : SIGTERM);
    if (wait_for(server, stop_seconds) < 0) {
        kill(server, SIGKILL);
        wait_for(server, 10);
    }
    server = 0;
    remove_root();
    return 0;
}
