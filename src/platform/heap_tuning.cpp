#include "platform/heap_tuning.h"

#include <malloc.h>

namespace zorvik {

void keepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // Blocks up to 256 MiB come from the heap; up to 512 MiB of freed heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

} // namespace zorvik
