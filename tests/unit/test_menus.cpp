// The menus: player names, the options' mode tables and texts, the puzzle
// calendar and its month view, the road trip's draw, deleting players, the
// bounded opponent search and the debug commands outside a match.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "control_binding.h"
#include "control_factory.h"
#include "controls_button.h"
#include "controls_game.h"
#include "controls_text.h"
#include "controls_value.h"
#include "debug_callbacks.h"
#include "renderer.h"
#include "frame_timer.h"
#include "edition_entry.h"
#include "game_callbacks.h"
#include "game_config.h"
#include "game_data.h"
#include "gui_bindings.h"
#include "gui_test_util.h"
#include "menu_callbacks.h"
#include "menu_rules.h"
#include "menu_screen.h"
#include "round_controller.h"
#include "strings.h"
#include "trophies.h"

namespace {

// Builds a human profile with the given name and the female gender. The pointer is handed to a
// profile list by every caller in this file, so no test deletes it itself.
PlayerProfile* Human(const char* name) {
    PlayerProfile* p = new PlayerProfile(KIND_HUMAN);
    p->appearance.SetName(name);
    p->appearance.SetGender(GENDER_FEMALE);
    return p;
}

// Builds a computer profile with the given name and sets its opponent level through GetAi. Callers
// pass it on to the computers' list.
PlayerProfile* Computer(const char* name, int level) {
    PlayerProfile* p = new PlayerProfile(KIND_COMPUTER);
    p->appearance.SetName(name);
    p->GetAi()->SetLevel(level);
    return p;
}

// ---- Rules without a screen ----------------------------------------------------

TEST(MenuRules, NamesModeTablesAndCalendarArithmetic) {
    // CheckPlayerName only looks at the list it is given, so this local manager holds Ann in the
    // humans' list for the name checks below.
    ProfileManager profiles;
    profiles.Add(Human("Ann"), LIST_HUMANS);
    // An empty string, a null pointer and a string of blanks all count as no name at all.
    EXPECT_EQ(NAME_EMPTY, CheckPlayerName("", profiles, LIST_HUMANS));
    EXPECT_EQ(NAME_EMPTY, CheckPlayerName(nullptr, profiles, LIST_HUMANS));
    EXPECT_EQ(NAME_EMPTY, CheckPlayerName("   ", profiles, LIST_HUMANS));
    // The check tells case apart: "Ann" is taken, but "ann" is accepted as a new name.
    EXPECT_EQ(NAME_TAKEN, CheckPlayerName("Ann", profiles, LIST_HUMANS));
    EXPECT_EQ(NAME_OK, CheckPlayerName("ann", profiles, LIST_HUMANS));
    EXPECT_EQ(NAME_TAKEN, CheckPlayerName("  Ann ", profiles, LIST_HUMANS));  // blanks tell nobody apart
    // The computers' names are another list.
    profiles.Add(Computer("Zed", AI_EASY), LIST_COMPUTERS);
    // Zed lives in the computers' list, so a human may still take the name: each list is checked
    // on its own.
    EXPECT_EQ(NAME_OK, CheckPlayerName("Zed", profiles, LIST_HUMANS));

    // The display-mode sliders run from 0 to 1, and the Index functions map a slider value onto a
    // table position. For example, 0.0 gives 640x480, 0.5 gives 800 and 1.0 gives 1024, so the top
    // of the slider stops at the last entry.
    int w, h;
    ResolutionAt(ResolutionIndex(0.0f), &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    ResolutionAt(ResolutionIndex(1.0f), &w, &h);  // index 2, never 3
    EXPECT_EQ(1024, w);
    ResolutionAt(ResolutionIndex(0.5f), &w, &h);
    EXPECT_EQ(800, w);
    // The refresh rates follow the same scheme: 0.0 gives 60 Hz, 0.3 gives 75 Hz and 1.0 gives 100
    // Hz.
    EXPECT_EQ(60, RefreshAt(RefreshIndex(0.0f)));
    EXPECT_EQ(100, RefreshAt(RefreshIndex(1.0f)));
    EXPECT_EQ(75, RefreshAt(RefreshIndex(0.3f)));

    // 1 January 2026 is a Thursday, 1 February 2026 a Sunday.
    EXPECT_EQ(4, FirstCellOfMonth(2026, 0));
    // FirstCellOfMonth takes a month counted from 0 and returns the week column of day 1, with
    // Sunday in column 0 (Thursday is 4).
    EXPECT_EQ(0, FirstCellOfMonth(2026, 1));
    // In 2008, 1 January falls on a Tuesday (column 2). Because 2008 has 29 February, 1 March
    // falls on a Saturday (column 6).
    EXPECT_EQ(2, FirstCellOfMonth(2008, 0));   // a leap year's January
    EXPECT_EQ(6, FirstCellOfMonth(2008, 2));   // and its March
    EXPECT_TRUE(IsCalendarLeapYear(2028));
    EXPECT_FALSE(IsCalendarLeapYear(2026));
    // DayOfYear counts months and days from 0 and returns a 0-based day number. Here (2028, 1, 28)
    // is 29 February, which gives 31 + 28 = 59.
    EXPECT_EQ(59, DayOfYear(2028, 1, 28));
    // A day the month lacks (29 February 2026) and a month beyond 11 both give -1.
    EXPECT_EQ(-1, DayOfYear(2026, 1, 28));
    EXPECT_EQ(-1, DayOfYear(2026, 12, 0));
    // 31 December of a leap year is day 365, the last of 366.
    EXPECT_EQ(365, DayOfYear(2028, 11, 30));
}

// These two globals record how often the puzzle source was called and which bits buffer it was
// given. Each test must reset the call counter before it builds a calendar.
int s_sourceCalls = 0;
unsigned char* s_sourceBits = nullptr;
// A puzzle source that needs no puzzle files. It marks the bit matching the call number, labels
// the day "DAY_n" with n counted from 0, sets the category text and always reports success.
bool CountingSource(unsigned char* bits, char* label, int labelSize, char* text, int textSize) {
    s_sourceBits = bits;
    SetBit(bits, s_sourceCalls);
    std::snprintf(label, labelSize, "DAY_%d", s_sourceCalls);
    std::snprintf(text, textSize, "CATEGORY");
    ++s_sourceCalls;
    return true;
}

TEST(MenuRules, CalendarCoversThreeYearsFromCreationOnTheNewProfile) {
    PlayerProfile p(KIND_HUMAN);
    GameDate created = {15, 3, 2026};  // 15 March 2026
    s_sourceCalls = 0;
    // BuildPuzzleCalendar calls the source once per day it fills and returns how many days it
    // filled.
    int filled = BuildPuzzleCalendar(p, created, CountingSource);
    // 15 March 2026 up to 14 March 2029: 365 * 3 + the 29th of February 2028.
    EXPECT_EQ(365 * 3 + 1, filled);
    // One call per day means the source never had to be retried.
    EXPECT_EQ(filled, s_sourceCalls);
    // The source writes into the new profile's own usedPuzzles buffer, so puzzles already handed
    // out are remembered per profile.
    EXPECT_EQ(p.usedPuzzles, s_sourceBits);  // the new profile's own puzzles
    EXPECT_EQ(2026, p.calendarDate.year);

    // CalendarRecordOf uses 0-based months and days, so (2026, 2, 13) is 14 March. That is the day
    // before creation, which has no record.
    EXPECT_EQ(-1, CalendarRecordOf(p, 2026, 2, 13));   // the day before creation
    // (2026, 2, 14) is 15 March, the creation day, and it holds the first puzzle, DAY_0.
    int first = CalendarRecordOf(p, 2026, 2, 14);
    ASSERT_GE(first, 0);
    EXPECT_STREQ("DAY_0", p.calendar[first].text1);
    EXPECT_STREQ("CATEGORY", p.calendar[first].text2);
    // (2029, 2, 13) is 14 March 2029, the last day covered; the next day, 15 March 2029, gives -1.
    int last = CalendarRecordOf(p, 2029, 2, 13);
    ASSERT_GE(last, 0);
    EXPECT_NE(nullptr, p.calendar[last].text1);
    EXPECT_EQ(-1, CalendarRecordOf(p, 2029, 2, 14));
    // The record for 29 February 2028 must exist too, or the count of 365 * 3 + 1 would not add
    // up.
    int leapDay = CalendarRecordOf(p, 2028, 1, 28);
    ASSERT_GE(leapDay, 0);
    EXPECT_NE(nullptr, p.calendar[leapDay].text1);

    // Played means paid: a lost day (0) stays playable.
    EXPECT_FALSE(IsCalendarDayPlayed(p, first));
    // A result of 0 still counts as unplayed; only a positive result such as 1200 marks the day as
    // played.
    p.calendar[first].result = 0;
    EXPECT_FALSE(IsCalendarDayPlayed(p, first));
    p.calendar[first].result = 1200;
    EXPECT_TRUE(IsCalendarDayPlayed(p, first));
}

TEST(MenuRules, ToursAreDrawnUnplayedFirstWithOpponentsAtMostTwice) {
    GameConfig config;
    // Each tour is filled with the cities t, t+1 and t+2 modulo kCityCount, so no two tours are
    // the same. The 7-city table is filled the same way.
    for (int t = 0; t < kTour3Count; ++t)
        for (int k = 0; k < 3; ++k) config.tour3[t][k] = (t + k) % kCityCount;
    for (int t = 0; t < kTour7Count; ++t)
        for (int k = 0; k < 7; ++k) config.tour7[t][k] = (t + k) % kCityCount;
    PlayerProfile p(KIND_HUMAN);
    std::set<std::string> names;
    // Drawing exactly kTour3Count times must give back every tour name once. The set would end up
    // smaller if any tour came up twice.
    for (int i = 0; i < kTour3Count; ++i) {
        ASSERT_TRUE(DrawTour(p, config, 3, 10));
        names.insert(p.tourName);
    }
    EXPECT_EQ((size_t)kTour3Count, names.size());  // every tour once before any again
    // Once every flag is set, the next draw clears them and marks only the tour it just picked, so
    // the flags add up to 1.
    ASSERT_TRUE(DrawTour(p, config, 3, 10));       // all played: the flags start over
    int played = 0;
    for (unsigned char f : p.tour3Used) played += f;
    EXPECT_EQ(1, played);

    // Fifty 7-city draws test the opponent rule many times. Each draw must name a TOUR7_ tour, set
    // the length to 7, restart at leg 0 and record 7 as the running tour's stat.
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(DrawTour(p, config, 7, 10));
        EXPECT_EQ(0, std::strncmp(p.tourName, "TOUR7_", 6));
        EXPECT_EQ(7, p.GetTourLength());
        EXPECT_EQ(0, p.currentLeg);
        EXPECT_EQ(7, p.GetStat(STAT_TOUR_RUNNING));
        // drawn counts how often each of the 10 computers is picked over one tour. Each leg picks
        // two different computers, and no computer may appear more than twice in the whole tour.
        int drawn[10] = {0};
        for (int leg = 0; leg < 7; ++leg) {
            int city = p.GetTourCity(leg);
            EXPECT_NE(p.cityPick1[city], p.cityPick2[city]);
            ++drawn[p.cityPick1[city]];
            ++drawn[p.cityPick2[city]];
        }
        for (int n : drawn) EXPECT_LE(n, 2);
    }
    // 4 is not one of the tour lengths the config holds, so the draw is refused.
    EXPECT_FALSE(DrawTour(p, config, 4, 10));
}

// ---- The callback tables -------------------------------------------------------

// A table registers these names first, in this order, each with a handler
// of its own.
void ExpectTable(CallbackRegistry& r, const std::vector<std::string>& names, const char* table) {
    // Only the first names.size() entries are checked, by position, so a table may register more
    // names after them. An ASSERT inside this void helper only leaves the helper, not the calling
    // test.
    ASSERT_GE(r.RegisteredCount(), (unsigned)names.size()) << table;
    std::set<GuiCallback> handlers;
    for (unsigned i = 0; i < names.size(); ++i) {
        const CallbackEntry* e = r.RegisteredAt(i);
        ASSERT_NE(nullptr, e) << table << " " << i;
        EXPECT_EQ(names[i], e->name) << table << " entry " << i;
        EXPECT_NE(nullptr, e->callback) << e->name;
        // Each handler may appear only once, because inserting a pointer already in the set fails.
        EXPECT_TRUE(handlers.insert(e->callback).second) << table << ": " << e->name << " shares its handler";
    }
}

TEST(CallbackTables, TheDebugAndMenuTablesRegisterTheirNamesInOrder) {
    CallbackRegistry debug;
    RegisterDebugCallbacks(debug);
    // The debug table is checked only for its 29 leading names. The menu table is also checked for
    // its exact total of 64.
    ExpectTable(debug,
                {"HackShowHideChars", "HackShowHideReflexions", "HackRound1", "HackRoundJackpot", "HackRoundMistery",
                 "HackRoundBonus", "HackDecreaseScore", "HackIncreaseScore", "HackShowSolution", "HackShowTimers",
                 "HackAddJackpots", "HackAddBonusWin", "HackAddSoloWin", "HackAddHoursPlay", "HackAddAllTrophy",
                 "HackDecTurns", "HackAddTurns", "HackFreeSpin", "HackJackpot", "HackBankrupt", "HackLooseATurn",
                 "HackAddTotalScore", "HackMysteryBankrupt", "HackMysteryWin", "HackPrize10k", "HackStopZoomWheel",
                 "HackRotateWheel", "HackScrollPuzzles", "HackPlayAnim"},
                "debug");
    CallbackRegistry menu;
    RegisterMenuCallbacks(menu);
    const std::vector<std::string> menuNames = {
        "InitMenu", "InitNewPlayer", "CreatePlayer", "CancelCreate", "ForceActiveEdit", "InitHighscore",
        "OnPressTrophy", "InitTrophy", "InitOptions", "ModifySoundValue", "ModifyMusicValue",
        "ToggleFullscreenWindowed", "ToggleHighQuality", "ToggleVSync", "ModifyResolution", "ModifyRefreshRate",
        "ApplyVideo", "InitInGameOptions", "ToggleInGameFullscreenWindowed", "SetWindowAfterEdit", "InitProfiles",
        "OpenEditProfile", "OnPressDelete", "DeletePlayer", "PlayerProfileDetails", "PlayerProfileHoverEnd",
        "InitEditProfile", "ChangeGender", "ChangeSkinColor", "ChangeHairColor", "ChangeHairStyle",
        "ChangeClothingStyle", "ToggleGlasses", "ChangeFaceHair", "Randomize", "CancelEditPlayer",
        "FinishEditPlayer", "RotateMouseWheel", "ChangePage", "InstructionInit", "UpdateInstructionsText",
        "CreditsRotateMouseWheel", "ChangeCreditsPage", "CreditsMoreInit", "UpdateCreditsText", "CheckCities",
        "GotoRoadTrip", "OpenCityInfo", "CloseCityInfo", "InitGroupPlay", "InitGroupPlayDropDownYellow",
        "SelectYellowPlayer", "InitGroupPlayDropDownBlue", "SelectBluePlayer", "InitMainMenuWnd", "StartGame",
        "SetCurrentYearMonthToPuzzle", "InitPuzzleMode", "SetMonth", "ChangeYear", "StartPuzzleOfTheDay",
        "ToggleHumanAI", "OpenDebugAI", "EditAIParam"};
    ASSERT_EQ(64u, menuNames.size());
    ExpectTable(menu, menuNames, "menu");
    EXPECT_EQ(64u, menu.RegisteredCount());
    // The handlers the game screens also call are the ones registered.
    EXPECT_EQ(&StartGame, menu.Find("StartGame"));
    EXPECT_EQ(&GotoRoadTrip, menu.Find("GotoRoadTrip"));
    const struct {
        const char* name;
        GuiCallback handler;
    } kShared[] = {{"OpenEditProfile", OpenEditProfile}, {"InitEditProfile", InitEditProfile},
                   {"ChangeGender", ChangeGender}, {"ChangeSkinColor", ChangeSkinColor},
                   {"ChangeHairColor", ChangeHairColor}, {"ChangeHairStyle", ChangeHairStyle},
                   {"ChangeClothingStyle", ChangeClothingStyle}, {"ToggleGlasses", ToggleGlasses},
                   {"ChangeFaceHair", ChangeFaceHair}, {"Randomize", Randomize},
                   {"CancelEditPlayer", CancelEditPlayer}, {"FinishEditPlayer", FinishEditPlayer},
                   {"CheckCities", CheckCities}, {"OpenCityInfo", OpenCityInfo}, {"CloseCityInfo", CloseCityInfo},
                   {"InitGroupPlay", InitGroupPlay}, {"InitGroupPlayDropDownYellow", InitGroupPlayDropDownYellow},
                   {"SelectYellowPlayer", SelectYellowPlayer}, {"InitGroupPlayDropDownBlue", InitGroupPlayDropDownBlue},
                   {"SelectBluePlayer", SelectBluePlayer}, {"SetCurrentYearMonthToPuzzle", SetCurrentYearMonthToPuzzle},
                   {"InitPuzzleMode", InitPuzzleMode}, {"SetMonth", SetMonth}, {"ChangeYear", ChangeYear},
                   {"StartPuzzleOfTheDay", StartPuzzleOfTheDay}, {"OpenDebugAI", OpenDebugAI},
                   {"EditAIParam", EditAIParam}};
    // Each pair compares the registered pointer with the exported function of the same name.
    for (const auto& k : kShared) EXPECT_EQ(k.handler, menu.Find(k.name)) << k.name;
}

// ---- The game window -----------------------------------------------------------

// The avatars' clock stands still while the game's window is inactive and
// goes on from where it stood when the window is active again; a second
// deactivation does not hold it twice. Run on the game's own window (the
// start-up is left right after the window is made).
uint32_t g_windowTicks = 0;
// Acts as the FrameTimer's tick source, so the test sets the time in milliseconds through
// g_windowTicks instead of the system clock.
uint32_t WindowTicks() { return g_windowTicks; }
// Thrown to leave RunEdition as soon as the window exists, before the edition goes on running.
struct LeaveStartUp {};

// Runs as the edition's prepare step inside RunEdition, after the window is created. It finds the
// window by its class name and records a failure if the window is missing.
void DriveTheWindow() {
    HWND window = FindWindowA("Quorvane Vellumine", nullptr);
    if (!window) {
        ADD_FAILURE() << "no game window";
        throw LeaveStartUp();
    }
    g_gameData.settings.Set(SETTING_FULL_SCREEN, 0.0f);  // no display mode changes here
    // The timer is installed as g_currentTimer so that the window's activation handling can pause
    // and resume it. Before leaving, the function deletes it and clears the global.
    FrameTimer* clock = new FrameTimer();
    g_currentTimer = clock;
    // SendMessageA is handled before it returns, so the pause state can be read right after each
    // call.
    auto activate = [&](bool on) { SendMessageA(window, WM_ACTIVATE, on ? WA_ACTIVE : WA_INACTIVE, 0); };
    // Moves the fake clock forward, lets the timer take the new tick, and returns the elapsed
    // seconds. For example, 1000 ms while active gives 1.0, a further 5000 ms while inactive still
    // gives 1.0, and 1000 ms after reactivation gives 2.0.
    auto after = [&](uint32_t ms) {
        g_windowTicks += ms;
        clock->Tick();
        return clock->Elapsed();
    };
    activate(true);
    EXPECT_NEAR(1.0f, after(1000), 0.01f);
    activate(false);
    EXPECT_TRUE(clock->IsPaused());
    EXPECT_NEAR(1.0f, after(5000), 0.01f) << "inactive: the clock stands";
    // The second deactivation in a row sets up the check that a single activation is enough to
    // resume.
    activate(false);
    activate(true);
    EXPECT_FALSE(clock->IsPaused()) << "one activation undoes any number of deactivations";
    EXPECT_NEAR(2.0f, after(1000), 0.01f) << "on from where it stood";
    delete clock;
    g_currentTimer = nullptr;
    // The function ends by throwing in every case, which the test below expects from RunEdition.
    throw LeaveStartUp();
}

TEST(GameWindow, TheClockStandsStillWhileTheWindowIsInactive) {
    // Keeps the real tick source so it can be put back once RunEdition has been left.
    uint32_t (*ticks)() = FrameTimer::TickSource;
    FrameTimer::TickSource = WindowTicks;
    // Starts the fake clock at a non-zero count, so the timer's first reading is not zero.
    g_windowTicks = 100000;
    std::string dir = MakeTempDir("window");
    Edition edition;
    edition.manifest = "none.xml";
    edition.prepare = DriveTheWindow;
    EXPECT_THROW(RunEdition(GetModuleHandleA(nullptr), dir.c_str(), edition), LeaveStartUp);
    FrameTimer::TickSource = ticks;
    // Destroying the window and unregistering its class let a later test create the same window
    // class again.
    if (HWND window = FindWindowA("Quorvane Vellumine", nullptr)) DestroyWindow(window);
    UnregisterClassA("Quorvane Vellumine", GetModuleHandleA(nullptr));
    // Restores the renderer's active flag and the default settings, since the run and the windowed
    // setting above change shared state.
    g_renderer.active = true;
    g_gameData.settings.SetDefaults();
}

// ---- Callbacks on a document with the menus' positions -----------------------

class MenuTest : public GuiTest {
protected:
    // Each test gets a fresh save folder, empty profile lists with the humans' list shown, no
    // current player and default settings and scores. All three callback tables are registered so
    // that Find can reach every handler used below.
    void SetUp() override {
        GuiTest::SetUp();
        saveDir = MakeTempDir("menus");
        g_gameData.SetSaveDirectory(saveDir.c_str());
        g_gameData.profiles.Clear(LIST_HUMANS);
        g_gameData.profiles.Clear(LIST_COMPUTERS);
        g_gameData.profiles.SetCurrentList(LIST_HUMANS);
        g_gameData.currentProfile = nullptr;
        g_gameData.settings.SetDefaults();
        g_gameData.highScores.Clear();
        g_gameData.defaultHighScores.Clear();
        RegisterDebugCallbacks(g_guiManager.GetCallbacks());
        RegisterMenuCallbacks(g_guiManager.GetCallbacks());
        RegisterGameScreenCallbacks(g_guiManager.GetCallbacks());
    }
    void TearDown() override {
        // The current player is cleared before the lists, so it never points at a profile that is
        // gone.
        g_gameData.currentProfile = nullptr;
        g_gameData.profiles.Clear(LIST_HUMANS);
        g_gameData.profiles.Clear(LIST_COMPUTERS);
        // The menu's entry pointers are set to null before the state is replaced, and the full
        // edition's positions come back because one test swaps them.
        for (PlayerProfile*& e : g_menu.listEntries) e = nullptr;
        g_menu = MenuState();
        UsePositions(FullEditionPositions());
        GuiTest::TearDown();
    }

