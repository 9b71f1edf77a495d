/*
 * Collects raw pointer events in one queue and turns them into the button state of each frame. The
 * Feed calls append to the queue; Update, hooked into the input phase, drains it in arrival order
 * through Apply and stops before a second press or release. The getters read what the last Update
 * left in the shared state, so an event fed after it shows up a frame later at the earliest.
 */
#include "engine/input/Input.h"
#include <deque>
#include "engine/core/Engine.h"
#include "engine/input/ScriptedPointer.h"

namespace engine {
namespace {

enum class EventKind : unsigned char { Press, Move, Release };

struct PointerEvent {
    EventKind kind;
    glm::vec2 position;
    int pointerId;
};

// Far more than a frame ever brings; beyond it moves are dropped (presses and releases never).
constexpr size_t kMaxQueued = 1024;

struct PointerState {
    std::deque<PointerEvent> queue;
    ScriptedPointer* script = nullptr;
    glm::vec2 position{0.0f};
    int activeId = 0;     // the pointer followed while held
    bool held = false;
    bool down = false;    // this frame
    bool up = false;      // this frame
};

PointerState state;

[[maybe_unused]] const int hook = Engine::AddHook(FramePhase::Input, &Input::Update);

bool Follows(const PointerEvent& e) { return state.held && e.pointerId == state.activeId; }

// Whether the event changes the button this frame (a press while free, a release of the held one).
bool IsTransition(const PointerEvent& e) {
    // Has to agree with Apply: what counts here is what sets down or up there. A second finger's
    // press or release is no transition, so it is drained without using up the frame's one change.
    if (e.kind == EventKind::Press) return !state.held;
    if (e.kind == EventKind::Release) return Follows(e);
    return false;
}

void Apply(const PointerEvent& e) {
    switch (e.kind) {
    case EventKind::Press:
        if (state.held) return; // a second finger
        state.held = state.down = true;
        state.activeId = e.pointerId;
        state.position = e.position;
        return;
    case EventKind::Move:
        // While nothing is held, a move with any id shifts the position, as a hovering mouse does;
        // while held, moves of other fingers are dropped.
        if (!state.held || Follows(e)) state.position = e.position;
        return;
    case EventKind::Release:
        if (!Follows(e)) return;
        state.held = false;
        state.up = true;
        state.position = e.position;
        return;
    }
}

void Enqueue(EventKind kind, glm::vec2 position, int pointerId) {
    // A lost release would leave held set and block later presses, so the cap applies to moves
    // alone.
    if (kind == EventKind::Move && state.queue.size() >= kMaxQueued) return;
    state.queue.push_back({kind, position, pointerId});
}

} // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && state.down; }
bool Input::GetMouseButton(int button) { return button == 0 && state.held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state.up; }
glm::vec3 Input::mousePosition() { return {state.position, 0.0f}; }
int Input::touchCount() { return state.held ? 1 : 0; }

void Input::FeedPress(glm::vec2 position, int pointerId) { Enqueue(EventKind::Press, position, pointerId); }
void Input::FeedMove(glm::vec2 position, int pointerId) { Enqueue(EventKind::Move, position, pointerId); }
void Input::FeedRelease(glm::vec2 position, int pointerId) { Enqueue(EventKind::Release, position, pointerId); }

glm::vec2 Input::FromTopLeft(glm::vec2 position, float screenHeight) {
    return {position.x, screenHeight - position.y};
}

void Input::Update() {
    state.down = state.up = false;
    // Runs before the drain so that the step fed now can still take effect in this frame.
    if (state.script) state.script->Step();
    bool changed = false;
    while (!state.queue.empty()) {
        const PointerEvent& e = state.queue.front();
        if (IsTransition(e)) {
            // Leaves the event at the front, with everything behind it, so the order holds: press,
            // release, press fed together read as down, up, down over three frames.
            if (changed) break; // the next press or release waits for the next frame
            changed = true;
        }
        Apply(e);
        state.queue.pop_front();
    }
}

// The script pointer goes too, but the hook lives outside the state, so Update keeps running.
void Input::Reset() { state = PointerState{}; }

void Input::Attach(ScriptedPointer* script) { state.script = script; }

void Input::Detach(ScriptedPointer* script) {
    // A script replaced by a later Attach must not detach its successor when it is destroyed.
    if (state.script == script) state.script = nullptr;
}

} // namespace engine
