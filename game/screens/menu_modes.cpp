// The menu callbacks of the avatar editor, the game modes (road trip, group
// play, puzzle of the day, the start of a match) and the computer-contestant
// editor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board.h"
#include "controls_button.h"
#include "controls_game.h"
#include "controls_text.h"
#include "controls_value.h"
#include "font_manager.h"
#include "game_callbacks.h"
#include "game_data.h"
#include "gui_manager.h"
#include "menu_callbacks.h"
#include "menu_rules.h"
#include "menu_screen.h"
#include "round_controller.h"
#include "sound_system.h"
#include "strings.h"
#include "trophies.h"

namespace {

const int kAnimIdle1 = 1;
const int kAnimIdle3 = 3;

PlayerProfile* CurrentPlayer() { return g_gameData.currentProfile; }

GuiControl* DebugAiControl(int c) { return MenuWindowControl(Pos().windowDebugAi, c); }

// Returns 0 instead of taking % 0 when a part has no styles.
int RandBelow(int n) { return n > 0 ? std::rand() % n : 0; }

int StyleCount(int gender, int part) {
    // Any gender other than the two known ones reads the male style counts, and a negative count
    // reads as zero.
    if (gender != GENDER_MALE && gender != GENDER_FEMALE) gender = GENDER_MALE;
    int n = g_gameData.partStyleCounts[gender][part];
    return n > 0 ? n : 0;
}

// ---- Avatar editor -----------------------------------------------------------

GuiControl* Ed(int c) { return MenuWindowControl(Pos().windowEditProfile, c); }

PlayerProfile* Working() { return g_gameData.profiles.GetScratch(g_menu.editedGender); }

void SelectRadio(GuiControl* c) {
    if (RadioButtonControl* r = dynamic_cast<RadioButtonControl*>(c)) r->Select(true);
}

// A style slider of a part where the value "count" means none: the none
// sits at the slider's left end.
float StyleSliderValue(int part, int count) {
    // The slider is cut into count + 1 equal steps, and "none" (the value count) takes the
    // leftmost. For example, with 3 styles, style 2 sits at (2+1)/4 = 0.75 and "none" at 0.
    int c = count + 1;
    int v = part == c - 1 ? 0 : part + 1;
    return (float)v / (float)c;
}

int StyleFromSlider(float slider, int count) {
    int c = count + 1;
    // Band k of count + 1 gives style k - 1, and band 0 gives "none". The 0.99 keeps a full slider
    // inside the last band: with count 3, 4 * 1.0 * 0.99 = 3.96 gives k = 3, which is style 2,
    // never 4. A slider of 0.6 gives (int)2.376 = 2, which is style 1.
    int k = (int)((float)c * slider * 0.99f);
    return k == 0 ? c - 1 : k - 1;
}

void PlayPartChange() { g_soundSystem.Play("UI_MENU_SLD_UP", 1.0f, 0); }

}  // namespace

void RandomizeAppearance(PlayerProfile* working) {
    if (!working) return;
    AvatarAppearance& look = working->appearance;
    int gender = look.GetGender();
    int hair = StyleCount(gender, PART_HAIR);
    // Male hair is drawn from 1 to count, female hair from 0 to count - 1.
    look.SetPart(gender == GENDER_MALE ? 1 + RandBelow(hair) : RandBelow(hair), PART_HAIR);
    look.SetHairColour(RandBelow(4));
    look.SetColour(RandBelow(10), PART_TORSO);
    look.SetSkin(RandBelow(4));
    // Glasses are drawn from 0 to count. Face hair on the last line is drawn from 1 to count and
    // only for men; a woman keeps whatever face-hair part she had.
    look.SetPart(RandBelow(StyleCount(gender, PART_GLASSES) + 1), PART_GLASSES);
    look.SetColour(0, PART_GLASSES);
    if (gender == GENDER_MALE) look.SetPart(1 + RandBelow(StyleCount(gender, PART_FACE_HAIR)), PART_FACE_HAIR);
}

