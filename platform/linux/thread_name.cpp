/*
 * Names the calling thread through pthreads; any failure goes unreported.
 */
#include "platform/thread_name.h"

#include <pthread.h>

namespace platform {

void NameCurrentThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace platform
