/*
 * Declares a reader that turns JSON into AnimationClip and AnimatorController objects. Text goes
 * through Parse first, or comes already parsed from elsewhere, and then into ReadClip or
 * ReadController, which hand each part to a private method. The object holds nothing but the name
 * used in errors and its methods are const, so one reader can serve several calls for the same
 * file.
 */
#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Reads clip and controller files (formats in AnimationClip.h and AnimatorController.h). Every
// problem is a ContentError naming the file, the place in it and the field.
class AnimationFileReader {
public:
    // `file` is only shown in errors; nothing is opened here.
    explicit AnimationFileReader(std::string file) : file_(std::move(file)) {}

    // `where` is the clip's place inside the file and starts every error place below it; pass ""
    // when the clip is the whole document.
    std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& j, const std::string& clipName,
                                            const std::string& where) const;
    std::shared_ptr<AnimatorController> ReadController(const nlohmann::json& j, const std::string& name) const;

    // Parses JSON text; a syntax error is a ContentError.
    nlohmann::json Parse(std::string_view text) const;

private:
    using json = nlohmann::json;
    using LocalClips = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

    // Being noreturn lets callers use a value right after the check that guards it, and lets Parse
    // end in its catch block without a return.
    [[noreturn]] void Fail(const std::string& where, const std::string& field, const std::string& problem) const;
    void ExpectObject(const json& j, const std::string& where, std::initializer_list<const char*> known) const;
    float Number(const json& j, const char* key, const std::string& where, float fallback) const;
    bool Bool(const json& j, const char* key, const std::string& where, bool fallback) const;
    std::string String(const json& j, const char* key, const std::string& where) const;

    void ReadCurves(const json& j, const std::string& where, AnimationClip& clip) const;
    void ReadProperty(const std::string& path, const std::string& key, const json& j, const std::string& where,
                      AnimationClip& clip) const;
    void ReadEvents(const json& j, const std::string& where, AnimationClip& clip) const;
    AnimatorParameter ReadParameter(const json& j, const std::string& where) const;
    // `c` is the controller still being built; its parameters must already be complete.
    AnimatorState ReadState(const json& j, const LocalClips& localClips, const std::string& where,
                            const AnimatorController& c) const;
    std::shared_ptr<const AnimationClip> StateClip(const json& j, const LocalClips& localClips,
                                                   const std::string& stateName, const std::string& where) const;
    // Needs all states and parameters in `c`, as names are resolved to indices at once.
    AnimatorTransition ReadTransition(const json& j, const std::string& where, const AnimatorController& c) const;
    AnimatorCondition ReadCondition(const json& j, const std::string& where, const AnimatorController& c) const;
    AnimatorCondition MakeCondition(const std::string& parameter, AnimatorConditionMode mode, float threshold,
                                    const std::string& where, const AnimatorController& c) const;

    std::string file_;
};

} // namespace engine
