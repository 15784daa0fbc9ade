// The match-level half of the round controller: starting a match in each
// game mode, setting up each round with its puzzle, going from round to
// round, deciding at the end who goes on and who has lost, and adding the
// match to the human contestants' statistics.
#include <cstdlib>
#include <cstring>

#include "controls_text.h"
#include "game_data.h"
#include "profiles.h"
#include "round_controller.h"
#include "trophies.h"

// ---- Puzzles -------------------------------------------------------------------

void RoundController::ClearLetters() {
    // Entry i stands for the letter 'A' + i: entry 4 is 'E'. Whether it is a vowel is stored with
    // it, and its called and occurs flags start at zero.
    for (int i = 0; i < kLetterCount; ++i) {
        LetterRecord& r = letters[i];
        r.letter = (unsigned char)('A' + i);
        r.isVowel = IsVowel((char)r.letter) ? 1 : 0;
        r.called = 0;
        r.occurs = 0;
    }
}

// Shows and fills the board for the loaded puzzle, rebuilds the letter table and resets per-round
// contestant state. It then opens the round at once, or after the opening chant when this is the
// match's first puzzle.
void RoundController::StartPuzzle() {
    paused = 0;
    leaving = 0;
    for (GuiControl* c : controls.puzzleControls) HideControl(c);
    screenSets->ShowPuzzleControls(*this);
    FillBoard();
    ClearLetters();
    // Each letter in the grid sets occurs on its entry, using the same ch - 'A' index that
    // ClearLetters used.
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c) {
            char ch = puzzle.grid[r][c];
            if (IsPuzzleLetter(ch)) letters[ch - 'A'].occurs = 1;
        }
    // Round money and the $10,000 and mystery tokens start again each round. The free-spin token
    // and the match total carry over.
    for (Contestant& c : contestants) {
        c.tenThousandToken = 0;
        c.mysteryToken = 0;
        c.roundMoney = 0;
    }
    roundPaid = 0;
    solveLocked = 0;
    // The first puzzle waits for the intro timer after the chant; later puzzles open their round
    // immediately.
    if (firstPuzzle) {
        PlayCue("WHEEL_CHANT", CUE_MUSIC);
        StartTimer(controls.introTimer);
    } else {
        StartRound();
    }
}

void RoundController::StartRound() {
    // The table is indexed directly by roundType, so its order follows the round-type values, from
    // the first toss-up to the tiebreak.
    static const char* const kIntros[] = {"START_TOSSUP1000",   "START_TOSSUP2000",   "START_ROUND1",
                                          "START_JACKPOTROUND", "START_MISTERYROUND", "START_BONUSROUND",
                                          "START_TIEBREAK"};
    if (roundType >= 0 && roundType <= ROUND_TIEBREAK) OpenWindow(kIntros[roundType]);
    PlayRoundIntroCue();
}

// ---- Rounds --------------------------------------------------------------------

