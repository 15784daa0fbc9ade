// The match screen's callbacks and the binding by position: a quick-play
// round played through the registered names on a loaded document, buzzing,
// pausing, the spin's power, the wedge read for each seat, the bonus prize
// table, the statistics window's order and the menu-side entries.
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "control_ai.h"
#include "control_binding.h"
#include "controls_game.h"
#include "controls_value.h"
#include "control_factory.h"
#include "control_wheel.h"
#include "controls_value.h"
#include "game_callbacks.h"
#include "gui_bindings.h"
#include "profiles.h"
#include "debug_callbacks.h"
#include "device_test_util.h"
#include "edition_test_util.h"
#include "game_test_util.h"
#include "input_state.h"
#include "gui_test_util.h"
#include "match_callbacks.h"
#include "menu_callbacks.h"
#include "settings.h"
#include "sound_system.h"
#include "menu_rules.h"
#include "menu_screen.h"
#include "model.h"
#include "model_instance.h"
#include "round_test_util.h"
#include "tinyxml.h"

namespace {

// The named callbacks as the document would reach them.
CallbackRegistry& Registry() {
    // The registry is built once and kept: the first call registers the game screen's callbacks,
    // and every later call returns the same filled table.
    static CallbackRegistry registry;
    static bool filled = false;
    if (!filled) RegisterGameScreenCallbacks(registry), filled = true;
    return registry;
}

// Looks the name up as a loaded document would and calls its handler with the given sender and
// argument. An unregistered name fails the test and returns false without calling anything.
bool Fire(const char* name, const char* argument = nullptr, void* sender = nullptr) {
    GuiCallback callback = Registry().Find(name);
    EXPECT_NE(nullptr, callback) << name;
    return callback ? callback(sender, argument) : false;
}

// ---- The rig of fake controls ---------------------------------------------------------

class MatchScreenTest : public RoundTest {
protected:
    // Each test starts with a cleared pause and with fake pause-button, gauge and timer controls
    // in the round's control table. Both timers are given a start time of 5 seconds.
    void SetUp() override {
        RoundTest::SetUp();
        g_matchPause = MatchPause();
        GameControls& c = g_round.controls;
        c.pauseButton = &pauseButton;
        c.idleTimer = &idle;
        c.spinCheckTimer = &spinCheck;
        c.powerMeter = &gauge;
        spinCheck.startTime = idle.startTime = 5.0f;
    }
    // Pause state is cleared on both sides, the global pause record and the round's flag, so a
    // test that ends paused leaves nothing held for the next one.
    void TearDown() override {
        g_matchPause = MatchPause();
        g_round.paused = 0;
        RoundTest::TearDown();
    }
    FakeControl pauseButton, gauge;
    TimerControl idle, spinCheck;
};

// The expected table lists every registered name in order. A null handler marks a generic step
// whose function is not in MatchCallbacks; for those entries only presence and uniqueness are
// checked.
TEST_F(MatchScreenTest, RegistersTheSeventyEightNamesInTheirOrderEachWithItsOwnHandler) {
    using namespace MatchCallbacks;
    // The match handlers go by the names they are registered under; the
    // table's generic ones (window, timer and sound steps: null here) are
    // its own, each distinct from every other.
#define H(n) {#n, &MatchCallbacks::n}
    const struct {
        const char* name;
        GuiCallback handler;
    } kExpected[] = {
        {"CloseWindow", nullptr}, {"OpenWindow", nullptr}, {"ChangeScreen", nullptr}, {"ChangeWindow", nullptr},
        {"StartTimer", nullptr}, {"SetActiveControl", nullptr}, {"PlaySound", nullptr}, {"PlayMusic", nullptr},
        H(StopSounds), H(SetPlayerAndReturn), H(OpenChooseMode), H(OpenAloneOrAI), H(OpenRoadTrip),
        H(ExitToMainMenu), {"ExitGame", nullptr}, H(OnTurnSelect), H(OnGameStart), H(StartGroupPlay),
        H(HideMysteryWedge), H(HideMysteryBkWedge), H(HideMysteryWinWedge), H(SelectTrophy), H(SetTrohyIdle),
        H(OnTossupSolve), H(Solve), H(Spin), H(ShowGauge), H(HideGauge), H(OnDrawFullPanel), H(Round_VerifTimer),
        H(OnTimerOpenFreeSpinAsk), H(OnTimerFailedSolveSolution), H(ShowBonusWinMsg), H(EndRotateWheel),
        H(EndRotateBonusWheel), H(EndRotateZoomWheel), H(ExitZoomWheel), H(OnSolveTimerUp),
        H(OnChooseLetterTimerUp), H(LoopSound), H(OnTossupTimer), H(NextMessage), H(FreeSpinYes), H(FreeSpinNo),
        H(JackpotYes), H(JackpotNo), H(EndShowSolution), H(GoToNextRound), H(InitPlayerStats), H(ShowNextPlayer),
        H(NewGame), H(WrapUpStats), H(PlayerStatsChangeTrophy), H(PlayerStatsHoverTrophy),
        H(PlayerStatsEndHoverTrophy), H(OnEndTimerShowPodiumsScore), H(MisteryRevealYes), H(PlayMysteryWinAnims),
        H(PlayMysteryBkAnims), H(MisteryRevealNo), H(ChangeTurn), H(PauseGame), H(ResumeGame),
        H(CheckPuzzleIsSolved), H(RevealBonusInitial), H(ChooseBonusLetters), H(SetBonusMoney),
        H(OnOpupOnlyVowelsClose), H(OnEndTimerMystery), H(OnPressBuyVowel), H(ChoseLetter),
        H(OnTimerPlayIdleAnims), H(OnTimerEndWaitForTheme), H(StartTarrowickLogo), H(LoadGameData),
        H(StartQVXIntro), H(PlayBk10kDownAnim), H(PlayMystery10kDownAnim),
    };
#undef H
    // The static_assert ties the table's length to kGameScreenCallbackCount at compile time, so a
    // callback added without its expected entry stops the build.
    static_assert(sizeof(kExpected) / sizeof(kExpected[0]) == kGameScreenCallbackCount, "the whole table");
    CallbackRegistry r;
    RegisterGameScreenCallbacks(r);
    ASSERT_EQ((unsigned)kGameScreenCallbackCount, r.RegisteredCount());
    std::set<GuiCallback> handlers;
    for (unsigned i = 0; i < r.RegisteredCount(); ++i) {
        const CallbackEntry* e = r.RegisteredAt(i);
        ASSERT_NE(nullptr, e);
        EXPECT_STREQ(kExpected[i].name, e->name) << "entry " << i;
        if (kExpected[i].handler) {
            EXPECT_EQ(kExpected[i].handler, e->callback) << e->name;
        }
        EXPECT_NE(nullptr, e->callback) << e->name;
        // insert reports false for a handler already seen, so two names sharing one function fail
        // here.
        EXPECT_TRUE(handlers.insert(e->callback).second) << e->name << " shares its handler";
        // Find has to return the same handler as the walk by index, so the lookup by name and the
        // registration order agree.
        EXPECT_EQ(e->callback, r.Find(e->name)) << e->name;
    }
    // StartGame belongs to the menu callbacks and must not appear in this table.
    EXPECT_EQ(nullptr, r.Find("StartGame")) << "the menus' own";
}

// With two humans and a computer, the buzz prompt names only the human seats, 1 and 2.
TEST_F(MatchScreenTest, ASecondBuzzOfTheSameSeatDoesNothing) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    g_round.SetContestant(1, Human("Bea"));
    g_round.SetContestant(2, Computer("Cy"));
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    Light();
    ASSERT_EQ(STATE_START_OF_TURN, g_round.state);
    EXPECT_EQ("Know it? Buzz in with your seat number: 1 or 2!", ops.LastMessage()) << "people's seats only";

    // Buzz arguments are seat numbers as text. No argument, an out-of-range seat (0 or 4) and a
    // computer's seat 3 are all refused and leave the turn as it was.
    EXPECT_FALSE(Fire("OnTossupSolve", nullptr)) << "no seat";
    EXPECT_FALSE(Fire("OnTossupSolve", "4"));
    EXPECT_FALSE(Fire("OnTossupSolve", "0"));
    EXPECT_FALSE(Fire("OnTossupSolve", "3")) << "a computer buzzes by its own control";
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);

    // Seat 2 buzzes, which starts a solve and makes seat 2's contestant current. Any further buzz
    // during that solve is refused.
    ASSERT_TRUE(Fire("OnTossupSolve", "2"));
    EXPECT_EQ(STATE_SOLVE, g_round.state);
    EXPECT_EQ(g_round.ContestantOnSeat(2), g_round.current);
    EXPECT_FALSE(Fire("OnTossupSolve", "1")) << "not while a solve is on";
    Type(false);
    // Once the failed answer's timer ends, the tossup returns to the start of the turn, and seat 2
    // has used up its buzz for this puzzle.
    Fire("OnTimerFailedSolveSolution");
    ASSERT_EQ(STATE_START_OF_TURN, g_round.state) << "the others may still buzz";

    EXPECT_FALSE(Fire("OnTossupSolve", "2"));
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);
    // Solve with no argument acts as seat 1's buzz button.
    EXPECT_TRUE(Fire("Solve")) << "seat 1 buzzes by the button";
    EXPECT_EQ(g_round.ContestantOnSeat(1), g_round.current);

    // Seat 2 becomes a computer and seat 3 a human. Entering the turn phase again rebuilds the
    // prompt from the new seats, "1 or 3".
    g_round.contestants[1].profile = Computer("Bo");
    g_round.contestants[2].profile = Human("Cat");
    g_round.SetInputPhase(PHASE_TURN);
    EXPECT_EQ("Know it? Buzz in with your seat number: 1 or 3!", ops.LastMessage());
}

TEST_F(MatchScreenTest, PausingTwiceChangesNothingAndLeavingAPausedMatchRunsTheRoundAgain) {
    ASSERT_TRUE(NeedPuzzles());
    // OnGameStart reads the current profile and the game mode set here.
    g_gameData.currentProfile = Human("Ann");
    g_round.gameMode = MODE_QUICK_PLAY;
    ASSERT_TRUE(Fire("OnGameStart"));
    // The turn timer runs with 3 seconds left so that the pause's effect on it can be read.
    g_round.StartTimer(g_round.controls.turnTimer);
    g_round.controls.turnTimer->timeLeft = 3.0f;

    // A pause stores the timer's time as its negative, so 3 becomes -3, and disables the pause
    // button. Resuming turns the time back to 3.
    EXPECT_TRUE(Fire("PauseGame", "WITH_SOUNDS"));
    EXPECT_EQ(1, g_round.paused);
    EXPECT_TRUE(pauseButton.Disabled());
    EXPECT_FLOAT_EQ(-3.0f, g_round.controls.turnTimer->timeLeft);
    // A second pause returns false and must not negate the time again, which would turn -3 back
    // into a running 3.
    EXPECT_FALSE(Fire("PauseGame", "WITH_SOUNDS"));
    EXPECT_FLOAT_EQ(-3.0f, g_round.controls.turnTimer->timeLeft) << "held once, not released again";
    EXPECT_TRUE(Fire("ResumeGame", "WITH_SOUNDS"));
    // In the same way, a second resume returns false.
    EXPECT_FALSE(Fire("ResumeGame", "WITH_SOUNDS"));
    EXPECT_FLOAT_EQ(3.0f, g_round.controls.turnTimer->timeLeft);
    EXPECT_FALSE(pauseButton.Disabled());

    // Left for a new match or the menu, the pause does not outlive the match
    // (left for the menu, the round is held until its screen has gone, and
    // the next match lets it go).
    for (const char* leave : {"OnGameStart", "NewGame", "ExitToMainMenu"}) {
        // For each way of leaving a paused match, the pause record is cleared. Only ExitToMainMenu
        // keeps the round itself held, until the next OnGameStart lets it go.
        ASSERT_TRUE(Fire("PauseGame", "WITH_SOUNDS")) << leave;
        Fire(leave);
        EXPECT_EQ(0, g_matchPause.paused) << leave;
        if (std::strcmp(leave, "ExitToMainMenu") == 0) {
            EXPECT_EQ(1, g_round.paused) << "the round moved while its screen was going";
            ASSERT_TRUE(Fire("OnGameStart"));
        }
        EXPECT_EQ(0, g_round.paused) << leave;
        EXPECT_FALSE(pauseButton.Disabled()) << leave;
        // Every pass ends with a pause and resume that have to succeed, which shows no stale pause
        // blocks the next one.
        EXPECT_TRUE(Fire("PauseGame", "WITH_SOUNDS")) << leave << ": the next pause is taken";
        Fire("ResumeGame", "WITH_SOUNDS");
    }
    g_gameData.currentProfile = nullptr;
}

