#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence DriveScript::WaitAndGeneratePassenger(float seconds) {
//       co_await waitSeconds(seconds);   // scaled game time
//       ...
//   }
//   startSequence(WaitAndGeneratePassenger(2.0f));  // named "WaitAndGeneratePassenger"
//
// A sequence runs at once up to its first wait, then resumes at one point of the frame (after
// the frame ticks) once its wait is over. It ends when its owner is destroyed or deactivated or
// its scene unloads. Several may run at once, each independent.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/time.h"

namespace eng {

class Component;
class SequenceScheduler;

class Sequence {
public:
    struct promise_type {
        struct Here {};
        /// Named after the coroutine function that made it (`fn` is filled in where the
        /// coroutine starts; the tag keeps a coroutine's own arguments from landing here).
        explicit promise_type(Here = {}, const char* fn = __builtin_FUNCTION()) : name(fn) {}

        SequenceScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        const char* name;
        uint64_t order = 0;     // start order, for stable resumption
        bool cancelled = false;  // owner gone: destroyed instead of resumed

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

/// co_await waitSeconds(s): resume once `s` seconds of scaled game time have passed.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
/// co_await nextFrame(): resume in the next frame's sequence phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
/// co_await endOfFrame(): resume at the end of this frame, after drawing.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) { return {s}; }
inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }

/// Owns the suspended sequences of one scene; resumes them at fixed points of the frame.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Runs `seq` up to its first wait; from then on it is this scheduler's. Error lines name
    /// it `name`, or without one the coroutine function (a lambda needs a name).
    void start(Sequence seq, Component& owner, const char* name = nullptr);
    /// Resumes every sequence whose wait is over (timed waits and next-frame waits).
    void resumeDue();
    /// Resumes the sequences waiting for the end of this frame.
    void resumeEndOfFrame();
    /// Ends every sequence owned by `owner`.
    void cancelOwnedBy(const Component& owner);
    void cancelAll();

    size_t waiting() const { return timed_.size() - cancelledTimed_ + nextFrame_.size() + endOfFrame_.size(); }
    void reserve(size_t n) {
        timed_.reserve(n);
        deferred_.reserve(n);
    }

    // Used by the awaiters.
    double now() const { return time_.now; }
    void scheduleAt(double wake, Sequence::Handle h);
    void scheduleNextFrame(Sequence::Handle h) { nextFrame_.push_back({h, time_.frame}); }
    void scheduleEndOfFrame(Sequence::Handle h) { endOfFrame_.push_back(h); }

private:
    struct Timed {
        double wake;
        uint64_t order;
        Sequence::Handle h;  // null once cancelled
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.wake > b.wake || (a.wake == b.wake && a.order > b.order);
        }
    };
    struct NextFrameWait {
        Sequence::Handle h;
        uint64_t frame;  // frame in which it was registered
    };
    void run(Sequence::Handle h);
    void runScratch();
    void finish(Sequence::Handle h);

    const Time& time_;
    uint64_t nextOrder_ = 0;
    uint64_t nextStart_ = 0;
    std::vector<Timed> timed_;  // min-heap by (wake, order)
    std::vector<Timed> deferred_;
    size_t cancelledTimed_ = 0;
    std::vector<NextFrameWait> nextFrame_;
    std::vector<Sequence::Handle> endOfFrame_, scratch_, running_;
    size_t scratchNext_ = 0;
};

}  // namespace eng
