#pragma once
#include <vector>
#include <glm/vec2.hpp>

namespace engine {

class ScriptedPointer;

// Notes, frame by frame, the pointer as the game read it, so that a run can be played again. A
// frame brings at most one press or release (Input's rule), and only where the pointer ended the
// frame counts, so each frame that changed anything is one step: the press or the release at the
// frame's last position, else a move there. Played through a scripted pointer, the steps give the
// game the same pointer on every frame. Frames count from the first input phase after creation.
class PointerRecorder {
public:
    enum class Kind : unsigned char { Press, Move, Release };
    struct Step {
        long long frame = 0;
        Kind kind = Kind::Move;
        glm::vec2 position{0.0f};
    };

    PointerRecorder();
    ~PointerRecorder();
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    const std::vector<Step>& steps() const { return steps_; }

    // Queues the steps on a fresh script so that each plays on its frame, counted from the
    // script's first step. The steps must be in frame order, at most one per frame.
    static void Play(const std::vector<Step>& steps, ScriptedPointer& pointer);

private:
    void Observe();

    std::vector<Step> steps_;
    long long frame_ = 0;
    glm::vec2 position_{0.0f};
    int hook_ = 0;
};

} // namespace engine
