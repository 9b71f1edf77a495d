#pragma once
// Internal to engine/tween: the pool of animation slots and the rules that move them in time.
#include <memory>
#include <vector>
#include "engine/tween/TweenSlot.h"

namespace engine::detail {

// Where an entry starting at time goes in a timeline kept in order of start.
std::vector<SequenceItem>::iterator FirstAfter(std::vector<SequenceItem>& items, double time);

class TweenPool {
public:
    static TweenPool& Get();

    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    int tweensInUse() const { return inUse_[0]; }
    int sequencesInUse() const { return inUse_[1]; }

    Slot& At(uint32_t index) { return chunks_[index >> ChunkBits][index & ChunkMask]; }
    // The live slot a handle names, or null.
    Slot* Find(uint32_t index, uint32_t generation);
    // A fresh slot, linked at the end of the root list.
    uint32_t Allocate(SlotKind kind);

    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    // Operations on root animations (nested ones ignore them).
    void Kill(Slot& s, bool complete);
    void Complete(Slot& s);
    void Pause(Slot& s) { s.playing = false; }
    void Play(Slot& s);
    void Restart(Slot& s, bool includeDelay);
    void Goto(Slot& s, double position, bool andPlay);
    void From(Slot& s);

    // Visits the live root animations that exist now (not those created while visiting).
    template <class Fn> void ForEachRoot(Fn&& fn) {
        Busy busy(*this);
        if (tail_ == NoSlot) return;
        const uint32_t last = tail_;
        for (uint32_t i = head_; i != NoSlot;) {
            Slot& s = At(i);
            if (s.state == SlotState::Active && s.parent == NoSlot) fn(s, i);
            if (i == last) break;
            i = s.next;
        }
    }

    // Nests child in sequence at a time; false when either cannot take part.
    bool Nest(uint32_t sequence, uint32_t child, double atTime);
    static double FullDuration(const Slot& s);

    // Defers recycling while callbacks may still touch slots.
    struct Busy {
        explicit Busy(TweenPool& p) : pool(p) { ++pool.busy_; }
        ~Busy() { if (--pool.busy_ == 0) pool.Flush(); }
        TweenPool& pool;
    };

private:
    static constexpr uint32_t ChunkBits = 6;
    static constexpr uint32_t ChunkSize = 1u << ChunkBits;
    static constexpr uint32_t ChunkMask = ChunkSize - 1;

    void EnsureSlots(size_t count);
    void LinkTail(uint32_t index);
    void Unlink(uint32_t index);
    void MarkKilled(Slot& s);
    void Recycle(uint32_t index);
    void Flush();

    void Advance(Slot& s, float dt);
    void GotoAny(Slot& s, double to, GotoMode mode);
    void GotoTweener(Slot& s, double to, GotoMode mode);
    void GotoSequence(Slot& s, double to, GotoMode mode);
    void PlayPass(Slot& s, int pass, double from, double to, GotoMode mode);
    void PlayRange(Slot& s, double from, double to, GotoMode mode);
    void RewindChildren(Slot& s);
    bool FireStart(Slot& s, GotoMode mode);
    void FinishIfComplete(Slot& s);

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    uint32_t slotCount_ = 0;
    uint32_t freeHead_ = NoSlot;
    uint32_t head_ = NoSlot;
    uint32_t tail_ = NoSlot;
    int tweenCapacity_ = 200;
    int sequenceCapacity_ = 50;
    int inUse_[2] = {0, 0};          // tweeners, sequences (killed ones count until recycled)
    int busy_ = 0;
    std::vector<uint32_t> pending_;  // killed slots to recycle, nested slots to unlink
};

} // namespace engine::detail