bool InitEditProfile(void*, const char*) {
    PlayerProfile* p = Working();
    if (!p) return true;
    const AvatarAppearance& look = p->appearance;
    int gender = look.GetGender();
    int skin = look.GetColour(PART_HEAD);
    int hairColour = look.GetColour(PART_HAIR);
    // Only values 0 to 3 have a radio button. Anything else leaves the buttons as they were.
    if (skin >= 0 && skin < 4) SelectRadio(Ed(Pos().editSkin1 + skin));
    if (hairColour >= 0 && hairColour < 4) SelectRadio(Ed(Pos().editHairColour1 + hairColour));
    int hairCount = StyleCount(gender, PART_HAIR);
    // Female hair has no "none" position: its slider is simply style / count. Male hair uses the
    // banded scale with "none" at the left end.
    if (gender == GENDER_FEMALE)
        SetSliderOf(Ed(Pos().editHairStyle), hairCount > 0 ? (float)look.GetPart(PART_HAIR) / (float)hairCount : 0.0f);
    else
        SetSliderOf(Ed(Pos().editHairStyle), StyleSliderValue(look.GetPart(PART_HAIR), hairCount));
    // Ten torso colours spread over the slider in steps of 0.1.
    SetSliderOf(Ed(Pos().editClothing), (float)look.GetColour(PART_TORSO) * 0.1f);
    // The check shows glasses as worn only for style 0. ToggleGlasses keeps to the same rule.
    SetCheckOf(Ed(Pos().editGlasses), look.GetPart(PART_GLASSES) == 0);
    bool male = gender == GENDER_MALE;
    SelectRadio(Ed(male ? Pos().editMale : Pos().editFemale));
    ShowControlIf(Ed(Pos().editFaceHair), male);
    ShowControlIf(Ed(Pos().editFaceHairLabel), male);
    if (male)
        SetSliderOf(Ed(Pos().editFaceHair),
                    StyleSliderValue(look.GetPart(PART_FACE_HAIR), StyleCount(gender, PART_FACE_HAIR)));
    // A profile with no name gets an empty text field instead of a null passed to the format.
    SetTextOf(Ed(Pos().editName), "%s", look.GetName() ? look.GetName() : "");
    return true;
}

bool OpenEditProfile(void*, const char* which) {
    PlayerProfile* edited = nullptr;
    // "AI" edits whichever of the ten entries in the profiles popup is selected. If none is
    // selected, the editor does not open.
    if (which && std::strcmp(which, "AI") == 0) {
        for (int k = 0; k < 10 && !edited; ++k) {
            GuiControl* entry = MenuWindowControl(Pos().windowPlayerProfilesPopup, Pos().listEntry1 + k);
            if (entry && entry->state == GUI_STATE_SELECTED) edited = ProfileListEntry(k);
        }
    } else {
        edited = CurrentPlayer();
    }
    if (!edited) return true;
    g_menu.edited = edited;
    ProfileManager& profiles = g_gameData.profiles;
    // Two scratch profiles are made in the list matching the edited profile's kind: one per
    // gender. Working() returns the one chosen by editedGender.
    profiles.CreateScratch(edited->GetKind() == KIND_COMPUTER ? LIST_COMPUTERS : LIST_HUMANS);
    // Anything that is not female is edited as male.
    int gender = edited->appearance.GetGender() == GENDER_FEMALE ? GENDER_FEMALE : GENDER_MALE;
    PlayerProfile* same = profiles.GetScratch(gender);
    PlayerProfile* other = profiles.GetScratch(1 - gender);
    if (!same || !other) return true;
    // The same-gender copy starts from the edited look. The other gender gets a random look under
    // the same name, so switching gender shows a ready alternative instead of a blank avatar.
    edited->appearance.CopyTo(same->appearance);
    same->appearance.SetGender(gender);
    other->appearance.SetGender(1 - gender);
    other->appearance.SetName(edited->GetName());
    RandomizeAppearance(other);
    g_menu.editedGender = gender;
    BindMenuAvatar(Ed(Pos().editAvatar), same, kAnimIdle1);
    // A computer contestant's chances can be set from its look.
    ShowControlIf(Ed(Pos().editComputerSettings), edited->GetKind() == KIND_COMPUTER);
    // The result of the window change is the callback's result.
    return g_guiManager.ChangeWindow("EDIT_PROFILE");
}

bool ChangeGender(void*, const char* gender) {
    // Only the shown scratch profile changes. Edits on the other gender's copy stay, so switching
    // back finds them intact. An unknown argument leaves the gender alone but still refreshes the
    // controls.
    if (gender && std::strcmp(gender, "MALE") == 0) {
        ShowControl(Ed(Pos().editFaceHair));
        ShowControl(Ed(Pos().editFaceHairLabel));
        g_menu.editedGender = GENDER_MALE;
        BindMenuAvatar(Ed(Pos().editAvatar), Working(), kAnimIdle1);
    } else if (gender && std::strcmp(gender, "FEMALE") == 0) {
        HideControl(Ed(Pos().editFaceHair));
        HideControl(Ed(Pos().editFaceHairLabel));
        g_menu.editedGender = GENDER_FEMALE;
        BindMenuAvatar(Ed(Pos().editAvatar), Working(), kAnimIdle1);
    }
    // Refills every control from the profile now shown, since the two scratch looks can differ in
    // every part.
    return InitEditProfile(nullptr, nullptr);
}

