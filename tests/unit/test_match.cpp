// Whole matches on the game's real puzzles: the match starts, the order of
// the rounds, who goes on to the bonus round or the tiebreak and who has
// lost, and what the end of a match adds to the statistics and saves.
#include "match_callbacks.h"
#include "round_test_util.h"

namespace {

// These are matches on the real puzzles, and SetUp fails the test when they cannot be loaded.
// TearDown empties the human list and clears the current profile that some tests set, so no
// profile outlives its test.
class MatchTest : public RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        ASSERT_TRUE(NeedPuzzles());
    }
    void TearDown() override {
        g_gameData.profiles.Clear(LIST_HUMANS);
        g_gameData.currentProfile = nullptr;
        RoundTest::TearDown();
    }
    // Seats are numbered 1 to 3 here, while the contestant slots behind them are 0 to 2.
    Contestant& Seat(int seat) { return g_round.contestants[seat - 1]; }
    // Seat 1 gets the named human, and seats 2 and 3 get the computers Bo and Cy. The tiebreak
    // test depends on "Bo" ranking before "Zed" by name.
    void Trio(const char* first) {
        g_round.SetContestant(0, Human(first));
        g_round.SetContestant(1, Computer("Bo"));
        g_round.SetContestant(2, Computer("Cy"));
    }
    // The contestant in turn solves the lit puzzle; the round-end timer ends.
    void SolveAndMoveOn() {
        Light();
        ASSERT_TRUE(Solve(true));
        // GoToNextRound stands in for the round-end timer, moving the match on to its next round
        // or to its end.
        g_round.GoToNextRound();
    }
    // A bonus round on the $25,000: the given letters, three consonants and
    // a vowel that are not in the puzzle, the answer, then the bonus window
    // adds the round to the match and ends it.
    void PlayBonus(bool solve) {
        Light();
        // Setting the wedge value directly fixes the prize at $25,000, which the bonus test then
        // finds added to the match total.
        g_round.wedgeValue = 25000;
        RevealGivenLetters();
        g_round.SetState(STATE_PICK_CONSONANT);
        for (int i = 0; i < 3; ++i) Call(ConsonantNotInPuzzle());
        char vowel = 'U';
        for (char v : std::string("OIA"))
            if (!g_round.letters[v - 'A'].occurs) vowel = v;
        Call(vowel);
        ASSERT_EQ(STATE_SOLVE, g_round.state);
        g_round.bonusSolveTimer = solve ? 1 : 2;
        Type(solve);
        // A miss also needs its failed-solve timer to end before the round can move on.
        if (!solve) FailedSolveTimerEnds();
        g_round.GoToNextRound();
        MatchCallbacks::ShowBonusWinMsg(nullptr, nullptr);  // the bonus window's Continue
        g_round.EndMatch();
    }
    // Counts how many times the fake ops recorded a window of that name.
    int Windows(const char* name) const { return RecordingOps::Count(ops.windows, name); }
};

TEST_F(MatchTest, QuickPlayEndsAfterFiveTurnsWithoutASolveAndSavesTheStatistics) {
    // Saves go to a temporary directory, and saveForReal makes the fake ops write them, so a fresh
    // GameData can read the profile back below.
    std::string saves = MakeTempDir("round-save");
    g_gameData.SetSaveDirectory(saves.c_str());
    PlayerProfile* ann = Make(KIND_HUMAN, "Ann");
    g_gameData.profiles.Add(profiles.back().release(), LIST_HUMANS);
    g_gameData.currentProfile = ann;
    ops.saveForReal = true;

    ASSERT_TRUE(g_round.BeginQuickPlayMatch());
    EXPECT_EQ(ann, Seat(1).profile) << "the current profile plays";
    Light();
    // Five turns of an 18 spin with no letter called: after the fifth change of turn the round is
    // lost and the answer is shown.
    for (int turn = 1; turn <= 5; ++turn) {
        ASSERT_EQ(STATE_START_OF_TURN, g_round.state) << "turn " << turn;
        Spin(18);
        g_round.SetState(STATE_CHANGE_TURN);  // the end-of-turn timer ends
    }
    EXPECT_EQ(STATE_ROUND_LOST, g_round.state);
    EXPECT_TRUE(g_round.IsPuzzleSolved()) << "the answer is shown";
    // 150 seconds of play counts as 2 minutes in the statistics. Only whole minutes are kept and
    // the half minute is dropped.
    g_round.matchTime = 150.0f;
    g_round.GoToNextRound();
    EXPECT_EQ(OUTCOME_LOST, Seat(1).outcome);
    EXPECT_EQ(STATE_END_OF_MATCH, g_round.state);
    EXPECT_EQ(1, RecordingOps::Count(ops.cues, "GAME_OUTRO_LEADUP"));
    EXPECT_EQ(1, Windows("PLAYER_STATS"));
    // A repeated GoToNextRound and an explicit EndMatch after the end must not save or count
    // again, so saves stays at 1.
    g_round.GoToNextRound();  // a late second call
    g_round.EndMatch();
    EXPECT_EQ(1, ops.saves) << "a match ends once";
    EXPECT_EQ(2, ann->GetStat(STAT_MINUTES_PLAYED));

    // A separate GameData reloads from the save directory. This proves the modes played and the
    // minutes were written to disk, not only held in memory.
    GameData reloaded;
    reloaded.SetSaveDirectory(saves.c_str());
    reloaded.LoadAll();
    ASSERT_EQ(1, reloaded.profiles.GetCount(LIST_HUMANS));
    EXPECT_EQ(1, reloaded.profiles.Get(0, LIST_HUMANS)->GetStat(STAT_MODES_PLAYED));
    EXPECT_EQ(2, reloaded.profiles.Get(0, LIST_HUMANS)->GetStat(STAT_MINUTES_PLAYED));
    // The save directory is reset so that later tests do not write into the temporary one.
    g_gameData.SetSaveDirectory("");
}

