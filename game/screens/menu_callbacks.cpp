// The menu callbacks: the start of the menu and player creation, the
// profile list, options, high scores and trophies, the instructions and
// credits. The game modes (road trip, group play, puzzle of the day, the
// start of a match) and the avatar and computer editors are in
// menu_modes.cpp; the registration of all 64 names is at the end here.
#include "menu_callbacks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board.h"
#include "controls_button.h"
#include "controls_game.h"
#include "controls_text.h"
#include "controls_value.h"
#include "font_manager.h"
#include "game_callbacks.h"
#include "game_data.h"
#include "gui_manager.h"
#include "input_state.h"
#include "match_callbacks.h"
#include "menu_rules.h"
#include "menu_screen.h"
#include "renderer.h"
#include "round_controller.h"
#include "sound_system.h"
#include "strings.h"
#include "trophies.h"

namespace {

// Controls of the windows the menus fill most, by the running edition's table.
GuiControl* ProfileListControl(int c) { return MenuWindowControl(Pos().windowPlayerProfilesPopup, c); }
GuiControl* HighScoreControl(int c) { return MenuWindowControl(Pos().windowHighScores, c); }
GuiControl* CabinetControl(int c) { return MenuWindowControl(Pos().windowTrophyWnd, c); }

}  // namespace

namespace {

const int kAnimIdle1 = 1;  // "avatar_idle_01"
const int kAnimIdle3 = 3;  // "avatar_idle_03"

PlayerProfile* CurrentPlayer() { return g_gameData.currentProfile; }

// ---- Entry and player creation ------------------------------------------------

bool InitMenu(void*, const char*) {
    // Starts the menu music loop, then picks the first window: name entry when there is no current
    // player yet, otherwise the main menu. In the name-entry case it sets MAIN_MENU as the window
    // that CancelCreate changes to.
    PlayMusicLoop("UI_MENU_BG_LOOP_8BAR");
    if (!CurrentPlayer()) {
        CopyString(g_menu.returnWindow, sizeof(g_menu.returnWindow), "MAIN_MENU");
        g_guiManager.OpenWindow("ENTER_NAME");
    } else if (g_guiManager.QueuedCommands() == 0) {
        // The main menu is opened only when the GUI manager has no queued commands, so a command
        // already waiting is not followed by this window.
        g_guiManager.OpenWindow("MAIN_MENU");
    }
    return true;
}


// The window that holds a control (the sender may be the window itself).
GuiGroup* HolderOf(void* sender) {
    // Checks first whether the sender is itself one of the open windows, comparing pointers and
    // stopping at the first empty slot. Otherwise it treats the sender as a control and returns
    // its owner. With a null sender or an ownerless control it falls back to the name-entry
    // window.
    for (int i = 0; sender && i < GuiManager::kMaxWindows; ++i) {
        GuiWindow* w = g_guiManager.WindowAt(i);
        if (!w) break;
        if (w == sender) return w;
    }
    GuiControl* c = static_cast<GuiControl*>(sender);
    if (c && c->owner) return c->owner;
    return g_guiManager.WindowAt(Pos().windowEnterName);
}

// Resets the name form each time it opens: the female radio is selected, the name is emptied and
// the field gets the focus. The Cancel, Escape and OK buttons are then arranged according to
// whether a player already exists.
bool InitNewPlayer(void* sender, const char*) {
    GuiGroup* window = HolderOf(sender);
    GuiControl* female = window ? window->FindControl("GENDER_FEMALE") : nullptr;
    GuiControl* field = window ? window->FindControl("EDIT_NAME") : nullptr;
    // Used when the holder has no EDIT_NAME control, for example when HolderOf fell back to the
    // name-entry window; the field is then looked up through the position table.
    if (!field) field = MenuWindowControl(Pos().windowEnterName, Pos().enterNameField);
    if (RadioButtonControl* r = dynamic_cast<RadioButtonControl*>(female)) r->Select(true);
    SetTextOf(field, "");
    g_guiManager.SetActiveControl(field);
    // The very first player cannot be cancelled: every mode needs one.
    // Escape does what Cancel does, and goes with it; OK stands opposite
    // Cancel, or alone in the middle.
    const bool cancels = CurrentPlayer() != nullptr;
    GuiControl* cancel = ControlOf(sender, Pos().windowEnterName, Pos().enterNameCancel);
    ShowControlIf(cancel, cancels);
    ShowControlIf(ControlOf(sender, Pos().windowEnterName, Pos().enterNameEscape), cancels);
    GuiControl* ok = ControlOf(sender, Pos().windowEnterName, Pos().enterNameOk);
    // Only x moves. For example, with Cancel at x = 120, OK goes to x = -120, mirrored across the
    // middle; with no current player it goes to 0, the centre. Nothing moves when either button is
    // missing.
    if (ok && cancel) ok->SetPosition(cancels ? -cancel->position.x : 0.0f, ok->position.y, ok->position.z);
    return true;
}

bool ForceActiveEdit(void*, const char*) { return false; }

// Trims and checks the typed name, builds a new human profile in the scratch slot, commits it,
// then builds its puzzle calendar and saves. Every failure returns false; the two name errors also
// open their error window first.
bool CreatePlayer(void* sender, const char* argument) {
    GuiGroup* window = HolderOf(sender);
    EditControl* field = window ? dynamic_cast<EditControl*>(window->FindControl("EDIT_NAME")) : nullptr;
    // The blanks around a name go, from the field too: after an error the
    // player types on from the name as it will be saved.
    if (field) {
        TrimName(field->text);
        // The caret is placed again because trimming can shorten the text it was in.
        field->PlaceCaret();
    }
    const char* name = field ? field->text : nullptr;
    ProfileManager& profiles = g_gameData.profiles;
    // New players are humans: their names are checked against the humans,
    // whichever list the player list shows.
    switch (CheckPlayerName(name, profiles, LIST_HUMANS)) {
    case NAME_EMPTY: g_guiManager.OpenWindow("NAME_ERROR"); return false;
    case NAME_TAKEN: g_guiManager.OpenWindow("NAME_EXISTS_ERROR"); return false;
    default: break;
    }
    RadioButtonControl* female =
        window ? dynamic_cast<RadioButtonControl*>(window->FindControl("GENDER_FEMALE")) : nullptr;
    // Female only when the radio exists and is selected; a missing radio gives a male player.
    int gender = female && female->state == GUI_STATE_SELECTED ? GENDER_FEMALE : GENDER_MALE;

    // The scratch sequence is CreateScratch, then GetScratch for the working copy, then
    // CommitScratch, which yields the stored profile. A null working copy ends the call before
    // anything is committed.
    profiles.CreateScratch(LIST_HUMANS);
    PlayerProfile* working = profiles.GetScratch(gender);
    if (!working) return false;
    AvatarAppearance& look = working->appearance;
    // Every part is given part 0 and colour 1 before gender and name are set, so
    // RandomizeAppearance starts from the same values each time.
    for (int part = 0; part < PART_COUNT; ++part) {
        look.SetPart(0, part);
        look.SetColour(1, part);
    }
    look.SetGender(gender);
    look.SetName(name);
    RandomizeAppearance(working);
    PlayerProfile* created = profiles.CommitScratch(gender, LIST_HUMANS);
    // Called before the null check, so the edited profiles are released whether or not the commit
    // produced a player.
    profiles.ReleaseEditedProfiles(2);
    if (!created) return false;

    // "FIRST": the new player plays from now on, wherever it was made.
    if (argument && std::strcmp(argument, "FIRST") == 0) g_gameData.currentProfile = created;
    // Set for every created player, with or without FIRST.
    g_menu.edited = created;
    GameDate today;
    GetToday(today);
    // The calendar is built from today's date as GetToday reports it, and the save that follows
    // stores the new player at once.
    BuildPuzzleCalendar(*created, today, NextCalendarPuzzle);
    g_gameData.Save();
    return true;
}

// Changes to the window stored in g_menu.returnWindow, which InitMenu or SetWindowAfterEdit set.
bool CancelCreate(void*, const char*) { return g_guiManager.ChangeWindow(g_menu.returnWindow); }

bool SetWindowAfterEdit(void*, const char* name) {
    // A null argument stores MAIN_MENU, so CancelCreate always has a window name.
    CopyString(g_menu.returnWindow, sizeof(g_menu.returnWindow), name ? name : "MAIN_MENU");
    return true;
}

// Main menu: 2 the avatar, 3 the player's name.
bool InitMainMenuWnd(void* sender, const char*) {
    // With no current player the avatar is bound to null and the name text is left empty.
    PlayerProfile* p = CurrentPlayer();
    BindMenuAvatar(ControlOf(sender, Pos().windowMainMenu, Pos().mainMenuAvatar), p, kAnimIdle1);
    SetTextOf(ControlOf(sender, Pos().windowMainMenu, Pos().mainMenuPlayerName), "%s",
              p && p->GetName() ? p->GetName() : "");
    return true;
}

// ---- Profiles ------------------------------------------------------------------

// Profile list: ten entries (radio buttons), New Player, Delete, five detail
// texts and five trophy icons; two groups hold the entries' avatars and names.
const int kListEntries = 10;
// Only five trophy icons fit the profile list; ShowProfileDetails hides those a player has not
// won.
const int kListTrophyCount = 5;

// Returns the first entry that is selected, or one that is not open but is waiting to become
// selected. The second case catches a selection made before the window has opened. It returns -1
// when no entry qualifies, which PlayerProfileDetails treats as nothing to show.
int SelectedEntry() {
    for (int k = 0; k < kListEntries; ++k) {
        GuiControl* c = ProfileListControl(Pos().listEntry1 + k);
        if (c && c->state == GUI_STATE_SELECTED) return k;
        if (c && !c->IsOpen() && c->pendingState == GUI_STATE_SELECTED) return k;
    }
    return -1;
}

}  // namespace