bool ChangeSkinColor(void*, const char* colour) {
    PlayerProfile* p = Working();
    if (!p || !colour) return true;
    // The argument is the colour number. atoi turns a non-numeric string into 0.
    p->appearance.SetSkin(std::atoi(colour));
    return true;
}

bool ChangeHairColor(void*, const char* colour) {
    PlayerProfile* p = Working();
    if (!p || !colour) return true;
    p->appearance.SetHairColour(std::atoi(colour));
    return true;
}

bool ChangeHairStyle(void*, const char*) {
    PlayerProfile* p = Working();
    if (!p) return true;
    AvatarAppearance& look = p->appearance;
    int count = StyleCount(look.GetGender(), PART_HAIR);
    float slider = SliderOf(Ed(Pos().editHairStyle));
    int style;
    if (look.GetGender() == GENDER_FEMALE)
        style = (int)((float)count * slider * 0.99f);
    else
        style = StyleFromSlider(slider, count);
    // Sets the part and plays the sound only when the band changes, so moving within one band does
    // nothing.
    if (style != look.GetPart(PART_HAIR)) {
        look.SetPart(style, PART_HAIR);
        PlayPartChange();
    }
    return true;
}

bool ChangeFaceHair(void*, const char*) {
    PlayerProfile* p = Working();
    if (!p) return true;
    AvatarAppearance& look = p->appearance;
    // Face hair uses the banded scale, with "none" at the slider's left end.
    int style = StyleFromSlider(SliderOf(Ed(Pos().editFaceHair)), StyleCount(look.GetGender(), PART_FACE_HAIR));
    if (style != look.GetPart(PART_FACE_HAIR)) {
        look.SetPart(style, PART_FACE_HAIR);
        PlayPartChange();
    }
    return true;
}

bool ChangeClothingStyle(void*, const char*) {
    PlayerProfile* p = Working();
    if (!p) return true;
    // The 0.99 keeps a full slider at colour 9 instead of 10.
    int colour = (int)(10.0f * SliderOf(Ed(Pos().editClothing)) * 0.99f);
    if (colour != p->appearance.GetColour(PART_TORSO)) {
        p->appearance.SetColour(colour, PART_TORSO);
        PlayPartChange();
    }
    return true;
}

bool ToggleGlasses(void*, const char*) {
    PlayerProfile* p = Working();
    if (!p) return true;
    AvatarAppearance& look = p->appearance;
    if (CheckOf(Ed(Pos().editGlasses))) {
        // Checked means worn: style 0 with colour 0.
        look.SetPart(0, PART_GLASSES);
        look.SetColour(0, PART_GLASSES);
    } else {
        // A style past the ones on offer: none, also where none are on
        // offer (the first style, 0, is the one the check shows as worn).
        look.SetPart(std::max(1, StyleCount(look.GetGender(), PART_GLASSES)), PART_GLASSES);
    }
    return true;
}

bool Randomize(void*, const char*) {
    // Randomizes only the look of the gender being shown, then refreshes every control.
    RandomizeAppearance(Working());
    return InitEditProfile(nullptr, nullptr);
}

bool CancelEditPlayer(void*, const char*) {
    // Drops both scratch profiles without copying anything, so the edited profile keeps its old
    // look.
    g_gameData.profiles.ReleaseEditedProfiles(2);
    // Back where the editor was opened from, as after OK.
    return g_guiManager.ChangeWindow(g_menu.returnWindow);
}

bool FinishEditPlayer(void*, const char*) {
    PlayerProfile* shown = Working();
    if (shown && g_menu.edited) {
        // CopyTo overwrites the character as well, so the edited profile's own value is saved here
        // and put back after the copy.
        int character = g_menu.edited->appearance.GetCharacter();
        // The copy must happen before ReleaseEditedProfiles, since `shown` points into the scratch
        // profiles that call frees.
        shown->appearance.CopyTo(g_menu.edited->appearance);
        g_menu.edited->appearance.SetCharacter(character);
        BindMenuAvatar(Ed(Pos().editAvatar), g_menu.edited, kAnimIdle1);
    }
    g_gameData.profiles.ReleaseEditedProfiles(2);
    // Saved as the editor closes, as a new or deleted player is: a game that
    // ends abruptly afterwards keeps the look.
    g_gameData.Save();
    return g_guiManager.ChangeWindow(g_menu.returnWindow);
}

