// The references of the game code to the loaded document, and the match
// screen's controls handed to the round controller by their positions.
#include "control_binding.h"

#include "board.h"
#include "gui_bindings.h"
#include "gui_manager.h"  // before the status bar, which keeps its PostMessage
#include "control_statusbar.h"
#include "controls_simple.h"
#include "controls_text.h"
#include <initializer_list>
#include "gui_group.h"
#include "round_controller.h"

// Shared by every screen binding. BindDocumentPositions rebuilds it from g_guiManager each time,
// so pointers kept from an earlier bind must not outlive a rebind.
BoundGui g_bound;

namespace {
// Starts on the full-edition table. UsePositions keeps only the address of the table it is given,
// so that table must outlive every later Pos() call.
const GuiPositions* s_positions = &kFullGuiPositions;
}

// Every binding reads positions through this. A table swapped in by UsePositions takes effect at
// the next BindDocumentPositions, not on what g_bound already holds.
const GuiPositions& Pos() { return *s_positions; }
void UsePositions(const GuiPositions& table) { s_positions = &table; }
const GuiPositions& FullEditionPositions() { return kFullGuiPositions; }

// Empties all six vectors, so a rebind against a different document keeps no pointers from the
// previous one.
void BoundGui::Clear() {
    screens.clear();
    windows.clear();
    groups.clear();
    screenControls.clear();
    windowControls.clear();
    groupControls.clear();
}

// The first n controls of a container; null where it holds fewer.
static void TakeControls(const GuiGroup* container, int n, std::vector<GuiControl*>& out) {
    // A negative n gives an empty vector. With n = 5 and a container of 3 controls, out becomes
    // {c0, c1, c2, null, null}.
    out.assign(n > 0 ? n : 0, nullptr);
    // With no container, all n slots stay null, so lookups past it read null rather than fail.
    if (!container) return;
    for (int i = 0; i < n && i < container->controlCount; ++i) out[i] = container->controls[i];
}