PlayerProfile* ProfileListEntry(int entry) {
    // Out-of-range entries, -1 among them, give null, so callers can pass SelectedEntry() straight
    // in.
    return entry >= 0 && entry < kListEntries ? g_menu.listEntries[entry] : nullptr;
}

// First unbinds all ten avatars and clears g_menu.listEntries, then fills up to ten entries from
// the given list. Entries past the list's count are deselected, disabled and hidden along with
// their avatar and name. Each shown entry is selected only if it holds the current player.
void FillProfileList(int list) {
    ProfileManager& profiles = g_gameData.profiles;
    for (int k = 0; k < kListEntries; ++k) {
        BindMenuAvatar(MenuGroupControl(Pos().groupProfileAvatars, k), nullptr, -1);
        g_menu.listEntries[k] = nullptr;
    }
    int count = profiles.GetCount(list);
    for (int k = 0; k < kListEntries; ++k) {
        PlayerProfile* p = k < count ? profiles.Get(k, list) : nullptr;
        g_menu.listEntries[k] = p;
        RadioButtonControl* entry = dynamic_cast<RadioButtonControl*>(ProfileListControl(Pos().listEntry1 + k));
        GuiControl* avatar = MenuGroupControl(Pos().groupProfileAvatars, k);
        if (!p) {
            if (entry) {
                entry->Select(false);
                entry->SetFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE);
                HideControl(entry);
            }
            HideControl(avatar);
            SetTextOf(MenuGroupControl(Pos().groupProfileNames, k), "");
            continue;
        }
        ShowControl(entry);
        ShowControl(avatar);
        BindMenuAvatar(avatar, p, kAnimIdle3);
        if (entry) {
            // For example, if the current player is third in the list, entry 2 is selected and all
            // the others are deselected.
            if (p == CurrentPlayer()) entry->Select(true);
            else entry->Select(false);
        }
        SetTextOf(MenuGroupControl(Pos().groupProfileNames, k), "%s", p->GetName() ? p->GetName() : "");
    }
    // A list without the current player (the computers) starts on its first.
    if (SelectedEntry() < 0 && count > 0)
        if (RadioButtonControl* first = dynamic_cast<RadioButtonControl*>(ProfileListControl(Pos().listEntry1)))
            first->Select(true);
}

