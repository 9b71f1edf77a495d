/*
 * Checks how a 2D draw list turns quads, triangles and embedded views into commands over shared
 * vertex and index buffers, and how window size strings are parsed. Neighbouring quads join one
 * command as long as texture and clip stay the same; a change of either, or a view between them,
 * starts a new one. No device is needed, since the tests read the recorded lists directly.
 */
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DrawList2D, MergesQuadsThatShareTextureAndClip) {
    Texture font, icon;
    DrawList2D list;
    list.AddQuad({0, 0, 10, 10}, Color::White(), &font);
    list.AddQuad({10, 0, 10, 10}, Color::White(), &font);
    list.AddQuad({20, 0, 10, 10}, Color::White(), &icon);
    list.AddQuad({30, 0, 10, 10}, Color::White(), &font);
    ASSERT_EQ(list.commands().size(), 3u) << "submission order is kept: font, icon, font";
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    // A quad takes 4 vertices and 6 indices, so the font pair fills indices 0 to 11, the icon 12
    // to 17, and the last quad starts at 18.
    EXPECT_EQ(list.commands()[2].firstIndex, 18u);
    EXPECT_EQ(list.vertices().size(), 16u);
    EXPECT_EQ(list.vertices()[6].position, glm::vec3(20, 10, 0)) << "top-right of the second quad";
}

TEST(DrawList2D, ClipsNestByIntersection) {
    DrawList2D list;
    list.PushClipRect({0, 0, 100, 100});
    list.PushClipRect({50, 50, 100, 100});
    list.AddQuad({0, 0, 10, 10}, Color::White());
    list.PopClipRect();
    list.AddQuad({0, 0, 10, 10}, Color::White());
    list.PopClipRect();
    list.PopClipRect(); // one too many: ignored
    list.AddQuad({0, 0, 10, 10}, Color::White());
    ASSERT_EQ(list.commands().size(), 3u);
    // The second rectangle spans 50 to 150 and the first ends at 100, which leaves 50 to 100:
    // origin 50, size 50.
    EXPECT_EQ(list.commands()[0].clip, glm::ivec4(50, 50, 50, 50));
    EXPECT_EQ(list.commands()[1].clip, glm::ivec4(0, 0, 100, 100));
    EXPECT_LT(list.commands()[2].clip.z, 0) << "no clip";
}

TEST(DrawList2D, TrianglesWithABadIndexAreDroppedWhole) {
    DrawList2D list;
    const DynamicVertex v[3] = {};
    // Three vertices allow indices 0 to 2, so the 3 rejects the triangle before a command is made
    // for it.
    const uint32_t bad[3] = {0, 1, 3};
    list.AddTriangles(v, bad);
    EXPECT_TRUE(list.commands().empty());
    const uint32_t good[4] = {0, 1, 2, 0}; // a trailing partial triangle is ignored
    list.AddTriangles(v, good);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].indexCount, 3u);
}

TEST(DrawList2D, ViewCommandsSplitTheTriangles) {
    DrawList2D list;
    list.AddQuad({0, 0, 1, 1}, Color::White());
    list.AddView(7);
    list.AddQuad({0, 0, 1, 1}, Color::White());
    // The two quads are alike and would merge into one command if the view did not stand between
    // them.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[1].kind, DrawList2D::Command::Kind::View);
    EXPECT_EQ(list.commands()[1].view, 7u);
    list.Clear();
    EXPECT_TRUE(list.commands().empty());
    EXPECT_TRUE(list.vertices().empty());
}

TEST(Window, ParsesSizes) {
    EXPECT_EQ(ParseWindowSize("540x960"), glm::ivec2(540, 960));
    EXPECT_EQ(ParseWindowSize("1x1"), glm::ivec2(1, 1));
    for (const char* bad : {"", "540", "540x", "x960", "0x960", "540x-1", "540x960x2", "abcxdef", "99999x10", " 540x960"})
        EXPECT_EQ(ParseWindowSize(bad), std::nullopt) << bad;
}

} // namespace
} // namespace engine
