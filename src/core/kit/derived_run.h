#pragma once

#include <atomic>
#include <utility>

namespace zorvik {

// Asked by a long computation between its steps: whether the derived-value run it belongs
// to was superseded by a newer request. Its result would be dropped anyway; giving up
// lets go of its inputs (a whole history's lists) at once instead of when it would end.
// Never true outside such a run (synchronous values, plain calls).
class DerivedRun {
public:
    // Thrown by giveUpIfSuperseded(); the run ends without a result.
    struct Superseded {};

    static bool isSuperseded()
    {
        const std::atomic<bool> *flag = s_superseded;
        return flag && flag->load(std::memory_order_relaxed);
    }
    static void giveUpIfSuperseded()
    {
        if (isSuperseded())
            throw Superseded();
    }
    // The same, asking only every few thousand calls: for the comparisons of a long sort and
    // other steps too small to ask each time. A superseded run stops within those calls.
    static void giveUpIfSupersededSometimes()
    {
        static constinit thread_local unsigned calls = 0;
        if ((++calls & (askingEvery - 1)) == 0)
            giveUpIfSuperseded();
    }
    // A comparison for long sorts that gives up as giveUpIfSupersededSometimes() does.
    template <typename Less>
    static auto givingUp(Less less)
    {
        return [less = std::move(less)](const auto &a, const auto &b) {
            giveUpIfSupersededSometimes();
            return less(a, b);
        };
    }

    // While one lives, the runs on this thread ask `flag`.
    class Scope {
    public:
        explicit Scope(const std::atomic<bool> *flag) : m_outer(std::exchange(s_superseded, flag)) {}
        ~Scope() { s_superseded = m_outer; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const std::atomic<bool> *m_outer;
    };

private:
    static constexpr unsigned askingEvery = 4096;
    static inline constinit thread_local const std::atomic<bool> *s_superseded = nullptr;
};

} // namespace zorvik