bool RoundController::SetupRound() {
    // Clears the per-round flags first. In particular, roundAdvanced returns to zero so
    // GoToNextRound can move on again once this round ends.
    roundPaid = 0;
    roundAdvanced = 0;
    matchEnded = 0;
    bonusSolveTimer = 0;
    turnEndWaited = 0.0f;
    SetStateDirect(STATE_START_OF_TURN);
    // Every round starts with the match's full turn count, which is shown on the counter.
    // Three-player setups and the bonus round hide the counter afterwards.
    turnsLeft = turnsPerRound;
    TextControl::SetText(controls.turnCounter, "%d", turnsLeft);
    ShowControl(controls.turnCounter);
    LightRoundLamp(roundType);
    for (int i = 0; i < kSeats; ++i) {
        HideControl(controls.bankruptOverlays[i]);
        HideControl(controls.loseTurnOverlays[i]);
    }
    // Every round offers its free spin again.
    freeSpinWedge = WEDGE_OPEN;
    spinRequested = 0;
    wheelStopped = 0;

    const char* label = nullptr;
    PlayerProfile* first = contestants[0].profile;
    if (gameMode == MODE_PUZZLE_OF_THE_DAY) {
        // Days are counted from the first year: the day index is year × kCalendarDaysPerYear + day
        // − 1, so year 1, day 1 gives kCalendarDaysPerYear. Both the day and the index are
        // range-checked before the first seat's calendar is read.
        int day = potdYear * kCalendarDaysPerYear + potdDay - 1;
        if (first && potdDay >= 1 && potdDay <= kCalendarDaysPerYear && day >= 0 && day < kCalendarDays)
            label = first->calendar[day].text1;
    } else {
        // Other modes pick the next puzzle for this mode, city and round type, passing the first
        // seat's used-puzzle list when that seat has a profile.
        label = puzzle.ChooseNext(first ? first->usedPuzzles : nullptr, gameMode, city, roundType);
    }
    // A missing label or a failed load returns false, and every caller that sets up a round
    // returns false with it.
    if (!label || !puzzle.Load(label)) {
        // Reported, and the board left empty: the last puzzle must not be
        // played again as if it were this one.
        SetError("Puzzle \"%s\" could not be loaded", label ? label : "");
        puzzle.Clear();
        // Every grid cell gets the same filler character before FillBoard, so no letter of the
        // earlier puzzle stays on the board.
        std::memset(puzzle.grid, '%', sizeof(puzzle.grid));
        StopAllTimers();
        FillBoard();
        ClearLetters();
        SetInputPhase(PHASE_ALL_OFF);
        return false;
    }
    error[0] = '\0';
    StopAllTimers();
    StartPuzzle();

    // Both power meters are hidden first. The bonus round then works with its own meter, and every
    // other round with the standard one.
    if (controls.powerMeter) controls.powerMeter->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
    if (controls.bonusPowerMeter) controls.bonusPowerMeter->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
    powerMeter = roundType == ROUND_BONUS ? controls.bonusPowerMeter : controls.powerMeter;
    reactions->AssignAvatars(*this);
    SetInputPhase(PHASE_ALL_OFF);
    for (int i = 0; i < kSeats; ++i) {
        reactionSeat[i] = -1;
        contestants[i].tenThousandToken = 0;
        contestants[i].mysteryToken = 0;
        contestants[i].mayBuzz = 0;
    }
    StopTimer(controls.tossupRevealTimer);
    HideJackpotDisplays();
    for (int i = 0; i < kSeats; ++i) {
        TextControl::SetText(controls.podiumScores[i], "%s", "");
        // Seat 1's score is always shown; the other two seats show theirs only in three-player
        // mode.
        if (i == 0 || IsThreePlayerMode())
            ShowControl(controls.podiumScores[i]);
        else
            HideControl(controls.podiumScores[i]);
    }
    for (GuiControl* picture : controls.podiumPictures) ops->SetPictureMode(picture, PICTURE_INACTIVE);
    ShowControl(controls.wheel);
    for (GuiControl* c : controls.wheelControls) ShowControl(c);
    HideControl(controls.bonusWheel);
    for (int i = 0; i < kSeats; ++i) {
        HideControl(controls.tenThousandMarkers[i]);
        HideControl(controls.mysteryMarkers[i]);
        HideControl(controls.freeSpinMarkers[i]);
    }
    for (int i = 0; i < kSeats; ++i) {
        HideControl(controls.tenThousandDown[i]);
        HideControl(controls.mysteryCards[i]);
        HideControl(controls.mysteryWinDown[i]);
        HideControl(controls.mysteryBankruptCards[i]);
    }
    HideControl(controls.bonusPrizeDisplay);
    // The mystery round shows its two wedge faces again; every other round
    // plays the wheel's own values under them.
    for (GuiControl* face : controls.mysteryWedgeFaces) HideControl(face);
    for (GuiControl* ask : controls.jackpotAsk) HideControl(ask);
    TextControl::SetText(controls.category, "%s", "");
    for (int i = 0; i < kSeats; ++i) {
        // Each podium takes the name of whoever ShownOnSeat places there, or is blank.
        const Contestant* shown = ShownOnSeat(i + 1);
        TextControl::SetText(controls.podiumNames[i], "%s", shown ? shown->Name() : "");
    }
    for (GuiControl* c : controls.solveEntry) HideControl(c);
    TextControl::SetText(controls.solveText, "%s", "");
    return true;
}

