/*
 * Collects the waypoints under the current level into one ordered list and steps through it with a
 * chain of coroutines. Start builds the list and launches the first step. ProcessWaypoint raises
 * the events, idles frame by frame while onMove is set, then advances numberWaypoint and lets
 * GetNextWaypoint start the following step. The route goes on only when onMove is cleared from
 * outside this class.
 */
#include "game/level/WaypointsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "game/character/Fighter.h"
#include "game/level/Level.h"
#include "game/level/Waypoint.h"
#include "game/session/User.h"

STEELWIND_COMPONENT(WaypointsManager);

using engine::Log;
using engine::Transform;

void WaypointsManager::Awake() { instance = this; }

void WaypointsManager::Start() {
    BuildRoute();
    if (waypoints.size() < 3) {
        if (!waypoints.empty()) Log::Error("a route needs three waypoints, this one has {}", waypoints.size());
        waypoints.clear();
        return;
    }
    currentWaypoint = waypoints[0];
    lookWaypoint = waypoints[1];
    // The shortest route allowed has three waypoints and gives index 0 here; with fewer, the
    // unsigned subtraction would wrap.
    firstWaypointOnFinishPlatform = waypoints[waypoints.size() - 3];
    GetNextWaypoint();
}

void WaypointsManager::BuildRoute() {
    currentLevel = engine::FindObjectOfType<Level>();
    waypoints.clear();
    waypointsEnemies.clear();
    parentWaypoints.Reset();
    if (!currentLevel) return;
    for (Transform* child : currentLevel->transform()->children())
        if (child->childCount() > 0 && child->GetChild(0)->gameObject()->GetComponent<Waypoint>()) {
            parentWaypoints = child->gameObject();
            break;
        }
    if (!parentWaypoints) {
        Log::Info("parent waypoints = null !");
        return;
    }
    // Searches two levels deep and puts a child before its own children: A holding A1 and A2, then
    // B, gives A, A1, A2, B.
    for (Transform* c : parentWaypoints->transform()->children()) {
        if (auto* w = c->gameObject()->GetComponent<Waypoint>()) waypoints.emplace_back(w);
        for (Transform* cc : c->children())
            if (auto* w = cc->gameObject()->GetComponent<Waypoint>()) waypoints.emplace_back(w);
    }
    for (const auto& w : waypoints)
        if (w->type == Waypoint::Type::Enemy) waypointsEnemies.push_back(w);
    Log::Info("waypointc count = {}", waypoints.size());
    Log::Info("waypoints enemies = {}", waypointsEnemies.size());
}

void WaypointsManager::GetNextWaypoint() {
    const User* user = User::instance.get();
    // A dead fighter breaks the chain, since no further coroutine is started.
    if (user && user->fighter && user->fighter->dead) return;
    if (numberWaypoint < static_cast<int>(waypoints.size())) StartCoroutine(ProcessWaypoint(waypoints[numberWaypoint]));
}

engine::Routine WaypointsManager::ProcessWaypoint(engine::Handle<Waypoint> waypoint) {
    co_await engine::WaitUntil([] { return User::instance && User::instance->gameIsRunning; });
    if (!waypoint) co_return;
    // Set before the events, so a listener that clears it at once ends the loop below without
    // waiting a frame.
    onMove = true;
    currentWaypoint = waypoint;
    // The last waypoint has no successor, so lookWaypoint stays as it was and equals the current
    // one.
    if (numberWaypoint + 1 < static_cast<int>(waypoints.size())) lookWaypoint = waypoints[numberWaypoint + 1];
    OnWaypointTrigger(waypoint.get());
    if (waypoint == firstWaypointOnFinishPlatform) OnWaypointFirstOnFinishPlatform(waypoint.get());
    if (waypoint == waypoints.back()) OnWaypointFinish(waypoint.get());
    while (onMove) {
        WhileOnMovementTrigger(waypoint.get());
        co_await engine::NextFrame();
    }
    LookWaypointTrigger(lookWaypoint.get());
    ++numberWaypoint;
    if (waypoint) waypoint->isDone = true;
    GetNextWaypoint();
}
