// The rules of a turn's outcome: letters called and their results, solving,
// winning a round, the podium flash and the crowd for a wedge value.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls_simple.h"
#include "controls_text.h"
#include "game_data.h"
#include "profiles.h"
#include "round_controller.h"

// ---- Letters ------------------------------------------------------------------------------

void RoundController::RevealLetter(char letterToReveal) {
    // The letter is recorded on the current contestant whether or not the board holds it.
    if (current) current->lastLetter = letterToReveal;
    BoardTile* first = nullptr;
    BoardTile* last = nullptr;
    if (IsPuzzleLetter(letterToReveal)) {
        for (BoardTile* tile : controls.tiles) {
            // The tile's letter is compared as an unsigned char, so the called char is cast the
            // same way before matching.
            if (!tile || tile->letter != (unsigned char)letterToReveal) continue;
            if (!first) first = tile;
            // Matching tiles are chained in the order they appear in controls.tiles: each tile's
            // next points to the following match, and each tile's back points to the first.
            // Clearing next here keeps links left over from an earlier letter off the end of the
            // chain.
            if (last) last->next = tile;
            tile->next = nullptr;
            tile->back = first;
            last = tile;
        }
    }
    // No tile holds the letter, so a count of zero is reported at once and OnLetterResult takes
    // the miss path for the current round type.
    if (!first) {
        OnLetterResult(0);
        return;
    }
    // Bonus-round letters are revealed with no host message and no contestant reaction.
    if (roundType != ROUND_BONUS) {
        ShowEventMessage(HostMessage::Letter(HostEvent::LetterRevealed, letterToReveal));
        // While the free spin or the $10,000 wedge waits on this letter, the reaction is
        // GoodLetter rather than LetterFound.
        if (freeSpinWedge == WEDGE_WAITING || tenThousandWedge == WEDGE_WAITING)
            reactions->GoodLetter(*this);
        else
            reactions->LetterFound(*this);
    }
    // Only the first tile of the chain is set highlighting here. For a found letter this method
    // reports no result, unlike the not-found case above.
    first->SetState(TILE_HIGHLIGHTING);
}