TEST_F(MatchTest, QuickPlayWinnerGoesToTheBonusRoundAndFinishes) {
    g_round.SetContestant(0, Human("Ann"));
    ASSERT_TRUE(g_round.BeginQuickPlayMatch());
    Light();
    Spin(0);
    Call(ConsonantInPuzzle());
    // Spin(0) followed by a consonant that is in the puzzle takes the round's free-spin wedge.
    EXPECT_EQ(WEDGE_TAKEN, g_round.freeSpinWedge);
    ASSERT_TRUE(Solve(true));
    g_round.GoToNextRound();
    ASSERT_EQ(ROUND_JACKPOT, g_round.roundType);
    // Index 0 of the jackpot round's wheel reads as the free spin again, which shows that each
    // round puts the wedge back.
    g_round.SetJackpotWedgeValue(0);
    EXPECT_EQ(WEDGE_FREE_SPIN, g_round.wedgeValue) << "every round has its free spin";
    SolveAndMoveOn();
    ASSERT_EQ(ROUND_MYSTERY, g_round.roundType);
    SolveAndMoveOn();
    // The three solved rounds come to $3,000 here. The bonus later adds its $25,000, for $28,000.
    EXPECT_EQ(3000, Seat(1).matchTotal);
    EXPECT_EQ(OUTCOME_BONUS, Seat(1).outcome);
    EXPECT_EQ(1, Windows("PLAYER_STATS"));
    EXPECT_EQ(0, ops.saves) << "the match goes on";

    // Winning the match only sets the bonus outcome and opens the statistics without saving; the
    // test sets up the bonus round itself.
    ASSERT_TRUE(g_round.SetupBonusRound());
    PlayBonus(true);
    EXPECT_EQ(28000, Seat(1).matchTotal) << "3 rounds and the $25,000 prize";
    EXPECT_EQ(OUTCOME_FINISHED, Seat(1).outcome);
    EXPECT_EQ(STATE_END_OF_MATCH, g_round.state);
    PlayerProfile* ann = Seat(1).profile;
    EXPECT_EQ(1, ann->GetStat(STAT_MATCHES_WON));
    EXPECT_EQ(1, ann->GetStat(STAT_SOLO_WINS));
    EXPECT_EQ(1, ann->GetStat(STAT_BONUS_WINS));
    EXPECT_EQ(28000, ann->GetStat(STAT_MONEY_WON));
}