    // Builds one control element of the given kind and name with a fixed model and texture,
    // followed by any extra attributes.
    static std::string C(const char* kind, const std::string& name, const std::string& attrs = "") {
        return "<" + std::string(kind) + " name=\"" + name + "\" model=\"m\" texture=\"t\" " + attrs + "/>";
    }
    // Windows 0..54 in order: the named ones hold their controls, the others nothing.
    std::string Document(const std::map<int, std::string>& windows) {
        // The handlers find windows by their index in the document. Every index from 0 through 55
        // is therefore filled: for example, {27, EnterName()} puts ENTER_NAME at index 27, and
        // every unlisted index gets an empty window called "W" followed by its number.
        std::string xml = "<gui start_screen=\"MENU\"><screen name=\"MENU\"/>";
        for (int i = 0; i <= 55; ++i) {
            auto w = windows.find(i);
            xml += w != windows.end() ? w->second : "<window name=\"W" + std::to_string(i) + "\"/>";
        }
        return xml + "</gui>";
    }
    // The name field accepts only the characters listed, and the two gender buttons form one radio
    // group through their shared class.
    static std::string EnterName() {
        return "<window name=\"ENTER_NAME\">" + C("edit", "EDIT_NAME", "chars=\"abcdefghijklmnopqrstuvwxyzA \"") +
               C("radiobut", "GENDER_MALE", "class=\"GENDER_\"") + C("radiobut", "GENDER_FEMALE", "class=\"GENDER_\"") +
               "</window>";
    }
    // Types the name into the field and calls CreatePlayer with "FIRST", returning whether a
    // player was made.
    bool Create(const char* name) {
        EditControl* field = static_cast<EditControl*>(Control("ENTER_NAME.EDIT_NAME"));
        EditControl::SetText(field, "%s", name);
        return g_guiManager.GetCallbacks().Find("CreatePlayer")(field, "FIRST");
    }
    std::string saveDir;
};

TEST_F(MenuTest, PlayerCreationRefusesEmptyBlankAndTakenNamesAndSaves) {
    ASSERT_TRUE(Load(Document({{27, EnterName()}, {34, "<window name=\"NAME_ERROR\"/>"},
                               {41, "<window name=\"NAME_EXISTS_ERROR\"/>"}})))
        << Error();
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("ENTER_NAME");
    // The frames let the window open before the handler runs; after a refusal they let the error
    // window come up.
    Frame(2);
    EXPECT_FALSE(Create(""));
    Frame(2);
    EXPECT_EQ("NAME_ERROR", CurrentWindowName());
    // The error window is closed before the next attempt, so the following check sees a newly
    // opened error.
    g_guiManager.CloseWindow();
    Frame(2);
    EXPECT_FALSE(Create("   "));
    Frame(2);
    EXPECT_EQ("NAME_ERROR", CurrentWindowName());
    g_guiManager.CloseWindow();
    Frame(2);
    EXPECT_EQ(0, g_gameData.profiles.GetCount(LIST_HUMANS));

    // A good name makes a profile, makes it the current player, builds its calendar (hence a year
    // after 2000) and writes the save file.
    ASSERT_TRUE(Create("Ann"));
    ASSERT_EQ(1, g_gameData.profiles.GetCount(LIST_HUMANS));
    PlayerProfile* ann = g_gameData.profiles.Get(0, LIST_HUMANS);
    EXPECT_EQ(ann, g_gameData.currentProfile);
    EXPECT_GT(ann->calendarDate.year, 2000);
    EXPECT_TRUE(FileExists(saveDir + "Quorvane.gam"));

    // The second "Ann" is refused with the name-taken window, and the list stays at one player.
    EXPECT_FALSE(Create("Ann"));
    Frame(2);
    EXPECT_EQ("NAME_EXISTS_ERROR", CurrentWindowName());
    EXPECT_EQ(1, g_gameData.profiles.GetCount(LIST_HUMANS));
    EXPECT_FALSE(Create("  Ann "));
    EXPECT_STREQ("Ann", static_cast<EditControl*>(Control("ENTER_NAME.EDIT_NAME"))->text) << "the field keeps the blanks";
    // Names differ by case, so "ann" is a new player.
    EXPECT_TRUE(Create("ann"));
    EXPECT_EQ(2, g_gameData.profiles.GetCount(LIST_HUMANS));
    // The second player is the current one only because of "FIRST".
    EXPECT_STREQ("ann", g_gameData.currentProfile->GetName());
    // So is one made from group play's new-player button.
    g_guiManager.GetCallbacks().Find("SetWindowAfterEdit")(nullptr, "GROUP_PLAY_WND");
    EXPECT_TRUE(Create("cy"));
    EXPECT_STREQ("cy", g_gameData.currentProfile->GetName());
    // A new look has one skin (head and hands) and one hair colour (hair
    // and beard), as the editor offers them.
    for (const char* name : {"da", "ed", "fi", "gu", "ho", "iv"}) EXPECT_TRUE(Create(name));
    for (int i = 0; i < g_gameData.profiles.GetCount(LIST_HUMANS); ++i) {
        const AvatarAppearance& look = g_gameData.profiles.Get(i, LIST_HUMANS)->appearance;
        EXPECT_EQ(look.GetColour(PART_HEAD), look.GetColour(PART_HANDS)) << look.GetName();
        EXPECT_EQ(look.GetColour(PART_HAIR), look.GetColour(PART_FACE_HAIR)) << look.GetName();
    }
}

TEST_F(MenuTest, OptionsShowTheModesAndTheApplyButtonFollowsTheChoice) {
    std::string options = "<window name=\"OPTIONS\">" + C("static", "PANEL") + C("slider", "MUSIC") +
                          C("slider", "SOUND") + C("slider", "RESOLUTION") + C("slider", "REFRESH") +
                          C("check", "HIGH_QUALITY") + C("check", "FULL_SCREEN") + C("check", "VSYNC") +
                          C("button", "APPLY");
    // The texts T9 to T17 take the child positions before the two value texts, so those texts sit
    // at the places the handler writes to.
    for (int i = 9; i < 18; ++i) options += C("text", "T" + std::to_string(i));
    options += C("text", "RESOLUTION_TEXT") + C("text", "REFRESH_TEXT") + "</window>";
    ASSERT_TRUE(Load(Document({{29, options}}))) << Error();
    // A windowed start hides the refresh slider, as the later check expects.
    g_gameData.settings.Set(SETTING_FULL_SCREEN, 0.0f);
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("OPTIONS");
    Frame(3);
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    // InitOptions fills the value texts from the current mode and sets whether Apply is shown.
    ASSERT_TRUE(r.Find("InitOptions")(nullptr, nullptr));
    // Returns the text's first line, or an empty string when the control, its block or the line is
    // missing.
    auto text = [&](const char* name) {
        TextControl* t = static_cast<TextControl*>(Control((std::string("OPTIONS.") + name).c_str()));
        return std::string(t && t->block && t->block->Line(0) ? t->block->Line(0) : "");
    };
    GuiControl* apply = Control("OPTIONS.APPLY");
    SliderControl* resolution = static_cast<SliderControl*>(Control("OPTIONS.RESOLUTION"));
    SliderControl* refresh = static_cast<SliderControl*>(Control("OPTIONS.REFRESH"));
    // The defaults show 800x600 at 60 Hz. Apply is hidden because nothing differs from the running
    // mode.
    EXPECT_EQ("{800x600}", text("RESOLUTION_TEXT"));
    EXPECT_EQ("{60 Hz}", text("REFRESH_TEXT"));
    EXPECT_TRUE(apply->HasFlags(GUI_FLAG_HIDDEN));
    // Windowed: the refresh rate and colours are not offered.
    EXPECT_TRUE(refresh->HasFlags(GUI_FLAG_HIDDEN));

    // Moving the slider to 0 picks 640x480, which differs from the running mode, so Apply appears.
    resolution->SetValue(0.0f);
    r.Find("ModifyResolution")(resolution, nullptr);
    EXPECT_EQ("{640x480}", text("RESOLUTION_TEXT"));
    EXPECT_FALSE(apply->HasFlags(GUI_FLAG_HIDDEN));
    resolution->SetValue(1.0f);
    r.Find("ModifyResolution")(resolution, nullptr);
    EXPECT_EQ("{1024x768}", text("RESOLUTION_TEXT"));
    // Back at 0.5, the choice is 800x600 again, equal to the running mode, so Apply is hidden once
    // more.
    resolution->SetValue(0.5f);
    r.Find("ModifyResolution")(resolution, nullptr);
    EXPECT_TRUE(apply->HasFlags(GUI_FLAG_HIDDEN));
    // The refresh text is updated from its slider even while the slider itself is hidden.
    refresh->SetValue(1.0f);
    r.Find("ModifyRefreshRate")(refresh, nullptr);
    EXPECT_EQ("{100 Hz}", text("REFRESH_TEXT"));

    // Vertical sync flips the setting each time.
    float before = g_gameData.settings.Get(SETTING_VERTICAL_SYNC);
    // Two toggles in a row must bring the vertical-sync setting back to its first value.
    r.Find("ToggleVSync")(nullptr, nullptr);
    EXPECT_NE(before, g_gameData.settings.Get(SETTING_VERTICAL_SYNC));
    r.Find("ToggleVSync")(nullptr, nullptr);
    EXPECT_EQ(before, g_gameData.settings.Get(SETTING_VERTICAL_SYNC));
}

TEST_F(MenuTest, DeletingAPlayerKeepsTheCurrentOneAndNeverTakesAComputer) {
    std::string list = "<window name=\"PLAYER_PROFILES_POPUP\">" + C("static", "PANEL");
    // Ten entry buttons in one radio group, followed by the texts T11 to T31, fill the list
    // window's child positions.
    for (int k = 1; k <= 10; ++k) list += C("radiobut", "ENTRY_" + std::to_string(k), "class=\"ENTRY_\"");
    for (int k = 11; k < 32; ++k) list += C("text", "T" + std::to_string(k));
    list += "</window>";
    const std::string question = "<window name=\"DELETE_PLAYER\">" + C("static", "DIM") + C("static", "PANEL") +
                                 C("text", "TITLE") + C("text", "MESSAGE") + "</window>";
    ASSERT_TRUE(Load(Document({{32, list}, {33, question}}))) << Error();
    PlayerProfile* a = Human("A");
    PlayerProfile* b = Human("B");
    PlayerProfile* c = Human("C");
    for (PlayerProfile* p : {a, b, c}) g_gameData.profiles.Add(p, LIST_HUMANS);
    g_gameData.profiles.Add(Computer("Zed", AI_EASY), LIST_COMPUTERS);
    // C is made the current player so the test can check it survives a deletion before it in the
    // list.
    g_gameData.currentProfile = c;
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("PLAYER_PROFILES_POPUP");
    Frame(3);
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    // InitProfiles fills the entries from the humans' list: with three humans, entry 2 is C and
    // entry 3 is empty.
    r.Find("InitProfiles")(nullptr, nullptr);
    EXPECT_EQ(c, ProfileListEntry(2));
    EXPECT_EQ(nullptr, ProfileListEntry(3));

    // Delete A (entry 0) while C plays: C stays the current player.
    static_cast<RadioButtonControl*>(Control("PLAYER_PROFILES_POPUP.ENTRY_1"))->Select(true);
    // OnPressDelete fills the question with the chosen player's name before DeletePlayer removes
    // that player.
    r.Find("OnPressDelete")(nullptr, nullptr);
    const TextBlock* asked = static_cast<TextControl*>(Control("DELETE_PLAYER.MESSAGE"))->block;
    ASSERT_TRUE(asked && asked->Line(0));
    EXPECT_NE(nullptr, std::strstr(asked->Line(0), " A ")) << "the question does not name whom it deletes";
    r.Find("DeletePlayer")(nullptr, nullptr);
    // A is gone, so C moves up a place, yet the current player is still the same C profile.
    EXPECT_EQ(2, g_gameData.profiles.GetCount(LIST_HUMANS));
    EXPECT_EQ(c, g_gameData.currentProfile);

    // The computer list shown and an entry chosen: nothing is deleted.
    r.Find("InitProfiles")(nullptr, nullptr);
    // After the toggle the list shows the computers, and deleting from that view removes nobody.
    r.Find("ToggleHumanAI")(nullptr, nullptr);
    static_cast<RadioButtonControl*>(Control("PLAYER_PROFILES_POPUP.ENTRY_1"))->Select(true);
    r.Find("OnPressDelete")(nullptr, nullptr);
    r.Find("DeletePlayer")(nullptr, nullptr);
    EXPECT_EQ(1, g_gameData.profiles.GetCount(LIST_COMPUTERS));
    EXPECT_EQ(2, g_gameData.profiles.GetCount(LIST_HUMANS));
}

// "Choose" makes the player the one the chosen entry shows, in either view
// of the list; a computer's entry changes nothing. Group play offers a new
// player while the players' list has room, whichever list the profile
// window showed last, and the avatar editor's Cancel goes back where the
// editor was opened from, as its OK does.
TEST_F(MenuTest, ChooseTakesTheChosenEntryAndWindowsGoBackWhereTheyCameFrom) {
    std::string list = "<window name=\"PLAYER_PROFILES_POPUP\">" + C("static", "PANEL");
    for (int k = 1; k <= 10; ++k) list += C("radiobut", "ENTRY_" + std::to_string(k), "class=\"ENTRY_\"");
    for (int k = 11; k < 32; ++k) list += C("text", "T" + std::to_string(k));
    list += "</window>";
    std::string group = "<window name=\"GROUP_PLAY_WND\">";
    // The group window gets controls G0 up to kGroupPlayNewPlayer, so the new-player button's
    // position exists.
    for (int k = 0; k <= kGroupPlayNewPlayer; ++k) group += C("static", "G" + std::to_string(k));
    group += "</window>";
    ASSERT_TRUE(Load(Document({{28, "<window name=\"MAIN_MENU\"/>"}, {32, list},
                               {35, "<window name=\"EDIT_PROFILE\"/>"}, {36, group}})))
        << Error();
    // The game screens' controls are bound for this test and unbound again at its end.
    BindGameControls();
    PlayerProfile* a = Human("A");
    PlayerProfile* b = Human("B");
    for (PlayerProfile* p : {a, b}) g_gameData.profiles.Add(p, LIST_HUMANS);
    // Ten computers fill the computers' list, while the humans' list holds only A and B.
    for (int k = 0; k < 10; ++k) g_gameData.profiles.Add(Computer(("Bot" + std::to_string(k)).c_str(), AI_EASY), LIST_COMPUTERS);
    g_gameData.currentProfile = a;
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("PLAYER_PROFILES_POPUP");
    Frame(3);
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    auto entry = [&](int k) {
        return static_cast<RadioButtonControl*>(Control(("PLAYER_PROFILES_POPUP.ENTRY_" + std::to_string(k)).c_str()));
    };
    r.Find("InitProfiles")(nullptr, nullptr);
    // ENTRY_2 is the second entry, B, so SetPlayerAndReturn makes B the player.
    entry(2)->Select(true);
    r.Find("SetPlayerAndReturn")(nullptr, nullptr);
    EXPECT_EQ(b, g_gameData.currentProfile);

    // The computers shown: neither their second entry nor their first
    // makes anybody else the player.
    Frame(3);
    // The profile window is opened again after the previous choice, and the computers' view is
    // shown in it.
    g_guiManager.OpenWindow("PLAYER_PROFILES_POPUP");
    Frame(3);
    r.Find("InitProfiles")(nullptr, nullptr);
    r.Find("ToggleHumanAI")(nullptr, nullptr);
    // The second computer entry and then the first are tried; neither replaces B as the player.
    for (int k : {2, 1}) {
        entry(k)->Select(true);
        r.Find("SetPlayerAndReturn")(nullptr, nullptr);
        EXPECT_EQ(b, g_gameData.currentProfile) << "computer entry " << k;
    }

    // The computers' list (full) was the last shown: two players leave room.
    ASSERT_EQ(LIST_COMPUTERS, g_gameData.profiles.GetCurrentList());
    // The humans' list still has room with two players, so the new-player control G16 stays
    // visible.
    r.Find("InitGroupPlay")(nullptr, nullptr);
    EXPECT_FALSE(Control("GROUP_PLAY_WND.G16")->HasFlags(GUI_FLAG_HIDDEN));

    // Cancel in the editor opened from the profile window goes back there.
    Frame(3);
    // The editor is told to return to the profile window, so Cancel must open that window again.
    r.Find("SetWindowAfterEdit")(nullptr, "PLAYER_PROFILES_POPUP");
    g_guiManager.OpenWindow("EDIT_PROFILE");
    Frame(3);
    r.Find("CancelEditPlayer")(nullptr, nullptr);
    Frame(3);
    EXPECT_EQ("PLAYER_PROFILES_POPUP", CurrentWindowName());
    // Removes the bound game controls and resets the round's controls for the tests that follow.
    g_bound.Clear();
    g_round.controls = GameControls();
}

TEST_F(MenuTest, HighScoreTabsFillNameDateAndAmountColumns) {
    std::string w = "<window name=\"HIGH_SCORES\">" + C("static", "PANEL");
    // Four tab buttons share one radio group. The texts and statics after them take the positions
    // the score handler fills.
    for (int t = 1; t <= 4; ++t) w += C("radiobut", "TAB_" + std::to_string(t), "class=\"TAB_\"");
    w += C("text", "TITLE") + C("button", "TROPHIES") + C("static", "AVATAR") + C("static", "FRAME") +
         C("text", "NAME") + C("text", "DATE") + C("text", "MONEY") + C("button", "BACK") + C("text", "NAMES") +
         C("text", "DATES") + C("text", "RANKS") + C("text", "AMOUNTS") + C("static", "ROWS") + "</window>";
    ASSERT_TRUE(Load(Document({{30, w}}))) << Error();
    PlayerProfile* a = Human("Ann");
    g_gameData.profiles.Add(a, LIST_HUMANS);
    HighScoreEntry* quick = g_gameData.highScores.GetTable(MODE_QUICK_PLAY);
    // A date is given as day, month, year and shown month first: {4, 5, 2026} shows as 05/04/2026.
    quick[0] = {12345, {4, 5, 2026}, 0, KIND_HUMAN};
    quick[1] = {900, {31, 12, 2025}, 0, KIND_HUMAN};
    HighScoreEntry* alone = g_gameData.highScores.GetTable(MODE_PLAY_ALONE);
    alone[0] = {1500000, {1, 1, 2026}, 0, KIND_HUMAN};
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("HIGH_SCORES");
    Frame(3);
    // Joins every line of a text with "|", so a whole column can be compared in one check.
    auto lines = [&](const char* name) {
        TextControl* t = static_cast<TextControl*>(Control((std::string("HIGH_SCORES.") + name).c_str()));
        std::string out;
        for (unsigned i = 0; t && t->block && i < t->block->LineCount(); ++i)
            out += std::string(i ? "|" : "") + (t->block->Line(i) ? t->block->Line(i) : "");
        return out;
    };
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    // The argument "0" picks the first tab (quick play). Both rows show Ann, amounts get thousands
    // separators (12345 becomes 12,345), and the best-score field adds "$".
    r.Find("InitHighscore")(nullptr, "0");
    EXPECT_EQ("Ann|Ann", lines("NAMES"));
    EXPECT_EQ("05/04/2026|12/31/2025", lines("DATES"));
    EXPECT_EQ("12,345|900", lines("AMOUNTS"));
    EXPECT_EQ("$12,345", lines("MONEY"));
    EXPECT_EQ(GUI_STATE_SELECTED, Control("HIGH_SCORES.TAB_1")->state);
    // "2" picks the third tab, then "LAST" reopens on that same tab, so the play-alone amount and
    // TAB_3 are shown.
    r.Find("InitHighscore")(nullptr, "2");  // the third tab: play alone
    r.Find("InitHighscore")(nullptr, "LAST");  // opened again, back from the trophies: the tab chosen last
    EXPECT_EQ("1,500,000", lines("AMOUNTS"));
    EXPECT_EQ(GUI_STATE_SELECTED, Control("HIGH_SCORES.TAB_3")->state);
    // An empty table leaves the amount column blank and hides the best-score money.
    r.Find("InitHighscore")(nullptr, "3");  // group play: nothing yet
    EXPECT_EQ("", lines("AMOUNTS"));
    EXPECT_TRUE(Control("HIGH_SCORES.MONEY")->HasFlags(GUI_FLAG_HIDDEN));
}

// Another edition's document lays the same windows out its own way: the
// handlers fill the positions of the running table and never the full
// edition's.
TEST_F(MenuTest, HandlersFillTheRunningEditionsPositionsOnly) {
    const std::string full = "<window name=\"MAIN_MENU\">" + C("static", "BOARD") + C("static", "DIVIDER") +
                             C("text", "AVATAR") + C("text", "PLAYER_NAME") + "</window>";
    std::string fullScores = "<window name=\"HIGH_SCORES\">";
    for (int i = 0; i < 18; ++i) fullScores += C("text", "T" + std::to_string(i));
    fullScores += "</window>";
    ASSERT_TRUE(Load(Document({{2, "<window name=\"MAIN_MENU_2D\">" + C("text", "NAME") + "</window>"},
                               {3, "<window name=\"SCORES_2D\">" + C("text", "AMOUNTS") + C("text", "NAMES") + "</window>"},
                               {28, full},
                               {30, fullScores}})))
        << Error();
    // This layout puts the main menu at window 2, with the player name as child 0 and no avatar.
    // It puts the scores at window 3, with amounts as child 0, names as child 1, and every other
    // score position set to kNoPosition, which the handlers skip.
    GuiPositions other = FullEditionPositions();
    other.windowMainMenu = 2;
    other.mainMenuAvatar = kNoPosition;
    other.mainMenuPlayerName = 0;
    other.windowHighScores = 3;
    other.highScoresTab1 = other.highScoresBestAvatar = other.highScoresBestName = kNoPosition;
    other.highScoresBestDate = other.highScoresBestMoney = other.highScoresDates = kNoPosition;
    other.highScoresAmounts = 0;
    other.highScoresNames = 1;
    UsePositions(other);
    PlayerProfile* a = Human("Ann");
    g_gameData.profiles.Add(a, LIST_HUMANS);
    g_gameData.currentProfile = a;
    g_gameData.highScores.GetTable(MODE_QUICK_PLAY)[0] = {12345, {4, 5, 2026}, 0, KIND_HUMAN};
    auto text = [&](const char* path) {
        TextControl* t = static_cast<TextControl*>(Control(path));
        return t && t->block && t->block->LineCount() && t->block->Line(0) ? std::string(t->block->Line(0)) : "";
    };
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    // Both handlers run while the other layout is in use; the full layout is restored before the
    // checks.
    r.Find("InitMainMenuWnd")(nullptr, nullptr);
    r.Find("InitHighscore")(nullptr, "0");
    UsePositions(FullEditionPositions());
    // Only the 2D windows hold text, while the full edition's main-menu name and all 18 score
    // texts stay empty.
    EXPECT_EQ("Ann", text("MAIN_MENU_2D.NAME"));
    EXPECT_EQ("Ann", text("SCORES_2D.NAMES"));
    EXPECT_EQ("12,345", text("SCORES_2D.AMOUNTS"));
    EXPECT_EQ("", text("MAIN_MENU.PLAYER_NAME"));
    for (int i = 0; i < 18; ++i) EXPECT_EQ("", text(("HIGH_SCORES.T" + std::to_string(i)).c_str())) << i;
}

TEST_F(MenuTest, RoadTripNeedsALengthAndShowsOnlyTheTourOnTheMap) {
    std::string length = "<window name=\"CHOOSE_MODE_WND\">" + C("static", "DIM") + C("static", "PANEL") +
                         C("radiobut", "TOUR_3", "class=\"TOUR_\"") + C("radiobut", "TOUR_5", "class=\"TOUR_\"") +
                         C("radiobut", "TOUR_7", "class=\"TOUR_\"") + "</window>";
    std::string map = "<window name=\"ROAD_TRIP_WND\">" + C("static", "MAP") + C("static", "INFO") +
                      "<group name=\"ROUTE\"/>";
    // Each of the 10 cities has a pin and a picture, so the test can check which ones the map
    // leaves out.
    for (int c = 0; c < 10; ++c) map += C("static", "PIN_" + std::to_string(c));
    for (int c = 0; c < 10; ++c) map += C("picture", "CITY_" + std::to_string(c));
    map += C("button", "PLAY") + C("button", "BACK") + "</window>";
    std::string tours;
    // Each tour group TOURn_k holds n - 1 roads, one between each pair of cities in a row. For
    // example, a 5-city tour has 4 roads.
    for (int n : {3, 5, 7})
        for (int k = 1; k <= 15; ++k) {
            tours += "<group name=\"TOUR" + std::to_string(n) + "_" + std::to_string(k) + "\">";
            for (int r = 1; r < n; ++r) tours += C("static", "ROAD_" + std::to_string(r));
            tours += "</group>";
        }
    std::string xml = Document({{40, length}, {43, "<window name=\"CITIES_ERROR\"/>"}, {45, map}});
    // The tour groups go just before the closing "</gui>", whose six characters are counted back
    // from the end, so they become top-level groups.
    xml.insert(xml.size() - 6, tours);
    // The control factory is passed so that the pictures are built as PictureControl, which the
    // last check casts to.
    ASSERT_TRUE(Load(xml, CreateGuiControl)) << Error();
    for (int t = 0; t < kTour5Count; ++t)
        for (int k = 0; k < 5; ++k) g_gameData.config.tour5[t][k] = (2 * t + k) % kCityCount;
    PlayerProfile* a = Human("A");
    g_gameData.profiles.Add(a, LIST_HUMANS);
    g_gameData.currentProfile = a;
    g_guiManager.OpenScreen("MENU");
    g_guiManager.OpenWindow("CHOOSE_MODE_WND");
    Frame(3);
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    // With no length chosen, CheckCities refuses, shows the error window and draws no tour.
    EXPECT_FALSE(r.Find("CheckCities")(nullptr, nullptr));  // no length chosen
    Frame(2);
    EXPECT_EQ("CITIES_ERROR", CurrentWindowName());
    EXPECT_EQ(0, a->GetTourLength());

    // Selecting entry 1 of the TOUR_ group means five cities.
    RadioGroupSelect(Control("CHOOSE_MODE_WND.TOUR_3"), 1);  // entry 1: five cities
    ASSERT_TRUE(r.Find("CheckCities")(nullptr, nullptr));
    ASSERT_EQ(5, a->GetTourLength());
    // Setting the leg to 2 marks the first two roads as travelled.
    a->currentLeg = 2;
    ASSERT_TRUE(r.Find("GotoRoadTrip")(nullptr, nullptr));
    GuiGroup* tour = g_guiManager.FindGroup(a->tourName);
    ASSERT_NE(nullptr, tour);
    // GotoRoadTrip hangs the group named by the profile's tourName under ROUTE.
    EXPECT_EQ(tour, Control("ROAD_TRIP_WND.ROUTE")->childGroup);
    // The roads travelled (before leg 2) are in, the rest out.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(k >= 2, tour->controls[k]->HasFlags(GUI_FLAG_EXCLUDED)) << k;
    std::set<int> cities;
    for (int leg = 0; leg < 5; ++leg) cities.insert(a->GetTourCity(leg));
    // A city and its pin are excluded exactly when the city is not on the tour.
    for (int c = 0; c < 10; ++c) {
        bool onTour = cities.count(c) != 0;
        EXPECT_EQ(!onTour, Control(("ROAD_TRIP_WND.CITY_" + std::to_string(c)).c_str())->HasFlags(GUI_FLAG_EXCLUDED));
        EXPECT_EQ(!onTour, Control(("ROAD_TRIP_WND.PIN_" + std::to_string(c)).c_str())->HasFlags(GUI_FLAG_EXCLUDED));
    }
    // The city of leg 2, the next one to visit, gets picture mode 2.
    PictureControl* next = static_cast<PictureControl*>(
        Control(("ROAD_TRIP_WND.CITY_" + std::to_string(a->GetTourCity(2))).c_str()));
    EXPECT_EQ(2, next->mode);  // the next city glows
}

TEST_F(MenuTest, OpponentSearchEndsWhenNoContestantHasTheLevel) {
    ASSERT_TRUE(Load(Document({})));
    // There is one easy and one hard computer, and no medium one.
    g_gameData.profiles.Add(Computer("Easy1", AI_EASY), LIST_COMPUTERS);
    PlayerProfile* hard = Computer("Hard1", AI_HARD);
    g_gameData.profiles.Add(hard, LIST_COMPUTERS);
    // With no medium computer, the search returns null instead of looking forever.
    EXPECT_EQ(nullptr, DrawComputerOfLevel(AI_MEDIUM, nullptr));
    EXPECT_EQ(hard, DrawComputerOfLevel(AI_HARD, nullptr));
    // The second argument is a computer to skip; skipping the only hard one leaves nobody to
    // return.
    EXPECT_EQ(nullptr, DrawComputerOfLevel(AI_HARD, hard));  // the only one is taken
}

TEST_F(MenuTest, DebugCommandsDoNothingOutsideAMatch) {
    ASSERT_TRUE(Load(Document({})));
    PlayerProfile* a = Human("A");
    g_gameData.profiles.Add(a, LIST_HUMANS);
    g_gameData.currentProfile = a;
    // A sits in contestant slot 0 so the commands have a player to act on. The slot is cleared at
    // the end.
    g_round.SetContestant(0, a);
    g_guiManager.OpenScreen("MENU");
    Frame(2);
    SetDeveloperMode(true);  // the keys would act in a match
    CallbackRegistry& r = g_guiManager.GetCallbacks();
    const char* commands[] = {"HackAddAllTrophy", "HackAddJackpots", "HackAddHoursPlay", "HackIncreaseScore",
                              "HackPlayAnim", "HackRound1", "HackScrollPuzzles"};
    for (const char* name : commands) {
        GuiCallback cb = r.Find(name);
        ASSERT_NE(nullptr, cb) << name;
        // Each command reports success for the argument "500", yet the checks below show it
        // changed nothing.
        EXPECT_TRUE(cb(nullptr, "500")) << name;
    }
    EXPECT_EQ(0u, a->GetTrophyCount());
    EXPECT_EQ(0, a->GetStat(STAT_JACKPOTS_WON));
    EXPECT_EQ(0, a->GetStat(STAT_MINUTES_PLAYED));
    EXPECT_EQ(0, DebugAnimationIndex());
    // Clears the slot so later tests do not find A in the round.
    g_round.SetContestant(0, nullptr);
}

#ifdef QV_GAME_DIR
// The benchmark: a new player's calendar from the game's own puzzles.
TEST(MenuBenchmark, NewPlayerCalendarFromTheGamePuzzles) {
    // The folder from QV_GAME_DIR gets a "Z:" drive prefix and backslashes instead of slashes. The
    // test is skipped when the manifest is not there.
    std::string game = std::string("Z:") + QV_GAME_DIR;
    for (char& c : game)
        if (c == '/') c = '\\';
    if (!FileExists(game + "\\Quorvane.xml")) GTEST_SKIP() << "no game folder at " << game;
    // The working directory is saved and set back after loading, since the file system loads the
    // manifest from the game folder.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(game.c_str()));
    ASSERT_TRUE(g_fileSystem.Load("Quorvane.xml")) << g_fileSystem.GetError();
    PlayerProfile p(KIND_HUMAN);
    GameDate today = {1, 6, 2026};
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    // The real puzzle source, NextCalendarPuzzle, reads the game's puzzles, and only the build
    // itself is timed.
    int days = BuildPuzzleCalendar(p, today, NextCalendarPuzzle);
    QueryPerformanceCounter(&t1);
    // The elapsed counter ticks are turned into milliseconds: 1000 times the tick difference
    // divided by the counter frequency.
    double ms = 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)f.QuadPart;
    std::printf("calendar of %d puzzle documents: %.1f ms\n", days, ms);
    g_fileSystem.Shutdown();
    SetCurrentDirectoryA(previous);
    // The days from 1 June 2026 to 31 May 2029 include 29 February 2028, which gives 365 * 3 + 1 =
    // 1096.
    EXPECT_EQ(1096, days);
    int withText = 0;
    // A day counts as read when its second text is present and not empty.
    for (const CalendarDay& d : p.calendar) withText += d.text2 && d.text2[0] ? 1 : 0;
    EXPECT_EQ(days, withText);  // every day's puzzle was read
    EXPECT_LT(ms, 1000.0);      // the goal is 200 ms; a loaded machine gets some slack
}
#endif

}  // namespace