// ---- Road trip -----------------------------------------------------------------

namespace {

GuiControl* CityInfoText(int c) { return MenuGroupControl(Pos().groupCityInfoTexts, c); }

}  // namespace

// These three give other screens access to the scratch profile being edited, the editor's avatar
// control and a refill of its controls.
PlayerProfile* EditorWorkingProfile() { return Working(); }
GuiControl* EditorAvatarControl() { return Ed(Pos().editAvatar); }
void RefillAvatarEditor() { InitEditProfile(nullptr, nullptr); }

bool CheckCities(void*, const char*) {
    PlayerProfile* p = CurrentPlayer();
    // The three buttons give tour lengths 3, 5 and 7: 2 * entry + 3. No button selected reads as
    // out of range and opens the error window.
    int entry = RadioGroupSelected(MenuWindowControl(Pos().windowChooseModeWnd, Pos().chooseModeTour3));
    if (entry < 0 || entry > 2) {
        g_guiManager.OpenWindow("CITIES_ERROR");
        return false;
    }
    if (!p) return false;
    if (!DrawTour(*p, g_gameData.config, 2 * entry + 3, g_gameData.profiles.GetCount(LIST_COMPUTERS))) return false;
    // Saved because DrawTour has changed the played-tour marks, the legs and the opponents.
    g_gameData.Save();
    return true;
}

bool GotoRoadTrip(void*, const char*) {
    PlayerProfile* p = CurrentPlayer();
    GuiControl* route = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripRoute);
    GuiGroup* tour = p ? g_guiManager.FindGroup(p->tourName) : nullptr;
    if (route) {
        // The route control shows the group named after the drawn tour. All its pieces are hidden
        // here, and the loop below shows only the legs already passed.
        route->childGroup = tour;
        if (tour) tour->SetFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
    }
    // Every city's pin and picture is hidden first, so only the cities of this tour come back.
    for (int c = 0; c < kCityCount; ++c) {
        GuiControl* marker = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripPin0 + c);
        GuiControl* picture = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripCity0 + c);
        if (marker) marker->SetFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
        if (picture) picture->SetFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
    }
    int length = p ? p->GetTourLength() : 0;
    for (int k = 0; k < length; ++k) {
        int city = p->GetTourCity(k);
        if (city < 0 || city >= kCityCount) continue;
        GuiControl* marker = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripPin0 + city);
        GuiControl* picture = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripCity0 + city);
        if (marker) marker->ClearFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
        if (picture) picture->ClearFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
        // The guards skip route pieces the group does not have.
        if (tour && k < p->currentLeg && k < tour->controlCount)
            tour->controls[k]->ClearFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
        // Mode 2 marks the leg to be played next. Every other city of the tour uses mode 0.
        if (PictureControl* pc = dynamic_cast<PictureControl*>(picture)) pc->SetMode(k == p->currentLeg ? 2 : 0);
    }
    HideControl(MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripInfoPanel));
    return true;
}

bool OpenCityInfo(void*, const char* argument) {
    PlayerProfile* p = CurrentPlayer();
    // The argument is a 1-based city number. Anything outside 1 to kCityCount, or a missing
    // player, leaves the panel as it was.
    int n = argument ? std::atoi(argument) : 0;
    if (!p || n < 1 || n > kCityCount) return true;
    GuiControl* panel = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripInfoPanel);
    GuiControl* picture = MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripCity0 + n - 1);
    if (panel && picture) {
        const Vector3& shift = g_gameData.config.cityInfoPos[n - 1];
        // The panel is placed at the city's picture plus a per-city offset from the config.
        panel->SetPosition(picture->position.x + shift.x, picture->position.y + shift.y, picture->position.z + shift.z);
    }
    ShowControl(panel);
    TextBlock* names = g_fontManager.GetText("CITY_NAME");
    const char* name = names ? names->Line((unsigned)(n - 1)) : nullptr;
    SetTextOf(CityInfoText(Pos().cityInfoName), "%s", name ? name : "");
    // Each city record is played, winnings, rounds, wins and time in seconds, in that order.
    const int* record = p->cityStats[n - 1];
    SetTextOf(CityInfoText(Pos().cityInfoPlayed), "%i", record[0]);
    SetTextOf(CityInfoText(Pos().cityInfoWinnings), "$%s", FormatMoney(record[1]));
    SetTextOf(CityInfoText(Pos().cityInfoRounds), "%i", record[2]);
    SetTextOf(CityInfoText(Pos().cityInfoWins), "%i", record[3]);
    // A negative time shows as 00:00:00. For example, 3725 seconds shows as 01:02:05.
    int seconds = record[4] > 0 ? record[4] : 0;
    SetTextOf(CityInfoText(Pos().cityInfoTime), "%02i:%02i:%02i", seconds / 3600, seconds / 60 % 60,
              seconds % 60);
    g_guiManager.OpenWindow("CITY_INFO");
    return true;
}

