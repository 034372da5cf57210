// Windows callers name local databases with Windows file names, which the Linux library would take for a
// server name and a path. The bridge gives it the Linux names of those files.
#include "bridge.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Wine's names pass through "dosdevices/c:", and the library takes any colon for the end of a server name;
// so the folder is given by its real name. The file itself need not exist yet.
static char* real_name(const char* unix_name)
{
    const char* slash = strrchr(unix_name, '/');
    if (!slash || slash == unix_name)
        return strdup(unix_name);
    char* folder = strndup(unix_name, (size_t)(slash - unix_name));
    char* real_folder = folder ? realpath(folder, NULL) : NULL;
    free(folder);
    if (!real_folder)
        return strdup(unix_name);
    char* name = malloc(strlen(real_folder) + strlen(slash) + 1);
    if (name)
        sprintf(name, "%s%s", real_folder, slash);
    free(real_folder);
    return name;
}

char* bridge_unix_path(const char* windows)
{
    WCHAR wide[MAX_PATH * 4];
    if (!MultiByteToWideChar(CP_ACP, 0, windows, -1, wide, ARRAYSIZE(wide)))
        return NULL;
    char* unix_name = wine_get_unix_file_name(wide);
    if (!unix_name)
        return NULL;
    char* name = real_name(unix_name);
    HeapFree(GetProcessHeap(), 0, unix_name);
    return name;
}

// The Linux name of a Windows file name, for the caller's buffer; answers its length, or -1.
int WINAPI fbbridge_unix_path(const char* windows, char* buffer, int size)
{
    char* unix_name = bridge_unix_path(windows);
    if (!unix_name)
        return -1;
    const int length = (int)strlen(unix_name);
    if (buffer && length < size)
        memcpy(buffer, unix_name, (size_t)length + 1);
    free(unix_name);
    return length;
}

static int is_drive_path(const char* name)
{
    return isalpha((unsigned char)name[0]) && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// "C:\dir\file.fdb" or "server:C:\dir\file.fdb", with the file made a Linux one; null when it is neither.
static char* translate(const char* name)
{
    const char* file = name;
    if (!is_drive_path(name)) {
        const char* colon = strchr(name, ':');
        if (!colon || !is_drive_path(colon + 1))
            return NULL;
        file = colon + 1;
    }
    char* unix_name = bridge_unix_path(file);
    if (!unix_name || file == name)
        return unix_name;

    const size_t server = (size_t)(file - name);
    char* full = malloc(server + strlen(unix_name) + 1);
    if (full) {
        memcpy(full, name, server);
        strcpy(full + server, unix_name);
    }
    free(unix_name);
    return full;
}

const char* bridge_local_name(const char* name, size_t length)
{
    if (!name)
        return name;
    char* copy = strndup(name, length);
    char* local = copy ? translate(copy) : NULL;
    free(copy);
    return local ? local : name;
}

static const char* skip_blanks(const char* text, const char* end)
{
    while (text < end && isspace((unsigned char)*text))
        ++text;
    return text;
}

static const char* skip_word(const char* text, const char* end, const char* word)
{
    const size_t length = strlen(word);
    if ((size_t)(end - text) < length || strncasecmp(text, word, length) != 0)
        return NULL;
    return skip_blanks(text + length, end);
}

const char* bridge_local_statement(const char* sql, size_t length)
{
    const char* end = sql + length;
    const char* text = skip_word(skip_blanks(sql, end), end, "CREATE");
    const char* name = text ? skip_word(text, end, "DATABASE") : NULL;
    if (!name && text)
        name = skip_word(text, end, "SCHEMA");
    if (!name || name == end || *name != '\'')
        return sql;

    // The file name is a string literal, in which a quote is written twice.
    char* file = malloc(length);
    if (!file)
        return sql;
    size_t size = 0;
    const char* after = name + 1;
    for (; after < end; ++after) {
        if (*after == '\'') {
            if (after + 1 < end && after[1] == '\'')
                ++after;
            else
                break;
        }
        file[size++] = *after;
    }
    file[size] = '\0';
    char* local = after < end ? translate(file) : NULL;
    free(file);
    if (!local)
        return sql;

    const size_t prefix = (size_t)(name - sql), rest = (size_t)(end - after - 1);
    char* statement = malloc(prefix + 2 * strlen(local) + 2 + rest + 1);
    if (statement) {
        char* out = statement;
        memcpy(out, sql, prefix);
        out += prefix;
        *out++ = '\'';
        for (const char* c = local; *c; ++c) {
            if (*c == '\'')
                *out++ = '\'';
            *out++ = *c;
        }
        *out++ = '\'';
        memcpy(out, after + 1, rest);
        out[rest] = '\0';
    }
    free(local);
    return statement ? statement : sql;
}

void bridge_free_name(const char* original, const char* local)
{
    if (local != original)
        free((void*)local);
}
