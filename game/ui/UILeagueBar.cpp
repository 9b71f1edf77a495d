/*
 * Turns the computed league progress into the look of the start menu's league bar. Start takes the
 * progress from the session and passes it to Draw, which sets up the points, keys, offer labels,
 * pictures and title in one pass. Fills and labels are addressed through the point that holds
 * them, found by PointOf. Without a session or its progress, nothing is drawn.
 */
#include "game/ui/UILeagueBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIServer.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/session/User.h"
#include "game/ui/UIManager.h"

using namespace engine;

STEELWIND_COMPONENT(UILeagueBar);

namespace {

void ShowPicture(UIImage* image, const Asset<Texture>& picture) {
    // A missing picture leaves the image as it was.
    if (!image || !picture) return;
    image->sprite = {picture.name, Sprite::Create(picture.ptr, picture.name)};
}

// The object to scale and hide is the fill's parent; a fill without a parent stands for itself.
GameObject* PointOf(const UIImage& fill) {
    Transform* parent = fill.transform()->parent();
    return parent ? parent->gameObject() : fill.gameObject();
}

} // namespace

void UILeagueBar::Start() {
    const User* user = User::instance.get();
    if (user && user->leaguesProgress) Draw(*user->leaguesProgress, user->currentStage);
}

void UILeagueBar::Draw(const UILeaguesProgress& progress, int currentStage) {
    // progress.level is 1-based. Level 3 gives current = 2: fills 0 and 1 are opaque, fill 2
    // pulses and later ones are transparent.
    const int current = progress.level - 1;
    for (int p = 0; p < static_cast<int>(levelsPointsFill.size()); ++p) {
        UIImage* fill = levelsPointsFill[p].get();
        if (!fill) continue;
        GameObject* point = PointOf(*fill);
        // The pulses loop forever, so they must be killed before the reset below, or they would
        // keep overwriting the alpha and scale.
        Tweens::Kill(fill);
        Tweens::Kill(point->transform());
        point->transform()->SetLocalScale(glm::vec3(1.0f));
        point->SetActive(p < progress.visiblePoints);
        fill->color.a = p < current ? 1.0f : 0.0f;
        if (p != current) continue;
        if (currentSprite) fill->sprite = currentSprite;
        Handle<UIImage> image(fill);
        // The lower end of the pulse: the alpha swings between 0.5 and 1 while the point's scale
        // swings between 1 and 1.1 in the same time.
        fill->color.a = 0.5f;
        Tweens::To([image] { return image ? image->color.a : 0.0f; },
                   [image](float a) {
                       if (image) image->color.a = a;
                   },
                   1.0f, pulseTime)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true)
            .SetTarget(fill)
            .SetLink(*fill);
        DOScale(point->transform(), pulseScale, pulseTime).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
    }
    for (size_t k = 0; k < keysDone.size(); ++k)
        if (UIImage* key = keysDone[k].get())
            key->transform()->SetLocalScale(glm::vec3(static_cast<int>(k) < progress.keysShown ? 1.0f : 0.0f));
    const std::vector<int>& league = progress.LevelNumbersInCurrentLeague;
    // The entries are compared as 0-based stages. With entries 5, 6, 7 and currentStage 5, stage 6
    // is an offer at j = 1, so its label goes to point 2.
    for (size_t j = 0; j < league.size(); ++j)
        if (UIManager::IsOfferStage(league[j]) && league[j] > currentStage) ShowLabelAt(0, static_cast<int>(j) + 1);
    ShowPicture(currentSkin.get(), progress.currentSkin);
    ShowPicture(nextSkin.get(), progress.nextSkin);
    if (levelText) levelText->text = progress.levelText;
}

void UILeagueBar::ShowLabelAt(int labelID, int level) {
    if (labelID < 0 || labelID >= static_cast<int>(labels.size()) || !labels[labelID]) return;
    // level is 1-based, unlike labelID: level 1 uses fill 0.
    if (level < 1 || level > static_cast<int>(levelsPointsFill.size()) || !levelsPointsFill[level - 1]) return;
    auto* point = PointOf(*levelsPointsFill[level - 1])->GetComponent<RectTransform>();
    Transform* row = point ? point->transform()->parent() : nullptr;
    if (!row) return;
    UIServer::UpdateLayout();   // the points' places are final before the label takes one
    // The copy becomes a sibling of the point, so the point's anchors and position hold for it too
    // and the pulsing scale does not reach it.
    GameObject* copy = Instantiate(labels[labelID]->gameObject(), row);
    copy->SetActive(true);
    auto* label = copy->GetComponent<RectTransform>();
    label->anchorMin = point->anchorMin;
    label->anchorMax = point->anchorMax;
    label->anchoredPosition = point->anchoredPosition + glm::vec2(0.0f, labelRise);
}

void UILeagueBar::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("levelsPointsFill", levelsPointsFill);
    v.Field("currentSkin", currentSkin);
    v.Field("nextSkin", nextSkin);
    v.Field("levelText", levelText);
    v.Field("keysDone", keysDone);
    v.Field("labels", labels);
    v.Field("currentSprite", currentSprite);
}