bool CloseCityInfo(void*, const char*) {
    HideControl(MenuWindowControl(Pos().windowRoadTripWnd, Pos().tripInfoPanel));
    return true;
}

// ---- Group play ----------------------------------------------------------------

namespace {

// Nine drop-down entries, shown three to a frame.
enum { DROP_ENTRY_COUNT = 9 };

GuiControl* Gp(int c) { return MenuWindowControl(Pos().windowGroupPlayWnd, c); }
GuiControl* DropdownControl(void* sender, int c) { return ControlOf(sender, Pos().windowGroupPlayDropdown, c); }

PlayerProfile* Opponent(PlayerProfile* p, int slot) {
    OpponentSlot* o = p ? p->GetOpponent(slot) : nullptr;
    return o ? o->profile : nullptr;
}

void ShowOpponent(int slot, PlayerProfile* who) {
    // Slot 1 is yellow and slot 2 is blue. The name fields follow the red one in that order, so
    // the name is at groupPlayRedName + slot.
    int avatar = slot == 1 ? Pos().groupPlayYellowAvatar : Pos().groupPlayBlueAvatar;
    int chosen = slot == 1 ? Pos().groupPlayYellowChosen : Pos().groupPlayBlueChosen;
    int empty = slot == 1 ? Pos().groupPlayYellowEmpty : Pos().groupPlayBlueEmpty;
    BindMenuAvatar(Gp(avatar), who, kAnimIdle3);
    ShowControlIf(Gp(avatar), who != nullptr);
    SetTextOf(Gp(Pos().groupPlayRedName + slot), "%s", who && who->GetName() ? who->GetName() : "");
    ShowControlIf(Gp(chosen), who != nullptr);
    ShowControlIf(Gp(empty), who == nullptr);
}

// The humans the drop-down of a colour offers, in list order.
int DropDownProfiles(int slot, PlayerProfile** out, int capacity) {
    PlayerProfile* me = CurrentPlayer();
    // Leaves out the current player and the human seated in the other colour, so one human cannot
    // fill both seats. At most `capacity` humans are returned.
    PlayerProfile* other = Opponent(me, slot == 1 ? 2 : 1);
    int n = 0;
    int count = g_gameData.profiles.GetCount(LIST_HUMANS);
    for (int i = 0; i < count && n < capacity; ++i) {
        PlayerProfile* p = g_gameData.profiles.Get(i, LIST_HUMANS);
        if (p && p != me && p != other) out[n++] = p;
    }
    return n;
}

bool InitDropDown(void* sender, int slot) {
    PlayerProfile* offered[DROP_ENTRY_COUNT];
    int n = DropDownProfiles(slot, offered, DROP_ENTRY_COUNT);
    // One list of names per colour, kept here: the control only shows it.
    static TextBlock s_lines[2];
    TextBlock* lines = &s_lines[slot == 1 ? 0 : 1];
    lines->ClearLines();
    for (int i = 0; i < n; ++i) lines->AddLine(offered[i]->GetName());
    if (TextControl* list = dynamic_cast<TextControl*>(DropdownControl(sender, Pos().dropList)))
        list->SetTextBlock(lines);
    // Only the first n entries are shown. The frame holding them grows with the count: 0 to 3
    // humans use the first frame, 4 to 6 the second and 7 to 9 the third.
    for (int k = 0; k < DROP_ENTRY_COUNT; ++k) ShowControlIf(DropdownControl(sender, Pos().dropEntry1 + k), k < n);
    int page = n <= 3 ? 0 : n <= 6 ? 1 : 2;
    for (int f = 0; f < 3; ++f) ShowControlIf(DropdownControl(sender, Pos().dropFrame1 + f), f == page);
    return true;
}

bool SelectOpponent(int slot, const char* argument) {
    PlayerProfile* me = CurrentPlayer();
    if (!me || !argument) return true;
    PlayerProfile* other = Opponent(me, slot == 1 ? 2 : 1);
    PlayerProfile* chosen = nullptr;
    static const char* const kLevels[] = {"EASY", "MEDIUM", "HARD", nullptr};
    // A level name or a line number. The code treats a positive index as a level and draws a
    // computer of that level minus one, never the one seated in the other colour.
    int level = IndexOfString(argument, kLevels);
    if (level > 0) {
        chosen = DrawComputerOfLevel(level - 1, other);
    } else {
        PlayerProfile* offered[DROP_ENTRY_COUNT];
        // Rebuilds the list with the same filter as the drop-down, so line "2" picks the second
        // name it showed, as long as the profiles have not changed since.
        int n = DropDownProfiles(slot, offered, DROP_ENTRY_COUNT);
        int line = std::atoi(argument);
        if (line >= 1 && line <= n) chosen = offered[line - 1];
    }
    // A level nobody has, or a line beyond the list, leaves the seat unchanged.
    if (!chosen) return true;
    me->SetOpponent(slot, chosen, g_gameData.profiles.IndexOf(chosen));
    ShowOpponent(slot, chosen);
    return true;
}

}  // namespace

