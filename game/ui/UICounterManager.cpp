/*
 * Keeps the visible counters in step with CounterList, which calls RunTimer and FinishTimer as
 * entries start and end. Update drives the timed countdown, so timed counters stand still without
 * it.
 */
#include "game/ui/UICounterManager.h"

#include <algorithm>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/ui/CounterList.h"
#include "game/ui/UICounter.h"

using namespace engine;

STEELWIND_COMPONENT(UICounterManager);

void UICounterManager::Update() {
    if (CounterList::countersEnabled) CounterList::Tick(Time::unscaledDeltaTime);
}

void UICounterManager::InitializeTimer() {
    instance = this;
    Show();
    for (CounterData& counter : CounterList::timersData)
        if (counter.timerActivated) RunTimer(counter);
}

void UICounterManager::RunTimer(CounterData& counter) {
    // Drops the display of an earlier start first, so a restarted counter is not shown twice.
    FinishTimer(counter);
    if (!timerPrefab || !timerPrefab->root() || !timersLayout) return;
    GameObject* built = Instantiate(timerPrefab->root(), timersLayout->transform());
    auto* shown = built->GetComponent<UICounter>();
    if (!shown) {
        Destroy(built);
        return;
    }
    built->transform()->SetLocalScale(glm::vec3(0.0f));
    // The transform is set as the tween's target so that FinishTimer can kill the tween by it.
    DOScale(built->transform(), 1.0f, popTime).SetEase(Ease::OutBack).SetTarget(built->transform()).SetLink(*built);
    shown->FillTimer(counter);
    timers.emplace_back(shown);
}

void UICounterManager::FinishTimer(CounterData& counter) {
    std::erase_if(timers, [&](const Handle<UICounter>& shown) {
        if (!shown) return true;
        // Entries are compared by address, so the argument must be the element of timersData
        // itself; a copy would match nothing. Displays already destroyed are dropped on the way.
        if (shown->timerData() != &counter) return false;
        counter.onTimerTick = nullptr;   // the visible counter was its only listener
        Tweens::Kill(shown->transform());
        Destroy(shown->gameObject());
        return true;
    });
}

void UICounterManager::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v.Field("timersLayout", timersLayout);
    v.Field("timerPrefab", timerPrefab);
}