// Handles the result of a called letter, and of the bonus round's queued reveals. Only whether
// count is nonzero matters here; the money paid is worked out again from CountLetter. The round
// type is checked first (toss-up, then bonus), then the jackpot wedge, then the vowel state, then
// the consonant state.
void RoundController::OnLetterResult(int count) {
    bool found = count != 0;

    // In toss-ups the letters come up on their own. A completed board means nobody buzzed in time,
    // so the round is lost; otherwise the computer players are given another look.
    if (IsTossupType()) {
        if (IsPuzzleSolved()) {
            // The last letter came up before anybody solved: nobody wins.
            SetControlState(controls.boardFrame, 1);
            EndRoundShown(STATE_ROUND_LOST);
        } else {
            SetAi(AI_TOSSUP_LETTER);
        }
        return;
    }

    if (roundType == ROUND_BONUS) {
        if (IsPuzzleSolved()) {
            SetControlState(controls.boardFrame, 1);
            EndRoundShown(STATE_ROUND_WON);
        } else if (state != STATE_REVEAL_BONUS_LETTER) {
            OpenWindow("BONUS_CHOOSE_LETTERS");
        } else {
            StopTimer(controls.turnTimer);
            // bonusCount counts down from 3: it reveals bonusQueue[3], [2], [1] and [0], and when
            // it reaches -1 the next result moves to solving. A queued letter that is not on the
            // board goes straight back here with a count of zero, so the queue moves on.
            if (bonusCount >= 0) {
                SetStateDirect(STATE_REVEAL_BONUS_LETTER);
                char letter = bonusCount < 4 ? bonusQueue[bonusCount] : 0;
                --bonusCount;
                RevealLetter(letter);
            } else {
                SetState(STATE_SOLVE);
            }
        }
        return;
    }

    // The letter-result reaction plays only for a found letter that was bought or picked.
    if (found && (state == STATE_BUY_VOWEL || state == STATE_PICK_CONSONANT)) reactions->LetterResult(*this);

    if (roundType == ROUND_JACKPOT && jackpotState == WEDGE_WAITING) {
        for (GuiControl* ask : controls.jackpotAsk) HideControl(ask);
        if (found) {
            // The waiting jackpot wedge pays kJackpotWedgeBonus for each occurrence of the letter:
            // three occurrences pay three times that bonus.
            ChangeMoney(CountLetter(chosenLetter) * kJackpotWedgeBonus, '+');
            SetControlState(controls.boardFrame, 1);
            if (IsPuzzleSolved()) {
                HideJackpotDisplays();
                jackpotState = WEDGE_TAKEN;
                EndRoundShown(STATE_ROUND_WON);
            } else if (CountHiddenConsonants() == 0) {
                PlayCue("VOWELS_LEFT");
                OpenWindow("POPUP_ONLY_VOWELS");
            } else if (CurrentIsComputer()) {
                SetAi(AI_JACKPOT_QUESTION);
            } else {
                OpenWindow("JACKPOT_ASK");
            }
            return;
        }
        // Not found: the waiting jackpot is lost below with the turn.
    }

    if (state == STATE_BUY_VOWEL) {
        if (found) {
            SetControlState(controls.boardFrame, 1);
            if (IsPuzzleSolved()) {
                EndRoundShown(STATE_ROUND_WON);
                return;
            }
            if (CountHiddenVowels() == 0) {
                PlayCue("VOWELS_LEFT");
                OpenWindow("POPUP_ONLY_CONSONANTS");
            }
            StopTimer(controls.turnTimer);
            // The timer is stopped before the state is set and started again after, so the turn
            // timer runs from the start of this new turn.
            SetStateDirect(STATE_START_OF_TURN);
            StartTimer(controls.turnTimer);
            StartTurnInput();
        } else {
            reactions->LetterMissing(*this, false);
            ShowEventMessage(HostMessage::Letter(HostEvent::WrongLetter, chosenLetter));
            StopTimer(controls.turnTimer);
            SetStateDirect(STATE_LOSE_A_TURN);
            FreeSpinCheck();
        }
        return;
    }

    // Every state other than buying a vowel or picking a consonant stops here.
    if (state != STATE_PICK_CONSONANT) {
        // A solve asked for on a board with nothing hidden left.
        if (state == STATE_SOLVE && IsPuzzleSolved()) EndRoundShown(STATE_ROUND_WON);
        return;
    }

    if (found) {
        SetControlState(controls.boardFrame, 1);
        // A mystery wedge whose prize or bankrupt card has not been turned yet holds back every
        // payment until its question is answered.
        bool mysteryPending = roundType == ROUND_MYSTERY && !mysteryRevealed &&
                              (mysteryOutcome == MYSTERY_PRIZE || mysteryOutcome == MYSTERY_BANKRUPT);
        if (mysteryPending) {
            // The question comes first, even when the letter completed the
            // puzzle; its answer wins the round (the win window opens then).
            if (CountHiddenConsonants() > 0 || IsPuzzleSolved()) {
                if (CurrentIsComputer())
                    SetAi(AI_MYSTERY_QUESTION);
                else
                    OpenWindow("MISTERY_ASK");
            } else {
                PlayCue("VOWELS_LEFT");
                OpenWindow("POPUP_ONLY_VOWELS");
            }
            return;
        }
        // Pays occurrences times the wedge: two Ts on a 500 wedge add 1000. A wedge value of zero
        // or less pays nothing.
        if (wedgeValue > 0) ChangeMoney(CountLetter(chosenLetter) * wedgeValue, '+');
        // Seats are numbered from 1, so seat 1 uses marker index 0. A result of -1 skips the
        // markers while the tokens are still given.
        int seatIndex = CurrentSeat() - 1;
        if (tenThousandWedge == WEDGE_WAITING && current) {
            tenThousandWedge = WEDGE_TAKEN;
            current->tenThousandToken = 1;
            if (seatIndex >= 0) {
                ShowControl(controls.tenThousandMarkers[seatIndex]);
                SetControlState(controls.tenThousandMarkers[seatIndex], 1);
            }
        }
        if (freeSpinWedge == WEDGE_WAITING && current) {
            freeSpinWedge = WEDGE_TAKEN;
            current->freeSpinToken = 1;
            if (seatIndex >= 0) {
                ShowControl(controls.freeSpinMarkers[seatIndex]);
                SetControlState(controls.freeSpinMarkers[seatIndex], 1);
            }
        }
        if (IsPuzzleSolved()) {
            EndRoundShown(STATE_ROUND_WON);
            return;
        }
        if (CountHiddenConsonants() == 0) {
            PlayCue("VOWELS_LEFT");
            OpenWindow("POPUP_ONLY_VOWELS");
        }
        StopTimer(controls.turnTimer);
        SetStateDirect(STATE_START_OF_TURN);
        StartTimer(controls.turnTimer);
        StartTurnInput();
        return;
    }

    // A missed consonant turns each waiting chance back: an unturned mystery card is dropped, the
    // free spin and $10,000 wedges reopen for later spins, and a waiting jackpot is lost for the
    // round.
    ShowEventMessage(HostMessage::Letter(HostEvent::WrongLetter, chosenLetter));
    if (mysteryOutcome == MYSTERY_PRIZE || mysteryOutcome == MYSTERY_BANKRUPT)
        if (!mysteryRevealed) mysteryOutcome = MYSTERY_NONE;
    bool chanceLost = false;
    if (freeSpinWedge == WEDGE_WAITING) {
        freeSpinWedge = WEDGE_OPEN;
        chanceLost = true;
    }
    if (tenThousandWedge == WEDGE_WAITING) {
        tenThousandWedge = WEDGE_OPEN;
        chanceLost = true;
    }
    if (jackpotState == WEDGE_WAITING) {
        jackpotState = WEDGE_LOST;
        HideJackpotDisplays();
        chanceLost = true;
    }
    // chanceLost tells the reaction whether this miss also cost one of those waiting chances.
    reactions->LetterMissing(*this, chanceLost);
    StopTimer(controls.turnTimer);
    SetStateDirect(STATE_LOSE_A_TURN);
    FreeSpinCheck();
}

