/*
 * Makes and runs the game's small control kinds by element name: each reads its attributes in
 * Load, builds a body visual in BuildVisuals, and maps the GUI states it is sent to clips in
 * ApplyState. Handler lists read in Load belong to the control and are deleted with it. Several
 * kinds act every frame: the fade sets the renderer's global alpha as it draws, the wheel turns
 * its body, the letter key polls typed characters, the power meter follows its clip's frame, and
 * the sound trigger polls its watched sound. Most read the shared round state and input directly.
 */
#include "controls_game.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "gui_callbacks.h"
#include "gui_group.h"
#include "gui_manager.h"
#include "input_state.h"
#include "model.h"
#include "model_instance.h"
#include "renderer.h"
#include "round_controller.h"
#include "sound_system.h"
#include "strings.h"
#include "tinyxml.h"

namespace {

// The capped frame time, with anything not a positive number read as 0.
float FrameStep() {
    // A NaN fails dt > 0 and an infinite step fails isfinite, so a bad frame time moves nothing
    // instead of jumping every timer.
    float dt = g_renderer.GetCappedFrameTime();
    return (dt > 0.0f && std::isfinite(dt)) ? dt : 0.0f;
}

// Each link of the chain is checked, so a missing body or model reads as having no clip.
bool HasClip(const ModelInstance* visual, const char* clip) {
    return visual && visual->model && visual->model->FindClip(clip);
}

// Both states count: a control already closed must not be reopened by hover either.
bool Closing(const GuiControl* c) { return c->state == GUI_STATE_CLOSING || c->state == GUI_STATE_CLOSED; }

}  // namespace

// A null or unknown name gives null; the caller owns the new control.
GuiControl* CreateGameKindControl(const char* n) {
    if (!n) return nullptr;
    if (std::strcmp(n, "picture") == 0) return new PictureControl();
    if (std::strcmp(n, "clone") == 0) return new CloneControl();
    if (std::strcmp(n, "trophy") == 0) return new TrophyControl();
    if (std::strcmp(n, "fade") == 0) return new FadeControl();
    if (std::strcmp(n, "bkwheel") == 0) return new BkWheelControl();
    if (std::strcmp(n, "gui_letter") == 0) return new GuiLetterControl();
    if (std::strcmp(n, "power_meter") == 0) return new PowerMeterControl();
    if (std::strcmp(n, "sound_trigger") == 0) return new SoundTriggerControl();
    return nullptr;
}

// ---- "picture" ------------------------------------------------------------------

PictureControl::PictureControl()
    : onPress(nullptr), onHoverStart(nullptr), onHoverEnd(nullptr), fontName(nullptr), horizontal(1),
      vertical(1), spacing(1.0f), mode(0) {}

PictureControl::~PictureControl() {
    delete onPress;
    delete onHoverStart;
    delete onHoverEnd;
    std::free(fontName);
}

// Absent attributes keep the constructor's defaults. horizontal and vertical are cut to one byte,
// so 300 becomes 44.
void PictureControl::Load(TiXmlElement* element) {
    if (!element) return;
    if (const char* f = element->Attribute("font")) SetString(fontName, f);
    ReadFloatAttribute(element, "spacing", &spacing);
    int v;
    if (ReadIntAttribute(element, "horizontal", &v)) horizontal = (unsigned char)v;
    if (ReadIntAttribute(element, "vertical", &v)) vertical = (unsigned char)v;
    ReplaceHandlers(onPress, element, "OnPress");
    ReplaceHandlers(onHoverStart, element, "OnHoverStart");
    ReplaceHandlers(onHoverEnd, element, "OnHoverEnd");
}

void PictureControl::BuildVisuals() { SetUpBody(false); }
void PictureControl::ReleaseVisuals() { FreeVisual(body); }

