/*
 * Runs a row of three arrows in small time steps and reads their alpha at chosen moments, to show
 * that the light travels from the end of the list to its start and then begins again.
 */
#include "engine/core/Objects.h"
#include "engine/render/MeshRenderer.h"
#include "game/objects/Arrows.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ArrowsTest : public EngineTest {};

TEST_F(ArrowsTest, TheLightRunsFromTheLastListedArrowToTheFirstAndRepeats) {
    auto faint = std::make_shared<Material>();
    faint->SetColor(Color(1.0f, 0.8f, 0.2f, 0.2f));
    Arrows* row = GameObject::Create("Arrows")->AddComponent<Arrows>();
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        auto* renderer = GameObject::Create("Arrow")->AddComponent<MeshRenderer>();
        // All three start from one shared material with alpha 0.2, so a blink written to the
        // shared material would light the whole row at once.
        renderer->SetSharedMaterial(faint);
        row->arrows.emplace_back(renderer);
        renderers.push_back(renderer);
    }
    const auto alpha = [&](int i) { return renderers[i]->MaterialFor(0)->color().a; };
    Frames(1, 0.01f);   // started
    Seconds(0.15, 0.01f);
    EXPECT_GT(alpha(2), 0.7f) << "the last listed lights first";
    EXPECT_GT(alpha(1), alpha(0));
    EXPECT_LT(alpha(0), 0.3f);
    Seconds(0.25, 0.01f);
    EXPECT_LT(alpha(2), 0.3f) << "and fades back";
    EXPECT_GT(alpha(0), 0.7f);
    EXPECT_FLOAT_EQ(faint->color().a, 0.2f) << "each arrow blinks its own material";
    Seconds(0.2, 0.01f);
    // Taken about 0.6 s in, between two runs of the light, when the first arrow has faded. It is
    // checked at the end, after the next run has lit the last arrow again.
    const float settled = alpha(0);
    Seconds(0.15, 0.01f);
    EXPECT_GT(alpha(2), 0.7f) << "the row lights again";
    EXPECT_LT(settled, 0.25f);
}

} // namespace
