#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvik {

// One test class of a folder's executable: the name CTest knows it by and its own main().
struct TestClass {
    const char *name;
    int (*run)(int argc, char **argv);
};

// Picked up again by processes a test class starts from its own executable.
inline constexpr const char *testClassVariable = "ZORVIK_TEST_CLASS";

// `exe <class> [QtTest arguments]` runs one class; `exe [QtTest arguments]` runs each class in a
// process of its own, so that no class sees the application object or the globals of another.
inline int runTestClasses(std::span<const TestClass> classes, int argc, char **argv)
{
    const auto find = [&](const char *name) -> const TestClass * {
        for (const TestClass &c : classes) {
            if (name && std::strcmp(c.name, name) == 0)
                return &c;
        }
        return nullptr;
    };

    if (argc > 1) {
        if (const TestClass *chosen = find(argv[1])) {
            ::setenv(testClassVariable, chosen->name, 1);
            std::vector<char *> rest{argv[0]};
            rest.insert(rest.end(), argv + 2, argv + argc);
            rest.push_back(nullptr);
            return chosen->run(argc - 1, rest.data());
        }
    }
    if (const TestClass *inherited = find(std::getenv(testClassVariable)))
        return inherited->run(argc, argv);
    if (argc > 1 && argv[1][0] != '-') {
        std::fprintf(stderr, "Unknown test class %s; this executable has:\n", argv[1]);
        for (const TestClass &c : classes)
            std::fprintf(stderr, "  %s\n", c.name);
        return 2;
    }

    int failed = 0;
    for (const TestClass &c : classes) {
        std::vector<char *> args{argv[0], const_cast<char *>(c.name)};
        args.insert(args.end(), argv + 1, argv + argc);
        args.push_back(nullptr);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv("/proc/self/exe", args.data());
            std::_Exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed\n", c.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace zorvik