TEST_F(MatchScreenTest, SpinPowerFollowsTheGaugeAndTheBonusPrizeTable) {
    // Spin power peaks at the middle of the gauge (1080 at 0.5) and falls to 432 at either end.
    // The second argument adds directly, so 50 gives 1130.
    EXPECT_FLOAT_EQ(1080.0f, SpinPowerFor(0.5f, 0));
    EXPECT_FLOAT_EQ(432.0f, SpinPowerFor(0.0f, 0));
    EXPECT_FLOAT_EQ(432.0f, SpinPowerFor(1.0f, 0));
    EXPECT_FLOAT_EQ(1130.0f, SpinPowerFor(0.5f, 50));
    // GaugeFraction divides as floats, so 30 of 60 is 0.5 rather than the integer 0. A zero total
    // gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(0.5f, GaugeFraction(30, 60)) << "a fraction, not a whole-number quotient";
    EXPECT_FLOAT_EQ(0.0f, GaugeFraction(30, 0));

    // Through the callback: the needle halfway along its clip, then a clip of no frames.
    ModelClip clip;
    // A 60-frame clip with the needle on frame 30 is a gauge fraction of 0.5. The fired Spin must
    // therefore land within 50 of 1080.
    clip.frameCount = 60;
    gauge.body = new ModelInstance(nullptr, nullptr, nullptr);
    gauge.body->clip = &clip;
    gauge.body->frame = 30;
    g_round.roundType = ROUND_ONE;
    g_round.state = STATE_START_OF_TURN;
    g_round.spinRequested = 0;
    ASSERT_TRUE(Fire("Spin"));
    EXPECT_GE(g_round.spinPower, 1030.0f);
    EXPECT_LE(g_round.spinPower, 1130.0f);
    // The spin-check timer starts together with the spin.
    EXPECT_TRUE(Running(&spinCheck));
    float first = g_round.spinPower;
    // spinRequested stays set after the first spin, so a second Spin changes nothing until the
    // test clears the flag.
    Fire("Spin");
    EXPECT_EQ(first, g_round.spinPower) << "one spin at a time";
    g_round.spinRequested = 0;
    // A clip of zero frames gives fraction 0 and the end-of-gauge power of 432, again checked to
    // within 50.
    clip.frameCount = 0;
    Fire("Spin");
    EXPECT_GE(g_round.spinPower, 382.0f);
    EXPECT_LE(g_round.spinPower, 482.0f);
    // The clip lives on the test's stack, so it is detached before the instance is freed and
    // nothing freed still points at it.
    gauge.body->clip = nullptr;
    GuiControl::FreeVisual(gauge.body);

    // Five draws share each table index, so draws 0 to 59 cover indexes 0 to 11, all $25,000. Draw
    // 57, for example, is index 11.
    for (int draw = 0; draw < 60; ++draw) EXPECT_EQ(25000, DrawBonusPrize(draw)) << draw;  // indexes 0..11
    for (int draw = 115; draw < 120; ++draw) EXPECT_EQ(100000, DrawBonusPrize(draw)) << draw;  // index 23
    EXPECT_EQ(75000, BonusPrizeAt(22));
    // Draw 120 is back at index 0, so draws repeat every 120. BonusPrizeAt beyond the 24 entries
    // returns 0.
    EXPECT_EQ(25000, DrawBonusPrize(120)) << "draws wrap every 120";
    EXPECT_EQ(0, BonusPrizeAt(24));
}

TEST_F(MatchScreenTest, TheWedgeAnnouncedIsUnderTheSeatsPointerInTheRestingPicture) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    g_round.SetContestant(1, Computer("Bo"));
    g_round.SetContestant(2, Computer("Cy"));
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    ASSERT_TRUE(g_round.SetupRound1());
    Light();
    // Two local wheels take the place of the round's wheel and zoom wheel, so the test can set
    // their angles directly.
    NewSpinControl wheel, zoom;
    g_round.controls.wheel = &wheel;
    g_round.controls.zoomWheel = &zoom;

    // Both wheels are turned to -2000 degrees before each spin, so every seat reads the same
    // resting picture.
    const float resting = -2000.0f;  // where both wheels stop
    for (int seat = 1; seat <= 3; ++seat) {
        for (bool zoomFirst : {false, true}) {
            wheel.TurnBy(resting - wheel.SignedAngle());
            zoom.TurnBy(resting - zoom.SignedAngle());
            g_round.current = g_round.ContestantOnSeat(seat);
            g_round.wheelStopped = 0;
            g_round.freeSpinWedge = g_round.tenThousandWedge = WEDGE_TAKEN;
            Fire("Round_VerifTimer");
            ASSERT_EQ(STATE_SPIN, g_round.state);
            // The main wheel still has 40 degrees to go when its OnEnd fires, so the reading
            // cannot rely on it stopping by itself. Both orders of the two end callbacks must give
            // the same notch.
            wheel.remaining = 40.0f;  // still turning past its "OnEnd"
            if (zoomFirst) Fire("EndRotateZoomWheel");
            Fire("EndRotateWheel");
            if (!zoomFirst) Fire("EndRotateZoomWheel");

            // Each seat's pointer sits 30 degrees further round, so seat 3 reads the notch at
            // -2000 + 60.
            int expected = WheelNotchAt(resting + 30.0f * (seat - 1));
            EXPECT_EQ(expected, g_round.landedSector) << seat << zoomFirst;
            EXPECT_FALSE(wheel.IsSpinning());
            EXPECT_FALSE(zoom.IsSpinning());
            // Notches group into wedges three at a time, so notch / 3 is the wedge the main wheel
            // must show under the same pointer.
            EXPECT_EQ(expected / 3, WheelWedgeAt(wheel.SignedAngle() + 30.0f * (seat - 1)))
                << "the main wheel rests showing the same wedge under the seat's pointer";
            Fire("ExitZoomWheel");
            EXPECT_NE(STATE_SPIN, g_round.state);
        }
    }
    // The edges of the notch count.
    EXPECT_EQ(71, WheelNotchAt(358.1f));
    EXPECT_EQ(0, WheelNotchAt(357.6f - 0.01f));
}

TEST_F(MatchScreenTest, TheFreeSpinJackpotAndMysteryQuestionsTakeTheirAnswers) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    g_round.SetContestant(1, Computer("Bo"));
    g_round.SetContestant(2, Computer("Cy"));
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    ASSERT_TRUE(g_round.SetupRound1());
    Light();
    Contestant* ann = g_round.ContestantOnSeat(1);
    // Each question starts from Ann's turn in a chosen state, set directly, so that only the
    // answer's callback moves the state on.
    auto turnOf = [&](int state) {
        g_round.current = ann;
        g_round.SetStateDirect(state);
    };

    // The free spin: used, the turn goes on and the token is gone; kept,
    // the turn ends and the token stays.
    ann->freeSpinToken = 1;
    // Answering the free-spin question after a lost turn: yes spends the token and keeps Ann's
    // turn at its start, while no keeps the token and ends the turn.
    turnOf(STATE_LOSE_A_TURN);
    EXPECT_TRUE(Fire("FreeSpinYes"));
    EXPECT_EQ(0, ann->freeSpinToken);
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);
    EXPECT_EQ(ann, g_round.current);
    ann->freeSpinToken = 1;
    turnOf(STATE_LOSE_A_TURN);
    EXPECT_TRUE(Fire("FreeSpinNo"));
    EXPECT_EQ(1, ann->freeSpinToken);
    EXPECT_EQ(STATE_END_OF_TURN, g_round.state);

    // The jackpot: going for it takes the wedge and solves; declining loses
    // the chance and the turn goes on.
    g_round.roundType = ROUND_JACKPOT;
    // Yes to the jackpot takes the wedge and goes straight to a solve. No marks the chance as
    // lost, hides every jackpot display and returns to the start of the turn.
    g_round.jackpotState = WEDGE_WAITING;
    turnOf(STATE_PICK_CONSONANT);
    EXPECT_TRUE(Fire("JackpotYes"));
    EXPECT_EQ(WEDGE_TAKEN, g_round.jackpotState);
    EXPECT_EQ(STATE_SOLVE, g_round.state);
    g_round.jackpotState = WEDGE_WAITING;
    turnOf(STATE_PICK_CONSONANT);
    EXPECT_TRUE(Fire("JackpotNo"));
    EXPECT_EQ(WEDGE_LOST, g_round.jackpotState);
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);
    for (TextControl& d : jackpotDisplay) EXPECT_TRUE(d.HasFlags(GUI_FLAG_HIDDEN));

    // The mystery: declined, $1,000 a letter found and nothing behind the
    // wedge; turned over, the prize is the contestant's, or the bankrupt
    // ends the turn.
    g_round.roundType = ROUND_MYSTERY;
    char letter = ConsonantInPuzzle();
    ASSERT_NE(0, letter);
    g_round.chosenLetter = letter;
    ann->roundMoney = 500;
    g_round.mysteryOutcome = MYSTERY_PRIZE;
    g_round.mysteryRevealed = 0;
    turnOf(STATE_PICK_CONSONANT);
    EXPECT_TRUE(Fire("MisteryRevealNo"));
    // Declining pays $1,000 for each occurrence of the letter on top of the $500 already held, so
    // two occurrences make $2,500. The outcome is cleared and no token is given.
    EXPECT_EQ(500 + 1000 * g_round.CountLetter(letter), ann->roundMoney);
    EXPECT_EQ(MYSTERY_NONE, g_round.mysteryOutcome);
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);
    EXPECT_EQ(0, ann->mysteryToken);

    g_round.mysteryOutcome = MYSTERY_PRIZE;
    turnOf(STATE_PICK_CONSONANT);
    // Turned over with a prize behind it, the wedge counts as revealed and Ann keeps a mystery
    // token.
    EXPECT_TRUE(Fire("MisteryRevealYes"));
    EXPECT_EQ(1, g_round.mysteryRevealed);
    EXPECT_EQ(1, ann->mysteryToken);
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);

    ann->mysteryToken = 0;
    // A bankrupt behind the wedge marks the outcome as spent and sends the turn to the bankrupt
    // state, with no token.
    g_round.mysteryOutcome = MYSTERY_BANKRUPT;
    g_round.mysteryRevealed = 0;
    turnOf(STATE_PICK_CONSONANT);
    EXPECT_TRUE(Fire("MisteryRevealYes"));
    EXPECT_EQ(MYSTERY_SPENT, g_round.mysteryOutcome);
    EXPECT_EQ(STATE_BANKRUPT, g_round.state);
    EXPECT_EQ(0, ann->mysteryToken);
}

TEST_F(MatchScreenTest, TheRoundsEndShowsTheWindowOfWhoWonIt) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    g_round.SetContestant(1, Computer("Bo"));
    g_round.SetContestant(2, Computer("Cy"));
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    ASSERT_TRUE(g_round.SetupRound1());
    Light();
    // wonBy returns only the last window that EndShowSolution opened for a round won by the given
    // seat, or an empty name if it opened none.
    auto wonBy = [&](int seat) {
        ops.windows.clear();
        g_round.current = g_round.ContestantOnSeat(seat);
        g_round.SetStateDirect(STATE_ROUND_WON);
        Fire("EndShowSolution");
        return ops.windows.empty() ? std::string() : ops.windows.back();
    };
    // Against the computer, a computer's win opens its seat colour (yellow for seat 2, blue for
    // seat 3). A human's win opens the plain window, or the jackpot one when the jackpot was
    // taken.
    EXPECT_EQ("YELLOW_WIN_ROUND", wonBy(2));
    EXPECT_EQ("BLUE_WIN_ROUND", wonBy(3));
    EXPECT_EQ("WIN_ROUND", wonBy(1)) << "a human against the computer";
    g_round.roundType = ROUND_JACKPOT;
    g_round.jackpotState = WEDGE_TAKEN;
    EXPECT_EQ("WIN_ROUND_JACKPOT", wonBy(1));
    g_round.jackpotState = WEDGE_LOST;
    EXPECT_EQ("WIN_ROUND", wonBy(1)) << "without the jackpot";

    // Humans against each other: the winner's own colour.
    g_round.roundType = ROUND_ONE;
    // With two humans, a human winner also gets the window of their own colour, red for seat 1.
    g_round.SetContestant(1, Human("Bea"));
    EXPECT_EQ("RED_WIN_ROUND", wonBy(1));
    EXPECT_EQ("YELLOW_WIN_ROUND", wonBy(2));

    // A round not won opens no winner's window: the match goes on.
    ops.windows.clear();
    // A lost round opens no win window, and EndShowSolution sets up the next round, which changes
    // the round type.
    g_round.SetStateDirect(STATE_ROUND_LOST);
    int type = g_round.roundType;
    Fire("EndShowSolution");
    for (const std::string& w : ops.windows) EXPECT_EQ(std::string::npos, w.find("WIN_ROUND")) << w;
    EXPECT_NE(type, g_round.roundType) << "the next round was set up";
}

TEST_F(MatchScreenTest, ALetterKeyWhileSolvingTypesTheLetterAndCallsNothing) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    ASSERT_TRUE(g_round.BeginQuickPlayMatch());
    Light();
    Contestant* ann = g_round.ContestantAt(0);
    g_round.current = ann;
    ann->roundMoney = 1000;
    // In vowel mode during a solve, a letter key types the letter into the input instead of buying
    // it: no letter is called, nothing is charged and the phase stays the same.
    g_round.SetStateDirect(STATE_SOLVE);
    g_round.letterKeyMode = KEYS_VOWELS;
    int phase = g_round.inputPhase;
    EXPECT_TRUE(Fire("ChoseLetter", "e"));
    // A lower-case "e" arrives as upper case.
    EXPECT_EQ('E', g_input.Get(INPUT_CHAR)) << "typed on the board";
    EXPECT_EQ(0, g_round.letters['E' - 'A'].called);
    EXPECT_EQ(1000, ann->roundMoney) << "no vowel is bought";
    EXPECT_EQ(phase, g_round.inputPhase);
    EXPECT_EQ(STATE_SOLVE, g_round.state);
    // The typed character is cleared so that the buying case below starts with no input.
    g_input.Set(INPUT_CHAR, 0);
    // Outside a solve the same key buys the vowel; no letter, no change.
    g_round.SetStateDirect(STATE_BUY_VOWEL);
    // In the buy-vowel state the same key calls E and charges kVowelPrice. A digit or a missing
    // argument still returns true but charges nothing and types nothing.
    EXPECT_TRUE(Fire("ChoseLetter", "e"));
    EXPECT_EQ(1, g_round.letters['E' - 'A'].called);
    EXPECT_EQ(1000 - kVowelPrice, ann->roundMoney);
    EXPECT_TRUE(Fire("ChoseLetter", "7"));
    EXPECT_TRUE(Fire("ChoseLetter", nullptr));
    EXPECT_EQ(1000 - kVowelPrice, ann->roundMoney);
    EXPECT_EQ(0, g_input.Get(INPUT_CHAR));
}

bool g_ended = false;
// Records that the wheel's OnEnd ran, and returns true.
bool RecordEnd(void*, const char*) { return g_ended = true; }

TEST_F(MatchScreenTest, AWheelThatCannotTurnEndsItsSpinAtOnce) {
    NewSpinControl wheel;
    wheel.onEnd = new GuiHandlerList();
    wheel.onEnd->Add(RecordEnd, nullptr);
    g_ended = false;
    // The wheel has no speed, so it cannot turn. StartWheel has to run OnEnd at once and leave the
    // wheel still.
    DefaultScreenOps().StartWheel(&wheel, 500.0f);  // no "speed"
    EXPECT_TRUE(g_ended);
    EXPECT_FALSE(wheel.IsSpinning());
}

