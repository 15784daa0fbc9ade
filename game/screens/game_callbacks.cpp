/*
 * Gives the GUI its game-screen callbacks by name: a fixed table pairs each name with a handler,
 * either a local one here or one from MatchCallbacks, and RegisterGameScreenCallbacks passes each
 * pair to the registry. The local handlers only forward to the global GUI manager, sound system
 * and game data, using the argument string the GUI supplies. Each handler returns whether the rest
 * of its handler list goes on. CloseWindow stops a control from closing a window twice and saves
 * the settings when an options window closes. g_currentMusic holds the music loop so that a new
 * loop stops the old one.
 */
#include "game_callbacks.h"

#include "match_callbacks.h"

#include "control_binding.h"
#include "controls_simple.h"
#include "game_data.h"
#include "gui_callbacks.h"
#include "gui_group.h"
#include "gui_manager.h"
#include "sound_system.h"

// The last instance started by PlayMusicLoop, or null before any. StopEverySound in the match
// callbacks also sets it back to null.
SoundInstance* g_currentMusic = nullptr;

namespace {

bool ChangeScreen(void*, const char* name) { return g_guiManager.OpenScreen(name); }
bool ChangeWindow(void*, const char* name) { return g_guiManager.ChangeWindow(name); }
bool OpenWindow(void*, const char* name) { return g_guiManager.OpenWindow(name); }
// Checks every window slot. A null pointer never matches, even against an empty slot.
bool IsWindow(const void* p) {
    for (int i = 0; i < GuiManager::kMaxWindows; ++i)
        if (p && p == g_guiManager.WindowAt(i)) return true;
    return false;
}

// A sender that is a screen or a window is a container and not a control, so CloseWindow does not
// read it as a GuiControl.
bool IsContainer(const void* sender) {
    for (int i = 0; i < GuiManager::kMaxScreens; ++i)
        if (sender && sender == g_guiManager.ScreenAt(i)) return true;
    return IsWindow(sender);
}

// A control closes its own window once: a timer, key or button of a window
// that is already closing (or no longer on top) closes nothing more, and
// the rest of its handler list does not run. Two ways out of one window
// (Continue pressed as its timer ends) would otherwise close the window
// opened after it and run its follow-up twice.
// The options are written as their window closes, as a player's changes
// are: a game that ends abruptly afterwards still has them.
void SaveOptionsOf(const GuiScreen* window) {
    if (window && (window == g_bound.Window(Pos().windowOptions) || window == g_bound.Window(Pos().windowIngameOptions)))
        g_gameData.SaveSettings();
}

// There are two paths. A control owned by a window closes exactly that window, and only while it
// is on top. Any other sender closes whatever window is current: a null sender, a screen or
// window, or a control owned by neither.
bool CloseWindow(void* sender, const char*) {
    // IsContainer is checked first because the static_cast below is only valid for a control.
    if (sender && !IsContainer(sender)) {
        const GuiControl* control = static_cast<const GuiControl*>(sender);
        if (control->state == GUI_STATE_CLOSING || control->state == GUI_STATE_CLOSED) return false;
        // A control whose owner is a screen rather than a window falls through to the fallback
        // below.
        if (IsWindow(control->owner)) {
            if (control->owner != g_guiManager.GetCurrentWindow()) return false;
            // A window opened over it in this frame (two timers ending
            // together) is not the one this control closes.
            GuiScreen* window = static_cast<GuiScreen*>(control->owner);
            SaveOptionsOf(window);
            return g_guiManager.CloseWindow(window);
        }
    }
    // The options are saved before the close, just as on the control path.
    SaveOptionsOf(g_guiManager.GetCurrentWindow());
    return g_guiManager.CloseWindow();
}

// "container.control": restarts that timer from its full period.
bool StartTimer(void*, const char* path) {
    // The result is null when the path names no control or names one that is not a timer. The
    // handler list still goes on in that case.
    TimerControl* timer = dynamic_cast<TimerControl*>(g_guiManager.FindControl(path));
    if (!timer) return true;
    // The timer is reset to startTime rather than resumed from where it stopped. For example, a
    // timer with startTime 5 and timeLeft 1.5 gets 5 again.
    timer->timeLeft = timer->startTime;
    timer->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
    return true;
}

bool SetActiveControl(void*, const char* path) {
    g_guiManager.SetActiveControl(g_guiManager.FindControl(path));
    return true;
}

bool PlaySound(void*, const char* cue) {
    // The last argument is 0 here, while PlayMusicLoop passes 1. The instance returned is not
    // kept, so only StopEverySound-style calls can stop it.
    g_soundSystem.Play(cue, g_gameData.settings.Get(SETTING_SOUND_VOLUME), 0);
    return true;
}

bool PlayMusic(void*, const char* cue) {
    PlayMusicLoop(cue);
    return true;
}

bool ExitGame(void*, const char*) {
    // Only raises the request; the game quits wherever quitRequest is read.
    g_gameData.quitRequest = 1;
    return true;
}

}  // namespace

void PlayMusicLoop(const char* cue) {
    // Stop is called only on an instance the sound system reports as playing, so at most one music
    // loop is kept at a time.
    if (g_soundSystem.IsPlaying(g_currentMusic)) g_currentMusic->Stop();
    // The volume setting is read at start, so a later change of SETTING_MUSIC_VOLUME does not
    // reach a loop already playing.
    g_currentMusic = g_soundSystem.Play(cue, g_gameData.settings.Get(SETTING_MUSIC_VOLUME), 1);
}