// Does nothing for an empty or out-of-range entry, so the texts already shown stay. The five stat
// texts sit at listWinnings to listWinnings + 4. Minutes are shown as whole hours, so 125 minutes
// appears as 2.
void ShowProfileDetails(int entry) {
    PlayerProfile* p = ProfileListEntry(entry);
    if (!p) return;
    char money[32];
    CopyString(money, sizeof(money), FormatMoney(p->GetStat(STAT_MONEY_WON)));
    SetTextOf(ProfileListControl(Pos().listWinnings), "$%s", money);
    SetTextOf(ProfileListControl(Pos().listWinnings + 1), "%i", p->GetStat(STAT_MATCHES_WON));
    SetTextOf(ProfileListControl(Pos().listWinnings + 2), "%i", p->GetStat(STAT_JACKPOTS_WON));
    SetTextOf(ProfileListControl(Pos().listWinnings + 3), "%i", p->GetStat(STAT_BONUS_WINS));
    SetTextOf(ProfileListControl(Pos().listWinnings + 4), "%i", p->GetStat(STAT_MINUTES_PLAYED) / 60);
    // As many trophy icons as the window has places for; the rest hidden.
    unsigned won = p->GetTrophyCount();
    for (int i = 0; i < kListTrophyCount; ++i) {
        GuiControl* icon = ProfileListControl(Pos().listTrophyIcon1 + i);
        // A record is fetched only for indexes below the player's trophy count; the icons past
        // that count are hidden.
        TrophyRecord* r = (unsigned)i < won ? p->GetTrophy((unsigned)i) : nullptr;
        const TrophyDef* def = r ? g_gameData.trophies.At(r->trophyId) : nullptr;
        if (!icon) continue;
        if (!r) {
            HideControl(icon);
            continue;
        }
        // The model is swapped only on an open icon, releasing its visuals before the name changes
        // and building them again after. Without a definition or model the icon is still shown
        // with the model it had.
        if (def && def->modelId && icon->IsOpen()) {
            icon->ReleaseVisuals();
            SetString(icon->modelName, def->modelId);
            icon->BuildVisuals();
            icon->SetState(GUI_STATE_IDLE);
        }
        ShowControl(icon);
    }
}

namespace {

bool PlayerProfileDetails(void*, const char* argument) {
    // The argument is an entry index as text, and null means entry 0. "-1", meaning nothing
    // selected, succeeds without changing anything, while an empty entry returns false.
    int entry = argument ? std::atoi(argument) : 0;
    if (entry == -1) return true;
    if (!ProfileListEntry(entry)) return false;
    ShowProfileDetails(entry);
    return true;
}

// Shows the selected entry's details again after hovering. It formats the index and passes it
// through PlayerProfileDetails, so with nothing selected the "-1" case leaves the texts alone.
bool PlayerProfileHoverEnd(void*, const char*) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", SelectedEntry());
    return PlayerProfileDetails(nullptr, text);
}

// New Player appears only on the humans list with fewer than ten humans. Delete appears only on
// that list with more than one human, so the last player can never be deleted from here. For
// example, ten humans hide New Player.
void UpdateListButtons() {
    int humans = g_gameData.profiles.GetCount(LIST_HUMANS);
    bool showingHumans = g_gameData.profiles.GetCurrentList() == LIST_HUMANS;
    ShowControlIf(ProfileListControl(Pos().listNewPlayer), showingHumans && humans < kListEntries);
    ShowControlIf(ProfileListControl(Pos().listDelete), showingHumans && humans > 1);
}

// Deselects, disables and blanks all ten entries before filling them, and always opens on the
// humans list, whichever list was shown last.
bool InitProfiles(void*, const char*) {
    for (int k = 0; k < kListEntries; ++k) {
        RadioButtonControl* entry = dynamic_cast<RadioButtonControl*>(ProfileListControl(Pos().listEntry1 + k));
        if (entry) {
            entry->Select(false);
            entry->SetFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE);
        }
        SetTextOf(MenuGroupControl(Pos().groupProfileNames, k), "");
    }
    g_gameData.profiles.SetCurrentList(LIST_HUMANS);
    FillProfileList(LIST_HUMANS);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", SelectedEntry());
    PlayerProfileDetails(nullptr, text);
    UpdateListButtons();
    return true;
}

// Switches between the humans and computers lists. FillProfileList selects the first entry when
// the current player is not in the new list, so the details below normally show a profile.
bool ToggleHumanAI(void*, const char*) {
    ProfileManager& profiles = g_gameData.profiles;
    int list = profiles.GetCurrentList() == LIST_HUMANS ? LIST_COMPUTERS : LIST_HUMANS;
    profiles.SetCurrentList(list);
    FillProfileList(list);
    UpdateListButtons();
    ShowProfileDetails(SelectedEntry());
    return true;
}

