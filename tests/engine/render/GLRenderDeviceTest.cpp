/*
 * Renders a sky and one lit cube through the GLES device into a hidden window, then reads the
 * frame back and compares pixel colours. The helpers build by hand the view pass the device draws:
 * camera matrices, one instance and one opaque batch. World points are projected with the same
 * matrices to find the pixels to sample. The test skips where no GL context can be made.
 */
#include "GLTestContext.h"

#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

Rgb At(const Image& image, int x, int y) {
    const uint32_t p = image.GetPixel(x, y);
    // Pixels are packed with red in the top byte and alpha in the lowest, which is dropped here.
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}

ViewPass LookingAt(glm::vec3 eye, glm::vec3 target, glm::ivec2 size) {
    ViewPass pass;
    pass.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    pass.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(size.x) / float(size.y), 0.3f, 1000.0f);
    pass.cameraPosition = eye;
    pass.cameraForward = glm::normalize(target - eye);
    pass.viewport = {0, 0, size.x, size.y};
    return pass;
}

void AddInstance(ViewPass& pass, const Mesh& mesh, const Material& material, const glm::mat4& model) {
    // Normals take the inverse transpose of the model matrix, which keeps them perpendicular to
    // their surface under uneven scaling.
    pass.instances.push_back({model, glm::inverseTranspose(glm::mat3(model))});
    // The instance must already be in the list, because size() - 1 is its index. The batch keeps
    // plain pointers, so mesh and material have to outlive the drawing of the pass.
    MeshBatch batch{&mesh, 0, &material, static_cast<uint32_t>(pass.instances.size() - 1), 1};
    pass.opaqueBatches.push_back(batch);
}

TEST(GLRenderDevice, DrawsSkyGradientAndALitBox) {
    auto& gl = test::GLTestContext::Get();
    auto device = gl.CreateDevice(1); // no multisampling: exact colours at the sampled pixels
    if (!device) GTEST_SKIP() << "no GLES 3 context: " << gl.error;
    const glm::ivec2 size = device->frameSize();
    ViewPass pass = LookingAt({2.0f, 0.0f, -3.0f}, {0, 0, 0}, size);
    pass.environment.skyTop = Color(0.0f, 0.0f, 1.0f);
    pass.environment.skyHorizon = Color(0.0f, 1.0f, 0.0f);
    pass.environment.hasLight = true;
    pass.environment.lightDirection = glm::normalize(glm::vec3(-1.0f, -0.5f, 0.2f)); // from +x: lights the +x face
    pass.environment.ambientLight = Color(0.2f, 0.2f, 0.2f);
    Material white("white");
    auto cube = GetPrimitiveMesh(PrimitiveType::Cube);
    AddInstance(pass, *cube, white, glm::mat4(1.0f));

    device->BeginFrame();
    device->DrawView(pass);
    device->EndFrame();
    Image image;
    ASSERT_TRUE(device->ReadPixels(image));
    ASSERT_EQ(image.width, size.x);

    // The view looks level: the top row sees the sky 30 degrees up, the middle rows the horizon.
    const Rgb top = At(image, size.x / 2, 0);
    // Column 2 is near the left edge, clear of the cube in the middle of the frame.
    const Rgb horizon = At(image, 2, size.y / 2);
    // An equal mix of skyTop and skyHorizon gives 0.5 * 255 ≈ 128 in both blue and green.
    EXPECT_NEAR(top.b, 128, 12);
    EXPECT_NEAR(top.g, 128, 12);
    EXPECT_LT(top.r, 10);
    EXPECT_GT(horizon.g, 245);
    EXPECT_LT(horizon.b, 10);
    // The camera sits at +x, −z and sees the +x face (lit) and the −z face (turned from the light).
    auto pixelOf = [&](glm::vec3 world) {
        const glm::vec4 clip = pass.projection * pass.view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Image rows count down from the top while ndc.y points up, hence the flipped sign: ndc.y
        // = 1 gives row 0.
        return At(image, int((ndc.x * 0.5f + 0.5f) * size.x), int((0.5f - ndc.y * 0.5f) * size.y));
    };
    const Rgb litFace = pixelOf({0.5f, 0.0f, 0.1f});
    const Rgb shadedFace = pixelOf({-0.1f, 0.0f, -0.5f});
    // The sums cover three channels, so a gap of 150 means 50 per channel on average.
    EXPECT_GT(litFace.Sum(), shadedFace.Sum() + 150);
    EXPECT_GT(shadedFace.Sum(), 3 * 40) << "ambient light keeps the shaded face visible";
}

} // namespace
} // namespace engine
