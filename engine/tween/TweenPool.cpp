/*
 * Stores all animations in reusable slots and moves them through time. Update hands each playing
 * root to Advance, which uses up the delay and passes the new time to GotoAny; that goes on to
 * GotoTweener for a single value or to GotoSequence, which drives its children through GotoAny
 * again. Callbacks may kill animations at almost any point, so a kill just marks the slot and
 * queues it, and Flush recycles it later. For the same reason code that has run a callback checks
 * Alive before it touches the animation further.
 */
#include "engine/tween/TweenPool.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/Log.h"
#include "engine/tween/TweenValues.h"

namespace engine::detail {
namespace {

// A huge step through short loops replays at most this many passes; the rest are skipped.
constexpr int MaxPassesPerStep = 64;

bool Alive(const Slot& s) { return s.state == SlotState::Active; }
// An animation without a link never counts as broken; one with a link does once the token's
// pointer has been cleared.
bool LinkBroken(const Slot& s) { return s.link && *s.link == nullptr; }

} // namespace

// Needs items sorted by start. Equal times count as before, so for starts 0, 1, 1, 2 and time 1
// the result is the item at 2, and inserting there keeps the order of addition.
std::vector<SequenceItem>::iterator FirstAfter(std::vector<SequenceItem>& items, double time) {
    return std::upper_bound(items.begin(), items.end(), time,
                            [](double t, const SequenceItem& item) { return t < item.start; });
}

namespace {

} // namespace

TweenPool& TweenPool::Get() {
    static TweenPool pool;
    return pool;
}

double TweenPool::FullDuration(const Slot& s) {
    // Tested before the loop count, so an endless animation of zero length ends at once. This also
    // keeps GotoTweener from dividing by a zero duration, since any time is then at or past the
    // end.
    if (s.duration <= 0.0f) return 0.0;
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(s.duration) * s.loops;
}

void TweenPool::SetCapacity(int tweens, int sequences) {
    // A capacity cannot drop below the number in use, and slots already created are not given
    // back.
    tweenCapacity_ = std::max({tweens, inUse_[0], 1});
    sequenceCapacity_ = std::max({sequences, inUse_[1], 1});
    EnsureSlots(static_cast<size_t>(tweenCapacity_) + static_cast<size_t>(sequenceCapacity_));
}

void TweenPool::EnsureSlots(size_t count) {
    while (slotCount_ < count) {
        // Slots are added in separate chunks and do not move, so a Slot reference stays valid when
        // a callback creates animations and the pool grows.
        chunks_.push_back(std::make_unique<Slot[]>(ChunkSize));
        const uint32_t base = slotCount_;
        slotCount_ += ChunkSize;
        // Counts down so that the lowest index of the chunk ends up at the head of the free list
        // and is handed out first.
        for (uint32_t i = ChunkSize; i-- > 0;) {
            Slot& s = At(base + i);
            s.index = base + i;
            s.next = freeHead_;
            freeHead_ = base + i;
        }
    }
    // Every slot can be queued twice (nested, then killed) without the queue growing in play.
    pending_.reserve(2 * static_cast<size_t>(slotCount_));
}

Slot* TweenPool::Find(uint32_t index, uint32_t generation) {
    if (index >= slotCount_) return nullptr;
    Slot& s = At(index);
    // A killed slot that is still waiting for Flush is refused too, so handles go dead at the
    // moment of the kill.
    return s.generation == generation && s.state == SlotState::Active ? &s : nullptr;
}

uint32_t TweenPool::Allocate(SlotKind kind) {
    const int k = kind == SlotKind::Sequence ? 1 : 0;
    int& capacity = k ? sequenceCapacity_ : tweenCapacity_;
    if (inUse_[k] >= capacity) {
        // Grows by half but by at least 8: 8 becomes 16, and 100 becomes 150.
        const int grown = capacity + std::max(capacity / 2, 8);
        Log::Warning("Tweens: the {} pool is full ({}); growing it to {}. Raise Tweens::SetCapacity.",
                     k ? "sequence" : "tween", capacity, grown);
        capacity = grown;
    }
    // Both kinds draw from the same slots, so there must be enough for the two capacities
    // together. That leaves the free list with an entry for the next line.
    EnsureSlots(static_cast<size_t>(tweenCapacity_) + static_cast<size_t>(sequenceCapacity_));
    const uint32_t index = freeHead_;
    Slot& s = At(index);
    freeHead_ = s.next;
    s.next = NoSlot;
    s.kind = kind;
    s.state = SlotState::Active;
    ++inUse_[k];
    // New animations go to the end of the list, which keeps it in order of creation.
    LinkTail(index);
    return index;
}

void TweenPool::LinkTail(uint32_t index) {
    Slot& s = At(index);
    s.prev = tail_;
    s.next = NoSlot;
    if (tail_ != NoSlot) At(tail_).next = index;
    else head_ = index;
    tail_ = index;
    s.linked = true;
}

void TweenPool::Unlink(uint32_t index) {
    Slot& s = At(index);
    if (s.prev != NoSlot) At(s.prev).next = s.next;
    else head_ = s.next;
    if (s.next != NoSlot) At(s.next).prev = s.prev;
    else tail_ = s.prev;
    s.prev = s.next = NoSlot;
    s.linked = false;
}

void TweenPool::MarkKilled(Slot& s) {
    // The state changes before anything else, so handles and Alive checks see the kill
    // immediately, while the slot's contents stay usable for code still running on it.
    s.state = SlotState::Killed;
    s.playing = false;
    pending_.push_back(s.index);
    for (const SequenceItem& item : s.items) {
        // Children die with their sequence. Just the slots are marked here, so a child's onKill
        // does not fire.
        if (item.child != NoSlot && Alive(At(item.child))) MarkKilled(At(item.child));
    }
}

void TweenPool::Recycle(uint32_t index) {
    Slot& s = At(index);
    // The containers keep their memory for the next animation in this slot.
    auto points = std::move(s.points);
    auto marks = std::move(s.marks);
    auto items = std::move(s.items);
    auto keys = std::move(s.curve.keys);
    points.clear();
    marks.clear();
    items.clear();
    keys.clear();
    // The new generation makes every old handle to this slot stale. On wrap-around 0 is skipped,
    // as default-constructed handles carry it.
    const uint32_t generation = s.generation + 1;
    --inUse_[s.kind == SlotKind::Sequence ? 1 : 0];
    // This destroys the old callbacks, and their captured state may create animations meanwhile.
    // The slot joins the free list further down, so it cannot be handed out half reset.
    s = Slot{};
    s.index = index;
    s.generation = generation == 0 ? 1 : generation;
    s.points = std::move(points);
    s.marks = std::move(marks);
    s.items = std::move(items);
    s.curve.keys = std::move(keys);
    s.next = freeHead_;
    freeHead_ = index;
}

void TweenPool::Flush() {
    ++busy_;   // destructors of captured state may call back in; they queue behind us
    // Goes by index and reads the size each time because recycling can queue more slots while the
    // loop runs.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const uint32_t index = pending_[i];
        Slot& s = At(index);
        // The linked flag keeps a slot that was queued twice from being unlinked twice.
        if (s.linked && (s.state == SlotState::Killed || s.parent != NoSlot)) Unlink(index);
        if (s.state == SlotState::Killed) Recycle(index);
    }
    pending_.clear();
    --busy_;
}

