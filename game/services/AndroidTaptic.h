#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "game/services/HapticTypes.h"

// The device variant of the haptics: each kind of feedback as a vibration of the device's
// vibration service, with fixed durations, amplitudes and patterns, and plain timed vibrations on
// systems older than API level 26 (which have no amplitudes). On the desktop the engine's
// vibration service stands in for the phone's: a controller's rumble, a recorder, or nothing.
class AndroidTaptic {
public:
    static inline int64_t LightDuration = 20;    // ms
    static inline int64_t MediumDuration = 40;   // ms
    static inline int64_t HeavyDuration = 80;    // ms
    static inline int LightAmplitude = 40;       // 1..255
    static inline int MediumAmplitude = 120;
    static inline int HeavyAmplitude = 255;
    // The system's API level, read once; -1 until read. A system without API levels (the
    // desktop) reads as noApiLevel, newer than any: its vibration service takes amplitudes.
    static inline int _sdkVersion = -1;
    static constexpr int noApiLevel = 1 << 30;

    // Alternating pause and vibration lengths in ms, starting with a pause, and the amplitude of
    // each segment; built from the fields above at first use.
    static inline std::vector<int64_t> _successPattern, _warningPattern, _failurePattern;
    static inline std::vector<int> _successPatternAmplitude, _warningPatternAmplitude, _failurePatternAmplitude;

    // The vibration of a kind of feedback. A failure of the device is logged; the game goes on.
    static void Haptic(HapticTypes type);
    // A plain vibration of MediumDuration.
    static void Vibrate();
    static void AndroidVibrate(int64_t milliseconds);
    // A one-shot at an amplitude; the plain timed vibration up to API level 25.
    static void AndroidVibrate(int64_t milliseconds, int amplitude);
    // A waveform; `repeat` is the index to loop from, -1 for once.
    static void AndroidVibrate(const std::vector<int64_t>& pattern, int repeat);
    // A waveform with amplitudes; the pattern alone up to API level 25.
    static void AndroidVibrate(const std::vector<int64_t>& pattern, const std::vector<int>& amplitudes, int repeat);
    static void AndroidCancelVibrations();
    // The API level, read from the system's description at the first call.
    static int AndroidSDKVersion();
    // The API level in a system description: the number in the three characters after its first
    // "-" ("Android OS 10 / API-29 (QKQ1)" gives 29); noApiLevel when there is none.
    static int ApiLevelIn(std::string_view description);

    // Back to the first-use state: the patterns are built again from the fields (tests).
    static void Reset();

private:
    static void Initialize();
    static inline bool initialized_ = false;
};
