/*
 * Chooses and queues avatar animations for the contestants at each round event. Each event has
 * columns of rows, read against a draw from 0 to 99. React walks the seats and draws from one
 * column for the current contestant and from another for everyone else. Queue stores the chosen
 * index for a seat and arms that seat's reaction timer with a random delay. AssignAvatars binds
 * contestants to avatar controls and resets every queued slot to at rest, so it runs before any
 * reaction. The timer helpers arm, rearm and stop TimerControls through their start time and time
 * left.
 */
#include "sprite_reactions.h"

#include <cstdlib>

#include "controls_simple.h"
#include "lite_controls.h"
#include "model.h"
#include "model_instance.h"
#include "round_controller.h"
#include "sprite_avatar.h"

namespace {

// A row of a reaction column: the animation index while r is below the
// bound (the last row's bound is 100).
struct Row {
    // Bounds are cumulative and exclusive. In kTheirsBad, r = 30 fails 25 and passes 85, giving 9.
    // That column gives 15 for 25% of draws, 9 for 60% and 36 for 15%.
    int bound;
    int index;
};

struct Column {
    const Row* rows;
    int count;

    // Returns the first row whose bound exceeds r. An r at or past the last bound falls back to
    // the last row, so count must be at least 1.
    int Pick(int r) const {
        for (int i = 0; i < count; ++i)
            if (r < rows[i].bound) return rows[i].index;
        return rows[count - 1].index;
    }
    // Whether a draw can give anything but `index`.
    bool Offers(int index) const {
        // React relies on this before it redraws. A column such as {100, 9} offers nothing else,
        // and redrawing from it would never end.
        for (int i = 0; i < count; ++i)
            if (rows[i].index != index) return true;
        return false;
    }
};

// Takes the count from the array's own size, so it always matches the rows.
template <int N>
Column Of(const Row (&rows)[N]) {
    return Column{rows, N};
}

int Draw100() { return std::rand() % 100; }
// Gives 0.1 to 1.0 seconds in steps of 0.1. For example, rand() % 10 = 4 gives 0.5.
float RandomDelay() { return 0.1f * (float)(std::rand() % 10) + 0.1f; }

int SeatCount(const RoundController& rc) {
    int n = rc.contestantCount;
    // Clamped to 0..kSeats, so every per-seat array indexed by the loops stays in range.
    return n < 0 ? 0 : n > SpriteReactions::kSeats ? SpriteReactions::kSeats : n;
}

// The contestant of seat index i who has an avatar to move, or null.
Contestant* Reachable(RoundController& rc, int i) {
    Contestant* c = rc.ContestantAt(i);
    return SpriteAvatarOf(c) ? c : nullptr;
}

bool AtRest(const Contestant* c) { return AvatarAnimationIndexOf(c) == kAvatarAtRest; }

// Every seat in play: the current contestant draws from `mine`, the others
// from `theirs`, never giving two others the same index in a row where the
// column offers another.
void React(SpriteReactions& reactions, RoundController& rc, Column mine, Column theirs, bool atRestOnly) {
    // Only contestants other than the current one count here; skipped seats leave lastOther
    // unchanged.
    bool otherGiven = false;
    int lastOther = 0;
    for (int i = 0; i < SeatCount(rc); ++i) {
        Contestant* c = Reachable(rc, i);
        if (!c || (atRestOnly && !AtRest(c))) continue;
        int index;
        if (c == rc.current) {
            index = mine.Pick(Draw100());
        } else {
            index = theirs.Pick(Draw100());
            // In WedgeLanded, theirs is {50, 37}, {100, 9}. If the first other draws 37, the
            // second redraws until it gets 9.
            if (otherGiven && theirs.Offers(lastOther))
                while (index == lastOther) index = theirs.Pick(Draw100());
            otherGiven = true;
            lastOther = index;
        }
        reactions.Queue(i, index);
    }
}

// The columns of the reactions.
const Row kTheirsBad[] = {{25, 15}, {85, 9}, {100, 36}};
const Row kTheirsCheer[] = {{50, 36}, {85, 9}, {100, 15}};
const Row kTheirsStill[] = {{50, 9}, {100, 36}};

// Index of the avatar the current contestant plays on (the first in the
// bonus round), or -1.
int CurrentIndex(const RoundController& rc) {
    int seat = rc.ShownSeat();
    // ShownSeat is 1-based; the result is the 0-based index, or -1 outside 1..kSeats.
    return seat >= 1 && seat <= SpriteReactions::kSeats ? seat - 1 : -1;
}

// The gauge's picture as a fraction of its sequence; 0 without one.
float GaugeFraction(const GuiControl* gauge) {
    const ModelInstance* needle = gauge ? gauge->body : nullptr;
    // The zero check keeps the division defined; with frame below frameCount the result lies in
    // [0, 1).
    if (!needle || !needle->clip || needle->clip->frameCount == 0) return 0.0f;
    return (float)needle->frame / (float)needle->clip->frameCount;
}

} // namespace

