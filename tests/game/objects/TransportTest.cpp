/*
 * Places transports from their templates, runs each through its departure and compares the poses
 * of the vehicle, its moving parts and its passengers at chosen moments. Transport must come
 * first, because it points the level at the new vehicle's boarding and deck points, which the
 * level's MoveHostages coroutine then works with. SavedHostages adds the passengers, and the
 * checks follow as time is stepped by Frames and Seconds. The ship test goes through the level,
 * while the space ship is launched directly with RunHelicopter.
 */
#include <string>
#include <glm/geometric.hpp>
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "game/objects/Helycopter.h"
#include "game/objects/Hostage.h"
#include "game/objects/ObjectsScene.h"

using namespace engine;

namespace {

// The narrowest window checked is 0.02 s before the ship leaves, so a step of 0.01 s still puts
// two frames inside it.
constexpr float kStep = 0.01f;

// A shipped transport at the end of a run, with the level reading its points as a stage does.
class TransportTest : public ObjectsScene {
protected:
    void TearDown() override {
        // The time scale is global, and a failed ASSERT leaves a test before its own reset, so
        // without this line half speed would carry over into the next test.
        Time::timeScale = 1.0f;
        ObjectsScene::TearDown();
    }
    Helycopter* Transport(const std::string& name) {
        Helycopter* transport = Place<Helycopter>("Transports/" + name, {0, 0, 40});
        // The ship test calls this twice in one scene. Without clearing, the points of the
        // destroyed first ship would stay at the front of both lists.
        level->hostagePoints.clear();
        level->hostageChekPoints.clear();
        for (Transform* p : transport->parentTpPoints->transform()->children()) level->hostagePoints.emplace_back(p->gameObject());
        for (Transform* p : transport->parentHsPoints->transform()->children()) level->hostageChekPoints.emplace_back(p->gameObject());
        return transport;
    }
    std::vector<Hostage*> SavedHostages(int count) {
        std::vector<Hostage*> hostages;
        for (int i = 0; i < count; ++i) {
            // Five hostages stand 3 units apart, centred on the origin: i = 0 to 4 gives x = -6,
            // -3, 0, 3, 6.
            hostages.push_back(Place<Hostage>("Hostages/Male", {-6.0f + 3.0f * i, 0, 10}, 180.0f));
            hostages.back()->radius = 3.0f;
        }
        // The ship test counts level->hostages straight after this call, so the new hostages need
        // a frame to run first.
        Frames(1, kStep);
        return hostages;
    }
};

TEST_F(TransportTest, FiveHostagesLandOnTheDeckInOrderAndTheShipSailsOffInRealTimeAfterTheFifthJump) {
    for (const float timeScale : {1.0f, 0.5f}) {
        Helycopter* ship = Transport("Ship");
        ASSERT_GE(ship->lastPoints.size(), 5u);
        const std::vector<Hostage*> hostages = SavedHostages(5);
        ASSERT_EQ(level->hostages.size(), 5u);
        Time::timeScale = timeScale;
        level->StartCoroutine(level->MoveHostages());
        // The loop stops in the frame that counts the fifth jump, so the waits below are measured
        // from that jump. The limit of 2000 frames is 20 s and keeps a stuck queue from hanging
        // the test.
        for (int frame = 0; frame < 2000 && ship->numLastPoint < 5; ++frame) Frames(1, kStep);
        ASSERT_EQ(ship->numLastPoint, 5) << timeScale << ": the fifth has jumped";
        const glm::vec3 moored = ship->body->transform()->localPosition();
        // The two checks bracket the departure: 0.02 s before the delay ends the ship has not
        // moved, and 0.04 s after it has.
        Seconds(Helycopter::shipDelay - 0.02, kStep);
        EXPECT_EQ(ship->body->transform()->localPosition(), moored) << timeScale << ": moored until 0.7 s of real time";
        Seconds(0.06, kStep);
        EXPECT_GT(glm::distance(ship->body->transform()->localPosition(), moored), 1e-4f) << timeScale << ": leaving";
        if (timeScale == 1.0f) {
            for (int i = 0; i < 5; ++i)
                EXPECT_LT(glm::distance(hostages[i]->transform()->position(), ship->lastPoints[i]->transform()->position()), 0.02f)
                    << "hostage " << i << " stands on deck point " << i;
        }
        Seconds(13.0, kStep);
        EXPECT_LT(glm::distance(ship->body->transform()->localPosition(), Helycopter::shipDestination), 0.01f);
        // Comparing forward directions avoids the double sign of quaternions, where q and -q are
        // the same rotation. A dot product above 0.9999 means less than about 0.8 degrees apart.
        EXPECT_GT(glm::dot(ship->body->transform()->localRotation() * glm::vec3(0, 0, 1),
                           Mathf::Euler(Helycopter::shipHeading) * glm::vec3(0, 0, 1)), 0.9999f);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(Handle<Hostage>(hostages[i])) << "hostage " << i << " sails along";
            EXPECT_EQ(hostages[i]->transform()->parent(), ship->body->transform()) << "hostage " << i;
            if (timeScale == 1.0f) {
                EXPECT_LT(glm::distance(hostages[i]->transform()->position(), ship->lastPoints[i]->transform()->position()), 0.02f)
                    << "hostage " << i << " rode along on its point";
            }
        }
        Time::timeScale = 1.0f;
        // The hostages now hang under the ship's body, so the list is emptied before the ship
        // goes. The second pass also expects exactly five entries.
        level->hostages.clear();
        DestroyImmediate(ship->gameObject());
    }
}

