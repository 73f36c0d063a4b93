#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zorvik {

// Whole-history lists (100 000 movements are a 40 MB list) are copied and freed on workers
// with every change. glibc raises its mmap threshold each time such a block is freed, so
// later lists land in the arenas, where a freed block is kept and the process grows with
// every change. Fixing the threshold gives a large block a mapping of its own, returned to
// the system when freed, unless a free part of an arena already fits it. Linux/glibc only,
// no-op elsewhere. Called once at the start of main(), before any large allocation.
void returnLargeBlocksToTheSystem();

// Each block mapped on its own is faulted in anew as it is filled, one fault per 4 KB page:
// on a virtual machine that took 430 ms for a million movements' list, against 20 ms in
// 2 MB pages. glibc asks the system for those (where it gives them on request) only when its
// tunables say so at the start of the process, so the process starts itself once more with
// that tunable added; a choice already made in the environment is kept. Linux/glibc only;
// where the new start fails, it goes on as it is. At the very start of main(), before any
// thread is started: `argv` is main()'s.
void restartWithLargePages(char **argv);
// The tunables to start with: `current` with large pages asked for; none when `current`
// already says whether to use them.
std::optional<std::string> tunablesWithLargePages(const std::string &current);

// Blocks of this size and larger are mapped on their own.
inline constexpr std::size_t largeBlockBytes = std::size_t(1) << 20;

} // namespace zorvik
