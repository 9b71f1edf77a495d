/*
 * Records the settled pointer of each frame as at most one step, and replays such a list through a
 * scripted pointer. The constructor hooks Observe to run after Input::Update, and Play turns the
 * gaps between recorded frames into waits.
 */
#include "engine/input/PointerRecorder.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"

namespace engine {

// After Input::Update (order 0): the frame's pointer is settled.
constexpr int kAfterInput = 100;

PointerRecorder::PointerRecorder()
    : position_(Input::mousePosition()), hook_(Engine::AddHook(FramePhase::Input, [this] { Observe(); }, kAfterInput)) {}

// The hook's lambda holds this, so it must not outlive the object.
PointerRecorder::~PointerRecorder() { Engine::RemoveHook(hook_); }

void PointerRecorder::Observe() {
    const glm::vec2 position(Input::mousePosition());
    const long long frame = frame_++;
    if (Input::GetMouseButtonDown(0)) steps_.push_back({frame, Kind::Press, position});
    else if (Input::GetMouseButtonUp(0)) steps_.push_back({frame, Kind::Release, position});
    else if (position != position_) steps_.push_back({frame, Kind::Move, position});
    position_ = position;
}

void PointerRecorder::Play(const std::vector<Step>& steps, ScriptedPointer& pointer) {
    long long next = 0;   // the frame the script's next step plays on
    for (const Step& step : steps) {
        // A step takes up a frame itself, so just the idle frames between are waited: steps on
        // frames 2 and 5 give Wait(2), the step, Wait(2), the step.
        pointer.Wait(static_cast<int>(step.frame - next));
        switch (step.kind) {
        case Kind::Press: pointer.Press(step.position); break;
        case Kind::Move: pointer.MoveTo(step.position); break;
        case Kind::Release: pointer.ReleaseAt(step.position); break;
        }
        next = step.frame + 1;
    }
}

} // namespace engine
