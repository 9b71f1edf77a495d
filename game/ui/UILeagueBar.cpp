#include "game/ui/UILeagueBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Sprite.h"
#include "game/meta/UILeaguesProgress.h"
#include "game/session/User.h"

using namespace engine;

STEELWIND_COMPONENT(UILeagueBar);

namespace {

void ShowPicture(UIImage* image, const Asset<Texture>& picture) {
    if (!image || !picture) return;
    image->sprite = {picture.name, Sprite::Create(picture.ptr, picture.name)};
}

GameObject* PointOf(const UIImage& fill) {
    Transform* parent = fill.transform()->parent();
    return parent ? parent->gameObject() : fill.gameObject();
}

} // namespace

void UILeagueBar::Start() {
    if (User::instance && User::instance->leaguesProgress) Draw(*User::instance->leaguesProgress);
}

void UILeagueBar::Draw(const UILeaguesProgress& progress) {
    const int current = progress.level - 1;
    for (int p = 0; p < static_cast<int>(levelsPointsFill.size()); ++p) {
        UIImage* fill = levelsPointsFill[p].get();
        if (!fill) continue;
        GameObject* point = PointOf(*fill);
        Tweens::Kill(fill);
        Tweens::Kill(point->transform());
        point->transform()->SetLocalScale(glm::vec3(1.0f));
        point->SetActive(p < progress.visiblePoints);
        fill->color.a = p < current ? 1.0f : 0.0f;
        if (p != current) continue;
        Handle<UIImage> image(fill);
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
    ShowPicture(currentSkin.get(), progress.currentSkin);
    ShowPicture(nextSkin.get(), progress.nextSkin);
    if (levelText) levelText->text = progress.levelText;
}

void UILeagueBar::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("levelsPointsFill", levelsPointsFill);
    v.Field("currentSkin", currentSkin);
    v.Field("nextSkin", nextSkin);
    v.Field("levelText", levelText);
}