// Opening is never kept: it goes straight to idle with the clip mode picks. Closing goes straight
// to closed, with no clip.
void PictureControl::ApplyState(int s) {
    switch (s) {
    case GUI_STATE_IDLE:
    case GUI_STATE_OPENING: {
        const char* clip = mode == 1 ? "active" : mode == 2 ? kClipInactive : kClipIdle;
        PlayClip(body, clip, PLAY_LOOP, clipSpeed);
        state = GUI_STATE_IDLE;
        break;
    }
    case GUI_STATE_CLOSING: state = GUI_STATE_CLOSED; break;
    case 4:
        // Mode 2 hovers with "hover_inactive" only if the model has that clip; otherwise the
        // ordinary hover clip plays.
        PlayClip(body, (mode == 2 && HasClip(body, "hover_inactive")) ? "hover_inactive" : kClipHover, PLAY_LOOP,
                 clipSpeed);
        state = 4;
        break;
    default: state = s; break;
    }
}

void PictureControl::SetMode(int m) {
    mode = m;
    // Re-entering idle replays the clip for the new mode; a closed picture just keeps the mode for
    // its next opening.
    if (IsOpen()) SetState(GUI_STATE_IDLE);
}

bool PictureControl::MouseOver() {
    // Runs onPress on each call in which the left button reads as pressed; true is returned either
    // way.
    if (GuiLeftPressed()) InvokeHandlers(onPress, this);
    return true;
}

void PictureControl::MouseEnter() {
    // A closing or closed picture ignores the pointer, so hover cannot bring it back to life.
    if (Closing(this)) return;
    SetState(4);
    InvokeHandlers(onHoverStart, this);
}

void PictureControl::MouseLeave() {
    if (Closing(this)) return;
    SetState(GUI_STATE_IDLE);
    InvokeHandlers(onHoverEnd, this);
}

void PictureControl::Draw() { DrawVisual(body); }

// ---- "clone" --------------------------------------------------------------------

CloneControl::CloneControl() : source(nullptr), backFaces(0), drawing(0) {}

void CloneControl::Load(TiXmlElement* element) {
    if (!element) return;
    // A clone of itself would draw itself without end.
    GuiControl* s = g_guiManager.FindControl(element->Attribute("source"));
    // The source is looked up once at load, so it has to exist by then. Only exactly "true" turns
    // back_faces on.
    source = s == this ? nullptr : s;
    const char* b = element->Attribute("back_faces");
    backFaces = (b && std::strcmp(b, "true") == 0) ? 1 : 0;
}

void CloneControl::Draw() {
    const unsigned hidden = GUI_FLAG_NOT_LISTED | GUI_FLAG_HIDDEN;
    // drawing: a source (or its children) leading back to this clone is
    // drawn once, not again and again.
    if (!source || source == this || drawing || source->HasFlags(hidden)) return;
    // Set before the source draws and cleared after, so any path that leads back here returns at
    // once.
    drawing = 1;
    // A mirrored copy turns its faces the other way round.
    if (backFaces) g_renderer.SetCullMode(kCullCounterClockwise);
    // The pushed matrix keeps this clone's place, turn and scale off everything drawn after it.
    g_renderer.PushMatrix();
    Vector3 p = PlacedPosition();
    g_renderer.Translate(p.x, p.y, p.z);
    g_renderer.Rotate(rotation.angle, rotation.axis.x, rotation.axis.y, rotation.axis.z);
    g_renderer.Scale(scale, scale, scale);
    DrawSource();
    g_renderer.PopMatrix();
    if (backFaces) g_renderer.SetCullMode(kCullClockwise);
    drawing = 0;
}

void CloneControl::DrawSource() {
    const unsigned hidden = GUI_FLAG_NOT_LISTED | GUI_FLAG_HIDDEN;
    source->Draw();
    if (GuiGroup* g = source->childGroup) {
        for (int i = 0; i < g->controlCount; ++i) {
            GuiControl* c = g->controls[i];
            // This clone is skipped among the source's children, so a clone placed in its own
            // source's group cannot draw itself.
            if (c && c != this && !c->HasFlags(hidden)) c->Draw();
        }
    }
}

// ---- "trophy" -------------------------------------------------------------------

TrophyControl::TrophyControl() : onSelect(nullptr), onIdle(nullptr), dist{0.0f, 0.0f, 0.0f}, mode(1) {}

TrophyControl::~TrophyControl() {
    delete onSelect;
    delete onIdle;
}

