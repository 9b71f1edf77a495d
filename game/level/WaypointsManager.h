#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class Level;
class Waypoint;

// Builds the stage's route of waypoints and drives it one waypoint at a time: announces each to the
// listeners, waits while the fighter is on the move, and goes on to the next.
class WaypointsManager : public engine::Behaviour {
public:
    static inline engine::Handle<WaypointsManager> instance;

    engine::Handle<Level> currentLevel;                  // the level of the scene
    engine::Handle<engine::GameObject> parentWaypoints;  // the child of the level that holds the route
    std::vector<engine::Handle<Waypoint>> waypoints;     // the route in order
    std::vector<engine::Handle<Waypoint>> waypointsEnemies;   // its enemy waypoints, in route order
    int numberWaypoint = 0;                              // index of the waypoint being processed
    engine::Handle<Waypoint> currentWaypoint;
    engine::Handle<Waypoint> lookWaypoint;               // the one after currentWaypoint
    engine::Handle<Waypoint> firstWaypointOnFinishPlatform;   // third from the end

    // Route hooks, raised in this order for each waypoint.
    engine::Event<Waypoint*> OnWaypointTrigger;                 // its processing starts
    engine::Event<Waypoint*> OnWaypointFirstOnFinishPlatform;   // it is the third from the end
    engine::Event<Waypoint*> OnWaypointFinish;                  // it is the last
    engine::Event<Waypoint*> WhileOnMovementTrigger;            // every frame of the move
    engine::Event<Waypoint*> LookWaypointTrigger;               // the move has ended (with lookWaypoint)

    bool onMove = false;   // the fighter is moving to currentWaypoint; it clears this on arrival

    void Awake() override;
    void Start() override;

    // Builds the route from the level's tree (no-op without a level).
    void BuildRoute();
    void GetNextWaypoint();

private:
    engine::Routine ProcessWaypoint(engine::Handle<Waypoint> waypoint);
};
