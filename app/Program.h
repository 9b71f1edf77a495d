#pragma once
#include <chrono>
#include <memory>
#include "app/CommandLine.h"
#include "app/Backends.h"
#include "app/ReplayFile.h"

namespace engine {
class PointerRecorder;
class ScriptedPointer;
}


// The running program: chooses the backends, loads the game and runs the frame loop.
class Program {
public:
    explicit Program(const CommandLine& options);
    ~Program();

    // Opens the data dir, the log, the store and the content, and loads the first scene.
    void Start();
    bool Running() const;
    void Frame();
    void RequestQuit();
    // Tells the game it quits, saves and writes the screenshot.
    void Stop();
    int exitStatus() const { return exitStatus_; }

private:
    float NextFrameTime();
    // An unknown --booster name is refused once the game has its booster list.
    void CheckBooster() const;
    // The quality asked for, which the store remembers; without one the remembered one.
    engine::RenderQuality RememberQuality() const;
    // The options with those of the replay file, when one is played.
    static CommandLine WithReplay(const CommandLine& options, ReplayFile& replay);
    // A replayed run starts from the recorded save; a recorded one notes its own.
    void StartFromSave();
    // The wall clock the game reads while a run is recorded or replayed: the start's plus the
    // frames' times, the same in both.
    void AdvanceClock(float dt);
    void WriteRecording();

    ReplayFile run_;            // the replay played, or the recording made
    CommandLine options_;
    Backends backends_;
    std::unique_ptr<engine::PointerRecorder> recorder_;
    std::unique_ptr<engine::ScriptedPointer> replayPointer_;
    double clock_ = 0.0;
    long long framesRun_ = 0;
    int exitStatus_ = 0;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
};
