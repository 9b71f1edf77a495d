/*
 * Builds a sequence's timeline, a list of animations and callbacks sorted by start time, together
 * with a duration that grows to cover them. Each call looks the slot up again and changes nothing
 * when the sequence is dead, has started or is itself nested. Animations enter the list through
 * TweenPool::Nest, while callbacks are inserted here directly.
 */
#include "engine/tween/Sequence.h"
#include <algorithm>
#include "engine/tween/TweenPool.h"

namespace engine {

using detail::SequenceItem;
using detail::Slot;
using detail::TweenPool;

namespace {

// The sequence a handle names while it can still be built.
Slot* Buildable(uint32_t index, uint32_t generation) {
    Slot* s = TweenPool::Get().Find(index, generation);
    return s && s->kind == detail::SlotKind::Sequence && !s->startedUp && s->parent == detail::NoSlot ? s : nullptr;
}

// Moving every item by the same amount keeps the list sorted, so no new sort is needed.
void ShiftItems(Slot& s, double by) {
    for (SequenceItem& item : s.items) item.start += by;
    s.duration = static_cast<float>(s.duration + by);
}

} // namespace

Sequence& Sequence::Insert(float atTime, Tween tween) {
    Slot* s = Buildable(index_, generation_);
    // Nest takes bare indices and does not compare generations, so a stale child handle has to be
    // turned away here.
    if (!s || !TweenPool::Get().Find(tween.index_, tween.generation_)) return *this;
    // The child's delay is not part of lastInsertStart: after an insert at 2 s with a 0.5 s delay
    // the child starts at 2.5, but a Join begins from 2.
    if (TweenPool::Get().Nest(index_, tween.index_, atTime)) s->lastInsertStart = atTime;
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    if (Slot* s = Buildable(index_, generation_)) Insert(s->duration, tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (Slot* s = Buildable(index_, generation_)) Insert(static_cast<float>(s->lastInsertStart), tween);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    Slot* s = Buildable(index_, generation_);
    const Slot* c = TweenPool::Get().Find(tween.index_, tween.generation_);
    if (!s || !c || c->parent != detail::NoSlot || c->startedUp) return *this;
    // An endless child counts as one pass because Nest will cut it to one; its full duration would
    // be infinite. A 2 s child with 3 loops and a 0.5 s delay pushes the rest back by 6.5 s.
    ShiftItems(*s, c->delay + (c->loops < 0 ? c->duration : TweenPool::FullDuration(*c)));
    TweenPool::Get().Nest(index_, tween.index_, 0.0);
    s->lastInsertStart = 0.0;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Slot* s = Buildable(index_, generation_)) s->duration += detail::NonNegative(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Slot* s = Buildable(index_, generation_)) ShiftItems(*s, detail::NonNegative(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (Slot* s = Buildable(index_, generation_)) InsertCallback(s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    if (Slot* s = Buildable(index_, generation_)) {
        s->items.insert(s->items.begin(), SequenceItem{0.0, detail::NoSlot, std::move(callback)});
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (Slot* s = Buildable(index_, generation_)) {
        const double at = detail::NonNegative(atTime);
        // Callbacks at the same time keep the order in which they were added.
        s->items.insert(detail::FirstAfter(s->items, at), SequenceItem{at, detail::NoSlot, std::move(callback)});
        s->duration = static_cast<float>(std::max<double>(s->duration, at));
    }
    return *this;
}

} // namespace engine
