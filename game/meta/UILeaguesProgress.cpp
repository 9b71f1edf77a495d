/*
 * Turns a 0-based stage index into a league and a position inside it, then fills the fields the
 * bar displays. Locate does the arithmetic without touching the component, and CalculateLeagues
 * stores its result and wraps the league around the pictures. InitializeUI runs that first,
 * because the pictures, points, keys and title are derived from the stored league and level.
 * EarnsLastKey reads the same stored fields, so it answers for the stage calculated last.
 */
#include "game/meta/UILeaguesProgress.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"

STEELWIND_COMPONENT(UILeaguesProgress);

namespace {
// A league of fewer than one level would never be left.
int LevelsIn(const std::vector<int>& stagesInLeague, int entry) {
    return stagesInLeague.empty() ? 10 : std::max(1, stagesInLeague[entry]);
}
} // namespace

UILeaguesProgress::LeaguePosition UILeaguesProgress::Locate(const std::vector<int>& stagesInLeague, int currentLevel) {
    LeaguePosition p;
    const int last = std::max(0, static_cast<int>(stagesInLeague.size()) - 1);
    int a = currentLevel + 1;
    // With lengths {5, 10} and index 17, a starts at 18; the first entry takes 5 and leaves 13 for
    // the repeating last entry.
    while (p.entry < last && LevelsIn(stagesInLeague, p.entry) < a) {
        a -= LevelsIn(stagesInLeague, p.entry);
        ++p.league;
        ++p.entry;
    }
    // From the last entry on, every league has its length.
    const int size = LevelsIn(stagesInLeague, p.entry);
    if (a > size) {
        p.league += (a - 1) / size;
        // Subtracting 1 first keeps a league's last level inside it: 13 of 10 gives one more
        // league and level 3, while 20 gives level 10, not 0.
        a = (a - 1) % size + 1;
    }
    p.level = a;
    return p;
}

void UILeaguesProgress::CalculateLeagues(int currentLevel) {
    const LeaguePosition p = Locate(stagesInLeague, currentLevel);
    league = p.league;
    level = p.level;
    loops = 0;
    const int levels = LevelsIn(stagesInLeague, p.entry);
    LevelNumbersInCurrentLeague.resize(levels);
    for (int j = 0; j < levels; ++j) LevelNumbersInCurrentLeague[j] = currentLevel + 1 - level + j;
    visiblePoints = levels;
    const int pictures = static_cast<int>(stageSkins.size());
    if (pictures > 0 && league > pictures - 1) {
        // League 7 with 3 pictures becomes loops 2 and league 1, a valid index into stageSkins.
        loops = league / pictures;
        league -= loops * pictures;
    }
}

int UILeaguesProgress::GetLevelInLeague(int stageIndex) const { return Locate(stagesInLeague, stageIndex).level; }

bool UILeaguesProgress::EarnsLastKey() const {
    int last = 0;
    for (int keyLevel : keyLevels)
        if (keyLevel <= visiblePoints) last = keyLevel;
    return last > 0 && level == last;
}

void UILeaguesProgress::InitializeUI(int currentLevel) {
    CalculateLeagues(currentLevel);
    if (!stageSkins.empty()) {
        currentSkin = stageSkins[league];
        nextSkin = stageSkins[league + 1 < static_cast<int>(stageSkins.size()) ? league + 1 : 0];
    }
    completedPoints = level;
    keysShown = static_cast<int>(std::count_if(std::begin(keyLevels), std::end(keyLevels),
                                               [this](int keyLevel) { return level > keyLevel; }));
    levelText = level == 10 ? "BOSS LEVEL" : "LEVEL " + std::to_string(currentLevel + 1);
}

void UILeaguesProgress::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("stagesInLeague", stagesInLeague, 1, 10000);
    v.Field("stageSkins", stageSkins);
}

void UILeaguesProgress::CheckFields() const {
    if (stageSkins.empty()) throw engine::FieldProblem("stageSkins", "the league bar has no league pictures");
}