SpriteReactions& LiteReactions() {
    // Built on first call and shared by every caller for the rest of the run.
    static SpriteReactions reactions;
    return reactions;
}

// ---- Timers -------------------------------------------------------------------------------

void ArmLiteTimer(TimerControl* timer, float seconds) {
    if (!timer) return;
    // Start time and time left are both set, so RearmLiteTimer can later restart the timer from
    // the same length.
    timer->startTime = seconds;
    timer->timeLeft = seconds;
    timer->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
}

void RearmLiteTimer(TimerControl* timer) {
    if (timer) ArmLiteTimer(timer, timer->startTime);
}

void StopLiteTimer(TimerControl* timer) {
    if (!timer) return;
    // The start time is kept, so a later rearm restarts the timer at its last length.
    timer->timeLeft = 0.0f;
    timer->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
}

// ---- The queue ----------------------------------------------------------------------------

int SpriteReactions::Queued(int seatIndex) const {
    // An out-of-range seat reads as kQueuedAtRest instead of indexing past the array.
    return seatIndex >= 0 && seatIndex < kSeats ? queued[seatIndex] : kQueuedAtRest;
}

void SpriteReactions::SetQueued(int seatIndex, int index) {
    if (seatIndex >= 0 && seatIndex < kSeats) queued[seatIndex] = index;
}

void SpriteReactions::Queue(int seatIndex, int index) {
    if (seatIndex < 0 || seatIndex >= kSeats) return;
    queued[seatIndex] = index;
    // ArmLiteTimer returns early on a null timer, so the index is still stored for a seat without
    // one.
    ArmLiteTimer(g_liteControls.reactionTimers[seatIndex], RandomDelay());
}

// ---- Round set-up -----------------------------------------------------------------------------

void SpriteReactions::AssignAvatar(RoundController& rc, Contestant* contestant, int seat) {
    // Seats are 1-based here. The avatar pointer is set for any control, but only a
    // SpriteAvatarControl is given the profile.
    if (!contestant || !contestant->IsPresent() || seat < 1 || seat > kSeats) return;
    GuiControl* control = g_liteControls.avatars[seat - 1];
    contestant->avatar = control;
    if (SpriteAvatarControl* avatar = dynamic_cast<SpriteAvatarControl*>(control))
        avatar->SetContestant(contestant->profile);
    int pose = kAvatarAtRest;
    if (rc.roundType == ROUND_ONE && !rc.IsThreePlayerMode()) pose = 2;  // clapping through the theme
    PlayAvatarAnimation(pose, contestant);
}

void SpriteReactions::AssignAvatars(RoundController& rc) {
    if (rc.roundType == ROUND_BONUS) {
        // One contestant, on the first avatar: nobody else may still
        // drive it, and the other two show nobody.
        for (Contestant& c : rc.contestants) c.avatar = nullptr;
        for (int i = 1; i < kSeats; ++i)
            if (SpriteAvatarControl* other = dynamic_cast<SpriteAvatarControl*>(g_liteControls.avatars[i]))
                other->SetContestant(nullptr);
        if (rc.current) {
            AssignAvatar(rc, rc.current, 1);
            PlayAvatarAnimation(36, rc.current);
        }
    } else {
        for (int i = 0; i < kSeats; ++i) {
            Contestant* c = rc.ContestantAt(i);
            if (c && c->IsPresent()) {
                AssignAvatar(rc, c, i + 1);
            } else if (SpriteAvatarControl* empty = dynamic_cast<SpriteAvatarControl*>(g_liteControls.avatars[i])) {
                // An empty seat shows nobody, not the last match's contestant.
                empty->SetContestant(nullptr);
            }
        }
    }
    // Clears every seat, including seats just given nobody, so no reaction from earlier carries
    // into the round.
    for (int& q : queued) q = kQueuedAtRest;
}

