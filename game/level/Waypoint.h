#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

// One marker of the route. Enemy waypoints own the living enemies around them: the fighter waits at
// the waypoint before until they are all dead.
class Waypoint : public engine::Behaviour {
public:
    enum class Type : int32_t { Default = 0, Finish = 1, Enemy = 2 };

    Type type = Type::Default;
    bool isJump = false;          // the fighter jumps here instead of walking
    float jumpPower = 2.0f;       // m, height of that jump
    float delayJump = 1.2f;       // s, duration of that jump
    std::vector<engine::Handle<engine::Collider>> enemiesList;   // colliders of the living enemies here
    float raduis = 10.0f;         // m, enemies within it belong to this waypoint
    bool trigger = false;         // reaching it wakes the helicopter boss
    engine::Handle<Waypoint> triggerWaypoint;   // whose enemy count the boss's drones join
    float delayLook = 0.0f;       // s the fighter holds its aim before moving here
    engine::Handle<engine::GameObject> targetWhileDelay;   // what it looks at meanwhile; none: straight ahead
    bool isDone = false;          // the fighter has arrived here
    bool enemiesDone = false;     // the last counted enemy has been removed
    int enemiesCount = 0;         // enemies (and drones) still counted here

    void Start() override;

    // (Re)collects the living enemies on physics layer 26 within raduis (enemy waypoints only).
    void AssignClosestEnemies();
    void AddEnemyToWaypoint(engine::Collider* col, bool count);
    void RemoveFromWaypoint(engine::Collider* col);

    void Fields(engine::FieldVisitor& v) override;
};