TEST_F(MatchTest, ThreePlayerMatchesRunThroughEveryRound) {
    // Road trip and group play run through the same rounds. ops is cleared on each pass, so the
    // window order is checked per mode.
    for (int mode : {MODE_ROAD_TRIP, MODE_GROUP_PLAY}) {
        SCOPED_TRACE(mode);
        ops.Clear();
        Trio("Ann");
        // City 4 chooses the road trip's puzzles. rfind(prefix, 0) == 0 is a prefix test on the
        // first puzzle's id.
        g_round.city = 4;
        ASSERT_TRUE(mode == MODE_ROAD_TRIP ? g_round.BeginRoadTripMatch() : g_round.BeginGroupPlayMatch());
        if (mode == MODE_ROAD_TRIP) {
            EXPECT_EQ(0u, std::string(g_round.puzzle.id).rfind("WASHINGTON_DC_TOSSUP_PUZZLE_", 0)) << g_round.puzzle.id;
        }
        // The two tossups are worth $1,000 and $2,000. Seat 1 buzzes and solves both, which makes
        // its $3,000.
        for (int worth : {1000, 2000}) {
            EXPECT_EQ(worth, g_round.wedgeValue);
            Light();
            Buzz(1);
            Type(true);
            g_round.GoToNextRound();
        }
        EXPECT_EQ(3000, Seat(1).matchTotal);
        // Round 1 opens with the leader, seat 1 with $3,000, and each round after it hands the
        // opening to the next seat.
        EXPECT_EQ(&Seat(1), g_round.current) << "round 1 opens with the leader";
        SolveAndMoveOn();
        EXPECT_EQ("$5,000", Text(jackpotDisplay[0]));
        EXPECT_EQ(&Seat(2), g_round.current) << "the next seat opens the jackpot round";
        SolveAndMoveOn();  // Bo's control solves through the same steps
        EXPECT_EQ(&Seat(3), g_round.current);
        SolveAndMoveOn();
        const char* order[] = {"START_TOSSUP1000", "START_TOSSUP2000", "START_ROUND1", "START_JACKPOTROUND",
                               "START_MISTERYROUND", "PLAYER_STATS"};
        // GAME_WIN entries are removed before the comparison, so the order is checked on the start
        // windows and the statistics alone, however many win windows appeared.
        ops.windows.erase(std::remove(ops.windows.begin(), ops.windows.end(), "GAME_WIN"), ops.windows.end());
        EXPECT_EQ(std::vector<std::string>(order, order + 6), ops.windows);
        EXPECT_EQ(OUTCOME_BONUS, Seat(1).outcome);
        EXPECT_EQ(OUTCOME_LOST, Seat(2).outcome);
        EXPECT_EQ(0, ops.saves) << "a human winner goes on";

        // In the bonus round only seat 1's avatar is bound. Once the given letters R, S, T, L, N
        // and E are revealed, every other letter of the puzzle stays hidden.
        ASSERT_TRUE(g_round.SetupBonusRound());
        EXPECT_EQ(Seat(1).profile, ops.boundTo[&avatar[0]]);
        EXPECT_EQ(nullptr, ops.boundTo[&avatar[1]]);
        Light();
        RevealGivenLetters();
        for (const FakeTile& t : tiles)
            if (IsPuzzleLetter((char)t.letter)) {
                EXPECT_EQ(std::strchr("RSTLNE", t.letter) ? TILE_SHOWN : TILE_HIDDEN, t.state);
            }
    }
}

TEST_F(MatchTest, TieForTheLeadTakesTheComputerToTheTiebreakAndRanksByMoney) {
    Trio("Zed");
    ASSERT_TRUE(g_round.BeginGroupPlayMatch());
    ASSERT_TRUE(g_round.SetupMysteryRound());
    // Zed leads with $5,000. Bo's $1,000 solve lifts $4,000 to $5,000, a tie with Zed, while Cy at
    // $3,000 is out.
    Seat(1).matchTotal = 5000;
    Seat(2).matchTotal = 4000;
    Seat(3).matchTotal = 3000;
    g_round.current = &Seat(2);
    SolveAndMoveOn();  // Bo wins $1,000: level with Zed
    EXPECT_EQ(OUTCOME_TIEBREAK, Seat(1).outcome);
    EXPECT_EQ(OUTCOME_TIEBREAK, Seat(2).outcome) << "a computer level with the leader is not out";
    EXPECT_EQ(OUTCOME_LOST, Seat(3).outcome);
    ASSERT_EQ(3u, g_round.ranking.Count());
    // Equal totals rank by name, so Bo comes before Zed, and Cy, the lowest, comes last.
    EXPECT_EQ(&Seat(2), *g_round.ranking.At(0)) << "highest first, equal totals by name";
    EXPECT_EQ(&Seat(3), *g_round.ranking.At(2));

    // Only the two tied contestants play the tiebreak. Cy's avatar is unbound and Cy may not buzz.
    ASSERT_TRUE(g_round.SetupTiebreak());
    EXPECT_EQ(nullptr, ops.boundTo[&avatar[2]]) << "the contestant who is out leaves";
    Light();
    EXPECT_TRUE(Seat(1).mayBuzz && Seat(2).mayBuzz && !Seat(3).mayBuzz);
    Buzz(2);
    Type(true);
    g_round.GoToNextRound();
    EXPECT_EQ(OUTCOME_FINISHED, Seat(2).outcome);
    EXPECT_EQ(OUTCOME_LOST, Seat(1).outcome);
    EXPECT_EQ(STATE_END_OF_MATCH, g_round.state) << "a computer winner ends the match at once";
    EXPECT_EQ(1, ops.saves);
    EXPECT_EQ(1, RecordingOps::Count(ops.cues, "GAME_OUTRO_LEADUP"));
    // The tiebreak's end builds a new ranking of just the two who played it, with Bo first.
    ASSERT_EQ(2u, g_round.ranking.Count()) << "a fresh ranking at each end";
    EXPECT_EQ(&Seat(2), *g_round.ranking.At(0));
}

