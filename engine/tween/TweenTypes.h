#pragma once
#include <cstdint>

namespace engine {

// How an animation repeats after its first pass.
enum class LoopType : uint8_t {
    Restart = 0,      // each pass starts again from the start value
    Yoyo = 1,         // every other pass runs backwards
    Incremental = 2,  // each pass continues from where the previous one ended
};

// Which clock step advances an animation.
enum class UpdateType : uint8_t {
    Normal = 0,  // once per frame, in the tweens phase after Update
    Fixed = 1,   // once per physics step
};

// How an Euler rotation reaches its end angles.
enum class RotateMode : uint8_t {
    Fast = 0,           // the shortest way on each axis (never more than 180 degrees)
    FastBeyond360 = 1,  // the full difference of angles, so 720 makes two turns
    WorldAxisAdd = 2,   // the angles are added about the world axes to the start rotation
    LocalAxisAdd = 3,   // the angles are added about the object's own axes
};

// How a path joins its waypoints.
enum class PathType : uint8_t {
    Linear = 0,      // straight segments
    CatmullRom = 1,  // a smooth curve through every waypoint
};

} // namespace engine
