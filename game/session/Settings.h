#pragma once
#include <vector>
#include <glm/vec3.hpp>
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/FieldVisitor.h"
#include "engine/data/Template.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "game/session/LocationType.h"

// Push given to an enemy's body part by a knife, by the layer of the part hit.
struct EnemyForce {
    float bodyForceUp = 0.0f;      // upward part of a hit on a torso part (layer 18)
    float bodyForce = 0.0f;        // strength of that push
    float headForceUp = 0.0f;      // upward part of a hit on the head (layer 19)
    float headForce = 0.0f;
    float otherBodyForce = 0.0f;   // strength of a hit on any other limb (layer 20), no upward part

    void Fields(engine::FieldVisitor& v);
};

// An alternative camera placement of the developer panel.
struct CameraPreset {
    glm::vec3 position{0.0f};
    glm::vec3 feverModeCamera{0.0f};
    glm::vec3 rotation{0.0f};   // Euler angles, degrees

    void Fields(engine::FieldVisitor& v);
};

// Fog, sky and water of a location.
struct StageStyle {
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.004f;                       // exponential fog factor per m
    engine::Asset<engine::Material> skyBox;          // a sky material
    engine::Asset<engine::Material> waterMaterial;   // material of the water surface

    void Fields(engine::FieldVisitor& v);
};

// Which enemy models replace a stage's placeholders, and how many of them.
struct EnemyPreset {
    float percentChangeEnemies = 0.6f;       // share of classic enemies replaced, 0..1
    float percentChangeBigEnemies = 0.5f;    // share of big enemies replaced, 0..1
    std::vector<engine::Asset<engine::Template>> standartEnemies;   // classic enemy templates
    std::vector<engine::Asset<engine::Template>> bigEnemies;        // big enemy templates

    void Fields(engine::FieldVisitor& v);
};

// Which hostage models replace a stage's placeholders, and how many of them.
struct HostagePreset {
    float percentChangeHostage = 0.5f;   // share of hostages replaced, 0..1
    engine::Asset<engine::Template> maleHostage;
    engine::Asset<engine::Template> femaleHostage;

    void Fields(engine::FieldVisitor& v);
};

struct BackgroundPreset {
    bool disableWater = false;   // the stage's water surface is hidden

    void Fields(engine::FieldVisitor& v);
};

// How a stage is dressed and populated in one location.
struct LocationPreset {
    LocationType locationType = LocationType::Classic;
    engine::Asset<engine::Template> transport;   // carries the saved hostages away; none keeps the stage's own
    EnemyPreset enemyPreset;
    HostagePreset hostagePreset;
    StageStyle stageStyle;
    BackgroundPreset backgroundPreset;

    void Fields(engine::FieldVisitor& v);
};

// The tuning asset shared by the whole game (content/Settings.json, read through User::settings).
// Read-only at run time; the defaults apply where the asset leaves a value unset.
struct Settings {
    bool debug = false;              // development switch
    bool hostageGodMode = false;     // the player's shots cannot kill hostages
    bool debugImposter = false;      // every replaced stage uses the Moon location's enemies
    float percentImposter = 1.0f;    // carried, read by nothing
    float moveDuration = 0.0f;       // s, a walk from one waypoint to the next
    float cameraRotationSmooth = 0.0f;   // s, rotation smoothing of the game camera
    float shellSpeed = 0.0f;         // launch impulse of a thrown knife
    float delayThrow = 0.0f;         // s between throws
    engine::AnimationCurve SlowMotionCurve;   // easing of a ping-pong slow motion: 0 → 1 → 0
    engine::LayerMask pierceMask;    // layers a knife sticks into
    engine::LayerMask hitMask;       // layers whose contact counts as a projectile hit
    engine::LayerMask wallMask{1 << 10};   // layers the projectiles treat as walls
    float shellRotateSpeed = 0.0f;   // s for one full spin of a flying knife
    int shellXRotation = 0;          // carried, read by nothing
    float speedRgEnemy = 0.0f;       // ragdoll movement speed of enemies
    float speedEnemyMove = 0.0f;     // walking speed of enemies
    float rangeCheckGround = 0.0f;   // m, length of an enemy's ground probe
    engine::LayerMask groundMask;    // layers that probe counts as ground
    EnemyForce enemyForce;
    float dynamiteForce = 0.0f;      // explosion force of the dynamite condition
    float dynamiteRadius = 0.0f;     // m
    engine::Asset<engine::Template> BoosterOnlyHeadshotsFire;   // flame on knives of the headshot booster
    engine::Asset<engine::Template> BoosterFrostExplosion;      // a frozen enemy shattering
    std::vector<engine::Asset<engine::Template>> hitParticles;  // 0, 1: hit on a living enemy; 2: dead enemy or hostage
    std::vector<engine::Color> debugEnemyColors;
    std::vector<CameraPreset> presets;
    std::vector<LocationPreset> locationPresets;   // one per location type

    // The first preset of that location, or null when there is none.
    const LocationPreset* FindLocationPreset(LocationType type) const;

    void Fields(engine::FieldVisitor& v);

    // Reads content/Settings.json; a broken file throws engine::ContentError naming the field.
    static Settings Load(const std::string& contentFile = "Settings.json");
};