TEST_F(MatchScreenTest, AComputerWhoseSolveIsRefusedStopsTyping) {
    ASSERT_TRUE(NeedPuzzles());
    AiControl ai;
    g_round.controls.ai = &ai;
    g_round.SetContestant(0, Computer("Bo"));
    ASSERT_TRUE(g_round.BeginQuickPlayMatch());
    Light();
    g_round.current = g_round.ContestantAt(0);
    // With every letter called and every tile shown, the computer has nothing left to call, and a
    // solve is refused.
    for (LetterRecord& r : g_round.letters) r.called = 1;
    g_round.RevealAllTiles();  // nothing hidden: the solve is refused
    g_round.SetStateDirect(STATE_START_OF_TURN);
    // A long frame time is set for the single Update and put back to 0.02 afterwards.
    g_renderer.frameTime = g_renderer.defaultFrameTime = 2.0f;
    ai.SetState(AI_CHOOSE_MOVE);
    ai.Update();
    // The refused solve sends the AI back to idle and leaves no solve lock behind.
    EXPECT_EQ(AI_IDLE, ai.state);
    EXPECT_EQ(0, solveLocked);
    g_renderer.frameTime = g_renderer.defaultFrameTime = 0.02f;
}

TEST_F(MatchScreenTest, StatisticsShowEachRankedPlayerOnceAfterEveryEndOfMatch) {
    ASSERT_TRUE(NeedPuzzles());
    g_round.SetContestant(0, Human("Ann"));
    g_round.SetContestant(1, Computer("Bo"));
    g_round.SetContestant(2, Computer("Cy"));
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    // Ann and Bo tie at $5,000 and Cy has $1,000, and WrapUpStats ranks all three.
    g_round.roundType = ROUND_MYSTERY;
    g_round.contestants[0].matchTotal = 5000;
    g_round.contestants[1].matchTotal = 5000;
    g_round.contestants[2].matchTotal = 1000;
    Fire("WrapUpStats");
    ASSERT_EQ(3u, g_round.ranking.Count());
    std::vector<Contestant*> shown;
    // InitPlayerStats is called four times for three ranked contestants; the fourth call stays on
    // the last one instead of reading past the ranking.
    for (int i = 0; i < 4; ++i) {
        Fire("InitPlayerStats");
        shown.push_back(ShownContestant());
    }
    EXPECT_EQ(&g_round.contestants[0], shown[0]);
    EXPECT_EQ(&g_round.contestants[1], shown[1]);
    EXPECT_EQ(&g_round.contestants[2], shown[2]);
    EXPECT_EQ(shown[2], shown[3]) << "never past the end of the list";
    ASSERT_EQ(OUTCOME_LOST, g_round.contestants[2].outcome);

    // The tiebreak ends the match again: the window starts from the top.
    ASSERT_TRUE(g_round.SetupTiebreak());
    // After the tiebreak's WrapUpStats, the statistics start again from the first ranked
    // contestant rather than where the last ending stopped.
    g_round.contestants[0].matchTotal = 6000;
    Fire("WrapUpStats");
    Fire("InitPlayerStats");
    EXPECT_EQ(&g_round.contestants[0], ShownContestant());
}

TEST_F(MatchScreenTest, MenuSideEntriesTakeOnlyWhatFits) {
    ASSERT_TRUE(NeedPuzzles());
    PlayerProfile* ann = Human("Ann");
    g_gameData.profiles.Add(profiles.back().release(), LIST_HUMANS);
    PlayerProfile* bot = Computer("Bo");
    g_gameData.profiles.Add(profiles.back().release(), LIST_COMPUTERS);
    PlayerProfile* cy = Computer("Cy");
    g_gameData.profiles.Add(profiles.back().release(), LIST_COMPUTERS);

    // A computer set as the current profile is replaced by the first human, Ann.
    g_gameData.currentProfile = bot;
    Fire("SetPlayerAndReturn");
    EXPECT_EQ(ann, g_gameData.currentProfile) << "a computer contestant never becomes the player";

    g_round.turnsPerRound = 5;
    // Turns per round: no argument or "0" keeps 5, a positive count sets it, -1 means no limit,
    // and any other negative leaves the -1 already there.
    Fire("OnTurnSelect", nullptr);
    Fire("OnTurnSelect", "0");
    EXPECT_EQ(5, g_round.turnsPerRound);
    Fire("OnTurnSelect", "7");
    EXPECT_EQ(7, g_round.turnsPerRound);
    Fire("OnTurnSelect", "-1");
    EXPECT_EQ(-1, g_round.turnsPerRound) << "no limit";
    Fire("OnTurnSelect", "-3");
    EXPECT_EQ(-1, g_round.turnsPerRound);

    // Road-trip opponents drawn far beyond the list still fill both seats.
    int tour[3] = {4, 1, 2};
    // City 4's opponent picks are 7 and -3, both beyond the two-computer list. The start still
    // seats Bo and Cy, one in each seat.
    ann->SetTour(tour, 3);
    ann->cityPick1[4] = 7;
    ann->cityPick2[4] = -3;
    // StartGame takes the mode and the tour's first city, 4. OnGameStart then starts the match
    // from its first tossup.
    StartGame(nullptr, "ROAD_TRIP");
    EXPECT_EQ(MODE_ROAD_TRIP, g_round.gameMode);
    EXPECT_EQ(4, g_round.city);
    Fire("OnGameStart");
    Contestant* second = g_round.ContestantOnSeat(2);
    Contestant* third = g_round.ContestantOnSeat(3);
    EXPECT_TRUE(second->profile == bot || second->profile == cy);
    EXPECT_TRUE(third->profile == bot || third->profile == cy);
    EXPECT_NE(second->profile, third->profile);
    EXPECT_EQ(ROUND_TOSSUP_1000, g_round.roundType);

    // Trophy numbers outside the table or the window's controls change
    // nothing: no cue, no window, the same trophy shown, the same player.
    ops.Clear();
    // Each number here is refused by every trophy callback. Each call still returns true but plays
    // no cue, opens no window, and leaves both the shown trophy and the player as they were.
    g_statsTrophyIndex = 0;
    PlayerProfile* player = g_gameData.currentProfile;
    for (const char* n : {"-1", "36", "500", "74"}) {
        EXPECT_TRUE(Fire("SelectTrophy", n));
        EXPECT_TRUE(Fire("SetTrohyIdle", n));
        EXPECT_TRUE(Fire("PlayerStatsChangeTrophy", n));
        int sender = 0;
        // PlayerStatsChangeTrophy is also called with a sender, the way a control of the
        // statistics window calls it.
        EXPECT_TRUE(Registry().Find("PlayerStatsChangeTrophy")(&sender, n));
        EXPECT_TRUE(ops.cues.empty()) << n;
        EXPECT_TRUE(ops.windows.empty()) << n;
        EXPECT_EQ(0, g_statsTrophyIndex) << n;
        EXPECT_EQ(player, g_gameData.currentProfile) << n;
    }
    g_gameData.currentProfile = nullptr;
    g_gameData.profiles.Clear(LIST_HUMANS);
    g_gameData.profiles.Clear(LIST_COMPUTERS);
}

// ---- A document loaded into the GUI manager ---------------------------------------------

// A GUI document laid out as the table of bound positions says, with the
// kinds' attributes a match needs (or, with `complete` false, only its
// first two screens).
std::string MatchDocument(bool complete) {
    // The table is read from the content folder. If it does not load, the result is an empty
    // string, which LoadMatch treats as a failure.
    TiXmlDocument table;
    std::string path = ContentDir() + "gui\\bindings.xml";
    if (!table.LoadFile(path.c_str())) return "";
    std::string xml = "<gui start_screen=\"MENU\">";
    // Each entry of the table becomes a screen, window or group of the same name holding
    // "controls" children. An absent index or count attribute stays 0.
    for (TiXmlElement* e = table.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Value();
        int index = 0, count = 0;
        e->QueryIntAttribute("index", &index);
        e->QueryIntAttribute("controls", &count);
        // The short form keeps only screens 0 and 1, leaving out every window, every group and
        // every later screen.
        if (!complete && (kind != "screen" || index > 1)) continue;
        // Groups past index 9 are left out in both forms.
        if (kind == "group" && index > 9) continue;
        std::string name = e->Attribute("name");
        xml += "<" + kind + " name=\"" + name + "\">";
        for (int i = 0; i < count; ++i) {
            // Each child defaults to a static named container_i. A control entry with the matching
            // index gives it its real kind and name.
            std::string cKind = "static", cName = name + "_" + std::to_string(i), extra;
            for (TiXmlElement* k = e->FirstChildElement("control"); k; k = k->NextSiblingElement("control")) {
                int at = -1;
                k->QueryIntAttribute("index", &at);
                if (at == i) cKind = k->Attribute("kind"), cName = k->Attribute("name");
            }
            if (cKind == "timer") extra = " value=\"100\" auto=\"false\"";
            if (cName == "MESSAGE_TIMER") extra = " value=\"0.04\" auto=\"false\" OnEnd=\"NextMessage()\"";
            // A letter control takes its letter from the last character of its name.
            if (cKind == "gui_letter") extra = std::string(" letter=\"") + cName.back() + "\"";
            // The three wheels are given a speed and their end callback. As the wheel test above
            // shows, a wheel without a speed ends its spin at once.
            if (cName == "WHEEL") extra = " speed=\"2\" OnEnd=\"EndRotateWheel()\"";
            if (cName == "ZOOM_WHEEL") extra = " speed=\"2\" OnEnd=\"EndRotateZoomWheel()\"";
            if (cName == "BONUS_WHEEL") extra = " speed=\"2\" OnEnd=\"EndRotateBonusWheel()\"";
            // Cabinet controls 2 to 73 and the statistics window's control 19 become trophies,
            // each given model and texture attributes.
            if (name == "TROPHY_WND" && i >= 2 && i < 74) cKind = "trophy", extra = " model=\"m\" texture=\"t\"";
            if (name == "PLAYER_STATS" && i == 19) cKind = "trophy", extra = " model=\"m\" texture=\"t\"";
            // The mystery cards' follow-ups, as the game's document has them.
            if (cName == "MYSTERY_TIMER") extra = " value=\"2\" auto=\"false\" OnEnd=\"OnEndTimerMystery()\"";
            // The $10,000 down cues pass their last digit less one, so cue 1 calls
            // PlayBk10kDownAnim(0).
            if (cName.compare(0, 19, "PRIZE_10K_DOWN_CUE_") == 0)
                extra = " OnEnd=\"PlayBk10kDownAnim(" + std::to_string(cName.back() - '1') + ")\"";
            if (cName == "MYSTERY_BANKRUPT_CUE") extra = " OnEnd=\"HideMysteryBkWedge()\"";
            if (cName == "MYSTERY_OPEN_CUE") extra = " OnEnd=\"HideMysteryWedge(OPEN)\"";
            if (cName == "MYSTERY_WIN_CUE") extra = " OnEnd=\"HideMysteryWinWedge();PlayMysteryWinAnims()\"";
            if (cName.compare(0, 17, "MYSTERY_BANKRUPT_") == 0 && cKind == "static") extra = " OnOpenEnd=\"PlayMysteryBkAnims()\"";
            xml += "<" + cKind + " name=\"" + cName + "\"" + extra + "/>";
        }
        // The seat cards open and update with the match screen.
        if (name == "ROUND_WND") xml += "<group name=\"SEAT_CARDS_HOLDER\" group=\"SEAT_CARDS\"/>";
        xml += "</" + kind + ">";
    }
    return xml + "</gui>";
}

// Loads documents into the real GUI manager with the game screen's callbacks and records cues and
// windows through Ops. TearDown unbinds every control, seat and ranking, then returns to the
// starting directory, which LoadPuzzles changes.
class MatchDocumentTest : public GuiTest {
protected:
    void SetUp() override {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof(cwd), cwd);
        startDir = cwd;
        GuiTest::SetUp();
        RegisterGameScreenCallbacks(g_guiManager.GetCallbacks());
        g_round.SetOps(&ops);
        g_matchPause = MatchPause();
    }
    void TearDown() override {
        g_round.SetOps(nullptr);
        g_round.controls = GameControls();
        g_bound.Clear();
        for (int i = 0; i < RoundController::kSeats; ++i) g_round.SetContestant(i, nullptr);
        g_round.current = g_round.opener = nullptr;
        g_round.ranking.Clear();
        g_gameData.currentProfile = nullptr;
        GuiTest::TearDown();
        SetCurrentDirectoryA(startDir.c_str());
    }
    bool LoadMatch(bool complete) {
        std::string doc = MatchDocument(complete);
        if (doc.empty()) return false;
        // BindGameControls runs after the load so that the round's control table points into this
        // document.
        if (!Load(doc, CreateGuiControl)) return false;
        BindGameControls();
        return true;
    }
    // The game's puzzles, after the document (its manifest is replaced).
    bool LoadPuzzles() {
        // The puzzles load after the document because loading Quorvane.xml replaces the file
        // system's manifest. The change of directory is undone in TearDown.
        std::string game = GameDir();
        return SetCurrentDirectoryA(game.c_str()) && g_fileSystem.Load("Quorvane.xml");
    }
    GuiCallback Find(const char* name) { return g_guiManager.GetCallbacks().Find(name); }
    bool Call(const char* name, const char* argument = nullptr) {
        GuiCallback c = Find(name);
        EXPECT_NE(nullptr, c) << name;
        // A name that is not registered fails the test and returns false.
        return c && c(nullptr, argument);
    }
    // Frames until the condition holds (false after too many).
    template <class F>
    bool FramesUntil(F done, int most = 2000) {
        // done is checked before each frame and once after the last, so a condition that already
        // holds costs no frame.
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Cues and windows are recorded; everything else acts on the controls.
    struct Ops : GameScreenOps {
        // The cues a sound trigger watches come back as an instance the
        // sound system does not hold: one that has already ended.
        SoundInstance* PlayCue(const char* cue, int, bool) override {
            cues.push_back(cue);
            // Only the bankrupt landing and the cues starting with the excitement or clap-cheer
            // prefixes are watched. Every other cue returns null.
            bool watched = std::strcmp(cue, "LAND_ON_BANKRUPT") == 0 || std::strncmp(cue, "P_AUD_EXC_", 10) == 0 ||
                           std::strncmp(cue, "P_AUD_CLAP_CHEER_", 17) == 0;
            return watched ? reinterpret_cast<SoundInstance*>(&ended) : nullptr;
        }
        // Counts the cues recorded from index from onward that start with prefix, so a test can
        // count only the sounds after a given point.
        int Count(const char* prefix, size_t from) const {
            int n = 0;
            for (size_t i = from; i < cues.size(); ++i) n += cues[i].compare(0, std::strlen(prefix), prefix) == 0;
            return n;
        }
        char ended = 0;
        void StopAllSounds() override {}
        // Windows are recorded rather than opened, so tests can read back the order of the window
        // names.
        bool OpenWindow(const char* window) override {
            windows.push_back(window);
            return true;
        }
        // Saving reports success without writing anything.
        bool SaveGame() override { return true; }
        std::vector<std::string> cues, windows;
    } ops;
    std::string startDir;
};

