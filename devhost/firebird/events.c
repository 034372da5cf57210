// The client library answers a queued event request on a Linux thread of its own, with the Linux calling
// convention. Windows code cannot run there: the thread has no Windows thread state. So the answer is
// copied, and a Windows thread of the bridge calls the caller's function with it.
#include "bridge.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

typedef void(WINAPI* windows_callback)(void* argument, ISC_USHORT length, const ISC_UCHAR* updated);

enum request_state
{
    waiting,   // queued with the engine
    answered,  // the engine answered; the answer waits for the Windows thread
    cancelled, // the caller cancelled it; its answer, if any, is dropped
};

struct request
{
    struct request* next;
    isc_db_handle database;
    ISC_LONG id;
    int id_known;
    enum request_state state;
    windows_callback callback;
    void* argument;
    ISC_USHORT length;
    ISC_UCHAR* answer;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t answer_ready = PTHREAD_COND_INITIALIZER;
static pthread_cond_t answer_delivered = PTHREAD_COND_INITIALIZER;
static struct request* requests;
static const struct request* delivering;
static pthread_t dispatcher;
static pthread_once_t dispatcher_started = PTHREAD_ONCE_INIT;
// Set by a test: the answers wait, undelivered, until it is cleared.
static int holding;

static void unlink_request(struct request* request)
{
    for (struct request** link = &requests; *link; link = &(*link)->next) {
        if (*link == request) {
            *link = request->next;
            break;
        }
    }
    free(request->answer);
    free(request);
}

// A request whose id is not yet known waits: the caller of isc_que_events still writes the id into it.
static struct request* next_answer(void)
{
    if (holding)
        return NULL;
    for (struct request* request = requests; request; request = request->next) {
        if (request->state == answered && request->id_known)
            return request;
    }
    return NULL;
}

static DWORD WINAPI deliver_answers(void* unused)
{
    (void)unused;
    pthread_mutex_lock(&lock);
    dispatcher = pthread_self();
    for (;;) {
        struct request* request = next_answer();
        if (!request) {
            pthread_cond_wait(&answer_ready, &lock);
            continue;
        }
        delivering = request;
        pthread_mutex_unlock(&lock);
        request->callback(request->argument, request->length, request->answer);
        pthread_mutex_lock(&lock);
        delivering = NULL;
        unlink_request(request);
        pthread_cond_broadcast(&answer_delivered);
    }
    return 0;
}

static void start_dispatcher(void)
{
    HANDLE thread = CreateThread(NULL, 0, deliver_answers, NULL, 0, NULL);
    if (thread)
        CloseHandle(thread);
}

// Runs on the client library's thread.
static void take_answer(void* argument, ISC_USHORT length, const ISC_UCHAR* updated)
{
    struct request* request = argument;
    ISC_UCHAR* answer = length ? malloc(length) : NULL;
    if (answer)
        memcpy(answer, updated, length);

    pthread_mutex_lock(&lock);
    if (request->state == cancelled) {
        free(answer);
        unlink_request(request);
    } else {
        request->state = answered;
        request->length = answer ? length : 0;
        request->answer = answer;
        pthread_cond_signal(&answer_ready);
    }
    pthread_mutex_unlock(&lock);
}

ISC_STATUS bridge_que_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id, short length,
                             const ISC_UCHAR* events, void* callback, void* argument)
{
    pthread_once(&dispatcher_started, start_dispatcher);
    struct request* request = calloc(1, sizeof *request);
    if (!request) {
        status[0] = isc_arg_gds;
        status[1] = isc_virmemexh;
        status[2] = isc_arg_end;
        return status[1];
    }
    request->database = database ? *database : 0;
    request->callback = (windows_callback)callback;
    request->argument = argument;

    pthread_mutex_lock(&lock);
    request->next = requests;
    requests = request;
    pthread_mutex_unlock(&lock);

    // The engine may answer at once, before the id is known.
    const ISC_STATUS result = isc_que_events(status, database, id, length, events, take_answer, request);

    // Until the id is known the request is not delivered, and so cannot have been freed meanwhile.
    pthread_mutex_lock(&lock);
    if (result) {
        unlink_request(request);
    } else {
        request->id = *id;
        request->id_known = 1;
        if (request->state == answered)
            pthread_cond_signal(&answer_ready);
    }
    pthread_mutex_unlock(&lock);
    return result;
}

ISC_STATUS bridge_cancel_events(ISC_STATUS* status, isc_db_handle* database, ISC_LONG* id)
{
    const isc_db_handle handle = database ? *database : 0;
    // The engine sets the id to 0 once it has cancelled the request, so the request is known by the id that
    // the caller gave.
    const ISC_LONG cancelled_id = id ? *id : 0;
    const ISC_STATUS result = isc_cancel_events(status, database, id);
    if (result)
        return result;

    // Once the caller is told that the request is cancelled, its function must not be called again. A
    // request that the engine still holds is freed when the engine lets it go, if ever.
    pthread_mutex_lock(&lock);
    for (struct request* request = requests; request;) {
        struct request* next = request->next;
        if (request->database == handle && request->id_known && request->id == cancelled_id &&
            request != delivering) {
            if (request->state == answered)
                unlink_request(request);
            else
                request->state = cancelled;
        }
        request = next;
    }
    const int on_dispatcher = pthread_equal(pthread_self(), dispatcher);
    while (!on_dispatcher && delivering && delivering->database == handle && delivering->id == cancelled_id)
        pthread_cond_wait(&answer_delivered, &lock);
    pthread_mutex_unlock(&lock);
    return result;
}

// Holds every answer back from the caller's function, or, with 0, lets them be delivered again.
void WINAPI fbbridge_hold_answers(int hold)
{
    pthread_mutex_lock(&lock);
    holding = hold;
    if (!hold)
        pthread_cond_signal(&answer_ready);
    pthread_mutex_unlock(&lock);
}

// How many answers the engine gave that the caller's function has not yet returned from.
int WINAPI fbbridge_waiting_answers(void)
{
    int waiting = 0;
    pthread_mutex_lock(&lock);
    for (const struct request* request = requests; request; request = request->next)
        waiting += request->state == answered;
    pthread_mutex_unlock(&lock);
    return waiting;
}

// How many requests may still have an answer delivered: queued and not cancelled, or answered and not yet
// delivered.
int WINAPI fbbridge_open_requests(void)
{
    int open = 0;
    pthread_mutex_lock(&lock);
    for (const struct request* request = requests; request; request = request->next)
        open += request->state != cancelled;
    pthread_mutex_unlock(&lock);
    return open;
}
