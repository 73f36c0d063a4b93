#pragma once

#include <cstddef>

namespace zorvik {

// Whole-history lists (100 000 movements are a 40 MB list) are copied and freed on workers
// with every change. glibc raises its mmap threshold each time such a block is freed, so
// later lists land in the arenas, where a freed block is kept and the process grows with
// every change. Fixing the threshold gives a large block a mapping of its own, returned to
// the system when freed, unless a free part of an arena already fits it. Linux/glibc only,
// no-op elsewhere. Called once at the start of main(), before any large allocation.
void returnLargeBlocksToTheSystem();

// Blocks of this size and larger are mapped on their own.
inline constexpr std::size_t largeBlockBytes = std::size_t(1) << 20;

} // namespace zorvik