TEST_F(MatchDocumentTest, AQuickPlayRoundThroughTheNamedCallbacks) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    GameControls& c = g_round.controls;
    // The bound table reaches the last board tile, the 26th letter key, the third $10,000 marker
    // and the fourth mystery face, which shows the whole document was bound.
    ASSERT_NE(nullptr, c.tiles[kBoardTiles - 1]);
    ASSERT_NE(nullptr, c.letterKeys[25]);
    ASSERT_NE(nullptr, c.tenThousandMarkers[2]);
    ASSERT_NE(nullptr, c.mysteryWedgeFaces[3]);
    ASSERT_NE(nullptr, c.mysterySet.prizePopup);
    ASSERT_NE(nullptr, c.messageTimer);
    ASSERT_TRUE(LoadPuzzles());
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    g_gameData.currentProfile = ann.get();
    // A fixed seed for std::rand keeps this run's random draws the same each time.
    std::srand(7);

    StartGame(nullptr, "QUICK_PLAY");
    g_guiManager.OpenScreen("ROUND_WND");
    Frame(2);
    ASSERT_TRUE(Call("OnGameStart"));
    EXPECT_EQ(ROUND_ONE, g_round.roundType);
    EXPECT_TRUE(Running(c.introTimer)) << "the first puzzle waits for its theme";
    Call("OnTimerEndWaitForTheme");
    EXPECT_EQ("START_ROUND1", ops.windows.back());
    Call("OnDrawFullPanel");
    // Frames run until the board has lit and the turn phase begins, up to the helper's limit of
    // 2000.
    ASSERT_TRUE(FramesUntil([] { return g_round.inputPhase == PHASE_TURN; })) << "the board lights up";
    EXPECT_FALSE(c.spinButton->HasFlags(GUI_FLAG_DISABLED));

    // One spin; whatever the wheel gives, the turn comes back.
    ASSERT_TRUE(Call("Spin"));
    EXPECT_FALSE(Running(c.idleTimer)) << "the contestants keep still while the wheel turns";
    // Round_VerifTimer reads the started wheel into the spin state. Frames then run until the zoom
    // hold timer shows that both wheels have stopped.
    ASSERT_TRUE(Call("Round_VerifTimer"));
    EXPECT_EQ(STATE_SPIN, g_round.state);
    ASSERT_TRUE(FramesUntil([&] { return Running(c.zoomHoldTimer); })) << "both wheels stopped";
    Call("ExitZoomWheel");
    // Whatever the wheel gave is handled: a money wedge asks for a consonant, answered with the
    // first consonant in the puzzle, and an end of turn is moved on by ChangeTurn.
    if (g_round.state == STATE_PICK_CONSONANT) {
        char consonant = 0;
        for (char l = 'B'; l <= 'Z' && !consonant; ++l)
            if (!IsVowel(l) && g_round.letters[l - 'A'].occurs) consonant = l;
        char key[2] = {consonant, 0};
        Call("ChoseLetter", key);
        FramesUntil([] { return g_round.state != STATE_PICK_CONSONANT; });
    }
    if (g_round.state == STATE_END_OF_TURN) Call("ChangeTurn");
    ASSERT_EQ(STATE_START_OF_TURN, g_round.state);
    EXPECT_TRUE(Running(c.idleTimer)) << "the next turn after a spin fidgets again";

    // Solve by typing every letter on the board.
    ASSERT_TRUE(Call("Solve"));
    ASSERT_EQ(STATE_SOLVE, g_round.state);
    // solveCursor points at the next tile to type. Each letter is fed from it with a frame in
    // between, at most 200 times.
    for (int i = 0; i < 200 && g_round.state == STATE_SOLVE && solveCursor; ++i) {
        char key[2] = {(char)solveCursor->letter, 0};
        Call("ChoseLetter", key);
        Frame();
    }
    ASSERT_EQ(STATE_ROUND_WON, g_round.state);
    EXPECT_GE(g_round.current->matchTotal, 1000);
    EXPECT_TRUE(Running(c.roundEndTimer));
    // The status bar is given up to 400 frames to show the winner's name.
    FramesUntil([&] { return Text(*c.message).find("Ann") != std::string::npos; }, 400);
    EXPECT_NE(std::string::npos, Text(*c.message).find("Ann")) << "the win reached the status bar";

    Call("EndShowSolution");
    EXPECT_EQ("WIN_ROUND", ops.windows.back());
    g_round.paused = 1;  // a player's pause is no leaving: the match goes on
    Call("GoToNextRound");
    // The round after round one is the jackpot round.
    EXPECT_EQ(ROUND_JACKPOT, g_round.roundType);
}

// The mystery wedge's answers: the win card leaves by itself once the cheer
// and its display time are over, the bankrupt card when it has landed; a
// bankrupt brings one disappointed crowd, and on a puzzle its letter
// completed the won round keeps its money. A lost $10,000 card drops into
// the podium when the sound handed to its trigger ends.
TEST_F(MatchDocumentTest, MysteryCardsLeaveByThemselvesAndAWonRoundKeepsItsMoney) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    GameControls& c = g_round.controls;
    ASSERT_NE(nullptr, c.mysteryWinCue);
    ASSERT_NE(nullptr, c.mysteryBankruptCue);
    ASSERT_NE(nullptr, c.tenThousandDownCues[2]);
    ASSERT_TRUE(LoadPuzzles());
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    g_gameData.currentProfile = ann.get();
    std::srand(11);
    StartGame(nullptr, "QUICK_PLAY");
    g_guiManager.OpenScreen("ROUND_WND");
    Frame(2);
    ASSERT_TRUE(Call("OnGameStart"));
    Call("OnTimerEndWaitForTheme");
    Call("OnDrawFullPanel");
    ASSERT_TRUE(FramesUntil([] { return g_round.inputPhase == PHASE_TURN; }));
    const int seat = g_round.CurrentSeat() - 1;
    ASSERT_GE(seat, 0);

    // Landing on the mystery wedge: its card comes up with the cheer, and
    // goes by itself.
    g_round.roundType = ROUND_MYSTERY;
    Call("ExitZoomWheel");  // no spin waits: only the last spin's reading is forgotten
    NewSpinControl* zoom = dynamic_cast<NewSpinControl*>(c.zoomWheel);
    ASSERT_NE(nullptr, zoom);
    zoom->TurnBy(340.1f - zoom->SignedAngle());  // notch 4: the mystery wedge
    g_round.wheelStopped = 1;
    // Ending the zoom wheel while the main wheel is marked stopped reads the forced notch into the
    // wedge value.
    Call("EndRotateZoomWheel");
    // Which face the mystery wedge shows depends on the seeded draw, so either one is accepted.
    ASSERT_TRUE(g_round.wedgeValue == WEDGE_MYSTERY_PRIZE || g_round.wedgeValue == WEDGE_MYSTERY_BANKRUPT);
    // Cards are indexed by the current seat less one.
    GuiControl* card = c.mysteryCards[seat];
    EXPECT_FALSE(card->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_TRUE(FramesUntil([&] { return card->HasFlags(GUI_FLAG_HIDDEN); }, 400)) << "the mystery card stays up";
    Call("ExitZoomWheel");
    g_round.SetStateDirect(STATE_START_OF_TURN);

    // The prize: the card comes, the crowd cheers, the card goes.
    g_round.mysteryOutcome = MYSTERY_PRIZE;
    ASSERT_TRUE(Call("MisteryRevealYes"));
    GuiControl* win = c.mysteryMarkers[seat];
    EXPECT_FALSE(win->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_EQ(1, g_round.current->mysteryToken);
    // The cheer cue is watched and comes back already ended, so its end starts the mystery timer,
    // and the timer's end hides the card.
    EXPECT_TRUE(FramesUntil([&] { return Running(c.mysteryTimer); }, 50)) << "the cheer's end starts the display time";
    EXPECT_TRUE(FramesUntil([&] { return win->HasFlags(GUI_FLAG_HIDDEN); }, 400)) << "the mystery win card stays up";

    // The bankrupt on a puzzle the letter completed: the round is won with
    // its money, one disappointment, and the bankrupt card clears itself.
    g_round.mysteryOutcome = MYSTERY_BANKRUPT;
    g_round.mysteryRevealed = 0;
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.current->roundMoney = 2500;
    // Showing every tile that holds a character lets the bankrupt's letter complete the puzzle, so
    // the round is won.
    for (BoardTile* tile : c.tiles)
        if (tile && tile->HoldsCharacter()) tile->state = TILE_SHOWN;
    size_t before = ops.cues.size();
    ASSERT_TRUE(Call("MisteryRevealYes"));
    EXPECT_EQ(STATE_ROUND_WON, g_round.state);
    EXPECT_EQ(2500, g_round.current->roundMoney) << "the won round reads its money, not $0";
    EXPECT_GE(g_round.current->matchTotal, 2500);
    // Exactly one disappointed-crowd cue, small or large, is counted among the cues recorded after
    // the reveal.
    EXPECT_EQ(1, ops.Count("P_AUD_SM_DIS_", before) + ops.Count("P_AUD_LG_DIS_", before)) << "one crowd sound";
    GuiControl* bankrupt = c.mysteryBankruptCards[seat];
    EXPECT_FALSE(bankrupt->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_TRUE(FramesUntil([&] { return Running(c.mysteryTimer); }, 50)) << "the bankrupt's sound ends the mystery";
    EXPECT_TRUE(FramesUntil([&] { return bankrupt->HasFlags(GUI_FLAG_HIDDEN); }, 400));
    EXPECT_EQ(2500, g_round.current->roundMoney);

    // A lost $10,000 card: the sound handed to its trigger ends, it drops.
    ShowControl(c.tenThousandMarkers[2]);
    // Handing the trigger the ended byte finishes its sound within the next frames, so the marker
    // hides and its dropped version shows.
    g_round.Ops().WatchSound(c.tenThousandDownCues[2], reinterpret_cast<SoundInstance*>(&ops.ended));
    Frame(2);
    EXPECT_TRUE(c.tenThousandMarkers[2]->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_FALSE(c.tenThousandDown[2]->HasFlags(GUI_FLAG_HIDDEN));
}

// Continue pressed as the round-win window's own timer ends: the window
// closes once, and the intro of the next round, opened meanwhile, stays.
TEST_F(MatchDocumentTest, AClosingWindowClosesNothingMore) {
    ASSERT_TRUE(Load("<gui start_screen=\"ROUND_WND\"><screen name=\"ROUND_WND\"/>"
                     "<window name=\"WIN_ROUND\"><button name=\"CONTINUE\"/>"
                     "<timer name=\"WAIT\" value=\"100\" auto=\"false\"/></window>"
                     "<window name=\"START_JACKPOTROUND\"><static name=\"CARD\"/></window></gui>",
                     CreateGuiControl))
        << Error();
    g_guiManager.OpenScreen("ROUND_WND");
    Frame(2);
    g_guiManager.OpenWindow("WIN_ROUND");
    Frame(30);
    GuiControl* next = g_guiManager.FindControl("WIN_ROUND.CONTINUE");
    GuiControl* wait = g_guiManager.FindControl("WIN_ROUND.WAIT");
    ASSERT_NE(nullptr, next);
    ASSERT_NE(nullptr, wait);
    GuiCallback close = Find("CloseWindow");
    ASSERT_NE(nullptr, close);
    // Continue closes WIN_ROUND, and the next round's window is opened before the window's own
    // timer reaches CloseWindow.
    EXPECT_TRUE(close(next, nullptr));
    g_guiManager.OpenWindow("START_JACKPOTROUND");
    Frame();
    // The timer of a window that is already closing is refused, so it cannot close the window
    // opened after it.
    EXPECT_FALSE(close(wait, nullptr)) << "the timer of a closing window";
    Frame(60);
    ASSERT_NE(nullptr, g_guiManager.GetCurrentWindow());
    EXPECT_STREQ("START_JACKPOTROUND", g_guiManager.GetCurrentWindow()->name);
}

// Enter on the last statistics of a finished match, where only New Game and
// Main Menu are offered: the statistics stay, the player is not left on a
// match that is over.
TEST_F(MatchDocumentTest, EnterOnTheLastStatisticsKeepsThemOpen) {
    ASSERT_TRUE(Load("<gui start_screen=\"ROUND_WND\"><screen name=\"ROUND_WND\"/>"
                     "<window name=\"PLAYER_STATS\"><key name=\"ENTER\" value=\"28\"/></window></gui>",
                     CreateGuiControl))
        << Error();
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    g_round.SetContestant(0, ann.get());
    g_round.gameMode = MODE_PLAY_ALONE;
    g_round.ranking.Clear();
    g_round.ranking.Append(&g_round.contestants[0]);
    // statsShown of 1 on a one-entry ranking means the last page is already up.
    g_round.statsShown = 1;
    g_round.SetStateDirect(STATE_END_OF_MATCH);
    g_guiManager.OpenScreen("ROUND_WND");
    Frame(2);
    g_guiManager.OpenWindow("PLAYER_STATS");
    Frame(30);
    GuiControl* enter = g_guiManager.FindControl("PLAYER_STATS.ENTER");
    ASSERT_NE(nullptr, enter);
    // Enter on the statistics goes through CloseWindow and then ShowNextPlayer. With the match
    // over, the statistics stay open and the state stays at the end of the match.
    Find("CloseWindow")(enter, nullptr);
    Call("ShowNextPlayer");
    Frame(60);
    ASSERT_NE(nullptr, g_guiManager.GetCurrentWindow());
    EXPECT_STREQ("PLAYER_STATS", g_guiManager.GetCurrentWindow()->name);
    EXPECT_EQ(STATE_END_OF_MATCH, g_round.state) << "no round was set up after the match";
    // The shared round is put back to a plain quick-play turn for later tests.
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.gameMode = MODE_QUICK_PLAY;
    g_round.statsShown = 0;
}

TEST_F(MatchDocumentTest, TrophyNumbersOutsideTheTableOrTheWindowAreIgnored) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    ASSERT_TRUE(LoadPuzzles());
    ASSERT_TRUE(g_gameData.trophies.Load("TROPHY"));
    ASSERT_EQ(TROPHY_COUNT, g_gameData.trophies.GetCount());
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    // Ann has won trophies 5 and 9, and Bob, the player, has won 6. The cabinet reads
    // g_menu.trophyProfile, so 5 counts as won and 6 as unwon.
    ann->AwardTrophy(5);
    ann->AwardTrophy(9);
    // The cabinet shows Ann's trophies while Bob plays: hers are the ones told.
    std::unique_ptr<PlayerProfile> bob(new PlayerProfile(KIND_HUMAN));
    bob->AwardTrophy(6);
    g_gameData.currentProfile = bob.get();
    g_menu.trophyProfile = ann.get();
    // Cabinet control 74 is the selection marker and the trophies start at control 2, so trophy 5
    // is control 7.
    GuiControl* marker = g_bound.WindowControl(kWindowTrophyWnd, 74);
    GuiControl* trophy5 = g_bound.WindowControl(kWindowTrophyWnd, 2 + 5);
    ASSERT_NE(nullptr, marker);
    // Trophy 5 is moved so that the marker following it can be seen in its x position.
    trophy5->SetPosition(0.5f, 0.25f, 3.0f);

    Call("SelectTrophy", "5");
    EXPECT_EQ("UI_MENU_TRPHY_WON_ON", ops.cues.back());
    EXPECT_FALSE(marker->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_FLOAT_EQ(0.5f, marker->position.x);
    Call("SelectTrophy", "6");
    EXPECT_EQ("UI_MENU_TRPHY_UNWON_ON", ops.cues.back());
    size_t cues = ops.cues.size();
    // The numbers -1, 36, 72 and 500 play no cue and leave the marker where it is. Only a real
    // trophy's idle call hides the marker.
    for (const char* n : {"-1", "36", "72", "500"}) {
        Call("SelectTrophy", n);
        Call("SetTrohyIdle", n);
        EXPECT_EQ(cues, ops.cues.size()) << n;
        EXPECT_FALSE(marker->HasFlags(GUI_FLAG_HIDDEN)) << n;
    }
    Call("SetTrohyIdle", "5");
    EXPECT_TRUE(marker->HasFlags(GUI_FLAG_HIDDEN));

    // The statistics window steps through the won trophies only.
    g_round.SetContestant(0, ann.get());
    g_round.contestantCount = 1;
    g_round.ranking.Clear();
    g_round.ranking.Append(g_round.ContestantAt(0));
    // statsShown of 0 starts the statistics at the first page.
    g_round.statsShown = 0;
    Call("InitPlayerStats");
    ASSERT_EQ(g_round.ContestantAt(0), ShownContestant());
    EXPECT_EQ(0, g_statsTrophyIndex);
    GuiCallback change = Find("PlayerStatsChangeTrophy");
    int sender = 0;
    // The index steps from Ann's first won trophy (5) to her second (9) and no further, since she
    // has won only two. An argument of 2 leaves it at 1.
    change(&sender, "-1");  // "next"
    EXPECT_EQ(1, g_statsTrophyIndex);
    change(&sender, "-1");
    EXPECT_EQ(1, g_statsTrophyIndex) << "no third trophy was won";
    change(&sender, "2");
    EXPECT_EQ(1, g_statsTrophyIndex);
    TrophyControl* model = g_bound.WindowAs<TrophyControl>(kWindowPlayerStats, 19);
    ASSERT_NE(nullptr, model);
    // The model shown belongs to trophy 9, the second one won.
    EXPECT_STREQ(g_gameData.trophies.At(9)->modelId, model->modelName);
    // The trophy is drawn, and the detail beside it tells which it is.
    EXPECT_NE(nullptr, model->body) << "the statistics window's trophy has no picture";
    TextControl* name = g_bound.GroupAs<TextControl>(kGroupTrophyDetail, kTrophyDetailName);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(g_gameData.trophies.At(9)->name, name->block);
    g_gameData.trophies.Clear();
    g_menu.trophyProfile = nullptr;
}

TEST_F(MatchDocumentTest, TheTablesOwnStepsDoWhatTheyAreNamed) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    // The generic steps act on the manager within a few frames, and ChangeWindow replaces the
    // pause window in place.
    ASSERT_TRUE(Call("ChangeScreen", "ROUND_WND"));
    Frame(3);
    EXPECT_EQ(g_bound.Screen(kScreenRound), g_guiManager.GetCurrentScreen());
    ASSERT_TRUE(Call("OpenWindow", "PAUSE"));
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowPause), g_guiManager.GetCurrentWindow());
    ASSERT_TRUE(Call("ChangeWindow", "FREE_SPIN_ASK"));
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowFreeSpinAsk), g_guiManager.GetCurrentWindow()) << "in place of the pause";
    Call("CloseWindow");
    Frame(3);
    EXPECT_NE(g_bound.Window(kWindowFreeSpinAsk), g_guiManager.GetCurrentWindow());
    TimerControl* timer = g_round.controls.turnTimer;
    ASSERT_NE(nullptr, timer);
    // A timer zeroed here and restarted through StartTimer takes its start time again.
    timer->timeLeft = 0.0f;
    // Controls are addressed as the screen name, a dot, and the control name.
    std::string path = std::string("ROUND_WND.") + timer->name;
    Call("StartTimer", path.c_str());
    EXPECT_FLOAT_EQ(timer->startTime, timer->timeLeft);
    Call("SetActiveControl", path.c_str());
    EXPECT_EQ(timer, g_guiManager.GetActiveControl());
    g_gameData.quitRequest = 0;
    Call("ExitGame");
    EXPECT_EQ(1, g_gameData.quitRequest);
    g_gameData.quitRequest = 0;

    // The sound steps, with the game's catalogue: an effect plays once at
    // the sound volume; music loops at the music volume, in place of the
    // music before it.
    ASSERT_TRUE(LoadPuzzles());
    // A plain STATIC window gives the sound system a window handle to initialise with.
    HWND window = CreateWindowA("STATIC", "sounds", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(g_soundSystem.Init(window)) << g_soundSystem.GetError();
    // The real volumes are saved first and put back at the end.
    const float volumes[2] = {g_gameData.settings.Get(SETTING_SOUND_VOLUME),
                              g_gameData.settings.Get(SETTING_MUSIC_VOLUME)};
    g_gameData.settings.Set(SETTING_SOUND_VOLUME, 0.25f);
    g_gameData.settings.Set(SETTING_MUSIC_VOLUME, 0.75f);
    // Clearing the current music lets the check see that an effect never becomes the music.
    g_currentMusic = nullptr;
    Call("PlaySound", "UI_MENU_SLD_UP");
    EXPECT_EQ(nullptr, g_currentMusic);
    ASSERT_EQ(1u, g_soundSystem.GetInstanceCount());
    SoundInstance* effect = g_soundSystem.GetInstance(0);
    EXPECT_STREQ("UI_MENU_SLD_UP", effect->GetSource()->name);
    EXPECT_EQ(SOUND_PLAYING_ONCE, effect->GetState());
    EXPECT_FLOAT_EQ(0.25f, effect->GetVolume());
    Call("PlayMusic", "UI_MENU_BG_LOOP_8BAR");
    SoundInstance* music = g_currentMusic;
    ASSERT_TRUE(g_soundSystem.IsPlaying(music));
    EXPECT_STREQ("UI_MENU_BG_LOOP_8BAR", music->GetSource()->name);
    EXPECT_EQ(SOUND_PLAYING_LOOPED, music->GetState());
    EXPECT_FLOAT_EQ(0.75f, music->GetVolume());
    // Playing the same music again starts a new looped instance and finishes the old one.
    Call("PlayMusic", "UI_MENU_BG_LOOP_8BAR");
    EXPECT_NE(music, g_currentMusic);
    EXPECT_EQ(SOUND_FINISHED, music->GetState()) << "the music before is stopped";
    g_soundSystem.Shutdown();
    g_currentMusic = nullptr;
    DestroyWindow(window);
    g_gameData.settings.Set(SETTING_SOUND_VOLUME, volumes[0]);
    g_gameData.settings.Set(SETTING_MUSIC_VOLUME, volumes[1]);
}