// The toss-ups and the tiebreak differ only in their worth and line.
static bool SetupTossupKind(RoundController& rc, int type, int worth, const char* line) {
    // The round type is set before SetupRound because SetupRound reads it to light the lamp,
    // choose the puzzle and pick the power meter.
    rc.roundType = type;
    if (!rc.SetupRound()) return false;
    rc.ShowRoundSet(type);
    // Nobody has the turn until a buzz: neither the markers nor the score
    // line name a seat (the one of the last round or match would stand).
    rc.ShowSeatMarker(0);
    rc.ShowPlayerScore(0);
    // The worth is set after SetupRound, and WinRound pays it as wedgeValue when the toss-up is
    // won.
    rc.wedgeValue = worth;
    TextControl::SetText(rc.controls.turnCounter, "%s", "");
    HideControl(rc.controls.turnCounter);
    rc.ShowEventMessage(HostMessage::Prompt(line));
    return true;
}

bool RoundController::SetupTossup1000() {
    if (!SetupTossupKind(*this, ROUND_TOSSUP_1000, 1000, "MSG_PLAY_TOSSUP1000")) return false;
    reactions->RoundStart(*this);
    return true;
}

bool RoundController::SetupTossup2000() {
    if (!SetupTossupKind(*this, ROUND_TOSSUP_2000, 2000, "MSG_PLAY_TOSSUP2000")) return false;
    reactions->RoundStart(*this);
    return true;
}

// The tiebreak is worth 1000 like the first toss-up. Contestants already out of the match lose
// their avatar binding, so only those still tied are shown.
bool RoundController::SetupTiebreak() {
    if (!SetupTossupKind(*this, ROUND_TIEBREAK, 1000, "MSG_PLAY_TIEBREAK")) return false;
    for (Contestant& c : contestants)
        if (c.IsPresent() && c.outcome == OUTCOME_LOST) {
            ops->BindAvatar(c.avatar, nullptr);
            c.avatar = nullptr;
        }
    reactions->RoundStart(*this);
    return true;
}

// In a three-player match the main rounds open in turn, seat after seat.
static void NextOpener(RoundController& rc) {
    // Seats are numbered from 1, so seat % kSeats is the index of the next seat: seat 2 starts the
    // search at index 2, and seat 3 wraps to index 0. With no opener yet the search starts at
    // index 0. The first present contestant becomes both opener and current; if none is present,
    // both stay as they were.
    int start = rc.opener ? rc.opener->seat % RoundController::kSeats : 0;
    for (int k = 0; k < RoundController::kSeats; ++k) {
        Contestant* c = rc.ContestantAt((start + k) % RoundController::kSeats);
        if (c->IsPresent()) {
            rc.opener = rc.current = c;
            return;
        }
    }
}

static void HideTurnCounter(RoundController& rc) {
    TextControl::SetText(rc.controls.turnCounter, "%s", "");
    HideControl(rc.controls.turnCounter);
}

// The wedges that can be taken during a round are reopened. In three-player mode the match leader
// opens round one and becomes the opener that NextOpener rotates from.
bool RoundController::SetupRound1() {
    roundType = ROUND_ONE;
    if (!SetupRound()) return false;
    tenThousandWedge = WEDGE_OPEN;
    jackpotState = WEDGE_OPEN;
    if (IsThreePlayerMode()) {
        current = FindLeader();
        HideTurnCounter(*this);
        opener = current;
    }
    ShowPlayerScore(CurrentSeat());
    ShowSeatMarker(CurrentSeat());
    ShowRoundSet(ROUND_ONE);
    ShowEventMessage(HostMessage::Prompt("MSG_PLAY_ROUND_1"));
    reactions->RoundStart(*this);
    return true;
}

// The jackpot starts again at kJackpotStart. A free-spin token won in an earlier round shows its
// marker at the new current seat.
bool RoundController::SetupJackpotRound() {
    roundType = ROUND_JACKPOT;
    if (!SetupRound()) return false;
    jackpotState = WEDGE_OPEN;
    tenThousandWedge = WEDGE_OPEN;
    if (IsThreePlayerMode()) {
        NextOpener(*this);
        HideTurnCounter(*this);
    }
    if (current && current->freeSpinToken && CurrentSeat() >= 1)
        ShowControl(controls.freeSpinMarkers[CurrentSeat() - 1]);
    jackpotAmount = kJackpotStart;
    ShowJackpotAmount();
    for (TextControl* display : controls.jackpotDisplays) ShowControl(display);
    ShowPlayerScore(CurrentSeat());
    ShowSeatMarker(CurrentSeat());
    ShowRoundSet(ROUND_JACKPOT);
    ShowEventMessage(HostMessage::Prompt("MSG_PLAY_JACKPOT"));
    reactions->RoundStart(*this);
    return true;
}

