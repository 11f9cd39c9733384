/*
 * Runs timed script sequences as coroutines. start runs one up to its first wait; the awaited
 * object hands the handle to the timed heap, the next-frame list or the end-of-frame list, and
 * resumeDue or resumeEndOfFrame later passes it back to run. run resumes it and calls finish once
 * it is done or cancelled, which destroys the coroutine and lowers its owner's count. A sequence
 * that is executing is only flagged when cancelled, because a coroutine may be destroyed only
 * while suspended.
 */
#include "engine/core/sequence.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
// Waits due within this margin count as due: game time is a sum of float steps.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Rethrows to learn the type. Returning normally ends the sequence instead of passing the error on
// to the scheduler, so other sequences go on.
void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        if (owner) Scene::reportFailure(*owner, name, e);
    } catch (...) {
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // The source gives up its handle, so exactly one Sequence destroys the coroutine.
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    // A cancelled sequence is not queued: run destroys it as soon as control returns, and a queued
    // handle would then dangle.
    if (!p.cancelled) p.scheduler->scheduleAt(p.scheduler->now() + seconds, h);
}
void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    if (!p.cancelled) p.scheduler->scheduleNextFrame(h);
}
void EndOfFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    if (!p.cancelled) p.scheduler->scheduleEndOfFrame(h);
}

SequenceScheduler::~SequenceScheduler() { cancelAll(); }

// Runs the sequence up to its first wait before returning. name is kept as a pointer, so its text
// must outlive the sequence. An empty sequence is ignored.
void SequenceScheduler::start(Sequence seq, Component& owner, const char* name) {
    Sequence::Handle h = seq.release();
    if (!h) return;
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = &owner;
    if (name) p.name = name;
    p.order = nextStart_++;
    owner.sequences_++;
    run(h);
}

void SequenceScheduler::run(Sequence::Handle h) {
    if (h.promise().cancelled) {
        finish(h);
        return;
    }
    // Works as a stack, since a sequence may start another one while it runs.
    running_.push_back(h);
    {
        OperationScope scope(h.promise().name);
        h.resume();
    }
    running_.pop_back();
    if (h.done() || h.promise().cancelled) finish(h);
}

void SequenceScheduler::finish(Sequence::Handle h) {
    if (Component* o = h.promise().owner) o->sequences_--;
    h.destroy();
}

void SequenceScheduler::scheduleAt(double wake, Sequence::Handle h) {
    timed_.push_back(Timed{wake, nextOrder_++, h});
    std::push_heap(timed_.begin(), timed_.end(), Later{});
}

void SequenceScheduler::resumeDue() {
    // Next-frame waits registered in an earlier frame.
    scratch_.clear();
    for (size_t i = 0; i < nextFrame_.size();) {
        // Waits registered in the current frame stay. Due ones are moved out before any runs,
        // because running them may add to nextFrame_; the swap removal loses their order, hence
        // the sort below.
        if (nextFrame_[i].frame < time_.frame) {
            scratch_.push_back(nextFrame_[i].h);
            nextFrame_[i] = nextFrame_.back();
            nextFrame_.pop_back();
        } else {
            ++i;
        }
    }
    // Keep their start order.
    std::sort(scratch_.begin(), scratch_.end(), [](Sequence::Handle a, Sequence::Handle b) {
        return a.promise().order < b.promise().order;
    });
    runScratch();

    // Timed waits; one scheduled during this pass (a zero wait) runs next frame at the earliest.
    const uint64_t passStart = nextOrder_;
    deferred_.clear();
    while (!timed_.empty() && timed_.front().wake <= time_.now + kTimeEpsilon) {
        std::pop_heap(timed_.begin(), timed_.end(), Later{});
        Timed t = timed_.back();
        timed_.pop_back();
        // An entry cancelled in place; its sequence was finished at that time, so only the count
        // is corrected.
        if (!t.h) {
            --cancelledTimed_;
            continue;
        }
        // If nextOrder_ was 7 when the pass began, a zero wait made during it gets 7 or more and
        // is set aside. Otherwise a sequence looping on zero waits would keep this loop going
        // forever.
        if (t.order >= passStart) {
            deferred_.push_back(t);
            continue;
        }
        run(t.h);
    }
    for (const Timed& t : deferred_) {
        if (!t.h) continue;  // cancelled meanwhile, already destroyed
        timed_.push_back(t);
        std::push_heap(timed_.begin(), timed_.end(), Later{});
    }
}

void SequenceScheduler::runScratch() {
    // scratchNext_ moves on before the entry runs, so cancelOwnedBy flags just those still to
    // come: while entry 1 of 5 runs, it looks at 2 to 4. The flagged ones are destroyed when run
    // reaches them.
    for (scratchNext_ = 0; scratchNext_ < scratch_.size();) run(scratch_[scratchNext_++]);
    scratch_.clear();
    scratchNext_ = 0;
}

void SequenceScheduler::resumeEndOfFrame() {
    scratch_.clear();
    // The swap leaves endOfFrame_ empty, so a sequence that waits for the end of frame again
    // during this pass is resumed by the next call.
    scratch_.swap(endOfFrame_);
    runScratch();
}

void SequenceScheduler::cancelOwnedBy(const Component& owner) {
    auto owned = [&](Sequence::Handle h) { return h && h.promise().owner == &owner; };
    for (Sequence::Handle h : running_)
        if (owned(h)) h.promise().cancelled = true;  // destroyed when it next suspends
    for (Timed& t : timed_) {
        if (owned(t.h)) {
            finish(t.h);
            // Nulled rather than erased: wake and order stay, so the heap remains valid until the
            // entry surfaces.
            t.h = {};
            ++cancelledTimed_;
        }
    }
    for (Timed& t : deferred_) {
        if (owned(t.h)) {
            finish(t.h);
            t.h = {};
        }
    }
    for (size_t i = 0; i < nextFrame_.size();) {
        if (owned(nextFrame_[i].h)) {
            finish(nextFrame_[i].h);
            nextFrame_[i] = nextFrame_.back();
            nextFrame_.pop_back();
        } else {
            ++i;
        }
    }
    std::erase_if(endOfFrame_, [&](Sequence::Handle h) {
        if (!owned(h)) return false;
        finish(h);
        return true;
    });
    // Sequences taken out for this very pass that have not run yet.
    for (size_t i = scratchNext_; i < scratch_.size(); ++i)
        if (owned(scratch_[i])) scratch_[i].promise().cancelled = true;
}

void SequenceScheduler::cancelAll() {
    // These are still executing, so they are only flagged; run finishes them when they next
    // suspend.
    for (Sequence::Handle h : running_) h.promise().cancelled = true;
    for (Timed& t : timed_)
        if (t.h) finish(t.h);
    timed_.clear();
    cancelledTimed_ = 0;
    for (Timed& t : deferred_)
        if (t.h) finish(t.h);
    deferred_.clear();
    for (auto& n : nextFrame_) finish(n.h);
    nextFrame_.clear();
    for (auto h : endOfFrame_) finish(h);
    endOfFrame_.clear();
}

}  // namespace eng
