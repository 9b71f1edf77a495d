#pragma once
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"

// The league bar of the start screen: from the global stage index it computes the league (which
// also picks the stage pack and the location) and the level inside it, whose tenth position is the
// boss level, and holds what the bar shows: the league's picture and the next one, the points
// completed and the title.
class UILeaguesProgress : public engine::Behaviour {
public:
    // Where a stage index falls: the league before wrapping, the 1-based level inside it, and the
    // index of its entry in stagesInLeague.
    struct LeaguePosition {
        int league = 0;
        int level = 1;
        int entry = 0;
    };

    static constexpr int keyLevels[3] = {5, 10, 14};   // levels completed in a league that earn its keys

    std::vector<int> stagesInLeague{10};   // levels of league 0, 1, 2…; the last entry repeats
    std::vector<engine::Asset<engine::Texture>> stageSkins;   // one picture per league before they repeat
    int loops = 0;    // times the league index wrapped around stageSkins
    int league = 0;   // current league, 0 ≤ league < stageSkins' length
    int level = 1;    // 1-based position of the current level in its league
    std::vector<int> LevelNumbersInCurrentLeague;   // 0-based stage indices of the league's levels

    // What the bar shows after InitializeUI.
    engine::Asset<engine::Texture> currentSkin;   // picture of the current league
    engine::Asset<engine::Texture> nextSkin;      // picture of the next league
    int visiblePoints = 0;     // level points shown: the league's number of levels
    int completedPoints = 0;   // points filled, the current one included
    int keysShown = 0;         // key icons earned in this league (after 5, 10 and 14 levels)
    std::string levelText;     // "BOSS LEVEL" or "LEVEL <global number>"

    // Resets and draws the bar for the 0-based stage index.
    void InitializeUI(int currentLevel);
    // The league arithmetic: league, level, loops, LevelNumbersInCurrentLeague, visible points.
    void CalculateLeagues(int currentLevel);
    // The 1-based position of a stage index inside its league.
    int GetLevelInLeague(int stageIndex) const;
    // Completing the current level earns the last key its league holds.
    bool EarnsLastKey() const;

    static LeaguePosition Locate(const std::vector<int>& stagesInLeague, int currentLevel);

    void Fields(engine::FieldVisitor& v) override;
    // Without league pictures there is no league to play.
    void CheckFields() const override;
};