// The mystery and jackpot state are reset after SetupRound, and the two mystery wedge faces that
// SetupRound hid are shown again.
bool RoundController::SetupMysteryRound() {
    roundType = ROUND_MYSTERY;
    if (!SetupRound()) return false;
    mysteryRevealed = 0;
    mysteryOutcome = MYSTERY_NONE;
    jackpotState = WEDGE_OPEN;
    for (GuiControl* c : controls.mysteryWedgeFaces) ShowControl(c);
    if (IsThreePlayerMode()) {
        NextOpener(*this);
        HideTurnCounter(*this);
    }
    if (current && current->freeSpinToken && CurrentSeat() >= 1)
        ShowControl(controls.freeSpinMarkers[CurrentSeat() - 1]);
    ShowPlayerScore(CurrentSeat());
    ShowSeatMarker(CurrentSeat());
    ShowRoundSet(ROUND_MYSTERY);
    ShowEventMessage(HostMessage::Prompt("MSG_PLAY_MYSTERY"));
    reactions->RoundStart(*this);
    return true;
}

// The bonus player is chosen before SetupRound, because SetupRound shows names and scores for the
// current contestant.
bool RoundController::SetupBonusRound() {
    roundType = ROUND_BONUS;
    // The contestant who goes on to it, else the leader on match total.
    current = nullptr;
    for (Contestant& c : contestants)
        if (c.IsPresent() && c.outcome == OUTCOME_BONUS && !current) current = &c;
    if (!current) current = FindLeader();
    if (!SetupRound()) return false;
    freeSpinWedge = WEDGE_OPEN;
    // The reveal starts at index 3 and counts down, as OnLetterResult expects; the queue itself
    // starts out zeroed until the letters are chosen.
    bonusCount = 3;
    std::memset(bonusQueue, 0, sizeof(bonusQueue));
    for (TextControl* score : controls.podiumScores) HideControl(score);
    HideControl(controls.wheelControls[0]);
    if (current) current->freeSpinToken = 0;
    HideTurnCounter(*this);
    HideControl(controls.wheel);
    for (GuiControl* c : controls.wheelControls) HideControl(c);
    ShowControl(controls.bonusWheel);
    DisableControl(controls.bonusWheel);
    // The bonus wheel has no free spin or $10,000 to tell of.
    for (const RoundControlSet* set : {&controls.tossupSet, &controls.round1Set, &controls.jackpotSet, &controls.mysterySet}) {
        HideControl(set->freeSpinPopup);
        HideControl(set->prizePopup);
    }
    // Its one contestant stands at the first podium: the podium's name, the
    // turn's arrow and the score line's light name and show it there.
    ShowPlayerScore(ShownSeat());
    ShowSeatMarker(ShownSeat());
    ShowEventMessage(HostMessage::Prompt("MSG_PLAY_BONUSROUND"));
    reactions->RoundStart(*this);
    return true;
}

// ---- Match starts ----------------------------------------------------------------

void RoundController::BindAvatar(int avatarIndex, Contestant* who) {
    // Binds the avatar control at this index to the contestant's profile, or to no profile when
    // who is null. For a contestant, the control is also stored as its avatar.
    GuiControl* avatar = controls.avatars[avatarIndex];
    ops->BindAvatar(avatar, who ? who->profile : nullptr);
    if (who) who->avatar = avatar;
}

// A fresh match for every contestant on its seat.
static void ResetForMatch(RoundController& rc) {
    // Each seat is set again with the profile it already holds, so a new match keeps who sits
    // where while every seat starts fresh.
    for (int i = 0; i < RoundController::kSeats; ++i) {
        Contestant* c = rc.ContestantAt(i);
        PlayerProfile* profile = c->profile;
        rc.SetContestant(i, profile);
    }
    rc.ranking.Clear();
    rc.freeSpinWedge = WEDGE_OPEN;
    rc.tenThousandWedge = WEDGE_OPEN;
    rc.jackpotState = WEDGE_OPEN;
    rc.mysteryOutcome = MYSTERY_NONE;
    rc.mysteryRevealed = 0;
    rc.jackpotWinnerSeat = 0;
    rc.matchEnded = 0;
}