// Remembers the selected entry for DeletePlayer. With nothing selected it keeps the index stored
// earlier.
bool OnPressDelete(void*, const char*) {
    int entry = SelectedEntry();
    if (entry >= 0) g_menu.deleteIndex = entry;
    // The question names whom it deletes.
    const PlayerProfile* doomed = ProfileListEntry(g_menu.deleteIndex);
    if (doomed && doomed->GetName()) {
        TextControl* question =
            dynamic_cast<TextControl*>(MenuWindowControl(Pos().windowDeletePlayer, Pos().deletePlayerMessage));
        // The question is built from two parts of the host text around the player's name.
        TextControl::SetText(question, "%s %s %s", HostText("CONFIRM_DELETE_NAMED", 0), doomed->GetName(),
                             HostText("CONFIRM_DELETE_NAMED", 1));
        if (question) question->SetTextBlock(nullptr);
    }
    return g_guiManager.ChangeWindow("DELETE_PLAYER");
}

// Deletes the profile at g_menu.deleteIndex only if it is a human, is found in the manager and
// more than one human remains. Before deleting, it clears every menu and round reference to that
// profile.
bool DeletePlayer(void*, const char*) {
    ProfileManager& profiles = g_gameData.profiles;
    // Only players are deleted here, never a computer contestant, and only
    // while more than one is left.
    PlayerProfile* doomed = ProfileListEntry(g_menu.deleteIndex);
    int index = doomed ? profiles.IndexOf(doomed) : -1;
    if (doomed && doomed->GetKind() == KIND_HUMAN && index >= 0 && profiles.GetCount(LIST_HUMANS) > 1) {
        PlayerProfile* current = CurrentPlayer();
        if (g_menu.edited == doomed) g_menu.edited = nullptr;
        if (g_menu.trophyProfile == doomed) g_menu.trophyProfile = nullptr;
        for (int slot = 0; slot < RoundController::kSeats; ++slot)
            if (g_round.ContestantAt(slot)->profile == doomed) g_round.SetContestant(slot, nullptr);
        g_gameData.DeleteHumanProfile(index);
        // Deleting somebody else leaves the current player as it was.
        if (current != doomed) g_gameData.currentProfile = current;
        // All list entries are cleared because they still point into the profiles the deletion
        // changed; the reopened list fills them again.
        for (PlayerProfile*& e : g_menu.listEntries) e = nullptr;
    }
    // The index is reset, the data saved and the list reopened, whether or not anything was
    // deleted.
    g_menu.deleteIndex = -1;
    g_gameData.Save();
    return g_guiManager.ChangeWindow("PLAYER_PROFILES_POPUP");
}

// ---- Options -------------------------------------------------------------------

// In-game options.

GuiControl* Opt(int c) { return MenuWindowControl(Pos().windowOptions, c); }

// Shows Apply only when the dialog's video values differ from the saved settings. Refresh rate and
// colour depth are compared only in full screen, where they are shown. For example, saved windowed
// 1024x768 with the slider moved to 800x600 makes Apply appear.
void RefreshApplyButton() {
    const Settings& s = g_gameData.settings;
    bool fullScreen = CheckOf(Opt(Pos().optionsFullScreen));
    int width, height;
    ResolutionAt(ResolutionIndex(SliderOf(Opt(Pos().optionsResolution))), &width, &height);
    // Settings hold floats, so the integer width and height are cast before being compared.
    bool same = fullScreen == (s.Get(SETTING_FULL_SCREEN) != 0.0f) && (float)width == s.Get(SETTING_WIDTH) &&
                (float)height == s.Get(SETTING_HEIGHT);
    if (same && fullScreen) {
        int rate = RefreshAt(RefreshIndex(SliderOf(Opt(Pos().optionsRefresh))));
        same = (float)rate == s.Get(SETTING_REFRESH_RATE) &&
               CheckOf(Opt(Pos().optionsHighQuality)) == (s.Get(SETTING_BITS_PER_PIXEL) == 32.0f);
    }
    ShowControlIf(Opt(Pos().optionsApply), !same);
}

// Loads every option control from the saved settings, so Apply starts hidden. The two video
// sliders are restored from their saved slider positions, while their texts show the saved width,
// height and rate.
bool InitOptions(void*, const char*) {
    const Settings& s = g_gameData.settings;
    HideControl(Opt(Pos().optionsApply));
    SetSliderOf(Opt(Pos().optionsSound), s.Get(SETTING_SOUND_VOLUME));
    SetSliderOf(Opt(Pos().optionsMusic), s.Get(SETTING_MUSIC_VOLUME));
    bool fullScreen = s.Get(SETTING_FULL_SCREEN) != 0.0f;
    SetCheckOf(Opt(Pos().optionsFullScreen), fullScreen);
    SetCheckOf(Opt(Pos().optionsHighQuality), s.Get(SETTING_BITS_PER_PIXEL) == 32.0f);
    SetSliderOf(Opt(Pos().optionsResolution), s.Get(SETTING_VIDEO_OPTION_1));
    SetSliderOf(Opt(Pos().optionsRefresh), s.Get(SETTING_VIDEO_OPTION_2));
    // %0.f prints the floats with no decimals, so 1024 and 768 show as {1024x768}.
    SetTextOf(Opt(Pos().optionsResolutionText), "{%0.fx%0.f}", s.Get(SETTING_WIDTH), s.Get(SETTING_HEIGHT));
    SetTextOf(Opt(Pos().optionsRefreshText), "{%0.f Hz}", s.Get(SETTING_REFRESH_RATE));
    ShowFullScreenOnlyOptions(fullScreen);
    // Where the driver cannot change it, vertical sync is not offered.
    bool vsync = g_renderer.CanSetVerticalSync();
    ShowControlIf(Opt(Pos().optionsVSync), vsync);
    ShowControlIf(Opt(Pos().optionsVSyncLabel), vsync);
    SetCheckOf(Opt(Pos().optionsVSync), s.Get(SETTING_VERTICAL_SYNC) != 0.0f);
    return true;
}

