// Family: the detach state read back from an attribute object is the default
// (joinable) or the state just set. Each member's row in families.tsv gives
//   SET_DETACHSTATE       the state to set first; absent to read the default
//   EXPECTED_DETACHSTATE  the state the read must give
//   GET_DIAGNOSIS         present where the read only prepares the check of
//                         another function: its failure is then no verdict,
//                         written with this text. Absent where the read is
//                         itself under test: its failure is then a FAIL.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    int state;

    if (pthread_attr_init(&attr) != 0) {
        perror("Cannot initialize attribute object\n");
        return UNRESOLVED;
    }

#ifdef SET_DETACHSTATE
    if (pthread_attr_setdetachstate(&attr, SET_DETACHSTATE) != 0) {
        perror("Error in pthread_attr_setdetachstate()\n");
        return UNRESOLVED;
    }
#endif

    if (pthread_attr_getdetachstate(&attr, &state) != 0) {
#ifdef GET_DIAGNOSIS
        perror(GET_DIAGNOSIS);
        return UNRESOLVED;
#else
        printf("Test FAILED\n");
        return FAIL;
#endif
    }

    if (state == EXPECTED_DETACHSTATE) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
