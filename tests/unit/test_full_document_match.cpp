// The full edition's own document, started as its entry starts it, with
// its Direct3D device: a match's races (leaving it during a spin, who is
// named and lit, a new match after another, the results) and the developer
// gate, played through the real document. The toss-ups' races are in
// test_full_document.cpp, a program of its own.
#include "full_document_util.h"

namespace {

// Pause, then Main Menu, at each moment of a spin.
TEST_F(FullDocument, LeavingDuringASpinLeavesNothingBehind) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectLeavingDuringASpinLeavesNothingBehind(Frames());
}

// What names a seat or lights it follows the turn, from a match's first
// frame; and a match's results list what it won.
TEST_F(FullDocument, TheTurnsNamesAndLightsFollowTheTurn) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectTheTurnsNamesAndLightsFollowTheTurn(Frames());
}

TEST_F(FullDocument, ANewMatchNamesNobodyOfTheLastOne) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectANewMatchNamesNobodyOfTheLastOne(Frames());
}

TEST_F(FullDocument, TheResultsListWhatTheMatchWon) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectTheResultsListWhatTheMatchWon(Frames());
}

// The developer gate of every debug command the full edition registers, in a
// quick-play match started from the menu: a player's game never reaches one,
// nor does a developer's while a name or a solve is typed. Only the timers'
// view does nothing even for a developer.
TEST_F(FullDocument, EveryDebugCommandActsOnlyForADeveloperWhoIsNotTyping) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    CallbackRegistry debug;
    RegisterDebugCallbacks(debug);
    ASSERT_EQ(29u, debug.RegisteredCount());
    InAnnsFirstTurn(Frames(), [&] {
        ExpectEveryDebugCommandBehindTheGate(debug.RegisteredCount(), {"HackShowTimers"});
    });
}

}  // namespace
