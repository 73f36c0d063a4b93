#pragma once

namespace zorvik {

// Figures copy whole histories (100 000 movements are a 40 MB list) on every redraw.
// glibc maps each block over 32 MB afresh and returns it on free, so every copy pays
// for page faults; keeping such blocks in the heap lets the next copy reuse them.
// Called once at the start of main(), before any large allocation.
void keepLargeBlocksInTheHeap();

} // namespace zorvik