void TweenPool::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    ForEachRoot([&](Slot& s, uint32_t) {
        if (s.updateType != type || !s.playing) return;
        if (LinkBroken(s)) {
            // Killed without calling onKill, unlike the other ways an animation ends.
            MarkKilled(s);
            return;
        }
        Advance(s, s.independentUpdate ? unscaledDeltaTime : deltaTime);
    });
}

void TweenPool::Advance(Slot& s, float dt) {
    dt = NonNegative(dt) * s.timeScale;
    if (!s.delayComplete) {
        s.elapsedDelay += dt;
        if (s.elapsedDelay < s.delay) return;
        // Time left over after the delay goes into the animation, so the start does not slip to
        // the next frame. With a 1 s delay, 0.9 s already waited and a step of 0.3 s, it begins
        // 0.2 s in.
        dt = s.elapsedDelay - s.delay;
        s.elapsedDelay = s.delay;
        s.delayComplete = true;
    }
    GotoAny(s, s.elapsed + dt, GotoMode::Play);
    FinishIfComplete(s);
}

void TweenPool::FinishIfComplete(Slot& s) {
    // A callback during the step may have killed the animation already; stopping here keeps onKill
    // from firing twice.
    if (!Alive(s) || !s.complete) return;
    s.playing = false;
    if (!s.autoKill) return;
    MarkKilled(s);
    // Called after the marking, so the handle already reads inactive inside the callback.
    if (s.onKill) s.onKill();
}