// Stores the sound volume and applies it through SetVolumeAll. The current music is passed along
// only while it plays, and null otherwise.
bool ModifySoundValue(void* sender, const char*) {
    SliderControl* slider = dynamic_cast<SliderControl*>(static_cast<GuiControl*>(sender));
    if (!slider) return true;
    g_gameData.settings.Set(SETTING_SOUND_VOLUME, slider->value);
    SoundInstance* music = g_soundSystem.IsPlaying(g_currentMusic) ? g_currentMusic : nullptr;
    g_soundSystem.SetVolumeAll(slider->value, music);
    return true;
}

bool ModifyMusicValue(void* sender, const char*) {
    SliderControl* slider = dynamic_cast<SliderControl*>(static_cast<GuiControl*>(sender));
    if (!slider) return true;
    g_gameData.settings.Set(SETTING_MUSIC_VOLUME, slider->value);
    // The value is stored even when no music is playing; it is applied to the music only while it
    // plays.
    if (g_soundSystem.IsPlaying(g_currentMusic)) g_currentMusic->SetVolume(slider->value);
    return true;
}

// Only shows or hides the full-screen controls and refreshes Apply; nothing changes until
// ApplyVideo.
bool ToggleFullscreenWindowed(void*, const char*) {
    ShowFullScreenOnlyOptions(CheckOf(Opt(Pos().optionsFullScreen)));
    RefreshApplyButton();
    return true;
}

bool ToggleHighQuality(void*, const char*) {
    RefreshApplyButton();
    return true;
}

bool ToggleVSync(void*, const char*) {
    Settings& s = g_gameData.settings;
    // The new state comes from flipping the saved setting, not from reading the check box. The
    // device is reset after the change.
    bool on = s.Get(SETTING_VERTICAL_SYNC) == 0.0f;
    s.Set(SETTING_VERTICAL_SYNC, on ? 1.0f : 0.0f);
    g_renderer.SetVerticalSync(on);
    g_renderer.ResetDevice();
    return true;
}

bool ModifyResolution(void*, const char*) {
    int width, height;
    // Only the text and the Apply button follow the slider; the resolution itself waits for
    // ApplyVideo.
    ResolutionAt(ResolutionIndex(SliderOf(Opt(Pos().optionsResolution))), &width, &height);
    SetTextOf(Opt(Pos().optionsResolutionText), "{%ix%i}", width, height);
    RefreshApplyButton();
    return true;
}

bool ModifyRefreshRate(void*, const char*) {
    SetTextOf(Opt(Pos().optionsRefreshText), "{%i Hz}", RefreshAt(RefreshIndex(SliderOf(Opt(Pos().optionsRefresh)))));
    RefreshApplyButton();
    return true;
}

// Builds a trial settings object holding only the display values and asks ApplyDisplayMode to use
// it. On failure it opens VIDEO_ERROR and reloads the dialog from the saved settings, undoing the
// user's changes there. On success it saves the values and hides Apply.
bool ApplyVideo(void*, const char*) {
    Settings trial;
    bool fullScreen = CheckOf(Opt(Pos().optionsFullScreen));
    float resolutionSlider = SliderOf(Opt(Pos().optionsResolution));
    float refreshSlider = SliderOf(Opt(Pos().optionsRefresh));
    int width, height;
    ResolutionAt(ResolutionIndex(resolutionSlider), &width, &height);
    trial.Set(SETTING_FULL_SCREEN, fullScreen ? 1.0f : 0.0f);
    trial.Set(SETTING_WIDTH, (float)width);
    trial.Set(SETTING_HEIGHT, (float)height);
    trial.Set(SETTING_BITS_PER_PIXEL, CheckOf(Opt(Pos().optionsHighQuality)) ? 32.0f : 16.0f);
    trial.Set(SETTING_REFRESH_RATE, (float)RefreshAt(RefreshIndex(refreshSlider)));
    if (!g_gameData.ApplyDisplayMode(trial)) {
        g_guiManager.OpenWindow("VIDEO_ERROR");
        InitOptions(nullptr, nullptr);
        return false;
    }
    Settings& s = g_gameData.settings;
    s.Set(SETTING_FULL_SCREEN, trial.Get(SETTING_FULL_SCREEN));
    s.Set(SETTING_WIDTH, trial.Get(SETTING_WIDTH));
    s.Set(SETTING_HEIGHT, trial.Get(SETTING_HEIGHT));
    // The slider position is saved too, because InitOptions restores the slider from it rather
    // than from the width.
    s.Set(SETTING_VIDEO_OPTION_1, resolutionSlider);
    // Depth, refresh rate and the refresh slider are saved only in full screen, so a windowed
    // apply keeps the earlier full-screen choices.
    if (fullScreen) {
        s.Set(SETTING_BITS_PER_PIXEL, trial.Get(SETTING_BITS_PER_PIXEL));
        s.Set(SETTING_REFRESH_RATE, trial.Get(SETTING_REFRESH_RATE));
        s.Set(SETTING_VIDEO_OPTION_2, refreshSlider);
    }
    HideControl(Opt(Pos().optionsApply));
    return true;
}