// Seat 1 falls back to the current profile, and the match cannot start without one. Seats 2 and 3
// are emptied, and their avatars are unbound.
static bool BeginSolo(RoundController& rc, int mode) {
    rc.gameMode = mode;
    if (!rc.ContestantAt(0)->profile) rc.SetContestant(0, g_gameData.currentProfile);
    if (!rc.ContestantAt(0)->profile) {
        rc.SetError("No contestant to play");
        return false;
    }
    rc.SetContestant(1, nullptr);
    rc.SetContestant(2, nullptr);
    ResetForMatch(rc);
    rc.contestantCount = 1;
    rc.current = rc.opener = rc.ContestantAt(0);
    rc.BindAvatar(0, rc.current);
    rc.BindAvatar(1, nullptr);
    rc.BindAvatar(2, nullptr);
    return true;
}

bool RoundController::BeginQuickPlayMatch() {
    if (!BeginSolo(*this, MODE_QUICK_PLAY)) return false;
    // Quick Play and Puzzle of the Day limit each round to five turns. Play Alone keeps whatever
    // turnsPerRound already holds.
    turnsPerRound = 5;
    return SetupRound1();
}

bool RoundController::BeginPlayAloneMatch() {
    if (!BeginSolo(*this, MODE_PLAY_ALONE)) return false;
    return SetupRound1();
}

bool RoundController::BeginPuzzleOfTheDayMatch() {
    if (!BeginSolo(*this, MODE_PUZZLE_OF_THE_DAY)) return false;
    turnsPerRound = 5;
    return SetupRound1();
}

// Every seat must hold a profile, and seat 1 falls back to the current profile. With turnsPerRound
// set to -1, a three-player match starts with the 1000 toss-up.
static bool BeginTrio(RoundController& rc, int mode) {
    rc.gameMode = mode;
    if (!rc.ContestantAt(0)->profile) rc.SetContestant(0, g_gameData.currentProfile);
    for (int i = 0; i < RoundController::kSeats; ++i)
        if (!rc.ContestantAt(i)->profile) {
            rc.SetError("Seat %d has no contestant", i + 1);
            return false;
        }
    ResetForMatch(rc);
    rc.contestantCount = 3;
    rc.current = rc.opener = rc.ContestantAt(0);
    rc.turnsPerRound = -1;
    for (int i = 0; i < RoundController::kSeats; ++i) rc.BindAvatar(i, rc.ContestantAt(i));
    return rc.SetupTossup1000();
}

// Road Trip and Group Play start alike and differ only in the mode recorded, which
// UpdateProfileStats reads.
bool RoundController::BeginRoadTripMatch() { return BeginTrio(*this, MODE_ROAD_TRIP); }
bool RoundController::BeginGroupPlayMatch() { return BeginTrio(*this, MODE_GROUP_PLAY); }

// ---- From round to round -----------------------------------------------------------

void RoundController::GoToNextRound() {
    // The round-end timer and the end of the solution both lead here: a
    // round moves on once, and only once it is over (a late second call
    // must not skip the round that the first one set up).
    if (roundAdvanced || (state != STATE_ROUND_LOST && state != STATE_ROUND_WON)) return;
    // The flag is set before anything else, so a second caller returns at the check above even
    // though the round state is unchanged. A turn count of zero, or Puzzle of the Day, ends the
    // match after any single round.
    roundAdvanced = 1;
    if (turnsLeft == 0 || gameMode == MODE_PUZZLE_OF_THE_DAY) {
        EndMatch();
        return;
    }
    // Rounds go 1000 toss-up, 2000 toss-up, round one, jackpot, mystery, and the match ends after
    // the mystery round. A bonus round pays or reports its result before showing the money window.
    // A tiebreak is followed by another tiebreak while the lead is still tied.
    switch (roundType) {
    case ROUND_TOSSUP_1000: SetupTossup2000(); break;
    case ROUND_TOSSUP_2000: SetupRound1(); break;
    case ROUND_ONE: SetupJackpotRound(); break;
    case ROUND_JACKPOT: SetupMysteryRound(); break;
    case ROUND_MYSTERY: EndMatch(); break;
    case ROUND_BONUS:
        if (state == STATE_ROUND_LOST)
            ShowEventMessage(HostMessage::Prompt("MSG_LOST_ROUND_BONUS"));
        else if (state == STATE_ROUND_WON)
            ChangeMoney(wedgeValue, '+');
        OpenWindow("BONUS_SHOW_MONEY");
        break;
    case ROUND_TIEBREAK:
        if (FindTieForLead() != 0)
            SetupTiebreak();
        else
            EndMatch();
        break;
    default: break;
    }
}