void TrophyControl::Load(TiXmlElement* element) {
    if (!element) return;
    if (const char* d = element->Attribute("dist")) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        // Fields sscanf cannot read keep their 0, so "1,2" gives (1, 2, 0).
        std::sscanf(d, "%f,%f,%f", &v[0], &v[1], &v[2]);
        for (float& f : v)
            if (!std::isfinite(f)) f = 0.0f;
        dist = Vector3{v[0], v[1], v[2]};
    }
    ReplaceHandlers(onSelect, element, "OnSelect");
    ReplaceHandlers(onIdle, element, "OnIdle");
}

void TrophyControl::BuildVisuals() { SetUpBody(false); }
void TrophyControl::ReleaseVisuals() { FreeVisual(body); }

void TrophyControl::ApplyState(int s) {
    switch (s) {
    case GUI_STATE_IDLE:
    case GUI_STATE_OPENING:
        // Played once rather than looped: mode 0 shows the won clip, any other mode the inactive
        // one.
        PlayClip(body, mode == 0 ? kClipIdle : kClipInactive, PLAY_ONCE);
        state = GUI_STATE_IDLE;
        break;
    case GUI_STATE_CLOSING: state = GUI_STATE_CLOSED; break;
    default: state = s; break;
    }
}

void TrophyControl::SetMode(int m) {
    mode = m;
    if (IsOpen()) SetState(GUI_STATE_IDLE);
}

// onSelect runs on any entry, whatever the trophy's state.
void TrophyControl::MouseEnter() { InvokeHandlers(onSelect, this); }

// The window closing under the pointer takes the hover away from a trophy
// already closed: it stays closed, or the window would never finish closing.
void TrophyControl::MouseLeave() {
    if (!Closing(this)) SetState(GUI_STATE_IDLE);
    // onIdle still runs when the trophy is closing; only the state change is held back.
    InvokeHandlers(onIdle, this);
}

void TrophyControl::Draw() {
    if (body && body->model) DrawVisual(body);
}

// ---- "fade" ---------------------------------------------------------------------

FadeControl::FadeControl()
    : progress(1.0f), startAlpha(0.0f), endAlpha(1.0f), time(1.0f), trigger(FADE_ON_OPEN), onEnd(nullptr) {}

FadeControl::~FadeControl() { delete onEnd; }

void FadeControl::Load(TiXmlElement* element) {
    if (!element) return;
    ReadFloatAttribute(element, "start", &startAlpha);
    ReadFloatAttribute(element, "end", &endAlpha);
    ReadFloatAttribute(element, "time", &time);
    // A non-finite value falls back to the constructor's default instead of poisoning the alpha.
    if (!std::isfinite(startAlpha)) startAlpha = 0.0f;
    if (!std::isfinite(endAlpha)) endAlpha = 1.0f;
    if (!std::isfinite(time)) time = 1.0f;
    const char* t = element->Attribute("trigger");
    if (t && std::strcmp(t, "close") == 0) trigger = FADE_ON_CLOSE;
    else trigger = FADE_ON_OPEN;
    ReplaceHandlers(onEnd, element, "OnEnd");
}

// Building the visuals rewinds the fade, so it runs again each time its screen is built.
void FadeControl::BuildVisuals() { progress = 1.0f; }

void FadeControl::ApplyState(int s) {
    // A fade only stays in the state its trigger names; any other opening or closing finishes at
    // once. Draw compares state with trigger directly, so this relies on FADE_ON_OPEN and
    // FADE_ON_CLOSE having the values of GUI_STATE_OPENING and GUI_STATE_CLOSING.
    if (s == GUI_STATE_OPENING) state = trigger == FADE_ON_OPEN ? GUI_STATE_OPENING : GUI_STATE_IDLE;
    else if (s == GUI_STATE_CLOSING) state = trigger == FADE_ON_CLOSE ? GUI_STATE_CLOSING : GUI_STATE_CLOSED;
    else state = s;
}

void FadeControl::Draw() {
    if (state != trigger) return;
    // progress falls from 1 to 0. With start 0, end 1, time 0.5 and 0.1 s frames, the first draw
    // sets alpha 0 and progress 0.8, and the next sets alpha 0.2.
    g_renderer.SetGlobalAlpha(startAlpha + (endAlpha - startAlpha) * (1.0f - progress));
    // A time of zero or less ends the fade on its first frame (no division
    // by zero, no progress that never falls).
    if (time > 0.0f) progress -= FrameStep() / time;
    else progress = -1.0f;
    // The state leaves the trigger here, so onEnd runs once and later draws return early.
    if (progress < 0.0f) {
        state = trigger == FADE_ON_OPEN ? GUI_STATE_IDLE : GUI_STATE_CLOSED;
        InvokeHandlers(onEnd, this);
    }
}