// "NewGame" by mode: another match of the same kind at once, or back to the
// menu's choice for a road trip and the puzzle of the day; "StartGroupPlay"
// needs both opponents and starts at once only against two computers.
TEST_F(MatchDocumentTest, NewGameAndStartGroupPlayByMode) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    ASSERT_TRUE(LoadPuzzles());
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN)), bea(new PlayerProfile(KIND_HUMAN));
    std::unique_ptr<PlayerProfile> bo(new PlayerProfile(KIND_COMPUTER)), cy(new PlayerProfile(KIND_COMPUTER));
    ann->appearance.SetName("Ann");
    bea->appearance.SetName("Bea");
    bo->appearance.SetName("Bo");
    cy->appearance.SetName("Cy");
    g_gameData.currentProfile = ann.get();
    auto screen = [] { return g_guiManager.GetCurrentScreen(); };
    auto window = [] { return g_guiManager.GetCurrentWindow(); };
    SoundTriggerControl* outro = dynamic_cast<SoundTriggerControl*>(g_round.controls.outroTrigger);
    ASSERT_TRUE(outro && g_round.controls.ai);
    // newGame first leaves the outro trigger watching and the AI taking a turn. It then checks
    // that NewGame reset both, ending the watch and setting the AI to wait for a tossup.
    auto newGame = [&] {
        outro->Watch(reinterpret_cast<SoundInstance*>(&outro));
        g_round.SetAi(AI_TAKE_TURN);
        const bool result = Call("NewGame");
        EXPECT_TRUE(!outro->watched && g_round.controls.ai->state == AI_TOSSUP_WATCH)
            << "the last match's sound trigger or computer waits on, mode " << g_round.gameMode;
        return result;
    };

    // Quick play and play alone restart at once from round one with Ann in seat 1, whatever round
    // the last match ended on.
    for (int mode : {MODE_QUICK_PLAY, MODE_PLAY_ALONE}) {
        g_round.gameMode = mode;
        g_round.roundType = ROUND_BONUS;
        EXPECT_TRUE(newGame()) << mode;
        EXPECT_EQ(ann.get(), g_round.ContestantOnSeat(1)->profile) << mode;
        EXPECT_EQ(ROUND_ONE, g_round.roundType) << mode << ": a new match from its round";
    }
    g_round.gameMode = MODE_ROAD_TRIP;
    // A road trip returns false and goes back to the mode choice. The puzzle of the day returns
    // true but also goes to the menu, to its own window.
    EXPECT_FALSE(newGame()) << "the tour is chosen again";
    Frame(3);
    EXPECT_EQ(g_bound.Screen(kScreenMenu), screen());
    EXPECT_EQ(g_bound.Window(kWindowChooseModeWnd), window());
    g_round.gameMode = MODE_PUZZLE_OF_THE_DAY;
    EXPECT_TRUE(newGame());
    Frame(3);
    EXPECT_EQ(g_bound.Screen(kScreenMenu), screen());
    EXPECT_EQ(g_bound.Window(kWindowPuzzleOfTheDay), window());

    // Group play, from its window.
    g_guiManager.OpenScreen("MENU");
    Frame(3);
    Call("OpenWindow", "GROUP_PLAY_WND");
    Frame(3);
    // With only one opponent set, StartGroupPlay opens the players' error window.
    ann->SetOpponent(1, bo.get(), 0);
    Call("StartGroupPlay");
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowPlayersError), window()) << "one opponent is not enough";
    Call("CloseWindow");
    Frame(3);
    ASSERT_EQ(g_bound.Window(kWindowGroupPlayWnd), window());
    // A human second opponent opens the tossup instructions first. Once both opponents are
    // computers, the match screen opens directly.
    ann->SetOpponent(2, bea.get(), 0);
    Call("StartGroupPlay");
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowTossupInstructions), window()) << "humans first learn to buzz";
    Call("ChangeWindow", "GROUP_PLAY_WND");
    Frame(3);
    ann->SetOpponent(2, cy.get(), 1);
    Call("StartGroupPlay");
    Frame(3);
    EXPECT_EQ(MODE_GROUP_PLAY, g_round.gameMode);
    EXPECT_EQ(g_bound.Screen(kScreenRound), screen()) << "two computers: straight to the match";
}