PlayerProfile* DrawComputerOfLevel(int level, const PlayerProfile* other) {
    ProfileManager& profiles = g_gameData.profiles;
    int count = profiles.GetCount(LIST_COMPUTERS);
    // With no computers at all it returns null at once. This also avoids % 0 below.
    if (count <= 0) return nullptr;
    // Random draws first, as many as there are contestants several times
    // over; then every one in turn from a random start, so a level that
    // nobody has ends the search instead of looping.
    for (int tries = 0; tries < 8 * count; ++tries) {
        PlayerProfile* p = profiles.Get(std::rand() % count, LIST_COMPUTERS);
        if (p && p != other && p->GetAi() && p->GetAi()->GetLevel() == level) return p;
    }
    int start = std::rand() % count;
    for (int i = 0; i < count; ++i) {
        PlayerProfile* p = profiles.Get((start + i) % count, LIST_COMPUTERS);
        if (p && p != other && p->GetAi() && p->GetAi()->GetLevel() == level) return p;
    }
    return nullptr;
}

bool InitGroupPlay(void*, const char*) {
    PlayerProfile* me = CurrentPlayer();
    // The current player always sits in red. The two opponents come from the seats stored on the
    // profile.
    BindMenuAvatar(Gp(Pos().groupPlayRedAvatar), me, kAnimIdle3);
    SetTextOf(Gp(Pos().groupPlayRedName), "%s", me && me->GetName() ? me->GetName() : "");
    ShowOpponent(1, Opponent(me, 1));
    ShowOpponent(2, Opponent(me, 2));
    // Room for another player: the players' list counts, whichever list
    // the profile window showed last.
    ShowControlIf(Gp(Pos().groupPlayNewPlayer), g_gameData.profiles.GetCount(LIST_HUMANS) < 10);
    return true;
}

bool InitGroupPlayDropDownYellow(void* sender, const char*) { return InitDropDown(sender, 1); }
bool InitGroupPlayDropDownBlue(void* sender, const char*) { return InitDropDown(sender, 2); }
bool SelectYellowPlayer(void*, const char* argument) { return SelectOpponent(1, argument); }
bool SelectBluePlayer(void*, const char* argument) { return SelectOpponent(2, argument); }

// ---- The start of a match ------------------------------------------------------

bool StartGame(void*, const char* mode) {
    // Stops the menu music before the match, whatever mode follows.
    if (g_soundSystem.IsPlaying(g_currentMusic)) g_currentMusic->Stop();
    g_currentMusic = nullptr;
    GuiScreen* screen = g_guiManager.ScreenAt(Pos().screenRound);
    // Returns the piece for a city, or null when the index lies outside the round screen's
    // controls.
    auto cityPiece = [screen](int first, int city) -> GuiControl* {
        int i = first + city;
        return screen && i >= 0 && i < screen->controlCount ? screen->controls[i] : nullptr;
    };
    // Every city's backdrop and sign is hidden first. Only a road trip shows its current leg's
    // city again below.
    for (int c = 0; c < kCityCount; ++c)
        for (int first : {Pos().matchCityBackdrop0, Pos().matchCitySign0})
            if (GuiControl* piece = cityPiece(first, c)) piece->SetFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
    // A null or unknown mode leaves the game mode as it was.
    if (!mode) return true;
    if (std::strcmp(mode, "QUICK_PLAY") == 0) {
        g_round.gameMode = MODE_QUICK_PLAY;
    } else if (std::strcmp(mode, "PLAY_ALONE") == 0) {
        g_round.gameMode = MODE_PLAY_ALONE;
    } else if (std::strcmp(mode, "GROUP_PLAY") == 0) {
        g_round.gameMode = MODE_GROUP_PLAY;
    } else if (std::strcmp(mode, "ROAD_TRIP") == 0) {
        g_round.gameMode = MODE_ROAD_TRIP;
        PlayerProfile* p = CurrentPlayer();
        // The city of the current leg. A missing player or an out-of-range city keeps the earlier
        // g_round.city and shows no backdrop.
        int city = p ? p->GetTourCity(p->currentLeg) : -1;
        if (city >= 0 && city < kCityCount) {
            g_round.city = city;
            for (int first : {Pos().matchCityBackdrop0, Pos().matchCitySign0})
                if (GuiControl* piece = cityPiece(first, city)) piece->ClearFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);
        }
    } else if (std::strcmp(mode, "PUZZLE_DAY") == 0) {
        g_round.gameMode = MODE_PUZZLE_OF_THE_DAY;
    }
    return true;
}