namespace {

// The match screen's controls by position.
struct MatchScreen {
    // Holds references to the binding and the table, so it lives only for one FillGameControls
    // call.
    const BoundGui& b;
    const GuiPositions& at;
    GuiControl* At(int i) const { return b.ScreenControl(at.screenRound, i); }
    TextControl* Text(int i) const { return b.ScreenAs<TextControl>(at.screenRound, i); }
    TimerControl* Timer(int i) const { return b.ScreenAs<TimerControl>(at.screenRound, i); }
    // Piece reads the round-pieces group and Card reads the seat-cards group, both through the
    // bound group controls rather than the screen.
    GuiControl* Piece(int i) const { return b.GroupControl(at.groupRoundPieces, i); }
    GuiControl* Card(int i) const { return b.GroupControl(at.groupSeatCards, i); }
};

// One family of the round pieces: three shown, six hidden, then the two pop-ups.
void FillSet(const MatchScreen& s, int first, RoundControlSet& set) {
    // A family is eleven consecutive pieces. With first = 20: show is 20–22, hide is 23–28, the
    // free-spin pop-up is 29 and the prize pop-up is 30.
    for (int i = 0; i < 3; ++i) set.show[i] = s.Piece(first + i);
    for (int i = 0; i < 6; ++i) set.hide[i] = s.Piece(first + 3 + i);
    set.freeSpinPopup = s.Piece(first + 9);
    set.prizePopup = s.Piece(first + 10);
}

void FillGameControls(const BoundGui& b, const GuiPositions& at, GameControls& c) {
    const MatchScreen s{b, at};
    // Starts from a default GameControls, so nothing from an earlier bind survives in a field this
    // function does not set.
    c = GameControls();

    // A tile slot whose control is not a BoardTile stays null, because dynamic_cast yields null on
    // a type mismatch.
    for (int i = 0; i < kBoardTiles; ++i) c.tiles[i] = dynamic_cast<BoardTile*>(s.At(at.matchFirstTile + i));
    // The same lights control is both boardFrame and boardView[1].
    c.boardFrame = s.At(at.matchBoardLights);
    c.boardView[0] = s.At(at.matchBoard);
    c.boardView[1] = s.At(at.matchBoardLights);
    c.boardView[2] = s.At(at.matchBoardCaption);
    c.category = s.Text(at.matchCategory);
    for (int i = 0; i < 3; ++i) c.solveEntry[i] = s.At(at.matchSolveEntry1 + i);
    c.solveText = s.Text(at.matchSolveText);
    c.winnerLine = s.Text(at.matchWinnerLine);

    c.statusBar = s.At(at.matchStatusBar);
    c.message = s.Text(at.matchMessage);
    c.messageTimer = s.Timer(at.matchMessageTimer);
    c.ai = s.At(at.matchAi);

    c.wheel = s.At(at.matchWheel);
    c.zoomWheel = s.At(at.matchZoomWheel);
    c.bonusWheel = s.At(at.matchBonusWheel);
    c.pointer = s.At(at.matchPointer);
    c.powerMeter = s.At(at.matchPowerMeter);
    c.bonusPowerMeter = s.At(at.matchBonusPowerMeter);
    c.wheelDecor = b.Group(at.groupWheelDecor);
    // The decor parts are simply the group's first three controls (indices 0, 1 and 2), not
    // positions from the table.
    for (int i = 0; i < 3; ++i) c.wheelDecorParts[i] = b.GroupControl(at.groupWheelDecor, i);
    c.zoomView = b.Group(at.groupZoomView);
    // The picture indices are offsets within the zoom-pictures group, starting at zoomPicture1.
    for (int i = 0; i < 3; ++i) c.podiumPictures[i] = b.GroupControl(at.groupZoomPictures, at.zoomPicture1 + i);

    for (int i = 0; i < kLetterCount; ++i) c.letterKeys[i] = s.At(at.matchLetterA + i);
    c.spinButton = s.At(at.matchSpinButton);
    c.buyVowelButton = s.At(at.matchBuyVowelButton);
    c.solveButton = s.At(at.matchSolveButton);
    c.pauseButton = s.At(at.matchPauseButton);

    c.spinCheckTimer = s.Timer(at.matchSpinDelayTimer);
    c.turnTimer = s.Timer(at.matchTurnTimer);
    c.thinkingTimer = s.Timer(at.matchThinkingTimer);
    c.solveTimer = s.Timer(at.matchSolveTimer);
    c.zoomHoldTimer = s.Timer(at.matchZoomHoldTimer);
    c.tossupRevealTimer = s.Timer(at.matchTossupRevealTimer);
    c.endOfTurnTimer = s.Timer(at.matchEndOfTurnTimer);
    c.roundEndTimer = s.Timer(at.matchRoundEndTimer);
    c.bankruptTimer = s.Timer(at.matchBankruptTimer);
    c.mysteryTimer = s.Timer(at.matchMysteryTimer);
    c.idleTimer = s.Timer(at.matchIdleTimer);
    c.freeSpinPromptTimer = s.Timer(at.matchFreeSpinTimer);
    c.failedSolveTimer = s.Timer(at.matchFailedSolveTimer);
    c.introTimer = s.Timer(at.matchThemeTimer);

    // One pass per seat. Each per-seat position is the first seat's index plus i, so the three
    // seats' controls must sit consecutively in the document.
    for (int i = 0; i < 3; ++i) {
        c.podiumScores[i] = s.Text(at.matchPodiumScore1 + i);
        c.podiumNames[i] = s.Text(at.matchPodiumName1 + i);
        c.bankruptOverlays[i] = s.At(at.matchBankruptOverlay1 + i);
        c.loseTurnOverlays[i] = s.At(at.matchLoseTurnOverlay1 + i);
        c.podiumHighlights[i][0] = s.At(at.matchPodiumLight1 + i);
        c.podiumHighlights[i][1] = s.At(at.matchPodiumGlow1 + i);
        c.seatMarkers[i] = s.At(at.matchSeatMarker1 + i);
        c.avatars[i] = s.At(at.matchAvatar1 + i);
        c.scoreIndicators[i] = s.At(at.matchScoreIndicator1 + i);
        c.jackpotDisplays[i] = s.Text(at.matchJackpotDisplay1 + i);

        c.tenThousandMarkers[i] = s.Card(at.cardPrize10k1 + i);
        c.tenThousandDown[i] = s.Card(at.cardPrize10kDown1 + i);
        c.mysteryCards[i] = s.Card(at.cardMysteryCard1 + i);
        c.mysteryMarkers[i] = s.Card(at.cardMystery10k1 + i);
        c.mysteryWinDown[i] = s.Card(at.cardMystery10kDown1 + i);
        c.mysteryBankruptCards[i] = s.Card(at.cardMysteryBankrupt1 + i);
        c.freeSpinMarkers[i] = s.Card(at.cardFreeSpinToken1 + i);
        c.tenThousandDownCues[i] = s.Card(at.cardPrize10kDownCue1 + i);
        c.mysteryWinDownCues[i] = s.Card(at.cardMystery10kDownCue1 + i);
    }
    c.scoreLine = s.Text(at.matchScoreLine);
    c.turnCounter = s.Text(at.matchTurnsLeft);
    c.outroTrigger = s.At(at.matchOutroTrigger);
    c.bonusPrizeDisplay = s.Card(at.cardBonusPrize);
    c.mysteryOpenCue = s.Card(at.cardMysteryOpenCue);
    c.mysteryBankruptCue = s.Card(at.cardMysteryBankruptCue);
    c.mysteryWinCue = s.Card(at.cardMysteryWinCue);
    // Entries 0 and 1 come from the main wheel's faces group; entries 2 and 3 come from the zoomed
    // wheel's faces group.
    for (int i = 0; i < 2; ++i) {
        c.mysteryWedgeFaces[i] = b.GroupControl(at.groupWheelFaces, at.wheelMysteryFace1 + i);
        c.mysteryWedgeFaces[2 + i] = b.GroupControl(at.groupZoomWheelFaces, at.zoomMysteryFace1 + i);
        c.jackpotAsk[i] = s.At(at.matchJackpotAsk1 + i);
    }

    for (int i = 0; i < 4; ++i) {
        c.puzzleControls[i] = s.Piece(at.piecesPuzzleControls + i);
        c.wheelControls[i] = s.Piece(at.piecesWheelControls + i);
    }
    c.puzzleStartMarker = s.Piece(at.piecesPuzzleStartMarker);
    c.puzzleStartGroup = s.Piece(at.piecesPuzzleStartGroup);
    c.currentTokenGroup = s.Piece(at.piecesCurrentTokenGroup);
    // The four families use the same eleven-piece layout and differ only in their starting offset.
    FillSet(s, at.piecesTossupSet, c.tossupSet);
    FillSet(s, at.piecesRound1Set, c.round1Set);
    FillSet(s, at.piecesJackpotSet, c.jackpotSet);
    FillSet(s, at.piecesMysterySet, c.mysterySet);
    for (int i = 0; i < 4; ++i) c.roundLamps[i] = s.Piece(at.piecesRoundLamps + i);
}

// What the match screen keeps out of sight until a round shows it: the zoomed
// wheel and its surroundings, every seat card, the bonus prize card, the
// mystery wedge faces and the bonus wheel. A screen opened before any match
// (or a match whose puzzle failed to load) then never shows them.
void HideUntilPlayed(GameControls& c) {
    // Both flags go into the state flags, so the zoomed wheel neither draws nor takes input until
    // a round changes them.
    if (c.zoomWheel) c.zoomWheel->SetFlags(GUI_FLAG_DISABLED | GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
    if (c.zoomView) c.zoomView->SetFlags(GUI_FLAG_HIDDEN, GUI_FLAGS_STATE);
    // Nine controls per seat, 27 in all, including the bankrupt and lose-a-turn overlays from the
    // podium.
    for (int i = 0; i < 3; ++i)
        for (GuiControl* card : {c.tenThousandMarkers[i], c.tenThousandDown[i], c.mysteryCards[i], c.mysteryMarkers[i],
                                 c.mysteryWinDown[i], c.mysteryBankruptCards[i], c.freeSpinMarkers[i],
                                 c.bankruptOverlays[i], c.loseTurnOverlays[i]})
            HideControl(card);
    HideControl(c.bonusPrizeDisplay);
    for (GuiControl* face : c.mysteryWedgeFaces) HideControl(face);
    HideControl(c.bonusWheel);
    for (GuiControl* lamp : c.roundLamps) HideControl(lamp);
}

}  // namespace

// Each bound container of one kind with its leading controls.
template <class Container>
static void TakeContainers(int count, const int* controls, Container* (GuiManager::*at)(int) const,
                    std::vector<Container*>& containers, std::vector<std::vector<GuiControl*>>& kept) {
    // A negative count or a missing per-container table binds nothing, leaving both vectors empty.
    if (count < 0 || !controls) count = 0;
    containers.assign(count, nullptr);
    kept.assign(count, std::vector<GuiControl*>());
    for (int k = 0; k < count; ++k) {
        // Calls the manager accessor passed in (ScreenAt, WindowAt or GroupAt) with the
        // container's index k.
        containers[k] = (g_guiManager.*at)(k);
        // controls[k] is how many leading controls of container k are kept; slots beyond what the
        // container holds stay null.
        TakeControls(containers[k], controls[k], kept[k]);
    }
}

// Rebuilds g_bound from scratch for the current table, in the order screens, windows, then groups.
void BindDocumentPositions() {
    const GuiPositions& at = Pos();
    BoundGui& b = g_bound;
    b.Clear();
    TakeContainers(at.screenCount, at.screenControls, &GuiManager::ScreenAt, b.screens, b.screenControls);
    TakeContainers(at.windowCount, at.windowControls, &GuiManager::WindowAt, b.windows, b.windowControls);
    TakeContainers(at.groupCount, at.groupControls, &GuiManager::GroupAt, b.groups, b.groupControls);
}

void BindGameControls() {
    // Must run first, because FillGameControls reads everything through g_bound.
    BindDocumentPositions();
    const BoundGui& b = g_bound;
    GameControls& c = g_round.controls;
    FillGameControls(b, Pos(), c);
    // Hiding comes before KeepFirstState below, so the state that is kept, and restored on
    // leaving, already has these controls hidden.
    HideUntilPlayed(c);
    // The message wiring happens only when the status-bar position really holds a
    // StatusBarControl; otherwise the bar is left unwired.
    if (StatusBarControl* bar = dynamic_cast<StatusBarControl*>(c.statusBar)) {
        bar->messageText = c.message;
        bar->messageTimer = c.messageTimer;
    }
    // The match screen as every match finds it: whatever a match hides,
    // shows, moves or turns (the close-up hides the board's frame, the
    // category bar and the keys' backing) is put back when it is left.
    if (GuiScreen* round = b.Screen(Pos().screenRound)) round->KeepFirstState();
}