TEST_F(MatchTest, RoadTripWinRecordsTheCityAndTheTour) {
    Trio("Ann");
    PlayerProfile* ann = Seat(1).profile;
    // Ann's tour is cities 1, 7 and 4, and she is on leg index 2 (city 4, the last). She has two
    // tour wins counted and her tour is running.
    const int tour[3] = {1, 7, 4};
    ann->SetTour(tour, 3);
    ann->currentLeg = 2;
    ann->SetStat(STAT_TOUR_WINS, 2);
    ann->SetStat(STAT_TOUR_RUNNING, 1);
    g_round.city = 4;
    ASSERT_TRUE(g_round.BeginRoadTripMatch());
    ASSERT_TRUE(g_round.SetupMysteryRound());
    g_round.current = &Seat(1);
    // $6,000 before the mystery round plus the solve gives the $7,000 recorded as city 4's money.
    Seat(1).matchTotal = 6000;
    SolveAndMoveOn();
    ASSERT_TRUE(g_round.SetupBonusRound());
    // The 600 seconds become the city's time entry and 10 minutes played.
    g_round.matchTime = 600.0f;
    PlayBonus(false);

    EXPECT_EQ(OUTCOME_FINISHED, Seat(1).outcome) << "the match is won, the bonus lost";
    EXPECT_EQ(std::string(HostText("MSG_LOST_ROUND_BONUS")), ops.LastMessage()) << "a lost bonus round is not congratulated";
    EXPECT_EQ(1, ann->GetStat(STAT_MATCHES_WON));
    EXPECT_EQ(0, ann->GetStat(STAT_BONUS_WINS));
    const int expected[5] = {1, 7000, 1, 1, 600};  // plays, money, rounds won, wins, seconds
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], ann->cityStats[4][i]) << i;
    EXPECT_EQ(1, ann->GetStat(STAT_TOURS_WON)) << "every city of the tour won";
    EXPECT_EQ(0, ann->GetStat(STAT_TOUR_RUNNING));
    EXPECT_EQ(10, ann->GetStat(STAT_MINUTES_PLAYED));
}

TEST_F(MatchTest, PuzzleOfTheDayPlaysItsOwnPuzzleOrReportsIt) {
    PlayerProfile* ann = Human("Ann");
    g_round.SetContestant(0, ann);
    ASSERT_TRUE(g_round.BeginQuickPlayMatch());  // a puzzle on the board
    // Year 1, day 40 is the calendar slot this test addresses as 366 + 39.
    g_round.potdYear = 1;
    g_round.potdDay = 40;
    ann->SetCalendarTexts(366 + 39, "NO_SUCH_PUZZLE", "");
    ops.Clear();
    // An unknown puzzle id makes the start fail and puts the id in the error. The board left by
    // the quick-play match is emptied, so nothing of it can be played.
    EXPECT_FALSE(g_round.BeginPuzzleOfTheDayMatch());
    EXPECT_NE(nullptr, std::strstr(g_round.GetError(), "NO_SUCH_PUZZLE"));
    EXPECT_EQ(0, g_round.characterCount) << "nothing of the last puzzle is played";
    for (const FakeTile& t : tiles) EXPECT_EQ(0, t.letter);
    EXPECT_EQ(0, g_round.CountHiddenConsonants() + g_round.CountHiddenVowels());
    EXPECT_EQ(0, Windows("START_ROUND1"));

    ann->SetCalendarTexts(366 + 39, "MAIN_ROUND_PUZZLE_77", "");
    // A result of -1 marks the day as unplayed. The solve writes its $1,000 result and a date into
    // the slot.
    ann->calendar[366 + 39].result = -1;
    ASSERT_TRUE(g_round.BeginPuzzleOfTheDayMatch());
    EXPECT_STREQ("MAIN_ROUND_PUZZLE_77", g_round.puzzle.id);
    SolveAndMoveOn();
    EXPECT_EQ(OUTCOME_FINISHED, Seat(1).outcome);
    EXPECT_EQ(STATE_END_OF_MATCH, g_round.state);
    EXPECT_EQ(1000, ann->calendar[366 + 39].result);
    EXPECT_NE(0, ann->calendar[366 + 39].date.year);
    EXPECT_EQ(1, ann->GetStat(STAT_PUZZLES_OF_THE_DAY));
}

}  // namespace