void SpriteReactions::RoundStart(RoundController& rc) {
    // Round one outside three-player mode does nothing here, so contestants keep the pose
    // AssignAvatar gave them.
    if (rc.IsThreePlayerMode() || rc.roundType != ROUND_ONE) ReactRoundStart(rc);
}

void SpriteReactions::ReactRoundStart(RoundController& rc) {
    if (rc.IsThreePlayerMode()) {
        if (rc.roundType == ROUND_TOSSUP_1000) {
            DesyncStart(rc);
            return;
        }
        for (int i = 0; i < SeatCount(rc); ++i) {
            if (!Reachable(rc, i)) continue;
            // Three seats in 100 draws queue 36 with a random delay. The rest stay at rest and
            // restart their timer at its last length.
            if (Draw100() < 75) {
                Queue(i, 36);
            } else {
                queued[i] = kQueuedAtRest;
                RearmLiteTimer(g_liteControls.reactionTimers[i]);
            }
        }
        return;
    }
    // With fewer than three players, only the current contestant moves, at once and without a
    // timer. Outside round one, a quarter of draws leave it at rest.
    if (!SpriteAvatarOf(rc.current)) return;
    if (rc.roundType == ROUND_ONE)
        PlayAvatarAnimation(36, rc.current);
    else
        PlayAvatarAnimation(Draw100() >= 75 ? kAvatarAtRest : 36, rc.current);
}

void SpriteReactions::DesyncStart(RoundController& rc) {
    static const float kDelays[kSeats] = {0.2f, 0.6f, 1.0f};
    int order[kSeats];
    // Rejection sampling makes order a permutation of 0..2, so each seat takes a different delay
    // from kDelays.
    order[0] = std::rand() % 3;
    do order[1] = std::rand() % 3;
    while (order[1] == order[0]);
    do order[2] = std::rand() % 3;
    while (order[2] == order[0] || order[2] == order[1]);
    for (int i = 0; i < kSeats; ++i)
        if (TimerControl* t = g_liteControls.desyncTimers[i]) t->startTime = kDelays[order[i]];
    // Three seats whatever the count: a seat with nobody to move is passed.
    for (int i = 0; i < kSeats; ++i) {
        // The draw is taken for every seat, even one that is then passed. At 95 in 100 the seat
        // waits on its desync timer; otherwise it plays 19 at once.
        bool late = Draw100() < 95;
        Contestant* c = Reachable(rc, i);
        if (!c) continue;
        if (late)
            RearmLiteTimer(g_liteControls.desyncTimers[i]);
        else
            PlayAvatarAnimation(19, c);
    }
}

// ---- The turn ---------------------------------------------------------------------------------

void SpriteReactions::Spin(RoundController& rc) {
    int spinner = CurrentIndex(rc);
    for (int i = 0; i < SeatCount(rc); ++i)
        if (i != spinner && Reachable(rc, i)) Queue(i, 36);
    if (spinner < 0) return;
    // Stopping the spinner's own timers keeps a reaction queued earlier from firing over the spin.
    StopLiteTimer(g_liteControls.animationTimers[spinner]);
    StopLiteTimer(g_liteControls.reactionTimers[spinner]);
    if (rc.roundType == ROUND_BONUS) {
        PlayAvatarAnimation(0, rc.current);
        return;
    }
    // The harder the swing on the gauge, the bigger the gesture.
    GuiControl* gauge = g_liteControls.spinGauge ? g_liteControls.spinGauge : rc.controls.powerMeter;
    // Truncation to tenths chooses the gesture. A fraction of 0.8 gives 8 and 32, 0.75 gives 7 and
    // 33, and 0.35 gives 3 and 31.
    int f = (int)(GaugeFraction(gauge) * 10.0f);
    queued[spinner] = f > 7 ? 32 : f >= 4 ? 33 : 31;
    ArmLiteTimer(g_liteControls.reactionTimers[spinner], 0.1f);
}

void SpriteReactions::BadWedge(RoundController& rc) {
    static const Row mine[] = {{75, 15}, {85, 12}, {100, 14}};
    // Passing true means only contestants at rest react; anyone mid-animation keeps their queued
    // slot.
    React(*this, rc, Of(mine), Of(kTheirsBad), true);
}

