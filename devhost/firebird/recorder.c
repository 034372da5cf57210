// What tests learn from the bridge and ask of it: how often each entry point was called, the parameter
// blocks that it was given, and a call that is to fail.
#include "bridge.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

static const char* const entry_names[] = {
#define BRIDGE_NAME(name) #name,
    FBACCESS_ENTRY_POINTS(BRIDGE_NAME)
#undef BRIDGE_NAME
};

struct failure
{
    int armed;
    int passes_left;
    ISC_STATUS code;
};

struct record
{
    struct record* next;
    char* key;
    size_t length;
    unsigned char bytes[];
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int calls[bridge_entry_count];
static struct failure failures[bridge_entry_count];
// Set while any failure is armed, so that the calls of a long fetch loop cost no lock.
static int failures_armed;
static struct record* first_record;
static struct record** next_record = &first_record;

static int find_entry(const char* name)
{
    for (int entry = 0; entry < bridge_entry_count; ++entry) {
        if (strcmp(entry_names[entry], name) == 0)
            return entry;
    }
    return -1;
}

int bridge_enter(enum bridge_entry entry, ISC_STATUS* status)
{
    __atomic_add_fetch(&calls[entry], 1, __ATOMIC_RELAXED);
    if (!status || !__atomic_load_n(&failures_armed, __ATOMIC_ACQUIRE))
        return 0;

    int fail = 0;
    pthread_mutex_lock(&lock);
    struct failure* failure = &failures[entry];
    if (failure->armed && failure->passes_left-- == 0) {
        failure->armed = 0;
        --failures_armed;
        status[0] = isc_arg_gds;
        status[1] = failure->code;
        status[2] = isc_arg_end;
        fail = 1;
    }
    pthread_mutex_unlock(&lock);
    return fail;
}

void bridge_record(const char* key, const void* bytes, size_t length)
{
    if (!bytes)
        length = 0;
    struct record* record = malloc(sizeof *record + length);
    if (!record)
        return;
    record->next = NULL;
    record->key = strdup(key);
    record->length = length;
    if (length)
        memcpy(record->bytes, bytes, length);

    pthread_mutex_lock(&lock);
    *next_record = record;
    next_record = &record->next;
    pthread_mutex_unlock(&lock);
}

// Forgets every record and failure, sets the counts to zero and lets held answers go.
void WINAPI fbbridge_reset(void)
{
    pthread_mutex_lock(&lock);
    while (first_record) {
        struct record* record = first_record;
        first_record = record->next;
        free(record->key);
        free(record);
    }
    next_record = &first_record;
    memset(failures, 0, sizeof failures);
    __atomic_store_n(&failures_armed, 0, __ATOMIC_RELEASE);
    for (int entry = 0; entry < bridge_entry_count; ++entry)
        __atomic_store_n(&calls[entry], 0, __ATOMIC_RELAXED);
    pthread_mutex_unlock(&lock);
    fbbridge_hold_answers(0);
}

// Makes the entry point fail once, with the engine code, after it has passed `passes` further calls on.
// The failing call does not reach the library, except a detach, which is made before it reports the
// failure. Answers 0, or -1 for a name that the bridge does not forward.
int WINAPI fbbridge_fail(const char* name, int passes, ISC_STATUS code)
{
    const int entry = find_entry(name);
    if (entry < 0)
        return -1;
    pthread_mutex_lock(&lock);
    if (!failures[entry].armed)
        __atomic_add_fetch(&failures_armed, 1, __ATOMIC_RELEASE);
    failures[entry] = (struct failure){1, passes, code};
    pthread_mutex_unlock(&lock);
    return 0;
}

// How often the entry point was called since the last reset, or -1 for an unknown name.
int WINAPI fbbridge_calls(const char* name)
{
    const int entry = find_entry(name);
    return entry < 0 ? -1 : __atomic_load_n(&calls[entry], __ATOMIC_RELAXED);
}

// Copies at most `size` bytes of the index-th block recorded under the key, and answers its length, or
// -1 when there is no such block. Keys are entry-point names; a second block of a call has a suffix
// (":send" of isc_service_query, ":data" of isc_array_put_slice).
int WINAPI fbbridge_block(const char* key, int index, unsigned char* buffer, int size)
{
    int length = -1;
    pthread_mutex_lock(&lock);
    for (const struct record* record = first_record; record; record = record->next) {
        if (strcmp(record->key, key) != 0 || index-- > 0)
            continue;
        length = (int)record->length;
        if (buffer && size > 0)
            memcpy(buffer, record->bytes, record->length < (size_t)size ? record->length : (size_t)size);
        break;
    }
    pthread_mutex_unlock(&lock);
    return length;
}

// Sets a variable of the Linux environment, where the client library reads its settings. Windows' own
// environment is a copy that the library never sees.
int WINAPI fbbridge_setenv(const char* name, const char* value)
{
    return value ? setenv(name, value, 1) : unsetenv(name);
}