// The avatar editor's sliders: a part that a man may go without (his hair,
// his beard) has "none" at the slider's left end and the styles after it; a
// woman's hair runs over the whole slider from the first style.
TEST_F(MatchDocumentTest, TheAvatarEditorsSlidersFollowTheirRules) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    RegisterMenuCallbacks(g_guiManager.GetCallbacks());
    int counts[2][PART_COUNT];
    // The real style counts are saved and replaced with small ones so that slider positions can be
    // worked out; they are restored at the end.
    std::memcpy(counts, g_gameData.partStyleCounts, sizeof(counts));
    g_gameData.partStyleCounts[GENDER_MALE][PART_HAIR] = 4;
    g_gameData.partStyleCounts[GENDER_MALE][PART_FACE_HAIR] = 3;
    g_gameData.partStyleCounts[GENDER_FEMALE][PART_HAIR] = 4;
    g_gameData.partStyleCounts[GENDER_MALE][PART_GLASSES] = 1;
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    ann->appearance.SetGender(GENDER_MALE);
    g_gameData.currentProfile = ann.get();
    Call("OpenWindow", "MAIN_MENU");
    Frame(3);
    Call("OpenEditProfile");
    Frame(3);
    ASSERT_EQ(g_bound.Window(kWindowEditProfile), g_guiManager.GetCurrentWindow());
    GuiControl* hair = g_bound.WindowControl(kWindowEditProfile, kEditHairStyle);
    GuiControl* beard = g_bound.WindowControl(kWindowEditProfile, kEditFaceHair);
    GuiControl* clothing = g_bound.WindowControl(kWindowEditProfile, kEditClothing);
    GuiControl* glasses = g_bound.WindowControl(kWindowEditProfile, kEditGlasses);
    auto part = [](int which) { return g_gameData.profiles.GetScratch(g_menu.editedGender)->appearance.GetPart(which); };
    auto slide = [&](GuiControl* slider, float value, const char* callback) {
        SetSliderOf(slider, value);
        Call(callback);
    };

    // With 4 male hair styles the slider has five slots, each 0.2 wide. The first slot is none,
    // stored as 4 (the count), and styles 0 to 3 follow, so 0.19 is still none and 0.25 is style
    // 0.
    const struct {
        float slider;
        int style;
    } kMale[] = {{0.0f, 4}, {0.19f, 4}, {0.25f, 0}, {0.5f, 1}, {1.0f, 3}};
    for (const auto& k : kMale) {
        slide(hair, k.slider, "ChangeHairStyle");
        EXPECT_EQ(k.style, part(PART_HAIR)) << "male hair at " << k.slider;
    }
    // With 3 beards, the left end stores none as 3, and the right end gives the last style, 2.
    slide(beard, 0.0f, "ChangeFaceHair");
    EXPECT_EQ(3, part(PART_FACE_HAIR)) << "no beard at the left end";
    slide(beard, 1.0f, "ChangeFaceHair");
    EXPECT_EQ(2, part(PART_FACE_HAIR));
    // Shown again, the slider stands where the style is: none at the left.
    slide(hair, 0.0f, "ChangeHairStyle");
    SetSliderOf(hair, 0.7f);
    // InitEditProfile places the slider from the stored style: none at 0, and style 0 at 0.2, the
    // start of its slot.
    Call("InitEditProfile");
    EXPECT_FLOAT_EQ(0.0f, SliderOf(hair));
    slide(hair, 0.25f, "ChangeHairStyle");
    Call("InitEditProfile");
    EXPECT_FLOAT_EQ(0.2f, SliderOf(hair));
    // The clothing slider at 0.5 sets the torso colour, here 4.
    slide(clothing, 0.5f, "ChangeClothingStyle");
    EXPECT_EQ(4, g_gameData.profiles.GetScratch(g_menu.editedGender)->appearance.GetColour(PART_TORSO));
    // With one glasses style, a checked box chooses style 0, and an unchecked one stores 1, the
    // count, as none.
    SetCheckOf(glasses, true);
    Call("ToggleGlasses");
    EXPECT_EQ(0, part(PART_GLASSES));
    SetCheckOf(glasses, false);
    Call("ToggleGlasses");
    EXPECT_EQ(1, part(PART_GLASSES)) << "none";

    // A woman's hair has no none: 0 is style 0 and 1 is the last style, 3. The beard slider is
    // hidden.
    Call("ChangeGender", "FEMALE");
    EXPECT_TRUE(beard->HasFlags(GUI_FLAG_HIDDEN));
    slide(hair, 0.0f, "ChangeHairStyle");
    EXPECT_EQ(0, part(PART_HAIR)) << "a woman's first style at the left end";
    slide(hair, 1.0f, "ChangeHairStyle");
    EXPECT_EQ(3, part(PART_HAIR));
    std::memcpy(g_gameData.partStyleCounts, counts, sizeof(counts));
    g_gameData.profiles.ReleaseEditedProfiles(2);
}

// The options' video mode: a window mode that fits the desktop is taken
// and kept in the settings; a mode the display refuses opens the error
// window and changes no setting.
TEST_F(MatchDocumentTest, AVideoModeAppliedAndRefused) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    RegisterMenuCallbacks(g_guiManager.GetCallbacks());
    // All settings are saved and restored at every exit, including both skips.
    Settings saved;
    saved.CopyFrom(g_gameData.settings);
    g_gameData.settings.SetDefaults();
    g_gameData.settings.Set(SETTING_FULL_SCREEN, 0.0f);
    g_gameData.settings.Set(SETTING_WIDTH, 800.0f);
    g_gameData.settings.Set(SETTING_HEIGHT, 600.0f);
    Call("OpenWindow", "OPTIONS");
    Frame(3);
    GuiControl* resolution = g_bound.WindowControl(kWindowOptions, kOptionsResolution);
    GuiControl* fullScreen = g_bound.WindowControl(kWindowOptions, kOptionsFullScreen);
    GuiControl* apply = g_bound.WindowControl(kWindowOptions, kOptionsApply);
    ASSERT_NE(nullptr, apply);

    // Windowed at the smallest size.
    SetCheckOf(fullScreen, false);
    SetSliderOf(resolution, 0.0f);
    ShowControl(apply);
    int width = 0, height = 0;
    // The expected size is the one that the slider's left end stands for.
    ResolutionAt(ResolutionIndex(0.0f), &width, &height);
    EXPECT_TRUE(Call("ApplyVideo"));
    EXPECT_EQ((float)width, g_gameData.settings.Get(SETTING_WIDTH));
    EXPECT_EQ((float)height, g_gameData.settings.Get(SETTING_HEIGHT));
    EXPECT_EQ(0.0f, g_gameData.settings.Get(SETTING_VIDEO_OPTION_1));
    // After an apply that succeeds, the Apply button is hidden.
    EXPECT_TRUE(apply->HasFlags(GUI_FLAG_HIDDEN)) << "nothing left to apply";

    // Full screen in a mode the display does not have (a single-mode
    // display, as the test's is, refuses any other size).
    DEVMODEA mode;
    // The check needs a mode the display does not have. It skips when the display is already in
    // that mode or reports that it could switch; CDS_TEST changes nothing.
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    ResolutionAt(ResolutionIndex(0.0f), &width, &height);
    if ((int)mode.dmPelsWidth == width && (int)mode.dmPelsHeight == height) {
        g_gameData.settings.CopyFrom(saved);
        GTEST_SKIP() << "the display is in the mode the test would ask for";
    }
    Frame(3);
    SetCheckOf(fullScreen, true);
    SetSliderOf(resolution, 0.0f);
    // Width is set back to 800 so the comparison after the refusal covers a known set of values.
    g_gameData.settings.Set(SETTING_WIDTH, 800.0f);
    Settings before;
    before.CopyFrom(g_gameData.settings);
    DEVMODEA test = mode;
    test.dmPelsWidth = width;
    test.dmPelsHeight = height;
    test.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (ChangeDisplaySettingsA(&test, CDS_TEST) == DISP_CHANGE_SUCCESSFUL) {
        g_gameData.settings.CopyFrom(saved);
        GTEST_SKIP() << "the display would take " << width << "x" << height;
    }
    // ApplyVideo returns false and opens the video error window. Every setting stays as it was,
    // and the full-screen box goes back to the windowed setting.
    EXPECT_FALSE(Call("ApplyVideo"));
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowVideoError), g_guiManager.GetCurrentWindow());
    for (int i = 0; i < SETTING_COUNT; ++i) EXPECT_EQ(before.Get(i), g_gameData.settings.Get(i)) << "setting " << i;
    EXPECT_FALSE(CheckOf(fullScreen)) << "the options show the settings again";
    g_gameData.settings.CopyFrom(saved);
}

// The menu table's steps that no other test calls by name, each called by
// its name on the game's windows and doing what only it does: the entry and
// the new player's window, a profile's details, the trophy cabinet, the
// options' volumes and switches, the in-game options, and the paging of the
// instructions and of the credits, each on its own text.
TEST_F(MatchDocumentTest, TheMenusOtherStepsDoWhatTheyAreNamed) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    ASSERT_TRUE(LoadPuzzles());
    ASSERT_TRUE(g_gameData.trophies.Load("TROPHY"));
    RegisterMenuCallbacks(g_guiManager.GetCallbacks());
    Settings saved;
    saved.CopyFrom(g_gameData.settings);
    g_gameData.settings.SetDefaults();
    g_gameData.settings.Set(SETTING_FULL_SCREEN, 0.0f);
    g_gameData.settings.Set(SETTING_WIDTH, 800.0f);
    g_gameData.settings.Set(SETTING_HEIGHT, 600.0f);
    auto window = [] { return g_guiManager.GetCurrentWindow(); };
    auto open = [&](const char* name) {
        Call("OpenWindow", name);
        Frame(3);
    };
    g_guiManager.OpenScreen("MENU");
    Frame(3);

    // No player yet: the name window, emptied, its field active, no Cancel;
    // Cancel goes back to the main menu.
    g_gameData.currentProfile = nullptr;
    // With no current profile, InitMenu opens the name window. InitNewPlayer empties its field,
    // makes the field active and hides both Cancel and Escape.
    Call("InitMenu");
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowEnterName), window());
    EditControl* field = g_bound.WindowAs<EditControl>(kWindowEnterName, kEnterNameField);
    ASSERT_NE(nullptr, field);
    EditControl::SetText(field, "Zed");
    g_guiManager.SetActiveControl(nullptr);
    Call("InitNewPlayer");
    EXPECT_STREQ("", field->text);
    EXPECT_EQ(field, g_guiManager.GetActiveControl());
    EXPECT_TRUE(g_bound.WindowControl(kWindowEnterName, kEnterNameCancel)->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_TRUE(g_bound.WindowControl(kWindowEnterName, kEnterNameEscape)->HasFlags(GUI_FLAG_HIDDEN))
        << "Escape cancels the very first player";
    // ForceActiveEdit returns false, and the name window stays open.
    EXPECT_FALSE(Call("ForceActiveEdit"));
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowEnterName), window());
    // CancelCreate goes to the main menu.
    Call("CancelCreate");
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowMainMenu), window());

    // A profile's details: the one named, then the one chosen in the list.
    PlayerProfile* ann = new PlayerProfile(KIND_HUMAN);
    PlayerProfile* bea = new PlayerProfile(KIND_HUMAN);
    ann->appearance.SetName("Ann");
    bea->appearance.SetName("Bea");
    ann->AddStat(STAT_MONEY_WON, 1234);
    bea->AddStat(STAT_MONEY_WON, 5678);
    ann->AwardTrophy(5);
    g_gameData.profiles.Add(ann, LIST_HUMANS);
    g_gameData.profiles.Add(bea, LIST_HUMANS);
    g_gameData.currentProfile = ann;
    open("PLAYER_PROFILES_POPUP");
    Call("InitProfiles");
    TextControl* winnings = g_bound.WindowAs<TextControl>(kWindowPlayerProfilesPopup, kListWinnings);
    ASSERT_NE(nullptr, winnings);
    // The details of entry 1 (Bea, $5,678) show while hovered. The end of the hover goes back to
    // the current player's $1,234.
    Call("PlayerProfileDetails", "1");
    EXPECT_EQ("$5,678", Text(*winnings));
    Call("PlayerProfileHoverEnd");
    EXPECT_EQ("$1,234", Text(*winnings)) << "back to the chosen entry";

    // The cabinet: filled where it is asked for, opened by the trophies button.
    g_menu.trophyProfile = ann;
    open("HIGH_SCORES");
    TrophyControl* won = g_bound.WindowAs<TrophyControl>(kWindowTrophyWnd, kCabinetTrophy0 + 5);
    TrophyControl* other = g_bound.WindowAs<TrophyControl>(kWindowTrophyWnd, kCabinetTrophy0 + 6);
    ASSERT_NE(nullptr, won);
    ASSERT_NE(nullptr, other);
    // Both trophy modes are set to 7 so that InitTrophy and OnPressTrophy can be seen writing
    // them: 0 for Ann's won trophy 5 and 1 for the unwon 6.
    won->mode = other->mode = 7;
    Call("InitTrophy");
    EXPECT_EQ(0, won->mode);
    EXPECT_EQ(1, other->mode);
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowHighScores), window());
    won->mode = other->mode = 7;
    Call("OnPressTrophy");
    EXPECT_EQ(0, won->mode);
    EXPECT_EQ(1, other->mode);
    Frame(3);
    EXPECT_EQ(g_bound.Window(kWindowTrophyWnd), window());

    // The options: each volume slider its own setting; the high quality
    // only weighs on Apply, the full screen also shows its own controls.
    open("OPTIONS");
    Call("InitOptions");
    SliderControl* sound = g_bound.WindowAs<SliderControl>(kWindowOptions, kOptionsSound);
    SliderControl* music = g_bound.WindowAs<SliderControl>(kWindowOptions, kOptionsMusic);
    ASSERT_NE(nullptr, sound);
    ASSERT_NE(nullptr, music);
    sound->SetValue(0.25f);
    music->SetValue(0.75f);
    const float musicBefore = g_gameData.settings.Get(SETTING_MUSIC_VOLUME);
    // Each volume callback reads its own slider, the sender, and writes only its own setting.
    Find("ModifySoundValue")(sound, nullptr);
    EXPECT_FLOAT_EQ(0.25f, g_gameData.settings.Get(SETTING_SOUND_VOLUME));
    EXPECT_FLOAT_EQ(musicBefore, g_gameData.settings.Get(SETTING_MUSIC_VOLUME));
    Find("ModifyMusicValue")(music, nullptr);
    EXPECT_FLOAT_EQ(0.75f, g_gameData.settings.Get(SETTING_MUSIC_VOLUME));
    EXPECT_FLOAT_EQ(0.25f, g_gameData.settings.Get(SETTING_SOUND_VOLUME));
    GuiControl* apply = g_bound.WindowControl(kWindowOptions, kOptionsApply);
    GuiControl* refresh = g_bound.WindowControl(kWindowOptions, kOptionsRefresh);
    ASSERT_TRUE(apply->HasFlags(GUI_FLAG_HIDDEN));
    ASSERT_TRUE(refresh->HasFlags(GUI_FLAG_HIDDEN));
    // Full screen is checked while the settings are windowed, so ToggleHighQuality shows Apply.
    // The refresh control shows only after ToggleFullscreenWindowed.
    SetCheckOf(g_bound.WindowControl(kWindowOptions, kOptionsFullScreen), true);
    Call("ToggleHighQuality");
    EXPECT_FALSE(apply->HasFlags(GUI_FLAG_HIDDEN)) << "full screen is not what the settings say";
    EXPECT_TRUE(refresh->HasFlags(GUI_FLAG_HIDDEN));
    Call("ToggleFullscreenWindowed");
    EXPECT_FALSE(refresh->HasFlags(GUI_FLAG_HIDDEN));

    // The in-game options show the settings; their full-screen box leaves
    // full screen for a window.
    GuiControl* inGameFull = g_bound.WindowControl(kWindowIngameOptions, kIngameFullScreen);
    SetCheckOf(inGameFull, true);
    // The in-game options take their volumes from the settings just written and their full-screen
    // box from the windowed setting.
    Call("InitInGameOptions");
    EXPECT_FLOAT_EQ(0.75f, SliderOf(g_bound.WindowControl(kWindowIngameOptions, kIngameMusic)));
    EXPECT_FLOAT_EQ(0.25f, SliderOf(g_bound.WindowControl(kWindowIngameOptions, kIngameSound)));
    EXPECT_FALSE(CheckOf(inGameFull));
    DEVMODEA desktop;
    ZeroMemory(&desktop, sizeof(desktop));
    desktop.dmSize = sizeof(desktop);
    EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &desktop);
    ASSERT_GT(desktop.dmPelsWidth, 800u) << "the window would not fit: a message box would wait";
    ASSERT_GT(desktop.dmPelsHeight, 600u);
    // With full screen set, the in-game toggle switches to a window and writes 0.
    g_gameData.settings.Set(SETTING_FULL_SCREEN, 1.0f);
    EXPECT_TRUE(Call("ToggleInGameFullscreenWindowed"));
    EXPECT_EQ(0.0f, g_gameData.settings.Get(SETTING_FULL_SCREEN));

    // The instructions and the credits: set back to the top, paged down,
    // turned by the mouse wheel, and the text following its scroll bar;
    // each name moves its own text only.
    static TextBlock lines;
    // Both texts show the same 40-line block with 10 lines visible and a scroll jump of 0.1, which
    // leaves 30 lines to scroll.
    lines.ClearLines();
    for (int i = 0; i < 40; ++i) lines.AddLine("line");
    struct Pages {
        int window, text, scroll;
        const char *init, *page, *wheel, *update;
    } const kPages[] = {
        {kWindowInstructions, kInstructionsText, kInstructionsScroll, "InstructionInit", "ChangePage",
         "RotateMouseWheel", "UpdateInstructionsText"},
        {kWindowCredits, kCreditsText, kCreditsScroll, "CreditsMoreInit", "ChangeCreditsPage",
         "CreditsRotateMouseWheel", "UpdateCreditsText"},
    };
    auto text = [](const Pages& p) { return g_bound.WindowAs<TextControl>(p.window, p.text); };
    auto scroll = [](const Pages& p) { return g_bound.WindowAs<ScrollControl>(p.window, p.scroll); };
    for (const Pages& p : kPages) {
        ASSERT_NE(nullptr, text(p));
        ASSERT_NE(nullptr, scroll(p));
        text(p)->SetTextBlock(&lines);
        text(p)->layout.linesShown = 10;
        scroll(p)->jump = 0.1f;
    }
    for (const Pages& p : kPages) {
        const Pages& q = &p == &kPages[0] ? kPages[1] : kPages[0];
        scroll(q)->SetValue(0.3f);
        text(q)->layout.firstLine = 2;
        scroll(p)->SetValue(0.5f);
        text(p)->layout.firstLine = 0;
        Call(p.update);
        EXPECT_EQ(15, text(p)->layout.firstLine) << p.update;
        EXPECT_FLOAT_EQ(0.5f, scroll(p)->value) << p.update;
        Call(p.page, "DOWN");
        EXPECT_NEAR(0.6f, scroll(p)->value, 1e-5f) << p.page;
        EXPECT_EQ(18, text(p)->layout.firstLine) << p.page;
        g_input.Set(INPUT_WHEEL, 2);
        Call(p.wheel);
        g_input.Set(INPUT_WHEEL, 0);
        EXPECT_NEAR(0.4f, scroll(p)->value, 1e-5f) << p.wheel;
        EXPECT_EQ(12, text(p)->layout.firstLine) << p.wheel;
        // Init puts the text back at the top.
        Call(p.init);
        EXPECT_EQ(0.0f, scroll(p)->value) << p.init;
        EXPECT_EQ(0, text(p)->layout.firstLine) << p.init;
        EXPECT_FLOAT_EQ(0.3f, scroll(q)->value) << p.init << ": not the other text's";
        EXPECT_EQ(2, text(q)->layout.firstLine) << p.init << ": not the other text's";
    }
    // The block is static to this test, so the texts let go of it and nothing points at it
    // afterwards.
    for (const Pages& p : kPages) text(p)->block = nullptr;

    g_gameData.settings.CopyFrom(saved);
    g_gameData.trophies.Clear();
    g_gameData.currentProfile = nullptr;
    g_gameData.profiles.Clear(LIST_HUMANS);
    // The whole menu state is reset.
    g_menu = MenuState();
}