// ---- "bkwheel" ------------------------------------------------------------------

BkWheelControl::BkWheelControl() : rotSpeed(0.0f) {}

void BkWheelControl::Load(TiXmlElement* element) {
    if (!element) return;
    ReadFloatAttribute(element, "rot_speed", &rotSpeed);
    // A non-finite speed is read as 0, which leaves the wheel still.
    if (!std::isfinite(rotSpeed)) rotSpeed = 0.0f;
}

void BkWheelControl::BuildVisuals() { SetUpBody(true); }
void BkWheelControl::ReleaseVisuals() { FreeVisual(body); }

void BkWheelControl::ApplyState(int s) {
    switch (s) {
    case GUI_STATE_IDLE:
    case GUI_STATE_OPENING:
        PlayClip(body, kClipIdle, PLAY_STILL);
        state = GUI_STATE_IDLE;
        break;
    case GUI_STATE_CLOSING: state = GUI_STATE_CLOSED; break;
    default: state = s; break;
    }
}

void BkWheelControl::Update() {
    if (state != GUI_STATE_IDLE || !body) return;
    const float step = rotSpeed * FrameStep();
    // Turns about the screen's z axis only while idle: 90 degrees a second over a 0.02 s frame is
    // 1.8 degrees.
    if (step != 0.0f && std::isfinite(step)) body->rotation.Rotate(step, 0.0f, 0.0f, 1.0f);
}

void BkWheelControl::Draw() { DrawVisual(body); }

// ---- "gui_letter" ---------------------------------------------------------------

GuiLetterControl::GuiLetterControl() : onPress(nullptr), letter(0) {}

GuiLetterControl::~GuiLetterControl() { delete onPress; }

void GuiLetterControl::Load(TiXmlElement* element) {
    if (!element) return;
    // The attribute is required; without it the key matches no typing.
    const char* l = element->Attribute("letter");
    // Only the first character counts, upper-cased: "e" and "east" both give 'E'.
    letter = (l && l[0]) ? (unsigned char)std::toupper((unsigned char)l[0]) : 0;
    ReplaceHandlers(onPress, element, "OnPress");
}

void GuiLetterControl::BuildVisuals() { SetUpBody(false); }
void GuiLetterControl::ReleaseVisuals() { FreeVisual(body); }

void GuiLetterControl::ApplyState(int s) {
    // While the key is not open, the requested state is only remembered; opening applies it later.
    if (!IsOpen()) {
        pendingState = s;
        return;
    }
    switch (s) {
    case GUI_STATE_IDLE:
        // Idle and hover enable the key again; chosen and inactive disable it.
        ClearFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE_ONLY);
        PlayClip(body, kClipIdle, PLAY_LOOP);
        state = s;
        break;
    case GUI_STATE_OPENING:
        // An opening pending state would come straight back here.
        SetState(pendingState == GUI_STATE_OPENING ? GUI_STATE_IDLE : pendingState);
        break;
    case GUI_STATE_CLOSING: state = GUI_STATE_CLOSED; break;
    case LETTER_HOVER:
        ClearFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE_ONLY);
        PlayClip(body, kClipHover, PLAY_LOOP);
        state = s;
        break;
    case LETTER_CHOSEN:
        SetFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE_ONLY);
        PlayClip(body, "chosen", PLAY_LOOP);
        state = s;
        break;
    case LETTER_INACTIVE:
        SetFlags(GUI_FLAG_DISABLED, GUI_FLAGS_STATE_ONLY);
        PlayClip(body, kClipInactive, PLAY_LOOP);
        state = s;
        break;
    default: state = s; break;
    }
}

