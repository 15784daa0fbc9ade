// The full edition's own document, started as its entry starts it, with
// its Direct3D device: the toss-ups' races that stalled or spoiled a match,
// played through the real document. The rest of a match's races are in
// test_full_document_match.cpp, a program of its own.
#include "full_document_util.h"

namespace {

// The races that stalled a match for good. A toss-up solved while the seat
// before had just answered wrong and its turn was still ending:
TEST_F(FullDocument, ATossupWonWhileATurnEndsStaysWonAndTheMatchMovesOn) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectATossupWonWhileATurnEndsMovesOn(Frames());
}

// And its twin: a buzz while a turn ends, cut short by that turn's end.
TEST_F(FullDocument, ABuzzWhileATurnEndsKeepsItsAttempt) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectABuzzWhileATurnEndsKeepsItsAttempt(Frames());
}

// In a toss-up the turn panel names only the seat that solves.
TEST_F(FullDocument, ATossupNamesOnlyTheSeatSolving) {
    ASSERT_TRUE(FramesUntil([] { return Named(g_guiManager.GetCurrentScreen(), "MENU"); }, 100));
    ExpectATossupNamesOnlyTheSeatSolving(Frames());
}

}  // namespace