// Group play's drop-downs: each colour offers the other humans in list
// order (never the player, never the other colour's choice); a line or a
// computer level chooses, a line or level that is not there changes nothing.
TEST_F(MatchDocumentTest, TheGroupPlayDropDownsOfferAndChoose) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    RegisterMenuCallbacks(g_guiManager.GetCallbacks());
    // make adds the profile to its list and, for a computer, sets its level.
    auto make = [](int kind, const char* name, int level = 0) {
        PlayerProfile* p = new PlayerProfile(kind);
        p->appearance.SetName(name);
        if (p->GetAi()) p->GetAi()->SetLevel(level);
        g_gameData.profiles.Add(p, kind == KIND_HUMAN ? LIST_HUMANS : LIST_COMPUTERS);
        return p;
    };
    PlayerProfile* ann = make(KIND_HUMAN, "Ann");
    PlayerProfile* bea = make(KIND_HUMAN, "Bea");
    PlayerProfile* cid = make(KIND_HUMAN, "Cid");
    PlayerProfile* dot = make(KIND_HUMAN, "Dot");
    PlayerProfile* bo = make(KIND_COMPUTER, "Bo", AI_EASY);
    PlayerProfile* cy = make(KIND_COMPUTER, "Cy", AI_HARD);
    g_gameData.currentProfile = ann;
    Call("OpenWindow", "GROUP_PLAY_WND");
    Frame(3);
    // offered reads the drop-down's lines and checks that exactly that many of its nine entries
    // are shown.
    auto offered = [&]() {
        std::vector<std::string> names;
        TextControl* list = g_bound.WindowAs<TextControl>(kWindowGroupPlayDropdown, kDropList);
        for (unsigned i = 0; list && list->block && i < list->block->LineCount(); ++i)
            names.push_back(list->block->Line(i));
        int shown = 0;
        for (int k = 0; k < 9; ++k) {
            GuiControl* entry = g_bound.WindowControl(kWindowGroupPlayDropdown, kDropEntry1 + k);
            if (entry && !entry->HasFlags(GUI_FLAG_HIDDEN)) ++shown;
        }
        EXPECT_EQ((int)names.size(), shown) << "one entry a name";
        return names;
    };
    auto text = [](int control) {
        TextControl* t = g_bound.WindowAs<TextControl>(kWindowGroupPlayWnd, control);
        return t ? Text(*t) : std::string("?");
    };

    Call("InitGroupPlayDropDownYellow");
    EXPECT_EQ((std::vector<std::string>{"Bea", "Cid", "Dot"}), offered());
    Call("SelectYellowPlayer", "2");
    EXPECT_EQ(cid, ann->GetOpponent(1)->profile);
    EXPECT_EQ("Cid", text(kGroupPlayRedName + 1));
    EXPECT_FALSE(g_bound.WindowControl(kWindowGroupPlayWnd, kGroupPlayYellowChosen)->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_TRUE(g_bound.WindowControl(kWindowGroupPlayWnd, kGroupPlayYellowEmpty)->HasFlags(GUI_FLAG_HIDDEN));

    Call("InitGroupPlayDropDownBlue");
    EXPECT_EQ((std::vector<std::string>{"Bea", "Dot"}), offered()) << "not the yellow one's";
    Call("SelectBluePlayer", "2");
    EXPECT_EQ(dot, ann->GetOpponent(2)->profile);
    Call("SelectBluePlayer", "3");
    Call("SelectBluePlayer", "0");
    Call("SelectBluePlayer", "MEDIUM");
    EXPECT_EQ(dot, ann->GetOpponent(2)->profile) << "no such line, no such level";
    // A level chooses the computer of that level: EASY gives blue Bo, and HARD gives yellow Cy.
    Call("SelectBluePlayer", "EASY");
    EXPECT_EQ(bo, ann->GetOpponent(2)->profile);
    Call("SelectYellowPlayer", "HARD");
    EXPECT_EQ(cy, ann->GetOpponent(1)->profile);
    EXPECT_EQ("Cy", text(kGroupPlayRedName + 1));
    // Bo already plays blue, so EASY for yellow finds no one and yellow stays Cy.
    Call("SelectYellowPlayer", "EASY");
    EXPECT_EQ(cy, ann->GetOpponent(1)->profile) << "the one easy computer plays blue already";
    (void)bea;
    g_gameData.currentProfile = nullptr;
    g_gameData.profiles.Clear(LIST_HUMANS);
    g_gameData.profiles.Clear(LIST_COMPUTERS);
}

// The statistics window, one ranked contestant after the other: the texts
// of each, what only a human's page shows, and the buttons of the last page.
TEST_F(MatchDocumentTest, PlayerStatisticsTextsAndButtons) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN)), bo(new PlayerProfile(KIND_COMPUTER));
    ann->appearance.SetName("Ann");
    bo->appearance.SetName("Bo");
    // Ann has won $1,000 before, and her page shows that plus this match's $5,000.
    ann->AddStat(STAT_MONEY_WON, 1000);
    g_round.SetContestant(0, ann.get());
    g_round.SetContestant(1, bo.get());
    Contestant* a = g_round.ContestantOnSeat(1);
    Contestant* b = g_round.ContestantOnSeat(2);
    a->matchTotal = 5000;
    a->roundsWon = 2;
    a->outcome = OUTCOME_BONUS;
    b->matchTotal = 1200;
    b->roundsWon = 1;
    b->outcome = OUTCOME_LOST;
    g_round.ranking.Clear();
    g_round.ranking.Append(a);
    g_round.ranking.Append(b);
    g_round.statsShown = 0;
    // 65 seconds is shown as 01:05.
    g_round.matchTime = 65.0f;
    g_round.gameMode = MODE_GROUP_PLAY;
    g_round.SetStateDirect(STATE_END_OF_MATCH);
    auto text = [](int i) {
        TextControl* t = g_bound.WindowAs<TextControl>(kWindowPlayerStats, i);
        return t ? Text(*t) : std::string("?");
    };
    auto shown = [](int i) {
        GuiControl* c = g_bound.WindowControl(kWindowPlayerStats, i);
        return c && !c->HasFlags(GUI_FLAG_HIDDEN);
    };

    // On the first page, Ann's, more pages follow, so Continue shows.
    Call("InitPlayerStats");
    EXPECT_EQ("Ann", text(kStatsName));
    EXPECT_EQ("$5,000", text(kStatsMoney));
    EXPECT_EQ("01:05", text(kStatsTime));
    EXPECT_EQ("2", text(kStatsRounds));
    EXPECT_EQ("$6,000", text(kStatsWinnings)) << "what she won before and this match's money, on to the bonus";
    EXPECT_TRUE(shown(kStatsWinnings));
    EXPECT_FALSE(shown(kStatsRoadTrip));
    EXPECT_TRUE(shown(kStatsContinue)) << "another page follows";
    EXPECT_FALSE(shown(kStatsNewGame));
    EXPECT_FALSE(shown(kStatsMainMenu));
    EXPECT_FALSE(shown(kStatsTrophy)) << "no trophy won";

    // The second page is the last of a finished group-play match, so New Game and Main Menu
    // replace Continue. A computer's winnings are hidden and empty.
    Call("InitPlayerStats");
    EXPECT_EQ("Bo", text(kStatsName));
    EXPECT_EQ("$1,200", text(kStatsMoney));
    EXPECT_EQ("1", text(kStatsRounds));
    EXPECT_FALSE(shown(kStatsWinnings)) << "a computer has no winnings";
    EXPECT_EQ("", text(kStatsWinnings));
    EXPECT_FALSE(shown(kStatsContinue)) << "the last page of a finished match";
    EXPECT_TRUE(shown(kStatsNewGame));
    EXPECT_TRUE(shown(kStatsMainMenu));

    // The puzzle of the day counts no rounds; its page shows no winnings.
    g_round.gameMode = MODE_PUZZLE_OF_THE_DAY;
    // statsShown of 0 restarts the pages. The puzzle of the day hides both the rounds and the
    // winnings.
    g_round.statsShown = 0;
    Call("InitPlayerStats");
    EXPECT_EQ("", text(kStatsRounds));
    EXPECT_FALSE(shown(kStatsRoundsFrame));
    EXPECT_FALSE(shown(kStatsWinnings));
    // A road trip that goes on continues from its last page.
    g_round.gameMode = MODE_ROAD_TRIP;
    // A road trip still running (tour running 3) keeps Continue on its last page.
    g_gameData.currentProfile = ann.get();
    ann->SetStat(STAT_TOUR_RUNNING, 3);
    g_round.statsShown = 1;
    Call("InitPlayerStats");
    EXPECT_TRUE(shown(kStatsContinue));
    EXPECT_FALSE(shown(kStatsNewGame));
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.gameMode = MODE_QUICK_PLAY;
    g_round.statsShown = 0;
}

