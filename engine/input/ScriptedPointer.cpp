/*
 * Plays a queued script into Input as ordinary pointer events. The building calls append to
 * steps_, and Input::Update, to which the constructor attaches the object, calls Step to feed the
 * front one.
 */
#include "engine/input/ScriptedPointer.h"
#include "engine/input/Input.h"

namespace engine {

ScriptedPointer::ScriptedPointer() { Input::Attach(this); }
ScriptedPointer::~ScriptedPointer() { Input::Detach(this); }

ScriptedPointer& ScriptedPointer::Queue(Kind kind, glm::vec2 position) {
    steps_.push_back({kind, position});
    // Follows the end of the queue, not what has been played, so a Release queued after a MoveTo
    // lifts at that move's target.
    position_ = position;
    return *this;
}

ScriptedPointer& ScriptedPointer::Press(glm::vec2 position) { return Queue(Kind::Press, position); }
ScriptedPointer& ScriptedPointer::MoveTo(glm::vec2 position) { return Queue(Kind::Move, position); }
ScriptedPointer& ScriptedPointer::Release() { return Queue(Kind::Release, position_); }
ScriptedPointer& ScriptedPointer::ReleaseAt(glm::vec2 position) { return Queue(Kind::Release, position); }

ScriptedPointer& ScriptedPointer::Wait(int frames) {
    // A count of zero or less queues nothing.
    for (int i = 0; i < frames; ++i) Queue(Kind::Wait, position_);
    return *this;
}

ScriptedPointer& ScriptedPointer::Tap(glm::vec2 position, int heldFrames) {
    return Press(position).Wait(heldFrames).Release();
}

ScriptedPointer& ScriptedPointer::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    Press(from);
    // Keeps the division below from dividing by zero.
    frames = frames < 1 ? 1 : frames;
    // Starts at 1 because the press already covers `from`: a drag from x 0 to 100 in 4 frames
    // moves to 25, 50, 75 and 100, six steps with press and release.
    for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (float(i) / float(frames)));
    return Release();
}

void ScriptedPointer::Step() {
    if (steps_.empty()) return;
    const ScriptStep step = steps_.front();
    steps_.pop_front();
    switch (step.kind) {
    case Kind::Press: Input::FeedPress(step.position, kPointerId); break;
    case Kind::Move: Input::FeedMove(step.position, kPointerId); break;
    case Kind::Release: Input::FeedRelease(step.position, kPointerId); break;
    case Kind::Wait: break;
    }
}

} // namespace engine
