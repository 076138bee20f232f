/*
 * Holds one process-wide pair of disk calls, replaceable through the returned reference.
 */
#include "solver/store/disk_calls.h"

#include <unistd.h>

DiskCalls& Disk() {
    static DiskCalls calls{::pread, ::pwrite};
    return calls;
}