TEST_F(TransportTest, TheHelicopterTurnsItsRotorsAndTheSpaceShipClosesItsDoorBeforeItsFlamesLight) {
    Helycopter* heli = Transport("Helicopter");
    ASSERT_EQ(heli->vanesUp.size(), 2u);
    ASSERT_TRUE(heli->vaneBack);
    const glm::quat blade = heli->vanesUp[0]->transform()->localRotation();
    const glm::quat tail = heli->vaneBack->transform()->localRotation();
    // The check falls about midway through a turn, because after a whole turn the blade would be
    // back near its starting pose and look still.
    Seconds(0.1 + Helycopter::rotorTurnTime / 2.0, kStep);
    // Multiplying the current rotation by the inverse of the first leaves just the turn made
    // since. A shift of 0.5 in a unit vector is a turn of about 29 degrees.
    const glm::vec3 bladeAxis = heli->vanesUp[0]->transform()->localRotation() * glm::inverse(blade) * glm::vec3(1, 0, 0);
    EXPECT_GT(glm::length(bladeAxis - glm::vec3(1, 0, 0)), 0.5f) << "the main rotor turns";
    EXPECT_GT(glm::length(heli->vaneBack->transform()->localRotation() * glm::vec3(0, 1, 0) - tail * glm::vec3(0, 1, 0)), 1e-3f)
        << "the tail rotor turns";
    DestroyImmediate(heli->gameObject());

    Helycopter* ship = Transport("Space Ship");
    ASSERT_TRUE(ship->door);
    ASSERT_FALSE(ship->fireFXs.empty());
    for (const auto& flame : ship->fireFXs) EXPECT_EQ(flame->rateOverTime, 0.0f) << "cold before the launch";
    const glm::vec3 open = ship->door->transform()->localPosition();
    const float ground = ship->transform()->position().y;
    ship->RunHelicopter();
    // At 0.35 s past the delay the door is down but still short of its end in x. The next wait
    // brings it to 0.55 s, when the slide of 0.05 is complete and the flames burn.
    Seconds(Helycopter::shipDelay + 0.2 + 0.15, kStep);
    EXPECT_FLOAT_EQ(ship->door->transform()->localPosition().y, 0.0f) << "the door came down";
    EXPECT_GT(ship->door->transform()->localPosition().x, open.x - 0.05f) << "and is sliding shut";
    for (const auto& flame : ship->fireFXs) EXPECT_EQ(flame->rateOverTime, 0.0f);
    Seconds(0.2, kStep);
    EXPECT_NEAR(ship->door->transform()->localPosition().x, open.x - 0.05f, 1e-4f);
    for (const auto& flame : ship->fireFXs) EXPECT_EQ(flame->rateOverTime, Helycopter::flameRate) << "lit once shut";
    EXPECT_FLOAT_EQ(ship->transform()->position().y, ground) << "it waits before the climb";
    Seconds(Helycopter::riseDelay + Helycopter::riseTime + 0.1, kStep);
    EXPECT_NEAR(ship->transform()->position().y, ground + Helycopter::riseHeight, 0.01f);
}

} // namespace
