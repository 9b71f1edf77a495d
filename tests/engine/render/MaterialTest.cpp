/*
 * Checks materials from three sides: parsing their JSON form, the split between a shared asset and
 * a renderer's own instance, and loading by name from a content folder. Instances are made on
 * demand, when material() is first called on a slot that holds an asset, whereas sharedMaterial()
 * hands out whatever the slot holds. The content tests write a small folder to disk, point Assets
 * at it, and put the usual root back afterwards. A missing asset loads as null, but a malformed
 * one throws.
 */
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

#include "support/EngineTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/data/Assets.h"

#include "engine/data/ContentError.h"
#include "engine/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

TEST(Material, ReadsItsContentForm) {
    auto texture = std::make_shared<Texture>(Image(2, 2), "stripes");
    std::string error;
    // Textures are resolved through the callback, so parsing needs no content folder; this one
    // knows a single name and returns null for others.
    const auto m = Material::FromJson(nlohmann::json::parse(R"({
        "shader": "Unlit", "renderMode": "Transparent", "doubleSided": true,
        "color": "#FF000080", "colors": {"_EmissionColor": [0, 0.5, 0]},
        "floats": {"_Grayscale": 3}, "textures": {"_MainTex": "stripes"}
    })"), "Glass", [&](const std::string& name) { return name == "stripes" ? texture : nullptr; }, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, ShaderKind::Unlit);
    EXPECT_TRUE(m->transparent());
    EXPECT_TRUE(m->doubleSided);
    EXPECT_NEAR(m->color().r, 1.0f, 1e-6f);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255 ≈ 0.502.
    EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0.5f, 0));
    EXPECT_EQ(m->GetFloat("_Grayscale"), 3.0f);
    EXPECT_EQ(m->mainTexture(), texture);
}

TEST(Material, NamesTheBadKey) {
    // Each case pairs a faulty text with the word its error must contain. For a float or texture
    // that is the property's name, not its value, and the last case shows that an unknown key is
    // an error rather than ignored.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"shader": "Toon"})", "shader"},
        {R"({"color": [1, 0]})", "color"},
        {R"({"floats": {"_Amount": "much"}})", "_Amount"},
        {R"({"textures": {"_MainTex": "missing"}})", "_MainTex"},
        {R"({"colour": [1, 0, 0]})", "colour"},
    };
    for (const auto& [text, key] : cases) {
        std::string error;
        EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(text), "m", nullptr, &error)) << text;
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
}

TEST(Material, UnsetPropertiesReadAsDefaults) {
    const Material m("plain");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_EQ(m.GetFloat("_DissolveAmount"), 0.0f);
    EXPECT_EQ(m.mainTexture(), nullptr);
    // The reads above returned defaults without storing them, so the property still counts as
    // unset.
    EXPECT_FALSE(m.HasProperty("_Color"));
}

class MaterialInstanceTest : public EngineTest {
protected:
    MeshRenderer* MakeRenderer(const char* name, std::shared_ptr<Material> shared) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetMesh(GetPrimitiveMesh(PrimitiveType::Cube));
        r->SetSharedMaterial(std::move(shared));
        return r;
    }
};

TEST_F(MaterialInstanceTest, SharedChangesShowEverywhereInstanceChangesOnlyOnTheirRenderer) {
    auto shared = std::make_shared<Material>("Enemy");
    MeshRenderer* a = MakeRenderer("a", shared);
    MeshRenderer* b = MakeRenderer("b", shared);

    // sharedMaterial() gives the asset itself, so this write reaches the other renderer as well.
    a->sharedMaterial()->SetColor(Color::Red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::Red()) << "the asset itself changed";

    // The first call to material() copies the asset and puts the copy in the renderer's slot; from
    // here on the two renderers draw different materials.
    Material* own = a->material();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(own->name, "Enemy (Instance)");
    EXPECT_EQ(own->color(), Color::Red()) << "the instance starts as a copy";
    own->SetFloat("_Grayscale", 3.0f);
    EXPECT_EQ(a->material(), own) << "later uses find the same instance";
    EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws its instance";
    EXPECT_EQ(shared->GetFloat("_Grayscale"), 0.0f);
    EXPECT_EQ(b->sharedMaterial(), shared.get());

    shared->SetColor(Color::Blue());
    EXPECT_EQ(own->color(), Color::Red()) << "the instance no longer follows the asset";
    EXPECT_EQ(b->MaterialFor(0)->color(), Color::Blue());
}

