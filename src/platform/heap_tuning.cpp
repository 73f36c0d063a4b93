#include "platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorvik {

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    // Setting the threshold also ends glibc's raising of it. A large request is served from
    // the free top of an arena when the top is large enough, so the top goes back as soon as
    // it could hold a large block.
    mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes));
    mallopt(M_TRIM_THRESHOLD, int(largeBlockBytes));
#endif
}

} // namespace zorvik