bool InitInGameOptions(void* sender, const char*) {
    const Settings& s = g_gameData.settings;
    SetSliderOf(ControlOf(sender, Pos().windowIngameOptions, Pos().ingameMusic), s.Get(SETTING_MUSIC_VOLUME));
    SetSliderOf(ControlOf(sender, Pos().windowIngameOptions, Pos().ingameSound), s.Get(SETTING_SOUND_VOLUME));
    SetCheckOf(ControlOf(sender, Pos().windowIngameOptions, Pos().ingameFullScreen),
               s.Get(SETTING_FULL_SCREEN) != 0.0f);
    return true;
}

// Tries the current settings with only full screen flipped. On success only that setting is saved.
// On failure it shows a message box and puts the check box back, so the box matches the display
// mode still in use.
bool ToggleInGameFullscreenWindowed(void*, const char*) {
    GuiControl* check = MenuWindowControl(Pos().windowIngameOptions, Pos().ingameFullScreen);
    const Settings& s = g_gameData.settings;
    Settings trial;
    trial.CopyFrom(s);
    bool fullScreen = CheckOf(check);
    trial.Set(SETTING_FULL_SCREEN, fullScreen ? 1.0f : 0.0f);
    if (g_gameData.ApplyDisplayMode(trial)) {
        g_gameData.settings.Set(SETTING_FULL_SCREEN, trial.Get(SETTING_FULL_SCREEN));
        return true;
    }
    MessageBoxA(g_renderer.window, "NOT SUPPORTED!", "ERROR!", MB_OK);
    SetCheckOf(check, !fullScreen);
    return false;
}

// ---- High scores and trophies ------------------------------------------------

// The controls after the best player's avatar, up to its money.
void ShowBestPlayerDetails(bool shown) {
    // A negative avatar index means the running table has no best-player controls. Otherwise it
    // covers every control after the avatar up to and including the money; with the avatar at 10
    // and the money at 14, that is 11 to 14.
    const GuiPositions& at = Pos();
    if (at.highScoresBestAvatar < 0) return;
    for (int c = at.highScoresBestAvatar + 1; c <= at.highScoresBestMoney; ++c)
        ShowControlIf(MenuWindowControl(at.windowHighScores, c), shown);
}

// High-score window: the four tabs, the best player's avatar followed by its
// frame, name, date and money, and the name, date and amount columns. The
// tab is the argument's (the first without one), or with "LAST" the tab
// chosen last: the window opens again on it when the player comes back from
// the trophy cabinet.
bool InitHighscore(void*, const char* argument) {
    // The cabinet opened from here shows the current player's trophies.
    g_menu.trophyProfile = CurrentPlayer();
    ShowBestPlayerDetails(false);
    GuiControl* avatar = HighScoreControl(Pos().highScoresBestAvatar);
    BindMenuAvatar(avatar, nullptr, -1);
    HideControl(avatar);

    // For example, "2" gives tab 2, "LAST" gives the stored tab and "7" falls back to 0.
    int tab = !argument ? 0 : std::strcmp(argument, "LAST") == 0 ? g_menu.highScoreTab : std::atoi(argument);
    if (tab < 0 || tab > 3) tab = 0;
    g_menu.highScoreTab = tab;
    if (RadioButtonControl* r = dynamic_cast<RadioButtonControl*>(HighScoreControl(Pos().highScoresTab1 + tab)))
        r->Select(true);
    // The tabs in order show quick play, road trip, play alone and group play.
    static const int kTabModes[4] = {MODE_QUICK_PLAY, MODE_ROAD_TRIP, MODE_PLAY_ALONE, MODE_GROUP_PLAY};
    const HighScoreEntry* table = g_gameData.highScores.GetTable(kTabModes[tab]);
    if (!table) return true;
    // Row 0 is the best entry; with a score of 0 or less the best-player controls stay hidden.
    if (table[0].score > 0) {
        PlayerProfile* best = g_gameData.FindProfile(table[0].kind, table[0].profileIndex);
        ShowBestPlayerDetails(true);
        SetTextOf(HighScoreControl(Pos().highScoresBestMoney), "$%s", FormatMoney(table[0].score));
        SetTextOf(HighScoreControl(Pos().highScoresBestName), "%s",
                  table[0].profileIndex != -1 && best && best->GetName() ? best->GetName() : "");
        SetTextOf(HighScoreControl(Pos().highScoresBestDate), "%s", FormatDate(table[0].date));
        if (best) {
            ShowControl(avatar);
            BindMenuAvatar(avatar, best, kAnimIdle3);
        }
    }
    // The columns' texts stay the menu's own: the controls only show them.
    static TextBlock s_columns[3];
    TextBlock* columns[3] = {&s_columns[0], &s_columns[1], &s_columns[2]};
    // The static blocks are cleared on every open so lines do not pile up across visits.
    for (TextBlock* b : columns) b->ClearLines();
    for (int row = 0; row < kHighScoreRows; ++row) {
        const HighScoreEntry& e = table[row];
        // A row without a positive score is skipped in all three columns at once, so names, dates
        // and amounts stay on the same lines.
        if (e.score <= 0) continue;
        PlayerProfile* who = g_gameData.FindProfile(e.kind, e.profileIndex);
        char line[kMaxFormattedText + 1];
        // The name is copied into a buffer of kMaxFormattedText + 1 bytes; snprintf cuts longer
        // names to fit.
        std::snprintf(line, sizeof(line), "%s", who && who->GetName() ? who->GetName() : "");
        columns[0]->AddLine(line);
        columns[1]->AddLine(FormatDate(e.date));
        columns[2]->AddLine(FormatMoney(e.score));
    }
    const int columnControls[3] = {Pos().highScoresNames, Pos().highScoresDates, Pos().highScoresAmounts};
    for (int i = 0; i < 3; ++i) {
        if (TextControl* t = dynamic_cast<TextControl*>(HighScoreControl(columnControls[i])))
            t->SetTextBlock(columns[i]);
    }
    return true;
}