// ---- Solving ------------------------------------------------------------------------------

bool RoundController::EndSolutionReveal() {
    // Returns false while any character tile is still hidden, so the reveal goes on. It returns
    // true once every tile is shown, whether the solve was right or wrong.
    for (BoardTile* tile : controls.tiles)
        if (tile && tile->HoldsCharacter() && tile->state == TILE_HIDDEN) return false;
    // The solve and thinking timers are left running in the bonus round and when bonusSolveTimer
    // is 1.
    if (roundType != ROUND_BONUS && bonusSolveTimer != 1) {
        StopTimer(controls.solveTimer);
        StopTimer(controls.thinkingTimer);
    }
    SetAi(AI_TOSSUP_WATCH);
    // A wrong answer starts the failed-solve timer and locks solving until OnWrongSolve clears the
    // lock.
    if (!IsPuzzleSolved()) {
        ShowEventMessage(HostEvent::WrongSolve);
        StartTimer(controls.failedSolveTimer);
        solveLocked = 1;
        return true;
    }
    EndRoundShown(STATE_ROUND_WON);
    return true;
}

void RoundController::OnWrongSolve() {
    // A single draw chooses the crowd sound: values 0 to 19 (a fifth of draws) play the small
    // disappointment, and the rest play the disappointed clap.
    int r = std::rand() % 100;
    for (BoardTile* tile : controls.tiles) {
        if (!tile) continue;
        tile->DropLinks();
        // What was typed is taken back with the attempt.
        tile->typedLetter = 0;
        if (!tile->HoldsCharacter()) continue;
        // Tiles that were shown before the attempt stay shown, even those under the cursor. Every
        // other character tile goes back to hidden, taking the typed answer off the board.
        if (tile->state == TILE_CURSOR_SHOWN)
            tile->SetState(TILE_SHOWN);
        else if (tile->state != TILE_SHOWN)
            tile->SetState(TILE_HIDDEN);
    }
    solveCursor = nullptr;
    TextControl::SetText(controls.solveText, "%s", "");

    // A jackpot already taken by this contestant is lost with a wrong solve.
    if (roundType == ROUND_JACKPOT && jackpotState == WEDGE_TAKEN) {
        jackpotState = WEDGE_LOST;
        HideJackpotDisplays();
    }

    if (IsTossupType()) {
        StopTimer(controls.thinkingTimer);
        // The thinking music stands still with the attempt.
        ops->PauseAllSounds();
        r < 20 ? PlaySmallDisappointment() : PlayDisappointedClap();
        reactions->WrongSolve(*this);
        for (GuiControl* entry : controls.solveEntry) HideControl(entry);
        TextControl::SetText(controls.winnerLine, "%s", "");
        // The board is open to every buzz again: no seat is named.
        ShowSeatMarker(0);
        ShowPlayerScore(0);
        bool someoneMayBuzz = false;
        // The toss-up goes on only while some present contestant may still buzz; otherwise nobody
        // can win it and the round is lost.
        for (Contestant& c : contestants) someoneMayBuzz |= c.IsPresent() && c.mayBuzz;
        SetState(someoneMayBuzz ? STATE_START_OF_TURN : STATE_ROUND_LOST);
    } else if (roundType == ROUND_BONUS) {
        reactions->WrongSolve(*this);
        StopTimer(controls.turnTimer);
        // Unless bonusSolveTimer is 2, the bonus player may try again. At 2 the round is lost, the
        // answer is shown in full, and the round-end timer takes over.
        if (bonusSolveTimer != 2) {
            solveLocked = 0;
            SetState(STATE_SOLVE);
        } else {
            bonusSolveTimer = 0;
            SetStateDirect(STATE_ROUND_LOST);
            RevealAllTiles();
            StartTimer(controls.roundEndTimer);
            SetInputPhase(PHASE_ALL_OFF);
        }
    } else {
        StopTimer(controls.thinkingTimer);
        ops->PauseAllSounds();
        r < 20 ? PlaySmallDisappointment() : PlayDisappointedClap();
        reactions->WrongSolve(*this);
        StopTimer(controls.turnTimer);
        SetStateDirect(STATE_LOSE_A_TURN);
        FreeSpinCheck();
    }
    // Every branch ends with solving unlocked, undoing the lock set when the wrong answer was
    // found.
    solveLocked = 0;
}

