#pragma once
#include <cstddef>
#include <deque>
#include <glm/vec2.hpp>

namespace engine {

// A pointer driven by a script instead of a hand: a queue of presses, moves, releases and waits
// applied one per frame (in the input phase), for tests and the autoplay. While it exists it is
// attached to Input; positions use Input's convention (pixels, origin bottom-left).
//
//   ScriptedPointer pointer;
//   pointer.Tap({540, 960});   // down on the next frame, held on the one after, up on the third
class ScriptedPointer {
public:
    ScriptedPointer();
    ~ScriptedPointer();
    ScriptedPointer(const ScriptedPointer&) = delete;
    ScriptedPointer& operator=(const ScriptedPointer&) = delete;

    // Each call queues steps of one frame each and returns the pointer for chaining.
    ScriptedPointer& Press(glm::vec2 position);
    ScriptedPointer& MoveTo(glm::vec2 position);
    // Lifts the pointer where it is.
    ScriptedPointer& Release();
    // Lifts the pointer at a point (where a window's release event says it was).
    ScriptedPointer& ReleaseAt(glm::vec2 position);
    // Frames in which nothing happens (the pointer stays as it is).
    ScriptedPointer& Wait(int frames);
    // Press, `heldFrames` frames held still, release.
    ScriptedPointer& Tap(glm::vec2 position, int heldFrames = 1);
    // Press at `from`, move in `frames` even steps to `to` (one per frame), release there.
    ScriptedPointer& Drag(glm::vec2 from, glm::vec2 to, int frames);

    // Steps still queued; 0 once the script has played out.
    size_t pending() const { return steps_.size(); }
    bool idle() const { return steps_.empty(); }
    void Clear() { steps_.clear(); }

    // Applies the next step; Input::Update calls it once per frame.
    void Step();

    // The id the script's events carry, apart from the mouse (0) and real fingers.
    static constexpr int kPointerId = -1;

private:
    enum class Kind : unsigned char { Press, Move, Release, Wait };
    struct ScriptStep {
        Kind kind = Kind::Wait;
        glm::vec2 position{0.0f};
    };

    ScriptedPointer& Queue(Kind kind, glm::vec2 position);

    std::deque<ScriptStep> steps_;
    glm::vec2 position_{0.0f}; // where the script's pointer is after the queued steps
};

} // namespace engine