// ---- Puzzle of the day ---------------------------------------------------------

namespace {

GuiControl* CalendarControl(int c) { return MenuWindowControl(Pos().windowPuzzleOfTheDay, c); }

}  // namespace

bool SetCurrentYearMonthToPuzzle(void*, const char*) {
    GameDate today;
    GetToday(today);
    g_menu.calendarYear = today.year;
    // GameDate months are 1-based, while the calendar stores 0-based months.
    g_menu.calendarMonth = today.month - 1;
    return true;
}

void ShowMonth() {
    // Every marker and day cell is reset first: disabled picture in mode 2, with number, text and
    // amount hidden. A month that cannot be shown therefore leaves an empty grid.
    for (int m = 0; m < 12; ++m) HideControl(MenuGroupControl(Pos().groupMonthMarkers, m));
    for (int cell = 0; cell < kMonthCells; ++cell) {
        GuiControl* picture = CalendarControl(Pos().potdDay0 + cell);
        if (PictureControl* pc = dynamic_cast<PictureControl*>(picture)) pc->SetMode(2);
        SetControlEnabled(picture, false);
        HideControl(MenuGroupControl(Pos().groupDayNumbers, cell));
        HideControl(MenuGroupControl(Pos().groupDayTexts, cell));
        HideControl(MenuGroupControl(Pos().groupDayAmounts, cell));
    }
    int year = g_menu.calendarYear;
    int month = g_menu.calendarMonth;
    // Years before the calendar's first year and invalid months stop here, after the reset.
    if (year < kFirstCalendarYear || month < 0 || month > 11) return;
    int first = FirstCellOfMonth(year, month);
    if (RadioButtonControl* r = dynamic_cast<RadioButtonControl*>(CalendarControl(Pos().potdMonth1 + month)))
        r->Select(true);
    ShowControl(MenuGroupControl(Pos().groupMonthMarkers, month));
    SetTextOf(CalendarControl(Pos().potdYear), "%i", year);

    PlayerProfile* p = CurrentPlayer();
    GameDate today;
    GetToday(today);
    // Today as a key with 0-based month and day, for comparison with the cells' keys.
    int todayKey = DateKey(today.year, today.month - 1, today.day - 1);
    int days = DaysInMonth(year, month);
    for (int d = 0; d < days; ++d) {
        int cell = first + d;
        // Days that would fall past the grid's last cell are not shown.
        if (cell >= kMonthCells) break;
        GuiControl* number = MenuGroupControl(Pos().groupDayNumbers, cell);
        SetTextOf(number, "%d", d + 1);
        ShowControl(number);
        int record = p ? CalendarRecordOf(*p, year, month, d) : -1;
        // Days outside the player's three-year calendar show only their number.
        if (record < 0) continue;
        const CalendarDay& day = p->calendar[record];
        if (day.text2 && day.text2[0]) {
            // Set as a block, so that a long category wraps inside its day.
            static TextBlock s_dayTexts[kMonthCells];
            TextBlock& b = s_dayTexts[cell];
            b.ClearLines();
            char category[kCalendarTextMax + 1];
            DayCategoryText(day.text2, category, sizeof(category));
            b.AddLine(category);
            TextControl* text = dynamic_cast<TextControl*>(MenuGroupControl(Pos().groupDayTexts, cell));
            if (text) text->SetTextBlock(&b);
            ShowControl(text);
        }
        // Days after today show their category but stay disabled in mode 2.
        if (DateKey(year, month, d) > todayKey) continue;
        GuiControl* picture = CalendarControl(Pos().potdDay0 + cell);
        PictureControl* pc = dynamic_cast<PictureControl*>(picture);
        // A played day shows its winnings and cannot be picked again. An unplayed day up to today
        // is enabled in mode 1.
        if (IsCalendarDayPlayed(*p, record)) {
            GuiControl* amount = MenuGroupControl(Pos().groupDayAmounts, cell);
            SetTextOf(amount, "$%s", FormatMoney(day.result));
            ShowControl(amount);
            if (pc) pc->SetMode(0);
            SetControlEnabled(picture, false);
        } else {
            if (pc) pc->SetMode(1);
            SetControlEnabled(picture, true);
        }
    }
    // The previous-year button is hidden once the shown year reaches the year the player's
    // calendar starts.
    ShowControlIf(CalendarControl(Pos().potdPreviousYear),
                  !p || year > p->calendarDate.year);
}

