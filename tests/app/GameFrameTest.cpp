/*
 * Renders the start menu into an offscreen frame and judges the picture by its pixels: a blue sky,
 * light text and crate faces shaded by the sun. Scene objects tell where to look, and the frame
 * read back once is sampled there through Pixel and Brightness. Screen positions count from the
 * bottom left while image rows count from the top, so both helpers flip y. The scene must be
 * loaded and drawn before the pixels are read.
 */
#include <algorithm>
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/ui/GameScreensTest.h"

using namespace engine;

namespace {

// The shipped Game scene drawn offscreen as a player first sees it: the start menu over the stage.
class GameFrameTest : public GameScreensTest {
protected:
    // Mean brightness (0..1) of the 5×5 pixels around a screen point (origin bottom-left).
    float Brightness(const Image& frame, glm::vec2 p) const {
        float sum = 0;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Clamping repeats border pixels at the frame's edge, so the mean is always taken
                // over 25 samples.
                const int x = std::clamp(static_cast<int>(p.x) + dx, 0, frame.width - 1);
                const int y = std::clamp(frame.height - 1 - static_cast<int>(p.y) - dy, 0, frame.height - 1);
                const uint8_t* px = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
                sum += (px[0] + px[1] + px[2]) / (3.0f * 255.0f);
                ++n;
            }
        return sum / n;
    }
    // Does no clamping: x and yFromBottom must lie inside the frame. In a frame 960 high,
    // yFromBottom 957 reads row 2 from the top.
    glm::vec3 Pixel(const Image& frame, int x, int yFromBottom) const {
        const uint8_t* px = &frame.pixels[(static_cast<size_t>(frame.height - 1 - yFromBottom) * frame.width + x) * 4];
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
};

TEST_F(GameFrameTest, StartMenuShowsSkyLitShapesAndItsText) {
    std::string error;
    if (!DrawOffscreen(error)) GTEST_SKIP() << "no GL context: " << error;
    PlayUndrawn();
    LoadGame();
    ASSERT_TRUE(WaitForClearView());
    // The condition is never true, so only the limit of 1.0 ends this run.
    RunUntil([] { return false; }, 1.0);
    DrawFramesOffscreen();
    Image frame;
    ASSERT_TRUE(RenderServer::device()->ReadPixels(frame));
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);

    // The sky at the top of the frame, between the name and the coins.
    const glm::vec3 sky = Pixel(frame, frame.width / 2, frame.height - 3);
    EXPECT_GT(sky.b, sky.r + 0.05f);
    // Blue above red alone would also pass for a nearly black frame, such as blue 0.1 and red 0.
    EXPECT_GT(sky.b, 0.25f);

    // The start menu's call to play is drawn as text: light pixels inside its rectangle.
    const Text* call = nullptr;
    for (Text* t : FindObjectsOfType<Text>())
        if (t->text == "TAP TO PLAY") call = t;
    ASSERT_NE(call, nullptr);
    const auto rect = call->GetComponent<RectTransform>()->screenRect();
    int light = 0, total = 0;
    // Steps of 2 both ways sample a quarter of the pixels. A 200×40 rectangle gives 100 × 20 =
    // 2000 samples, of which more than 40 must be light.
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); y += 2)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); x += 2) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const glm::vec3 p = Pixel(frame, x, y);
            // Taking the darkest channel counts only near-white pixels; a strong yellow has little
            // blue and is left out.
            light += std::min({p.r, p.g, p.b}) > 0.9f ? 1 : 0;
            ++total;
        }
    EXPECT_GT(light, total / 50) << light << " light pixels of " << total;

    // A crate in view: of its faces we see, the one turned most to the sun is the brightest.
    const Light* sun = FindObjectOfType<Light>();
    ASSERT_NE(sun, nullptr);
    // A light shines along its forward axis, so the way to the sun is the opposite direction.
    const glm::vec3 toSun = -sun->transform()->forward();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 eye = camera->transform()->position();
    struct Face {
        float toSun;
        float brightness;
    };
    std::vector<Face> best;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        Transform* parent = r->transform()->parent();
        if (!parent || parent->gameObject()->name.find("Crate") == std::string::npos) continue;
        Transform* t = r->transform();
        // Half the scale is the distance from centre to face for a cube of unit size, so each
        // centre below lies on the crate's surface.
        const glm::vec3 half = t->lossyScale() * 0.5f;
        const glm::vec3 axes[3] = {t->right(), t->up(), t->forward()};
        std::vector<Face> faces;
        for (int a = 0; a < 3; ++a)
            for (float sign : {1.0f, -1.0f}) {
                const glm::vec3 normal = axes[a] * sign;
                const glm::vec3 centre = t->position() + normal * half[a];
                // The dot product is the cosine of the angle between normal and view; below 0.2,
                // beyond about 78 degrees, the face is edge-on or turned away.
                if (glm::dot(normal, glm::normalize(eye - centre)) < 0.2f) continue;   // not seen well
                const glm::vec3 screen = camera->WorldToScreenPoint(centre);
                // z of 0 or less is behind the camera. The other bounds keep the centre well
                // inside the 540×960 frame asserted above.
                if (screen.z <= 0 || screen.x < 10 || screen.y < 300 || screen.x > 530 || screen.y > 700) continue;
                faces.push_back({glm::dot(normal, toSun), Brightness(frame, screen)});
            }
        // The crate with the most usable faces wins, and the first one found on a tie. A box shows
        // at most three faces at once.
        if (faces.size() > best.size()) best = faces;
    }
    ASSERT_GE(best.size(), 2u) << "no crate shows two faces in view";
    // Ordered by the angle to the sun, not by brightness, so that the brightness check below is an
    // independent result.
    const auto [least, most] = std::minmax_element(best.begin(), best.end(),
                                                   [](const Face& a, const Face& b) { return a.toSun < b.toSun; });
    // Faces turned almost equally to the sun would be lit alike and prove nothing; cosines of 0.8
    // and 0.1 differ enough, 0.5 and 0.4 don't.
    ASSERT_GT(most->toSun - least->toSun, 0.2f);
    EXPECT_GT(most->brightness, least->brightness + 0.03f);
}

} // namespace