// Trophy cabinet: 2 and up the trophies, 38 and up their pictures, 74 the
// selection marker.

bool InitTrophy(void*, const char*) {
    // First sets every trophy control to mode 1 and every picture to mode 0. Then, for each trophy
    // the profile in g_menu.trophyProfile holds, it sets that trophy to mode 0 and its picture to
    // mode 2 and enables it. Ids outside 0 to TROPHY_COUNT - 1 are skipped.
    const TrophyTable& table = g_gameData.trophies;
    for (int i = 0; i < table.GetCount() && i < TROPHY_COUNT; ++i) {
        TrophyControl* trophy = dynamic_cast<TrophyControl*>(CabinetControl(Pos().cabinetTrophy0 + i));
        const TrophyDef* def = table.At(i);
        if (trophy && def && def->modelId) {
            bool open = trophy->IsOpen();
            // An open control gives up its visuals before the model name changes and builds them
            // again after; a closed one only takes the new name.
            if (open) trophy->ReleaseVisuals();
            SetString(trophy->modelName, def->modelId);
            if (open) trophy->BuildVisuals();
            trophy->SetMode(1);
        }
        if (PictureControl* picture = dynamic_cast<PictureControl*>(CabinetControl(Pos().cabinetPlaque0 + i)))
            picture->SetMode(0);
    }
    PlayerProfile* p = g_menu.trophyProfile;
    for (unsigned k = 0; p && k < p->GetTrophyCount(); ++k) {
        TrophyRecord* r = p->GetTrophy(k);
        if (!r || r->trophyId < 0 || r->trophyId >= TROPHY_COUNT) continue;
        if (TrophyControl* trophy = dynamic_cast<TrophyControl*>(CabinetControl(Pos().cabinetTrophy0 + r->trophyId)))
            trophy->SetMode(0);
        GuiControl* picture = CabinetControl(Pos().cabinetPlaque0 + r->trophyId);
        if (PictureControl* pc = dynamic_cast<PictureControl*>(picture)) pc->SetMode(2);
        SetControlEnabled(picture, true);
    }
    // Each fill starts with no trophy marked and no detail shown.
    HideControl(CabinetControl(Pos().cabinetMarker));
    MatchCallbacks::ClearTrophyDetail();
    return true;
}

bool OnPressTrophy(void*, const char*) {
    // Without a profile, set by InitHighscore, the press does nothing.
    if (!g_menu.trophyProfile) return true;
    g_guiManager.ChangeWindow("TROPHY_WND");
    // Init is called right after the window change, so the cabinet is filled even when it opens
    // without running InitTrophy itself.
    return InitTrophy(nullptr, nullptr);
}

// ---- Instructions and credits --------------------------------------------------

struct ScrollingText {
    // The three fields index the position table: the window, its text control and its scroll
    // control.
    int window;
    int text;
    int scroll;
};
ScrollingText Instructions() { return {Pos().windowInstructions, Pos().instructionsText, Pos().instructionsScroll}; }
ScrollingText Credits() { return {Pos().windowCredits, Pos().creditsText, Pos().creditsScroll}; }

void UpdateScrollingText(const ScrollingText& s) {
    TextControl* text = dynamic_cast<TextControl*>(MenuWindowControl(s.window, s.text));
    ScrollControl* scroll = dynamic_cast<ScrollControl*>(MenuWindowControl(s.window, s.scroll));
    if (!text || !scroll) return;
    int lines = text->block ? (int)text->block->LineCount() : 0;
    int shown = text->layout.linesShown;
    if (shown > 0 && lines >= shown)
        text->layout.firstLine = (int)((float)(lines - shown + 1) * scroll->value * 0.999f);
    else
        text->layout.firstLine = 0;
}

// Both the text and the scroll go back to the top each time the window opens.
void InitScrollingText(const ScrollingText& s) {
    if (TextControl* text = dynamic_cast<TextControl*>(MenuWindowControl(s.window, s.text))) text->layout.firstLine = 0;
    if (ScrollControl* scroll = dynamic_cast<ScrollControl*>(MenuWindowControl(s.window, s.scroll))) scroll->SetValue(0.0f);
}

// Moves one jump per page for "DOWN" or "UP"; any other direction returns without updating the
// text.
void PageScrollingText(const ScrollingText& s, const char* direction) {
    ScrollControl* scroll = dynamic_cast<ScrollControl*>(MenuWindowControl(s.window, s.scroll));
    if (!scroll || !direction) return;
    if (std::strcmp(direction, "DOWN") == 0) scroll->SetValue(scroll->value + scroll->jump);
    else if (std::strcmp(direction, "UP") == 0) scroll->SetValue(scroll->value - scroll->jump);
    else return;
    UpdateScrollingText(s);
}

void WheelScrollingText(const ScrollingText& s) {
    ScrollControl* scroll = dynamic_cast<ScrollControl*>(MenuWindowControl(s.window, s.scroll));
    if (!scroll) return;
    // The wheel reading is subtracted, so a positive wheel value moves the scroll value toward the
    // top.
    scroll->SetValue(scroll->value - (float)g_input.Get(INPUT_WHEEL) * scroll->jump);
    UpdateScrollingText(s);
}