void RegisterGameScreenCallbacks(CallbackRegistry& registry) {
    using namespace MatchCallbacks;
    // Pairs a callback name as the GUI refers to it with the handler run for that name.
    struct Entry {
        const char* name;
        GuiCallback callback;
    };
    // The fixed order of the game-screen table.
    static const Entry kTable[] = {
        {"CloseWindow", CloseWindow},
        {"OpenWindow", OpenWindow},
        {"ChangeScreen", ChangeScreen},
        {"ChangeWindow", ChangeWindow},
        {"StartTimer", StartTimer},
        {"SetActiveControl", SetActiveControl},
        {"PlaySound", PlaySound},
        {"PlayMusic", PlayMusic},
        {"StopSounds", MatchCallbacks::StopSounds},
        {"SetPlayerAndReturn", SetPlayerAndReturn},
        {"OpenChooseMode", OpenChooseMode},
        {"OpenAloneOrAI", OpenAloneOrAI},
        {"OpenRoadTrip", OpenRoadTrip},
        {"ExitToMainMenu", ExitToMainMenu},
        {"ExitGame", ExitGame},
        {"OnTurnSelect", OnTurnSelect},
        {"OnGameStart", OnGameStart},
        {"StartGroupPlay", StartGroupPlay},
        {"HideMysteryWedge", HideMysteryWedge},
        {"HideMysteryBkWedge", HideMysteryBkWedge},
        {"HideMysteryWinWedge", HideMysteryWinWedge},
        {"SelectTrophy", SelectTrophy},
        {"SetTrohyIdle", SetTrohyIdle},
        {"OnTossupSolve", OnTossupSolve},
        {"Solve", Solve},
        {"Spin", Spin},
        {"ShowGauge", ShowGauge},
        {"HideGauge", HideGauge},
        {"OnDrawFullPanel", OnDrawFullPanel},
        {"Round_VerifTimer", Round_VerifTimer},
        {"OnTimerOpenFreeSpinAsk", OnTimerOpenFreeSpinAsk},
        {"OnTimerFailedSolveSolution", OnTimerFailedSolveSolution},
        {"ShowBonusWinMsg", ShowBonusWinMsg},
        {"EndRotateWheel", EndRotateWheel},
        {"EndRotateBonusWheel", EndRotateBonusWheel},
        {"EndRotateZoomWheel", EndRotateZoomWheel},
        {"ExitZoomWheel", ExitZoomWheel},
        {"OnSolveTimerUp", OnSolveTimerUp},
        {"OnChooseLetterTimerUp", OnChooseLetterTimerUp},
        {"LoopSound", LoopSound},
        {"OnTossupTimer", OnTossupTimer},
        {"NextMessage", NextMessage},
        {"FreeSpinYes", FreeSpinYes},
        {"FreeSpinNo", FreeSpinNo},
        {"JackpotYes", JackpotYes},
        {"JackpotNo", JackpotNo},
        {"EndShowSolution", EndShowSolution},
        {"GoToNextRound", GoToNextRound},
        {"InitPlayerStats", InitPlayerStats},
        {"ShowNextPlayer", ShowNextPlayer},
        {"NewGame", NewGame},
        {"WrapUpStats", WrapUpStats},
        {"PlayerStatsChangeTrophy", PlayerStatsChangeTrophy},
        {"PlayerStatsHoverTrophy", PlayerStatsHoverTrophy},
        {"PlayerStatsEndHoverTrophy", PlayerStatsEndHoverTrophy},
        {"OnEndTimerShowPodiumsScore", OnEndTimerShowPodiumsScore},
        {"MisteryRevealYes", MisteryRevealYes},
        {"PlayMysteryWinAnims", PlayMysteryWinAnims},
        {"PlayMysteryBkAnims", PlayMysteryBkAnims},
        {"MisteryRevealNo", MisteryRevealNo},
        {"ChangeTurn", ChangeTurn},
        {"PauseGame", PauseGame},
        {"ResumeGame", ResumeGame},
        {"CheckPuzzleIsSolved", CheckPuzzleIsSolved},
        {"RevealBonusInitial", RevealBonusInitial},
        {"ChooseBonusLetters", ChooseBonusLetters},
        {"SetBonusMoney", SetBonusMoney},
        {"OnOpupOnlyVowelsClose", OnOpupOnlyVowelsClose},
        {"OnEndTimerMystery", OnEndTimerMystery},
        {"OnPressBuyVowel", OnPressBuyVowel},
        {"ChoseLetter", ChoseLetter},
        {"OnTimerPlayIdleAnims", OnTimerPlayIdleAnims},
        {"OnTimerEndWaitForTheme", OnTimerEndWaitForTheme},
        {"StartTarrowickLogo", StartTarrowickLogo},
        {"LoadGameData", LoadGameData},
        {"StartQVXIntro", StartQVXIntro},
        {"PlayBk10kDownAnim", PlayBk10kDownAnim},
        {"PlayMystery10kDownAnim", PlayMystery10kDownAnim},
    };
    // The entry count must equal kGameScreenCallbackCount, so adding or removing a name also means
    // changing that constant.
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kGameScreenCallbackCount, "the game-screen table");
    // Registers the entries in table order, one Register call per entry.
    for (const Entry& e : kTable) registry.Register(e.name, e.callback);
}