// ---- The end of a match ---------------------------------------------------------------

// Highest total first; equal totals by name.
static bool RanksBefore(const Contestant* a, const Contestant* b) {
    // A higher total ranks first: 5000 before 3000. Equal totals fall back to byte order of the
    // names through strcmp.
    if (a->matchTotal != b->matchTotal) return a->matchTotal > b->matchTotal;
    return std::strcmp(a->Name(), b->Name()) < 0;
}

// Ranks the contestants still in play, sets each one's outcome, records statistics, and either
// shows the stats with the match still going or ends the match. matchEnded makes a repeat call do
// nothing until SetupRound clears the flag for the next round.
void RoundController::EndMatch() {
    if (matchEnded) return;
    matchEnded = 1;

    // A new list each time, shown from its first player again: a tiebreak
    // or bonus round ends the match again.
    ranking.Clear();
    statsShown = 0;
    Contestant* ranked[kSeats];
    int count = 0;
    // Insertion into the sorted array: totals arriving as 3000 and then 5000 move 5000 up to the
    // front. A contestant moves past another only when RanksBefore holds, so ties keep their seat
    // order unless the names decide. Contestants already out of the match are left unranked.
    for (Contestant& c : contestants) {
        if (!c.IsPresent() || c.outcome == OUTCOME_LOST) continue;
        int at = count++;
        while (at > 0 && RanksBefore(&c, ranked[at - 1])) {
            ranked[at] = ranked[at - 1];
            --at;
        }
        ranked[at] = &c;
    }
    for (int i = 0; i < count; ++i) ranking.Append(ranked[i]);

    Contestant* leader = FindLeader();
    int leaderTotal = leader ? leader->matchTotal : 0;
    // After the bonus round or Puzzle of the Day no further round follows, so anyone still winning
    // simply finishes.
    bool matchDecided = roundType == ROUND_BONUS || gameMode == MODE_PUZZLE_OF_THE_DAY;
    int tie = FindTieForLead();
    // A winner is any contestant whose total reaches the leader's, so everyone tied for the lead
    // counts as a winner.
    auto isWinner = [&](const Contestant* c) { return turnsLeft != 0 && c->matchTotal >= leaderTotal; };
    bool humanGoesOn = false;
    if (!matchDecided)
        for (int i = 0; i < count; ++i) humanGoesOn |= isWinner(ranked[i]) && !ranked[i]->IsComputer();

    // Outcomes are set from last rank to first. Each contestant's statistics are updated right
    // after its outcome is set, since UpdateProfileStats reads that outcome.
    for (int i = count - 1; i >= 0; --i) {
        Contestant* c = ranked[i];
        if (!isWinner(c))
            c->outcome = OUTCOME_LOST;
        else if (matchDecided)
            c->outcome = OUTCOME_FINISHED;
        else if (!c->IsComputer())
            c->outcome = tie ? OUTCOME_TIEBREAK : OUTCOME_BONUS;
        else
            // A computer level with a human leader plays the tiebreak too;
            // a computer that leads with no human beside it has won.
            c->outcome = tie && humanGoesOn ? OUTCOME_TIEBREAK : OUTCOME_FINISHED;
        UpdateProfileStats(c);
    }

    // When a human goes on to a tiebreak or bonus round, the stats window opens without ending the
    // match: no save and no outro.
    if (humanGoesOn) {
        OpenWindow("PLAYER_STATS");
        return;
    }
    StopTimer(controls.turnTimer);
    SetStateDirect(STATE_END_OF_MATCH);
    ops->SaveGame();
    // The outro sound is watched through outroTrigger, tying that control to the sound that is
    // playing.
    SoundInstance* outro = ops->PlayCue("GAME_OUTRO_LEADUP", CUE_SOUND, false);
    ops->WatchSound(controls.outroTrigger, outro);
    OpenWindow("PLAYER_STATS");
}