bool TweenPool::FireStart(Slot& s, GotoMode mode) {
    // A jump or rewind leaves startFired unset, so onStart still comes when the animation is first
    // played. The result tells the caller whether the animation survived its callbacks.
    if (s.startFired || mode != GotoMode::Play) return true;
    s.startFired = true;
    if (s.onStart) s.onStart();
    if (Alive(s) && s.onPlay) s.onPlay();
    return Alive(s);
}

void TweenPool::GotoAny(Slot& s, double to, GotoMode mode) {
    if (LinkBroken(s)) return;   // the getter and setter may point into the dead object
    // A sequence is marked as started in GotoSequence instead.
    if (s.kind == SlotKind::Tweener && !s.startedUp) Startup(s);
    if (!FireStart(s, mode)) return;
    if (s.kind == SlotKind::Sequence) GotoSequence(s, to, mode);
    else GotoTweener(s, to, mode);
}

void TweenPool::GotoTweener(Slot& s, double to, GotoMode mode) {
    const bool wasComplete = s.complete;
    const int previousLoops = s.completedLoops;
    const double full = FullDuration(s);
    to = NonNegative(to);
    int pass = 0;
    float u = 1.0f;
    // The end is shown as progress 1 of the last pass, not as progress 0 of a next one. With a 2 s
    // duration and 3 loops, 5 s gives pass 2 at 0.5, and 6 s gives pass 2 at 1 with three loops
    // completed.
    if (to >= full) {
        to = full;
        s.complete = true;
        s.completedLoops = std::max(s.loops, 1);
        pass = s.completedLoops - 1;
    } else {
        const double n = std::floor(to / s.duration);
        // An endless animation can reach a pass count beyond the int range, so it is limited
        // before the conversion.
        pass = static_cast<int>(std::min(n, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        u = static_cast<float>((to - n * s.duration) / s.duration);
        s.complete = false;
        s.completedLoops = pass;
    }
    s.elapsed = to;
    Apply(s, pass, u);
    if (mode == GotoMode::Rewind) return;
    if (s.onUpdate) {
        s.onUpdate();
        if (!Alive(s)) return;
    }
    // Negative when time went back, and then the loop does not run. A step over 200 passes fires
    // 64 times, though completedLoops already shows all 200.
    const int passesDone = std::min(s.completedLoops - previousLoops, MaxPassesPerStep);
    for (int i = 0; i < passesDone; ++i) {
        if (s.passAction) {
            s.passAction();
            if (!Alive(s)) return;
        }
        if (s.onStepComplete) {
            s.onStepComplete();
            if (!Alive(s)) return;
        }
    }
    // Comparing with the state before the step stops onComplete from firing again when a finished
    // animation is sent to its end once more.
    if (s.complete && !wasComplete && s.onComplete) s.onComplete();
}

void TweenPool::GotoSequence(Slot& s, double to, GotoMode mode) {
    const double full = FullDuration(s);
    to = std::min(NonNegative(to), full);
    if (to < s.elapsed) {
        // Back in time: rewind silently, then replay up to the new time without the inserted callbacks.
        RewindChildren(s);
        s.elapsed = 0.0;
        s.completedLoops = 0;
        s.complete = false;
        s.freshIteration = true;
        if (mode == GotoMode::Play) mode = GotoMode::Jump;
    }
    // At the end and not moving back, there is nothing left to play.
    if (s.complete) return;
    // From here on the building calls are refused, so the item list cannot change while it is
    // being walked.
    s.startedUp = true;
    const bool complete = to >= full;
    const double d = s.duration;
    int targetPass = 0;
    double targetLocal = 0.0;
    if (d > 0.0 && complete) {
        // The final pass is left to the PlayPass after the loop, so its step and completion
        // callbacks come once everything has reached its end.
        targetPass = std::max(s.loops, 1) - 1;
        targetLocal = d;
    } else if (d > 0.0) {
        const double n = std::floor(to / d);
        targetPass = static_cast<int>(std::min(n, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        targetLocal = to - n * d;
    }
    int pass = s.completedLoops;
    double local = s.elapsed - pass * d;
    if (targetPass - pass > MaxPassesPerStep) {
        // Skip an even number of passes so that yoyo sequences keep their direction.
        const int skip = (targetPass - pass - MaxPassesPerStep) / 2 * 2;
        pass += skip;
        s.completedLoops = pass;
    }
    // Finishes every pass before the target one. With a 2 s duration, going from 1.5 s to 5 s
    // plays 1.5 to 2, then 0 to 2, and after the loop 0 to 1.
    while (pass < targetPass) {
        PlayPass(s, pass, local, d, mode);
        if (!Alive(s)) return;
        ++pass;
        // Count and time are updated before onStepComplete, so the callback reads the finished
        // pass.
        s.completedLoops = pass;
        s.elapsed = pass * d;
        if (mode != GotoMode::Rewind && s.onStepComplete) {
            s.onStepComplete();
            if (!Alive(s)) return;
        }
        local = 0.0;
        // A yoyo sequence leaves its children at the end because the next pass plays them
        // backwards from there. The other loop types start over from rewound children.
        if (s.loopType != LoopType::Yoyo) {
            RewindChildren(s);
            s.freshIteration = true;
        }
    }
    PlayPass(s, pass, local, targetLocal, mode);
    if (!Alive(s)) return;
    s.elapsed = to;
    s.complete = complete;
    if (complete) s.completedLoops = std::max(s.loops, 1);
    if (mode == GotoMode::Rewind) return;
    if (s.onUpdate) {
        s.onUpdate();
        if (!Alive(s)) return;
    }
    if (!complete) return;
    if (s.onStepComplete) {
        s.onStepComplete();
        if (!Alive(s)) return;
    }
    if (s.onComplete) s.onComplete();
}

void TweenPool::PlayPass(Slot& s, int pass, double from, double to, GotoMode mode) {
    const double d = s.duration;
    // Odd passes are mirrored: with a 2 s duration, 0 to 0.5 becomes 2 to 1.5, which PlayRange
    // then plays backwards.
    if (s.loopType == LoopType::Yoyo && (pass & 1) != 0) {
        from = d - from;
        to = d - to;
    }
    if (d > 0.0 && (s.hasCurve || s.ease != Ease::Linear)) {
        // Easing bends the time of the whole timeline. It comes after the mirroring, so the way
        // back retraces the same curve. An easing that overshoots can turn a forward step into a
        // backward one, which PlayRange handles.
        from = EaseAt(s, static_cast<float>(from / d)) * d;
        to = EaseAt(s, static_cast<float>(to / d)) * d;
    }
    PlayRange(s, from, to, mode);
}

void TweenPool::PlayRange(Slot& s, double from, double to, GotoMode mode) {
    const bool fresh = s.freshIteration;
    s.freshIteration = false;
    const bool fireCallbacks = mode == GotoMode::Play;
    if (to >= from) {
        for (size_t i = 0; i < s.items.size(); ++i) {
            SequenceItem& item = s.items[i];
            if (item.start > to) continue;
            if (item.child == NoSlot) {
                // A callback at the start of the step fired in the previous one, so the range
                // excludes it: 1 to 2 fires at 2 but not at 1. The first step of a fresh iteration
                // includes it, or callbacks at time 0 would not fire.
                const bool reached = item.start > from || (fresh && item.start >= from);
                if (fireCallbacks && reached && item.callback) {
                    item.callback();
                    if (!Alive(s)) return;
                }
                continue;
            }
            Slot& c = At(item.child);
            const double local = std::min(to - item.start, FullDuration(c));
            // A child already at this time is left alone, so a finished one does not keep
            // overwriting a value that a later child now animates. One not yet started runs even
            // at time 0.
            if (c.startedUp && c.elapsed >= local) continue;
            GotoAny(c, local, mode);
            if (!Alive(s)) return;
        }
        return;
    }
    for (size_t i = s.items.size(); i-- > 0;) {
        SequenceItem& item = s.items[i];
        if (item.child == NoSlot) {
            // Here the range includes its end and excludes its start, so a callback right at the
            // turning point of a yoyo fires on the way there and not again on the way back.
            if (fireCallbacks && item.start < from && item.start >= to && item.callback) {
                item.callback();
                if (!Alive(s)) return;
            }
            continue;
        }
        Slot& c = At(item.child);
        const double local = std::max(to - item.start, 0.0);
        // Leaves out children that have not begun or whose progress lies at or before the new
        // time.
        if (!c.startedUp || c.elapsed <= local) continue;
        GotoAny(c, local, mode);
        if (!Alive(s)) return;
    }
}

void TweenPool::RewindChildren(Slot& s) {
    // Latest first, so that where two animations share a value the earliest start wins.
    for (size_t i = s.items.size(); i-- > 0;) {
        const SequenceItem& item = s.items[i];
        if (item.child == NoSlot) continue;
        Slot& c = At(item.child);
        if (c.startedUp && c.elapsed > 0.0) GotoAny(c, 0.0, GotoMode::Rewind);
    }
}

void TweenPool::Kill(Slot& s, bool complete) {
    if (!Alive(s) || s.parent != NoSlot) return;
    Busy busy(*this);
    // An endless animation has no end to jump to and goes straight to the kill.
    if (complete && s.loops >= 0) {
        s.delayComplete = true;
        GotoAny(s, FullDuration(s), GotoMode::Jump);
        // If a completion callback has killed the animation, that kill has already called onKill.
        if (!Alive(s)) return;
    }
    MarkKilled(s);
    if (s.onKill) s.onKill();
}

void TweenPool::Complete(Slot& s) {
    if (!Alive(s) || s.parent != NoSlot || s.loops < 0) return;
    Busy busy(*this);
    s.delayComplete = true;
    GotoAny(s, FullDuration(s), GotoMode::Jump);
    FinishIfComplete(s);
}

void TweenPool::Play(Slot& s) {
    if (s.playing || s.complete || s.parent != NoSlot) return;
    Busy busy(*this);
    s.playing = true;
    // Before the first start onPlay is left to FireStart, so it does not fire twice.
    if (s.startFired && s.onPlay) s.onPlay();
}

void TweenPool::Restart(Slot& s, bool includeDelay) {
    if (!Alive(s) || s.parent != NoSlot) return;
    Busy busy(*this);
    if (s.startedUp) GotoAny(s, 0.0, GotoMode::Rewind);
    s.elapsed = 0.0;
    s.completedLoops = 0;
    s.complete = false;
    // Set after the rewind, because playing back to 0 uses the flag up and callbacks at time 0
    // would otherwise be missed. startFired stays as it is, so onStart does not fire again.
    s.freshIteration = true;
    s.elapsedDelay = 0.0f;
    s.delayComplete = !includeDelay;
    s.playing = true;
}

void TweenPool::Goto(Slot& s, double position, bool andPlay) {
    if (!Alive(s) || s.parent != NoSlot) return;
    Busy busy(*this);
    s.delayComplete = true;
    s.elapsedDelay = s.delay;
    GotoAny(s, NonNegative(position), GotoMode::Jump);
    if (!Alive(s)) return;
    s.playing = andPlay && !s.complete;
    // Jumping to the end completes the animation, and with autoKill set it is then killed.
    FinishIfComplete(s);
}

void TweenPool::From(Slot& s) {
    if (!Alive(s) || s.startedUp || s.kind != SlotKind::Tweener || LinkBroken(s)) return;
    Busy busy(*this);
    s.from = true;
    Startup(s);
    // Shows the starting value at once, without waiting for the first update or for a delay to
    // pass.
    Apply(s, 0, 0.0f);
}

bool TweenPool::Nest(uint32_t sequence, uint32_t child, double atTime) {
    Slot& s = At(sequence);
    Slot& c = At(child);
    if (s.startedUp || s.parent != NoSlot) {
        Log::Warning("Tweens: a sequence cannot change once it has started or been nested");
        return false;
    }
    if (sequence == child || c.parent != NoSlot || c.startedUp || !Alive(c)) {
        Log::Warning("Tweens: only a fresh animation that is in no sequence can join one");
        return false;
    }
    if (c.loops < 0) {
        Log::Warning("Tweens: endless loops inside a sequence run once");
        // An infinite child would make the sequence's own duration infinite as well.
        c.loops = 1;
    }
    if (c.speedBased) {
        Log::Warning("Tweens: speed-based animations inside a sequence use their speed as duration");
        c.speedBased = false;
    }
    c.parent = sequence;
    c.playing = true;
    // The list of roots may be in the middle of a walk, so unlinking then waits for Flush, which
    // recognises the child by its parent.
    if (busy_ > 0) pending_.push_back(child);
    else Unlink(child);
    // The delay becomes part of the position, and clearing it below keeps it from counting twice.
    // At 1 s with a 0.5 s delay, a 2 s child with two loops starts at 1.5 and stretches the
    // sequence to at least 5.5 s.
    const double start = NonNegative(atTime) + c.delay;
    c.delay = 0.0f;
    c.delayComplete = true;
    s.items.insert(FirstAfter(s.items, start), SequenceItem{start, child, {}});
    s.duration = static_cast<float>(std::max<double>(s.duration, start + FullDuration(c)));
    return true;
}

} // namespace engine::detail