void SpriteReactions::WedgeLanded(RoundController& rc) {
    static const Row mine[] = {{100, 9}};
    static const Row theirs[] = {{50, 37}, {100, 9}};
    React(*this, rc, Of(mine), Of(theirs), true);
}

void SpriteReactions::BadOutcome(RoundController& rc) {
    static const Row mine[] = {{75, 15}, {100, 12}};
    React(*this, rc, Of(mine), Of(kTheirsBad), false);
}

// The crowd is disappointed, whatever went with the letter.
void SpriteReactions::LetterMissing(RoundController& rc, bool) {
    // A large disappointment plays for 10 draws in 100.
    Draw100() >= 90 ? PlayLargeDisappointment() : PlaySmallDisappointment();
    static const Row mine[] = {{50, 23}, {75, 12}, {100, 9}};
    React(*this, rc, Of(mine), Of(kTheirsStill), true);
}

void SpriteReactions::LetterFound(RoundController& rc) {
    static const Row mine[] = {{50, 36}, {75, 24}, {100, 13}};
    React(*this, rc, Of(mine), Of(kTheirsCheer), true);
}

void SpriteReactions::GoodLetter(RoundController& rc) {
    static const Row mine[] = {{50, 24}, {75, 14}, {100, 9}};
    React(*this, rc, Of(mine), Of(kTheirsCheer), true);
}

void SpriteReactions::LetterResult(RoundController& rc) {
    static const Row mine[] = {{60, 26}, {75, 12}, {100, 9}};
    React(*this, rc, Of(mine), Of(kTheirsStill), true);
}

void SpriteReactions::MysteryWin(RoundController& rc) {
    static const Row mine[] = {{50, 24}, {100, 14}};
    React(*this, rc, Of(mine), Of(kTheirsCheer), true);
}

void SpriteReactions::RoundWon(RoundController& rc) {
    static const Row mine[] = {{25, 36}, {50, 24}, {75, 19}, {100, 14}};
    static const Row theirs[] = {{100, 36}};
    React(*this, rc, Of(mine), Of(theirs), false);
}

void SpriteReactions::WrongSolve(RoundController& rc) {
    static const Row mine[] = {{50, 12}, {75, 15}, {100, 9}};
    React(*this, rc, Of(mine), Of(kTheirsStill), true);
}

void SpriteReactions::TossupTurn(RoundController& rc) {
    static const Row ready[] = {{100, 5}};
    // One single-row column for everyone: Offers is false, so each reachable seat gets 5 with no
    // redraw.
    React(*this, rc, Of(ready), Of(ready), false);
}

void SpriteReactions::SolveAttempt(RoundController& rc) {
    static const Row mine[] = {{100, 6}};
    static const Row theirs[] = {{75, 15}, {100, 5}};
    React(*this, rc, Of(mine), Of(theirs), false);
}

// ---- Idle -----------------------------------------------------------------------------------------

void SpriteReactions::PlayIdleAnimations(RoundController& rc) {
    if (rc.spinRequested) return;
    static const int kFidgets[] = {37, 15, 25, 40, 43, 44};
    // The chance is per seat, in draws out of 100.
    const int chance = rc.IsThreePlayerMode() ? 10 : 25;
    bool given = false;
    int lastGiven = 0;
    for (int i = 0; i < SeatCount(rc); ++i) {
        Contestant* c = Reachable(rc, i);
        if (!c || Draw100() >= chance) continue;
        if (rc.IsTossupType()) {
            // Only a contestant waiting to buzz shifts its pose.
            if (AvatarAnimationIndexOf(c) != 4 || !c->mayBuzz) continue;
            queued[i] = 7;
        } else {
            if (!AtRest(c)) continue;
            int index;
            do {
                // Draw100() / 16 gives 0..6. A 6 comes from draws 96 to 99 and is drawn again, so
                // each fidget is equally likely. Six entries mean a different one from lastGiven
                // always exists.
                int d = Draw100() / 16;
                index = d < 6 ? kFidgets[d] : -1;
            } while (index < 0 || (given && index == lastGiven));
            given = true;
            lastGiven = index;
            queued[i] = index;
        }
        // Restarts the seat's timer at its last length, not with a new random delay.
        RearmLiteTimer(g_liteControls.reactionTimers[i]);
    }
}