TEST_F(MaterialInstanceTest, AnAssignedMaterialIsCopiedAgainOnItsFirstUse) {
    auto dead = std::make_shared<Material>("DeadFace");
    MeshRenderer* face = MakeRenderer("face", std::make_shared<Material>("Face"));
    face->material()->SetColor(Color::Green());
    // The assigned asset replaces the instance made a line earlier and is not copied yet, so
    // sharedMaterial() returns it directly.
    face->SetMaterial(dead);
    EXPECT_EQ(face->sharedMaterial(), dead.get());
    // This call makes a fresh copy of the new asset, so the grey lands on the copy and the asset
    // keeps its default white.
    face->material()->SetColor(Color::Gray());
    EXPECT_EQ(dead->color(), Color::White()) << "the assigned asset stays untouched";
    EXPECT_EQ(face->sharedMaterial()->color(), Color::Gray());
}

TEST_F(MaterialInstanceTest, ExtraSubmeshesReuseTheLastMaterial) {
    auto first = std::make_shared<Material>("first");
    MeshRenderer* r = MakeRenderer("r", first);
    // One slot is filled, and a higher submesh index falls back to the last slot. material() has
    // no such fallback and returns null for a slot that does not exist.
    EXPECT_EQ(r->MaterialFor(3), first.get());
    EXPECT_EQ(r->material(2), nullptr) << "no slot 2 to make an instance of";
    // Filling slot 1 moves the fallback: index 5 now finds "second", while slot 0 keeps its own
    // material.
    r->SetSharedMaterial(std::make_shared<Material>("second"), 1);
    EXPECT_EQ(r->MaterialFor(0), first.get());
    EXPECT_EQ(r->MaterialFor(5)->name, "second");
}

TEST_F(MaterialInstanceTest, ContentAssetsLoadByName) {
    // A built-in shape loads under its content name and yields the very mesh GetPrimitiveMesh
    // returns, not a copy.
    EXPECT_EQ(Assets::Load<Mesh>("Box"), GetPrimitiveMesh(PrimitiveType::Cube));
    EXPECT_EQ(Assets::Load<Mesh>("no such mesh"), nullptr);
    EXPECT_EQ(Assets::Load<Material>("no such material"), nullptr);
}

// A content folder of its own, with a material naming a texture and a mesh.
class RenderContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One folder per test: ctest runs the tests of this program side by side.
        root = std::filesystem::path(::testing::TempDir()) /
               (std::string("steelwind_render_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left its folder behind, and old files must not mix
        // with the new ones.
        std::filesystem::remove_all(root);
        Write("materials/Boosters/Frozen.json", R"({"shader": "Lit", "color": [0.6, 0.8, 1],
            "floats": {"_DissolveAmount": 0}, "textures": {"_MainTex": "ice"}})");
        // "blue" is not an accepted colour, which makes this the file that has to fail on loading.
        Write("materials/Broken.json", R"({"shader": "Lit", "color": "blue"})");
        Write("meshes/Wedge.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
        std::filesystem::create_directories(root / "textures");
        // The material above refers to this file as "ice", its name under textures without the
        // extension. The unequal sides let the test tell width from height.
        ASSERT_TRUE(Image(4, 2, 0x336699ffu).SavePng(root / "textures/ice.png"));
        Assets::SetContentRoot(root);
    }
    void TearDown() override {
        // The usual root comes back before the folder is deleted, so that Assets is not left
        // pointing at a folder that is gone.
        Assets::SetContentRoot(STEELWIND_CONTENT_DIR);
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(root / file) << text;
    }
    std::filesystem::path root;
};

TEST_F(RenderContentTest, MaterialsMeshesAndTexturesLoadByName) {
    auto frozen = Assets::Load<Material>("Boosters/Frozen");
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->name, "Boosters/Frozen");
    ASSERT_TRUE(frozen->mainTexture());
    EXPECT_EQ(frozen->mainTexture()->width(), 4);
    // The colour given to the image comes back unchanged, so saving as PNG and loading keep the
    // channel order.
    EXPECT_EQ(frozen->mainTexture()->image().GetPixel(0, 0), 0x336699ffu);
    EXPECT_EQ(Assets::Load<Material>("Boosters/Frozen"), frozen) << "loaded once, shared";
    auto wedge = Assets::Load<Mesh>("Wedge");
    ASSERT_TRUE(wedge);
    EXPECT_EQ(wedge->triangles().size(), 3u);
    EXPECT_EQ(Assets::Load<Texture>("missing"), nullptr);
}

TEST_F(RenderContentTest, ABrokenMaterialNamesItsFileAndKey) {
    try {
        Assets::Load<Material>("Broken");
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        FAIL() << "no error";
    } catch (const ContentError& e) {
        // The path is relative to the content root, so it does not depend on where the folder
        // lies.
        EXPECT_EQ(e.file, "materials/Broken.json");
        EXPECT_NE(e.problem.find("color"), std::string::npos) << e.problem;
    }
}

} // namespace
} // namespace engine
