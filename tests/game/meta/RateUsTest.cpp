/*
 * Checks when the rating prompt opens, what it stores and what it reports. Each Launch plays one
 * application start: it resets the engine, sets the clock and builds a new session and prompt that
 * load what Prefs holds. Leave saves the session, and without it the next Launch does not see the
 * changes. Analytics events and opened links are recorded in the fixture, so nothing is sent and
 * no store page opens.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/store/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/UIRateUs.h"
#include "game/session/Utilities.h"
#include "engine/tween/Tweens.h"
#include "game/session/User.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

constexpr double kDay = 86400.0;
constexpr double kStart = 1.8e9;   // the first launch, s since 1970

// Turns each event into one line, the name followed by key=value pairs, so that tests can compare
// plain strings. The vector is not owned and must outlive the service.
class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(std::vector<std::string>* lines) : lines_(lines) {}
    void LogEvent(std::string_view name, const AnalyticsParams& params) override {
        std::string line(name);
        for (const auto& [key, value] : params)
            line += " " + key + "=" + (value.isString() ? value.asString() : std::to_string(value.asInt()));
        lines_->push_back(line);
    }

private:
    std::vector<std::string>* lines_;
};

// Notes the link and reports success without opening it. The vector belongs to the fixture here
// too.
class RecordingPlatform final : public Platform {
public:
    explicit RecordingPlatform(std::vector<std::string>* opened) : opened_(opened) {}

protected:
    bool Open(std::string_view url) override {
        opened_->emplace_back(url);
        return true;
    }

private:
    std::vector<std::string>* opened_;
};

// The prompt of a session that is started afresh for each application start, at a chosen time.
class RateUsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::DeleteAll();
        // A static count, which an engine reset in Launch would not clear by itself.
        User::temporalGameFinishedCount = 0;
        Services::SetAnalytics(std::make_unique<RecordingAnalytics>(&events));
        Services::SetPlatform(std::make_unique<RecordingPlatform>(&opened));
    }
    void TearDown() override {
        // The fixed clock, the services, the running tweens and the stored values are shared by
        // the whole process, so each is cleared here to keep it from reaching the next test.
        Utilities::fixedTimestamp.reset();
        Services::Shutdown();
        Tweens::KillAll();
        Prefs::DeleteAll();
        EngineTest::TearDown();
    }

    // A scene of an application start `hours` after the first, after `won` stages won since that
    // start: a fresh scene whose session loads the store.
    UIRateUs* Launch(double hours, int currentStage = 1, int won = 0) {
        // Ends the scene of the previous start, so a prompt returned by an earlier Launch must not
        // be used after this.
        Engine::Reset();
        User::temporalGameFinishedCount = won;
        Utilities::fixedTimestamp = kStart + hours * 3600.0;
        GameObject* session = GameObject::Create("User");
        session->SetActive(false);
        user = session->AddComponent<User>();
        // Set by hand, as the session object is left inactive.
        User::instance = user;
        GameObject* screen = GameObject::Create("Rate Us");
        screen->AddComponent<RectTransform>();
        auto* prompt = screen->AddComponent<UIRateUs>();
        prompt->canvas = screen->AddComponent<CanvasGroup>();
        prompt->RateUsLink = "https://play.example.com/steelwind";
        for (int i = 0; i < 5; ++i) {
            GameObject* star = GameObject::Create("Star");
            prompt->stars.push_back(star->AddComponent<RectTransform>());
        }
        screen->SetActive(false);
        prompt->InitializeRateUs();
        user->LoadData();
        // After LoadData, so that the stage asked for replaces the one just loaded.
        user->currentStage = currentStage;
        return prompt;
    }
    // The application goes to the background: the session saves.
    void Leave() { user->SaveData(); }
    // Shows the prompt at scene start; true when it opened.
    static bool Offered(UIRateUs* prompt) {
        prompt->Show();
        return prompt->gameObject()->activeSelf();
    }

    // The session of the latest Launch, which is the one that Leave saves.
    User* user = nullptr;
    // Collects over all launches of a test, as opened does, unless the test clears it.
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

TEST_F(RateUsTest, ADayCountsOncePerStartAndOnlyPast24HoursSinceTheLastCountedOne) {
    struct Case {
        double hours;   // since the first start
        int days;       // counted so far
    };
    // The gap is measured from the last counted start. 24.5 counts; 26 is 1.5 h later and 48.4 is
    // 23.9 h later, so neither does; 49 is 24.5 h later and counts. The 151 h up to 200 still add
    // a single day.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{24.5, 1}, Case{26, 1}, Case{48.4, 1}, Case{49, 2}, Case{200, 3}}) {
        UIRateUs* prompt = Launch(c.hours);
        EXPECT_EQ(prompt->daysPassed(), c.days) << "start at " << c.hours << " h";
        Leave();
    }
    EXPECT_EQ(Prefs::GetInt("RateUs_DaysPassed"), 3);
    EXPECT_EQ(Prefs::GetString("RateUs_TimeStamp"), Utilities::FormatTimestamp(kStart + 200 * 3600.0));
}

TEST_F(RateUsTest, NotOnTheFirstStageThenAfterEachUnratedPromptThreeDaysAndAtMostThreeTimes) {
    EXPECT_FALSE(Offered(Launch(0, 0))) << "a first launch plays its first stage";
    UIRateUs* prompt = Launch(0.1, 1);
    ASSERT_TRUE(Offered(prompt)) << "the first stage is won";
    double hours = 0.1;
    for (int shown = 1; shown <= 3; ++shown) {
        // Closing without a star uses up one of the three attempts and reports a result of 0.
        prompt->Hide();
        Frames(30);
        Leave();
        EXPECT_EQ(Prefs::GetInt("RateUs_Attempts"), shown);
        // Two counted days are not enough; the third is.
        for (int day = 1; day <= 2; ++day) {
            // The first prompt is shown at 0.1 h, so the starts at 25.1 and 50.1 h are refused and
            // the one at 75.1 h is the third counted day.
            hours += 25.0;
            EXPECT_FALSE(Offered(Launch(hours, 7, 2))) << "prompt " << shown << ", day " << day;
            Leave();
        }
        hours += 25.0;
        EXPECT_FALSE(Offered(Launch(hours, 7, 1))) << "one stage won since the start is not enough";
        // The same hour again, with no Leave since the refused start, so the number of wins is
        // what differs. After the third prompt even two wins no longer help.
        prompt = Launch(hours, 7, 2);
        EXPECT_EQ(Offered(prompt), shown < 3) << "after prompt " << shown;
    }
    // One event for each closed prompt; the refused starts add none.
    EXPECT_EQ(events, std::vector<std::string>(3, "rate_us show_reason=new_version rate_result=0"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(RateUsTest, ARatingEndsThePromptsAndOnlyFiveStarsOpenTheStore) {
    for (int stars = 1; stars <= 5; ++stars) {
        Prefs::DeleteAll();
        opened.clear();
        UIRateUs* prompt = Launch(0, 1);
        ASSERT_TRUE(Offered(prompt));
        prompt->SetStar(stars);
        prompt->RateUs();
        EXPECT_EQ(opened.size(), stars == 5 ? 1u : 0u) << stars << " stars";
        // events keeps growing over the five rounds, so only the last line belongs to this one.
        EXPECT_EQ(events.back(), "rate_us show_reason=new_version rate_result=" + std::to_string(stars));
        Frames(30);
        Leave();
        // A rating of any size stores the full count of 3, the same limit that ends the prompts
        // after three unrated ones.
        EXPECT_EQ(Prefs::GetInt("RateUs_Attempts"), 3);
        EXPECT_FALSE(Offered(Launch(500, 9, 5))) << "never again after " << stars << " stars";
    }
    // opened is cleared at the start of each round, so what is left comes from the five-star one.
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.example.com/steelwind"});
}

TEST_F(RateUsTest, StarsShowAsChosenAndAClosedPromptCountsOnce) {
    UIRateUs* prompt = Launch(0, 1);
    ASSERT_TRUE(Offered(prompt));
    prompt->SetStar(3);
    int shown = 0;
    for (const auto& star : prompt->stars) shown += star->gameObject()->activeSelf();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(prompt->rating(), 3);
    prompt->Hide();
    prompt->Hide();   // a second close during the fade
    EXPECT_EQ(events.size(), 1u);
    // With a star chosen, closing sets the count straight to 3 where an unrated close adds 1. The
    // rating is then cleared, so the later calls find nothing to report.
    EXPECT_EQ(prompt->totalCount(), 3);
    EXPECT_EQ(prompt->rating(), 0);
    Frames(30);
    EXPECT_FALSE(prompt->gameObject()->activeSelf());
    prompt->Hide();   // and one after it closed
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(RateUsTest, AGarbledStoredTimestampIsResetWithAWarning) {
    const auto log = std::filesystem::temp_directory_path() / "steelwind-rate-us-test.log";
    std::filesystem::remove(log);
    // Opened before Launch, because the warning is written while the stored values load, and
    // closed before the file is read back.
    Log::OpenFile(log);
    Prefs::SetString("RateUs_TimeStamp", "last tuesday");
    // Both counts are valid and have to survive; only the unreadable timestamp is replaced, by the
    // time of this start.
    Prefs::SetInt("RateUs_DaysPassed", 2);
    Prefs::SetInt("RateUs_Attempts", 1);
    UIRateUs* prompt = Launch(5);
    Log::CloseFile();
    EXPECT_EQ(prompt->timestamp(), Utilities::FormatTimestamp(kStart + 5 * 3600.0));
    EXPECT_EQ(prompt->daysPassed(), 2) << "no day is counted";
    EXPECT_EQ(prompt->totalCount(), 1);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find("wrong timestamp format, resetting timestamp"), std::string::npos);
    std::filesystem::remove(log);
}

} // namespace