// The four instruction callbacks differ from the four credits callbacks only in the ScrollingText
// they pass.
bool InstructionInit(void*, const char*) {
    InitScrollingText(Instructions());
    return true;
}
bool ChangePage(void*, const char* direction) {
    PageScrollingText(Instructions(), direction);
    return true;
}
bool RotateMouseWheel(void*, const char*) {
    WheelScrollingText(Instructions());
    return true;
}
bool UpdateInstructionsText(void*, const char*) {
    UpdateScrollingText(Instructions());
    return true;
}
bool CreditsMoreInit(void*, const char*) {
    InitScrollingText(Credits());
    return true;
}
bool ChangeCreditsPage(void*, const char* direction) {
    PageScrollingText(Credits(), direction);
    return true;
}
bool CreditsRotateMouseWheel(void*, const char*) {
    WheelScrollingText(Credits());
    return true;
}
bool UpdateCreditsText(void*, const char*) {
    UpdateScrollingText(Credits());
    return true;
}

}  // namespace

// Pairs each name with its function in the registry; a renamed function or name has to change on
// both sides of its pair.
void RegisterMenuCallbacks(CallbackRegistry& registry) {
    registry.Register("InitMenu", InitMenu);
    registry.Register("InitNewPlayer", InitNewPlayer);
    registry.Register("CreatePlayer", CreatePlayer);
    registry.Register("CancelCreate", CancelCreate);
    registry.Register("ForceActiveEdit", ForceActiveEdit);
    registry.Register("InitHighscore", InitHighscore);
    registry.Register("OnPressTrophy", OnPressTrophy);
    registry.Register("InitTrophy", InitTrophy);
    registry.Register("InitOptions", InitOptions);
    registry.Register("ModifySoundValue", ModifySoundValue);
    registry.Register("ModifyMusicValue", ModifyMusicValue);
    registry.Register("ToggleFullscreenWindowed", ToggleFullscreenWindowed);
    registry.Register("ToggleHighQuality", ToggleHighQuality);
    registry.Register("ToggleVSync", ToggleVSync);
    registry.Register("ModifyResolution", ModifyResolution);
    registry.Register("ModifyRefreshRate", ModifyRefreshRate);
    registry.Register("ApplyVideo", ApplyVideo);
    registry.Register("InitInGameOptions", InitInGameOptions);
    registry.Register("ToggleInGameFullscreenWindowed", ToggleInGameFullscreenWindowed);
    registry.Register("SetWindowAfterEdit", SetWindowAfterEdit);
    registry.Register("InitProfiles", InitProfiles);
    registry.Register("OpenEditProfile", OpenEditProfile);
    registry.Register("OnPressDelete", OnPressDelete);
    registry.Register("DeletePlayer", DeletePlayer);
    registry.Register("PlayerProfileDetails", PlayerProfileDetails);
    registry.Register("PlayerProfileHoverEnd", PlayerProfileHoverEnd);
    registry.Register("InitEditProfile", InitEditProfile);
    registry.Register("ChangeGender", ChangeGender);
    registry.Register("ChangeSkinColor", ChangeSkinColor);
    registry.Register("ChangeHairColor", ChangeHairColor);
    registry.Register("ChangeHairStyle", ChangeHairStyle);
    registry.Register("ChangeClothingStyle", ChangeClothingStyle);
    registry.Register("ToggleGlasses", ToggleGlasses);
    registry.Register("ChangeFaceHair", ChangeFaceHair);
    registry.Register("Randomize", Randomize);
    registry.Register("CancelEditPlayer", CancelEditPlayer);
    registry.Register("FinishEditPlayer", FinishEditPlayer);
    registry.Register("RotateMouseWheel", RotateMouseWheel);
    registry.Register("ChangePage", ChangePage);
    registry.Register("InstructionInit", InstructionInit);
    registry.Register("UpdateInstructionsText", UpdateInstructionsText);
    registry.Register("CreditsRotateMouseWheel", CreditsRotateMouseWheel);
    registry.Register("ChangeCreditsPage", ChangeCreditsPage);
    registry.Register("CreditsMoreInit", CreditsMoreInit);
    registry.Register("UpdateCreditsText", UpdateCreditsText);
    registry.Register("CheckCities", CheckCities);
    registry.Register("GotoRoadTrip", GotoRoadTrip);
    registry.Register("OpenCityInfo", OpenCityInfo);
    registry.Register("CloseCityInfo", CloseCityInfo);
    registry.Register("InitGroupPlay", InitGroupPlay);
    registry.Register("InitGroupPlayDropDownYellow", InitGroupPlayDropDownYellow);
    registry.Register("SelectYellowPlayer", SelectYellowPlayer);
    registry.Register("InitGroupPlayDropDownBlue", InitGroupPlayDropDownBlue);
    registry.Register("SelectBluePlayer", SelectBluePlayer);
    registry.Register("InitMainMenuWnd", InitMainMenuWnd);
    registry.Register("StartGame", StartGame);
    registry.Register("SetCurrentYearMonthToPuzzle", SetCurrentYearMonthToPuzzle);
    registry.Register("InitPuzzleMode", InitPuzzleMode);
    registry.Register("SetMonth", SetMonth);
    registry.Register("ChangeYear", ChangeYear);
    registry.Register("StartPuzzleOfTheDay", StartPuzzleOfTheDay);
    registry.Register("ToggleHumanAI", ToggleHumanAI);
    registry.Register("OpenDebugAI", OpenDebugAI);
    registry.Register("EditAIParam", EditAIParam);
}

// Refresh rate and high quality, with their labels, are offered only in full screen. This matches
// RefreshApplyButton and ApplyVideo, which compare and save those values only in full screen.
void ShowFullScreenOnlyOptions(bool fullScreen) {
    ShowControlIf(Opt(Pos().optionsRefresh), fullScreen);
    ShowControlIf(Opt(Pos().optionsRefreshText), fullScreen);
    ShowControlIf(Opt(Pos().optionsRefreshLabel), fullScreen);
    ShowControlIf(Opt(Pos().optionsHighQuality), fullScreen);
    ShowControlIf(Opt(Pos().optionsHighQualityLabel), fullScreen);
}