// The developer keys inside a match: each of the 29 commands, called by its
// name, changes what its name says, and only that (the debug table's
// handlers each in their place).
TEST_F(MatchDocumentTest, DebugCommandsInsideAMatch) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    ASSERT_TRUE(LoadPuzzles());
    ASSERT_TRUE(g_gameData.trophies.Load("TROPHY"));
    RegisterDebugCallbacks(g_guiManager.GetCallbacks());
    // Developer mode has to be on for the hack commands to act, as the next test shows.
    SetDeveloperMode(true);
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    g_round.SetContestant(0, ann.get());
    g_round.current = g_round.ContestantAt(0);
    ASSERT_TRUE(g_guiManager.OpenScreen("ROUND_WND"));
    Frame(3);
    Contestant* c = g_round.current;

    // The timers' view: this build has none, and nothing changes.
    g_round.roundType = ROUND_ONE;
    g_round.SetStateDirect(STATE_START_OF_TURN);
    c->roundMoney = 700;
    g_round.turnsLeft = 2;
    g_round.wedgeValue = 450;
    // HackShowTimers leaves the state, round type, wedge value, money and turns all as they were.
    EXPECT_TRUE(Call("HackShowTimers"));
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);
    EXPECT_EQ(ROUND_ONE, g_round.roundType);
    EXPECT_EQ(450, g_round.wedgeValue);
    EXPECT_EQ(700, c->roundMoney);
    EXPECT_EQ(2, g_round.turnsLeft);

    // Statistics of the seat-1 player, one command each.
    const struct {
        const char* command;
        int stat, by;
    } kStats[] = {{"HackAddJackpots", STAT_JACKPOTS_WON, 1},
                  {"HackAddBonusWin", STAT_BONUS_WINS, 1},
                  {"HackAddSoloWin", STAT_SOLO_WINS, 1},
                  {"HackAddHoursPlay", STAT_MINUTES_PLAYED, 60}};
    // Each statistic command adds its amount to exactly one statistic, and every other one is
    // compared with its value before the call.
    for (const auto& k : kStats) {
        int before[kStatCount];
        for (int i = 0; i < kStatCount; ++i) before[i] = ann->GetStat(i);
        EXPECT_TRUE(Call(k.command));
        for (int i = 0; i < kStatCount; ++i)
            EXPECT_EQ(before[i] + (i == k.stat ? k.by : 0), ann->GetStat(i)) << k.command << " statistic " << i;
    }

    // Money and turns.
    g_round.roundType = ROUND_ONE;
    c->roundMoney = 1000;
    // The score commands take their amount as text. HackAddTotalScore raises the fresh match total
    // from 0 to 2,500.
    Call("HackIncreaseScore", "500");
    EXPECT_EQ(1500, c->roundMoney);
    Call("HackDecreaseScore", "200");
    EXPECT_EQ(1300, c->roundMoney);
    Call("HackAddTotalScore", "2500");
    EXPECT_EQ(2500, c->matchTotal);
    g_round.turnsLeft = 3;
    // The turn commands step turnsLeft up and down by one.
    Call("HackAddTurns");
    EXPECT_EQ(4, g_round.turnsLeft);
    Call("HackDecTurns");
    EXPECT_EQ(3, g_round.turnsLeft);

    // Wedges forced on the wheel.
    g_round.SetStateDirect(STATE_START_OF_TURN);
    // Each forced wedge needs the start-of-turn state, so it is set before every call.
    Call("HackLooseATurn");
    EXPECT_EQ(WEDGE_LOSE_A_TURN, g_round.wedgeValue);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    Call("HackBankrupt");
    EXPECT_EQ(WEDGE_BANKRUPT, g_round.wedgeValue);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    // With the free-spin wedge open, HackFreeSpin lands on it and sets it waiting. Once it is
    // waiting, the same command gives only the value 300.
    g_round.freeSpinWedge = WEDGE_OPEN;
    Call("HackFreeSpin");
    EXPECT_EQ(WEDGE_FREE_SPIN, g_round.wedgeValue);
    EXPECT_EQ(WEDGE_WAITING, g_round.freeSpinWedge);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    Call("HackFreeSpin");
    EXPECT_EQ(300, g_round.wedgeValue) << "the second time only the value";
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.wedgeValue = 0;
    // Outside the mystery round, both mystery commands leave the wedge value at 0.
    Call("HackMysteryBankrupt");
    Call("HackMysteryWin");
    EXPECT_EQ(0, g_round.wedgeValue) << "outside the mystery round nothing changes";
    g_round.roundType = ROUND_MYSTERY;
    g_round.mysteryOutcome = MYSTERY_NONE;
    g_round.mysteryRevealed = 0;
    Call("HackMysteryWin");
    EXPECT_EQ(MYSTERY_PRIZE, g_round.mysteryOutcome);
    EXPECT_EQ(WEDGE_MYSTERY_PRIZE, g_round.wedgeValue);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.mysteryOutcome = MYSTERY_NONE;
    Call("HackMysteryBankrupt");
    EXPECT_EQ(MYSTERY_BANKRUPT, g_round.mysteryOutcome);

    // Rounds skipped to: the round ends as the one before the named round.
    const struct {
        const char* command;
        int type;
    } kRounds[] = {{"HackRound1", ROUND_TOSSUP_2000},
                   {"HackRoundJackpot", ROUND_ONE},
                   {"HackRoundMistery", ROUND_JACKPOT},
                   {"HackRoundBonus", ROUND_TIEBREAK}};
    // Each round skip leaves the current round won, with the type of the round before the one
    // named.
    for (const auto& k : kRounds) {
        g_round.SetStateDirect(STATE_START_OF_TURN);
        g_round.roundType = ROUND_MYSTERY;
        Call(k.command);
        EXPECT_EQ(k.type, g_round.roundType) << k.command;
        EXPECT_EQ(STATE_ROUND_WON, g_round.state) << k.command;
    }

    // The jackpot and $10,000 wedges, each in its own round only.
    g_round.SetStateDirect(STATE_START_OF_TURN);
    // In the jackpot round only the jackpot command acts (wedge waiting, pick a consonant). In
    // round one only the $10,000 command acts, and its wedge reads 800.
    g_round.roundType = ROUND_JACKPOT;
    g_round.jackpotState = WEDGE_OPEN;
    g_round.tenThousandWedge = WEDGE_OPEN;
    g_round.wedgeValue = 0;
    Call("HackPrize10k");
    EXPECT_EQ(0, g_round.wedgeValue) << "no $10,000 wedge in the jackpot round";
    Call("HackJackpot");
    EXPECT_EQ(WEDGE_JACKPOT, g_round.wedgeValue);
    EXPECT_EQ(WEDGE_WAITING, g_round.jackpotState);
    EXPECT_EQ(STATE_PICK_CONSONANT, g_round.state);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.roundType = ROUND_ONE;
    g_round.wedgeValue = 0;
    Call("HackJackpot");
    EXPECT_EQ(0, g_round.wedgeValue) << "no jackpot wedge in round one";
    Call("HackPrize10k");
    EXPECT_EQ(800, g_round.wedgeValue);
    EXPECT_EQ(WEDGE_WAITING, g_round.tenThousandWedge);
    EXPECT_EQ(STATE_PICK_CONSONANT, g_round.state);

    // The solution shown: the round is won as it is, no other round set up.
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.roundType = ROUND_MYSTERY;
    // HackShowSolution wins the current round without moving the round type on.
    Call("HackShowSolution");
    EXPECT_EQ(STATE_ROUND_WON, g_round.state);
    EXPECT_EQ(ROUND_MYSTERY, g_round.roundType);

    // The next puzzle, shown whole.
    g_round.StopAllTimers();
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.gameMode = MODE_QUICK_PLAY;
    g_round.roundType = ROUND_ONE;
    std::string before = g_round.puzzle.id;
    // HackScrollPuzzles loads a different puzzle with every tile shown and stays at the start of
    // the turn.
    Call("HackScrollPuzzles");
    EXPECT_NE(before, g_round.puzzle.id);
    EXPECT_NE('\0', g_round.puzzle.id[0]);
    EXPECT_TRUE(g_round.IsPuzzleSolved()) << "every tile of the new puzzle shown";
    EXPECT_EQ(STATE_START_OF_TURN, g_round.state);

    // Every trophy for the player of seat 1.
    ASSERT_EQ(0u, ann->GetTrophyCount());
    // HackAddAllTrophy gives the seat-1 player, with none won yet, every one of the TROPHY_COUNT
    // trophies.
    Call("HackAddAllTrophy");
    EXPECT_EQ((unsigned)TROPHY_COUNT, ann->GetTrophyCount());

    // The avatars, and the board's and floor's reflections, shown or hidden
    // in turn; each key leaves the other's controls alone.
    GuiControl* avatar = g_bound.ScreenControl(kScreenRound, kMatchAvatar1 + 2);
    // For avatar 3 and the two reflection controls, each toggle flips only its own flag, and
    // toggling both again puts them back.
    GuiControl* reflection = g_bound.ScreenControl(kScreenRound, kMatchReflection);
    GuiControl* glow = g_bound.ScreenControl(kScreenRound, kMatchReflectionGlow);
    ASSERT_NE(nullptr, avatar);
    ASSERT_NE(nullptr, reflection);
    ASSERT_NE(nullptr, glow);
    const bool drawn = !avatar->HasFlags(GUI_FLAG_NOT_DRAWN), shown = !reflection->HasFlags(GUI_FLAG_HIDDEN);
    Call("HackShowHideChars");
    EXPECT_EQ(drawn, avatar->HasFlags(GUI_FLAG_NOT_DRAWN));
    EXPECT_EQ(shown, !reflection->HasFlags(GUI_FLAG_HIDDEN));
    Call("HackShowHideReflexions");
    EXPECT_EQ(shown, reflection->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_EQ(shown, glow->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_EQ(drawn, avatar->HasFlags(GUI_FLAG_NOT_DRAWN));
    Call("HackShowHideChars");
    Call("HackShowHideReflexions");
    EXPECT_EQ(drawn, !avatar->HasFlags(GUI_FLAG_NOT_DRAWN));
    EXPECT_EQ(shown, !reflection->HasFlags(GUI_FLAG_HIDDEN));

    // The wheels: one step more of both, then both stopped at their next step.
    NewSpinControl* wheels[] = {g_bound.ScreenAs<NewSpinControl>(kScreenRound, kMatchWheel),
                                g_bound.ScreenAs<NewSpinControl>(kScreenRound, kMatchZoomWheel)};
    for (NewSpinControl* w : wheels) {
        ASSERT_NE(nullptr, w);
        // Both wheels have 100 degrees left at 50 a second, so one rotate step takes off 50 times
        // the frame time. The stop command sets remaining to 0.001 on both.
        w->remaining = 100.0f;
        w->velocity = 50.0f;
        w->acceleration = w->jerk = 0.0f;
    }
    Call("HackRotateWheel");
    for (NewSpinControl* w : wheels) EXPECT_FLOAT_EQ(100.0f - 50.0f * g_renderer.frameTime, w->remaining);
    Call("HackStopZoomWheel");
    for (NewSpinControl* w : wheels) EXPECT_FLOAT_EQ(0.001f, w->remaining);
    // The wheels are emptied so that they do not keep turning in later frames.
    for (NewSpinControl* w : wheels) w->remaining = w->velocity = 0.0f;

    // The animations: one step each, round all of them and back.
    int first = DebugAnimationIndex();
    // HackPlayAnim steps the debug animation index modulo kAvatarAnimationCount, so that many
    // calls bring it back to where it started.
    Call("HackPlayAnim");
    EXPECT_EQ((first + 1) % kAvatarAnimationCount, DebugAnimationIndex());
    for (int i = 1; i < kAvatarAnimationCount; ++i) Call("HackPlayAnim");
    EXPECT_EQ(first, DebugAnimationIndex());
    g_round.StopAllTimers();
    g_round.SetStateDirect(STATE_START_OF_TURN);
    g_round.SetContestant(0, nullptr);
    g_gameData.trophies.Clear();
}

// A developer key reaches its command only in a game started as a
// developer's, and never while a solve or a name is typed: "=" and "'" are
// keys of a solution (Y'ALL COME BACK NOW) and of a name as well.
TEST_F(MatchDocumentTest, DeveloperKeysActOnlyForADeveloperAndNeverWhileTyping) {
    ASSERT_TRUE(LoadMatch(true)) << Error();
    RegisterDebugCallbacks(g_guiManager.GetCallbacks());
    std::unique_ptr<PlayerProfile> ann(new PlayerProfile(KIND_HUMAN));
    ann->appearance.SetName("Ann");
    g_round.SetContestant(0, ann.get());
    g_round.current = g_round.ContestantAt(0);
    ASSERT_TRUE(g_guiManager.OpenScreen("ROUND_WND"));
    Frame(3);
    g_round.SetStateDirect(STATE_START_OF_TURN);
    Contestant* c = g_round.current;
    // The keys "=" and "'": the match total +$1,000, an hour played more.
    auto press = [&]() {
        // press sends both key commands.
        Call("HackAddTotalScore", "1000");
        Call("HackAddHoursPlay");
    };
    auto expectUnchanged = [&](int total, int minutes, const char* when) {
        EXPECT_EQ(total, c->matchTotal) << when;
        EXPECT_EQ(minutes, ann->GetStat(STAT_MINUTES_PLAYED)) << when;
    };

    // Outside developer mode, neither command acts.
    SetDeveloperMode(false);
    press();
    expectUnchanged(0, 0, "a player's game");

    SetDeveloperMode(true);
    press();
    expectUnchanged(1000, 60, "a developer's game");

    // During a solve, or while an edit control is active, these keys are characters being typed,
    // and the commands do nothing.
    g_round.SetStateDirect(STATE_SOLVE);
    press();
    expectUnchanged(1000, 60, "while a solve is typed");
    g_round.SetStateDirect(STATE_START_OF_TURN);

    EditControl field;
    g_guiManager.SetActiveControl(&field);
    press();
    expectUnchanged(1000, 60, "while a text field has the keyboard");
    g_guiManager.SetActiveControl(nullptr);

    // Once the typing is over, the commands act again, adding 1,000 and 60 more.
    press();
    expectUnchanged(2000, 120, "once the typing is over");
    g_round.SetContestant(0, nullptr);
}

TEST_F(MatchDocumentTest, ADocumentWithoutTheMatchContainersBindsNullsAndNothingBreaks) {
    // The short document binds the round's controls and the round screen to null, but the menu
    // screen binds. A control index past the bound ones also gives null.
    ASSERT_TRUE(LoadMatch(false)) << Error();
    GameControls& c = g_round.controls;
    EXPECT_EQ(nullptr, c.tiles[0]);
    EXPECT_EQ(nullptr, c.statusBar);
    EXPECT_EQ(nullptr, c.bonusPrizeDisplay);
    EXPECT_EQ(nullptr, g_bound.Screen(kScreenRound));
    EXPECT_EQ(nullptr, g_bound.ScreenControl(kScreenRound, 0));
    EXPECT_NE(nullptr, g_bound.Screen(kScreenMenu));
    EXPECT_EQ(nullptr, g_bound.ScreenControl(kScreenMenu, 500)) << "past the bound ones";
    // Each callback below runs against the null controls. The test needs none of them to crash,
    // and pause and resume still report success.
    for (const char* name : {"Spin", "Round_VerifTimer", "EndRotateWheel", "EndRotateZoomWheel", "ExitZoomWheel",
                             "NextMessage", "InitPlayerStats", "PlayerStatsHoverTrophy", "OnEndTimerMystery",
                             "SetBonusMoney", "ShowNextPlayer", "OnEndTimerShowPodiumsScore", "RevealBonusInitial"})
        Call(name);
    for (const char* name : {"SelectTrophy", "SetTrohyIdle", "PlayBk10kDownAnim", "PlayMystery10kDownAnim"})
        Call(name, "1");
    EXPECT_TRUE(Call("PauseGame", "WITH_SOUNDS"));
    EXPECT_TRUE(Call("ResumeGame"));
}

}  // namespace

