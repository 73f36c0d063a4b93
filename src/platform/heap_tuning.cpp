#include "platform/heap_tuning.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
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

std::optional<std::string> tunablesWithLargePages(const std::string &current)
{
    static const std::string tunable = "glibc.malloc.hugetlb";
    // Tunables are name=value pairs joined by colons.
    for (std::size_t start = 0; start < current.size();) {
        const std::size_t end = std::min(current.find(':', start), current.size());
        const std::string pair = current.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == tunable)
            return std::nullopt;
        start = end + 1;
    }
    return (current.empty() ? std::string() : current + ":") + tunable + "=1";
}

void restartWithLargePages(char **argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    static constexpr char name[] = "GLIBC_TUNABLES";
    const char *before = std::getenv(name);
    const std::string current = before ? before : "";
    const std::optional<std::string> wanted = tunablesWithLargePages(current);
    if (!wanted)
        return;
    // By its own path, not /proc/self/exe: the process takes its name from the file's.
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || length == ssize_t(sizeof path - 1))
        return;
    path[length] = '\0';
    ::setenv(name, wanted->c_str(), 1);
    ::execv(path, argv);
    // Not started again: the environment stays as it was.
    if (before)
        ::setenv(name, current.c_str(), 1);
    else
        ::unsetenv(name);
#else
    (void)argv;
#endif
}

} // namespace zorvik
