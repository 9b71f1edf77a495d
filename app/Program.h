#pragma once
#include <chrono>
#include <memory>
#include "app/CommandLine.h"
#include "app/Backends.h"

#include <stdexcept>

// An argument that only the loaded game can judge (an unknown booster name): exit status 2.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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

    CommandLine options_;
    Backends backends_;
    long long framesRun_ = 0;
    int exitStatus_ = 0;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
};