bool InitPuzzleMode(void*, const char*) {
    ShowMonth();
    return true;
}

bool SetMonth(void*, const char* month) {
    int m = month ? std::atoi(month) : 0;
    // A month outside 0 to 11 is ignored, but the grid is still redrawn.
    if (m >= 0 && m <= 11) g_menu.calendarMonth = m;
    ShowMonth();
    return true;
}

bool ChangeYear(void*, const char* years) {
    // The argument is a signed step, such as "-1". There is no limit here; ShowMonth shows an
    // empty grid for years it does not accept.
    g_menu.calendarYear += years ? std::atoi(years) : 0;
    ShowMonth();
    return true;
}

bool StartPuzzleOfTheDay(void*, const char* cell) {
    PlayerProfile* p = CurrentPlayer();
    if (!p || !cell) return true;
    int year = g_menu.calendarYear;
    int month = g_menu.calendarMonth;
    // The argument is a grid cell, and the month's first cell is subtracted to get the 0-based
    // day. For example, if the month starts at cell 3, cell 10 is day 7, the 8th. A cell before
    // the first day gives a negative day, which CalendarRecordOf rejects.
    int day = std::atoi(cell) - FirstCellOfMonth(year, month);
    int record = CalendarRecordOf(*p, year, month, day);
    // Only a day of the calendar that has come and has not paid yet plays.
    GameDate today;
    GetToday(today);
    if (record < 0 || IsCalendarDayPlayed(*p, record) ||
        DateKey(year, month, day) > DateKey(today.year, today.month - 1, today.day - 1))
        return false;
    // The round gets the year as an offset from the calendar's start year and the day as a 1-based
    // day of the year.
    g_round.potdYear = year - p->calendarDate.year;
    g_round.potdDay = DayOfYear(year, month, day) + 1;
    StartGame(nullptr, "PUZZLE_DAY");
    return g_guiManager.OpenScreen("ROUND_WND");
}

// ---- Computer-contestant editor ---------------------------------------------

bool OpenDebugAI(void*, const char*) {
    PlayerProfile* p = g_menu.edited;
    BindMenuAvatar(DebugAiControl(Pos().debugAiAvatar), p, kAnimIdle1);
    const AiParams* ai = p ? p->GetAi() : nullptr;
    // The six chances are shown rounded to whole numbers. A profile without AI settings shows
    // zeros.
    for (int i = 0; i < 6; ++i)
        SetTextOf(DebugAiControl(Pos().debugAiChance1 + i), "%.0f", ai ? ai->GetChance(i) : 0.0f);
    SetTextOf(DebugAiControl(Pos().debugAiLevel), "%i", ai ? ai->GetLevel() : 0);
    return true;
}

bool EditAIParam(void*, const char*) {
    AiParams* ai = g_menu.edited ? g_menu.edited->GetAi() : nullptr;
    if (ai) {
        for (int i = 0; i < 6; ++i) {
            EditControl* e = dynamic_cast<EditControl*>(DebugAiControl(Pos().debugAiChance1 + i));
            // atof turns a non-numeric entry into 0.
            if (e) ai->SetChance(i, (float)std::atof(e->text));
        }
        EditControl* level = dynamic_cast<EditControl*>(DebugAiControl(Pos().debugAiLevel));
        if (level) {
            int v = std::atoi(level->text);
            // The level is clamped to the range from AI_EASY to AI_HARD.
            ai->SetLevel(v < AI_EASY ? AI_EASY : v > AI_HARD ? AI_HARD : v);
        }
    }
    // Returns to the avatar editor whether or not the values were stored.
    return g_guiManager.ChangeWindow("EDIT_PROFILE");
}
