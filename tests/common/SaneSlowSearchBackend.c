/* A SANE backend of the tests' own, named "slowsearch": its device search
 * waits as long as MV_SANE_SEARCH_WAIT_MS says (5000 ms without it), as the
 * network backends wait for their discovery, and finds no device. SANE's
 * dll backend loads it from a folder in LD_LIBRARY_PATH when a dll.conf
 * names it; every other operation is left to the dll backend's answer for
 * what a backend does not offer. */
#include <sane/sane.h>

#include <errno.h>
#include <stdlib.h>
#include <time.h>

SANE_Status sane_slowsearch_init(SANE_Int* Version, SANE_Auth_Callback Authorize)
{
    (void)Authorize;
    if (Version)
        *Version = SANE_VERSION_CODE(1, 0, 0);
    return SANE_STATUS_GOOD;
}

void sane_slowsearch_exit(void) {}

SANE_Status sane_slowsearch_get_devices(const SANE_Device*** List, SANE_Bool LocalOnly)
{
    static const SANE_Device* None[] = {NULL};
    const char* Wait = getenv("MV_SANE_SEARCH_WAIT_MS");
    const long Ms = Wait ? atol(Wait) : 5000;
    struct timespec Left = {Ms / 1000, (Ms % 1000) * 1000000L};
    (void)LocalOnly;
    while (nanosleep(&Left, &Left) != 0 && errno == EINTR)
        ;
    *List = None;
    return SANE_STATUS_GOOD;
}