void GuiLetterControl::Update() {
    // Paused rounds, a locked solve and the end-of-match, bonus-reveal and end-of-turn states take
    // no typing.
    if (g_round.paused || solveLocked) return;
    if (g_round.state == STATE_END_OF_MATCH || g_round.state == STATE_REVEAL_BONUS_LETTER ||
        g_round.state == STATE_END_OF_TURN)
        return;
    // A chosen or inactive key takes no typing either.
    if (state == LETTER_CHOSEN || state == LETTER_INACTIVE || !letter) return;
    // Nor does a key under a window: the letter typed there answers the
    // window (Y or N), it calls nothing on the board below.
    if (owner && owner != g_guiManager.GetCurrentWindow()) return;
    const int typed = g_input.Get(INPUT_CHAR);
    // The range check keeps toupper inside the values it accepts; 'e' typed matches a key for 'E'.
    if (typed > 0 && typed < 256 && std::toupper(typed) == letter) InvokeHandlers(onPress, this);
}

bool GuiLetterControl::MouseOver() {
    if (solveLocked) return true;
    // Update runs here too, so typing still works while the pointer rests on the key.
    Update();
    if (state == LETTER_CHOSEN || state == LETTER_INACTIVE) return true;
    if (GuiLeftPressed()) {
        // The left button is marked as held before the handlers run.
        g_input.Set(INPUT_MOUSE_LEFT, KEY_HELD);
        InvokeHandlers(onPress, this);
    }
    return true;
}

void GuiLetterControl::MouseEnter() {
    if (state == GUI_STATE_CLOSED) return;
    // letter is tested first because strchr finds the terminator for 0, which would count a key
    // with no letter as a vowel.
    const bool vowel = letter && std::strchr("AEIOU", letter);
    g_round.PlayCue(vowel ? "GAME_VWL_LET_ON" : "GAME_CONS_LET_ON");
    SetState(LETTER_HOVER);
}

void GuiLetterControl::MouseLeave() {
    // Only a hover is undone; a key chosen or made inactive while under the pointer keeps that
    // state.
    if (state == LETTER_HOVER) SetState(GUI_STATE_IDLE);
}

void GuiLetterControl::Draw() { DrawVisual(body); }

// ---- "power_meter" --------------------------------------------------------------

void PowerMeterControl::Update() {
    StaticControl::Update();
    // No body, no clip or a clip of no frames: no needle to follow.
    if (!body || !body->clip || body->clip->frameCount == 0) return;
    // The needle's place as a fraction of the clip: frame 30 of 40 is 0.75. State 4 means below
    // the middle, 5 above it.
    const float p = (float)body->frame / (float)body->clip->frameCount;
    if (state == GUI_STATE_IDLE) {
        // Coming from idle, the side is taken without a cue; only later crossings play one.
        state = p > 0.5f ? 5 : 4;
    } else if (state == 4) {
        if (p > 0.5f) {
            g_round.PlayCue("GAME_PWR_MTR_DOWN");
            state = 5;
        }
    } else if (state == 5) {
        if (p < 0.5f) {
            g_round.PlayCue("GAME_PWR_MTR_UP");
            state = 4;
        }
    }
}

// ---- "sound_trigger" ------------------------------------------------------------

SoundTriggerControl::SoundTriggerControl() : watched(nullptr), onEnd(nullptr) {}

SoundTriggerControl::~SoundTriggerControl() { delete onEnd; }

void SoundTriggerControl::Load(TiXmlElement* element) {
    // Only the end handlers are read; the sound to watch is set through Watch.
    if (element) ReplaceHandlers(onEnd, element, "OnEnd");
}

void SoundTriggerControl::ReleaseVisuals() { watched = nullptr; }

void SoundTriggerControl::ApplyState(int newState) {
    // A closing screen drops its sound before the base class handles the state, so no late onEnd
    // follows.
    if (newState == GUI_STATE_CLOSING) watched = nullptr;
    GuiControl::ApplyState(newState);
}

void SoundTriggerControl::Update() {
    if (!watched) return;
    // Only an instance the sound system still holds is read: a freed one
    // counts as ended without being touched.
    SoundInstance* probe = watched;
    // IsPlaying is asked first, and the || stops there, so GetState only runs on an instance the
    // system still holds.
    if (!g_soundSystem.IsPlaying(probe) || watched->GetState() == SOUND_FINISHED) {
        // Cleared before the handlers run, so onEnd fires once even if a handler calls Watch
        // again.
        watched = nullptr;
        InvokeHandlers(onEnd, this);
    }
}