// ---- Winning --------------------------------------------------------------------------------

void RoundController::WinRound() {
    // However the win is reached again (a second state change, a second
    // answer), a round pays once.
    if (roundPaid || !current) return;
    // The flag is set before any payment, so a call arriving during the payment also returns
    // early.
    roundPaid = 1;
    SetControlState(controls.boardFrame, 1);
    switch (roundType) {
    case ROUND_TOSSUP_1000:
    case ROUND_TOSSUP_2000:
    case ROUND_TIEBREAK:
        reactions->TossupWon(*this);
        // Toss-ups and the tiebreak pay their fixed worth, which was set as wedgeValue when the
        // round was set up.
        ChangeMoney(wedgeValue, '+');
        break;
    case ROUND_ONE:
    case ROUND_MYSTERY:
        AwardPrizeTokens();
        // The '=' mode sets the round money outright: a winner holding less than kMinimumRoundWin
        // is raised to it, while a larger sum is kept.
        if (current->roundMoney < kMinimumRoundWin) ChangeMoney(kMinimumRoundWin, '=');
        break;
    case ROUND_JACKPOT:
        // The seat that won with the jackpot is kept so that the end-of-match statistics can
        // credit it.
        if (jackpotState == WEDGE_TAKEN) jackpotWinnerSeat = current->seat;
        AwardPrizeTokens();
        if (current->roundMoney < kMinimumRoundWin) ChangeMoney(kMinimumRoundWin, '=');
        break;
    default: break;
    }
    StopTimer(controls.solveTimer);
    StopTimer(controls.thinkingTimer);
    ops->StopAllSounds();
    // Winning with the jackpot always brings excitement. Under 4000 the crowd claps; at 4000 or
    // more, one draw in five (values 80 to 99) brings excitement instead of a clap.
    if (roundType == ROUND_JACKPOT && jackpotState == WEDGE_TAKEN)
        PlayExcitement();
    else if (current->roundMoney < 4000)
        PlayClap();
    else
        std::rand() % 100 >= 80 ? PlayExcitement() : PlayClap();
    PlayCue("PUZZLE_WIN", CUE_MUSIC);
    reactions->RoundWon(*this);
    if (roundType != ROUND_BONUS) {
        ShowEventMessage(HostEvent::RoundWon);
        // Only non-bonus rounds add the round's money to the match total here; a won bonus pays
        // its wedge when the round moves on.
        current->matchTotal += current->roundMoney;
    } else {
        ShowEventMessage(HostEvent::CloseBar);
    }
    ++current->roundsWon;
    ShowPlayerScore(ShownSeat());
    OpenWindow("GAME_WIN");
}

// ---- Podium and crowd -------------------------------------------------------------------------

void RoundController::FlashPodium(int code) {
    // Earlier overlays are cleared first, so only one podium flashes. The podium's score is hidden
    // under the overlay, and the bankrupt timer starts even when no seat is valid.
    ResetPodiumOverlays();
    int seat = CurrentSeat();
    if (seat >= 1 && seat <= kSeats) {
        if (code == WEDGE_LOSE_A_TURN) ShowControl(controls.loseTurnOverlays[seat - 1]);
        if (code == WEDGE_BANKRUPT) ShowControl(controls.bankruptOverlays[seat - 1]);
        HideControl(controls.podiumScores[seat - 1]);
    }
    StartTimer(controls.bankruptTimer);
}

void RoundController::PlayCrowdForValue() {
    // Values under 2000 get a clap; 2500, 3500 and the $10,000 prize get a clap and cheer. Every
    // other value, such as 2000 or 3000, plays nothing.
    if (wedgeValue < 2000)
        PlayClap();
    else if (wedgeValue == 2500 || wedgeValue == 3500 || wedgeValue == kTenThousandPrize)
        PlayClapCheer();
}

void RoundController::PlayRoundIntroCue() {
    // Only toss-ups, the tiebreak, the jackpot round and the mystery round have an intro cue;
    // round one and the bonus round play none.
    switch (roundType) {
    case ROUND_TOSSUP_1000:
    case ROUND_TOSSUP_2000:
    case ROUND_TIEBREAK: PlayCue("GAME_TOSSUP_POPUP", CUE_MUSIC); break;
    case ROUND_JACKPOT: PlayCue("GAME_JACKPOTR_INTRO", CUE_MUSIC); break;
    case ROUND_MYSTERY: PlayCue("GAME_MYSTERY_INTRO", CUE_MUSIC); break;
    default: break;
    }
}