// Only humans with a profile are recorded, and their new-award list is cleared each time. A
// contestant going on to a tiebreak or bonus round is recorded at the EndMatch that follows it.
void RoundController::UpdateProfileStats(Contestant* who) {
    if (!who || !who->profile || who->IsComputer()) return;
    PlayerProfile* p = who->profile;
    p->ClearNewAwards();
    if (who->outcome == OUTCOME_TIEBREAK || who->outcome == OUTCOME_BONUS) return;

    // Uses the same day index and range checks as SetupRound; a day out of range leaves the
    // calendar untouched.
    int day = potdYear * kCalendarDaysPerYear + potdDay - 1;
    CalendarDay* calendarDay = potdDay >= 1 && potdDay <= kCalendarDaysPerYear && day >= 0 && day < kCalendarDays
                                   ? &p->calendar[day]
                                   : nullptr;
    int cityIndex = city >= 0 && city < kCityCount ? city : -1;

    if (who->outcome == OUTCOME_FINISHED) {
        p->AddStat(STAT_MATCHES_WON, 1);
        switch (gameMode) {
        case MODE_QUICK_PLAY:
        case MODE_PLAY_ALONE: p->AddStat(STAT_SOLO_WINS, 1); break;
        case MODE_ROAD_TRIP:
            p->AddStat(STAT_COMPUTER_WINS, 1);
            p->AddStat(STAT_TOUR_WINS, 1);
            // In a city's record, index 3 counts wins. Below, index 0 counts matches played, 1
            // adds match totals, 2 adds rounds won and 4 adds matchTime.
            if (cityIndex >= 0) p->cityStats[cityIndex][3] += 1;
            break;
        case MODE_GROUP_PLAY: {
            bool againstComputer = false;
            for (Contestant& c : contestants) againstComputer |= c.IsPresent() && c.IsComputer();
            if (againstComputer) p->AddStat(STAT_COMPUTER_WINS, 1);
            break;
        }
        case MODE_PUZZLE_OF_THE_DAY:
            p->AddStat(STAT_PUZZLES_OF_THE_DAY, 1);
            if (calendarDay) calendarDay->result = who->matchTotal;
            break;
        default: break;
        }
        // A bonus win is counted only when the match ends right after a won bonus round.
        if (roundType == ROUND_BONUS && state == STATE_ROUND_WON) p->AddStat(STAT_BONUS_WINS, 1);
    }

    switch (gameMode) {
    case MODE_QUICK_PLAY:
    // STAT_MODES_PLAYED is a bit set: 1 for the solo modes, 2 for Group Play and 4 for Road Trip.
    // Puzzle of the Day sets no bit.
    case MODE_PLAY_ALONE: p->SetStat(STAT_MODES_PLAYED, p->GetStat(STAT_MODES_PLAYED) | 1); break;
    case MODE_ROAD_TRIP:
        p->SetStat(STAT_MODES_PLAYED, p->GetStat(STAT_MODES_PLAYED) | 4);
        if (cityIndex >= 0) {
            int* record = p->cityStats[cityIndex];
            record[0] += 1;
            record[1] += who->matchTotal;
            record[2] += who->roundsWon;
            record[4] += (int)matchTime;
        }
        // Each Road Trip match is one leg. When the legs reach the tour length, the tour ends, and
        // it counts as won only when the tour wins equal that length: five wins on a five-leg
        // tour.
        ++p->currentLeg;
        if (p->GetTourLength() > 0 && p->currentLeg >= p->GetTourLength()) {
            if (p->GetStat(STAT_TOUR_WINS) == p->GetTourLength()) p->AddStat(STAT_TOURS_WON, 1);
            p->SetStat(STAT_TOUR_RUNNING, 0);
        }
        break;
    case MODE_GROUP_PLAY: p->SetStat(STAT_MODES_PLAYED, p->GetStat(STAT_MODES_PLAYED) | 2); break;
    case MODE_PUZZLE_OF_THE_DAY:
        if (calendarDay) {
            // A played day never keeps a negative result, even when the match was lost, and it is
            // stamped with today's date.
            if (calendarDay->result < 0) calendarDay->result = 0;
            GetToday(calendarDay->date);
        }
        break;
    default: break;
    }

    // Only the contestant on the seat that WinRound recorded for the jackpot gets the jackpot
    // stat.
    if (jackpotWinnerSeat != 0 && who->seat == jackpotWinnerSeat) p->AddStat(STAT_JACKPOTS_WON, 1);
    p->SetStat(STAT_LAST_MATCH_TOTAL, who->matchTotal);
    p->AddStat(STAT_MONEY_WON, who->matchTotal);
    // matchTime is converted at 60 per minute and truncated: 150 gives 2 minutes.
    p->AddStat(STAT_MINUTES_PLAYED, (int)(matchTime / 60.0f));
    CheckTrophies(g_gameData, p, gameMode, who->matchTotal);
}
