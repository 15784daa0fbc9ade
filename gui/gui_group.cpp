/*
 * Runs a container's passes over its controls in document order, recursing into each control's
 * child group. SetOffset places the controls, and Open builds their visuals, marks them open,
 * starts their opening and lists them for drawing. Close starts the closing animation and IsClosed
 * reports when it has finished; Drop then releases the visuals and unlists the controls.
 * DispatchMouse and Update share the hovered pointer with the manager's active-control slot. The
 * closing flag set by MarkClosing limits what Update runs, and a snapshot taken by KeepFirstState
 * is put back at the end of every Drop.
 */
#include "gui_group.h"

#include "gui_callbacks.h"
#include "gui_control.h"
#include "gui_manager.h"
#include "model_instance.h"
#include "renderer.h"
#include "strings.h"

GuiGroup::GuiGroup()
    : name(nullptr), controls(), controlCount(0), offset{0.0f, 0.0f, 0.0f}, hovered(nullptr), closing(false), keepsFirstState(false) {}

GuiGroup::~GuiGroup() { SetString(name, nullptr); }

void GuiGroup::SetOffset(float x, float y, float z) {
    offset = Vector3{x, y, z};
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        c->offset = offset;
        c->Place();
        if (c->childGroup) {
            // The child group is shifted by where the control now stands, so Place must run first;
            // nested groups add up their holders' positions.
            Vector3 p = c->PlacedPosition();
            c->childGroup->SetOffset(p.x, p.y, p.z);
        }
    }
}

bool GuiGroup::Open(unsigned flags) {
    closing = false;
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        // Skipping controls that are already open keeps a second Open from listing them twice,
        // since AddToDrawList makes a new node on every call.
        if (c->HasFlags(GUI_FLAG_OPEN | GUI_FLAG_EXCLUDED)) continue;
        c->offset = offset;
        c->owner = this;
        c->BuildVisuals();
        c->stateFlags |= flags | GUI_FLAG_OPEN;
        // A hidden control skips its opening animation and goes straight to idle.
        c->SetState(c->HasFlags(GUI_FLAG_HIDDEN) ? GUI_STATE_IDLE : GUI_STATE_OPENING);
        if (!c->HasFlags(GUI_FLAG_NOT_LISTED)) g_guiManager.AddToDrawList(c);
        if (c->childGroup) {
            // Only the offset is stored here; the child group's own Open hands it on to its
            // controls.
            c->childGroup->offset = c->PlacedPosition();
            // This must come before the child's Open, because TakeHolderLook leaves controls that
            // are already open untouched.
            c->childGroup->TakeHolderLook(c->Flags());
            c->childGroup->Open(flags);
        }
    }
    hovered = nullptr;
    return true;
}

// What a control's hiding, disabling and not drawing hands on to its child
// group (GuiControl::SetFlags); a group held by several controls carries
// whatever the last of them handed on.
static const unsigned kHandedOn = GUI_FLAG_DISABLED | GUI_FLAG_HIDDEN | GUI_FLAG_NOT_DRAWN;

void GuiGroup::TakeHolderLook(unsigned holderFlags) {
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        if (c && !c->IsOpen()) c->styleFlags = (c->styleFlags & ~kHandedOn) | (holderFlags & kHandedOn);
    }
}

void GuiGroup::Drop() {
    closing = false;
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        if (!c->HasFlags(GUI_FLAG_OPEN) || c->HasFlags(GUI_FLAG_EXCLUDED)) continue;
        c->stateFlags &= ~(unsigned)GUI_FLAG_OPEN;
        c->pendingState = GUI_STATE_IDLE;
        c->ReleaseVisuals();
        c->owner = nullptr;
        if (c->childGroup) c->childGroup->Drop();
        if (!c->HasFlags(GUI_FLAG_NOT_LISTED)) g_guiManager.RemoveFromDrawList(c);
    }
    // The restore comes after the open bits are cleared, so it runs as for a container that is no
    // longer open.
    if (keepsFirstState) RestoreFirstState();
}

void GuiGroup::Close() {
    // Marking comes first because a closing container's controls take no state but closing or
    // closed.
    MarkClosing(true);
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        if (!c->HasFlags(GUI_FLAG_EXCLUDED)) c->SetState(GUI_STATE_CLOSING);
    }
}

bool GuiGroup::IsClosed() {
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        // Controls with any kGuiCountsClosed bit never hold the close back. In a group of three
        // with one hidden, only the other two must reach the closed state.
        if (!c->HasFlags(kGuiCountsClosed) && c->state != GUI_STATE_CLOSED) return false;
    }
    return true;
}

void GuiGroup::DropHover() {
    if (!hovered) return;
    GuiControl* c = hovered;
    c->MouseLeave();
    if (c->childGroup) c->childGroup->DropHover();
    hovered = nullptr;
}

void GuiGroup::DispatchMouse(GuiControl*& active) {
    const Vector3& m = g_renderer.mouseView;
    GuiControl* hit = nullptr;
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        // The first control in document order that passes the hit test wins; controls that are
        // opening, closing or closed take no mouse.
        if (c->HasFlags(kGuiSkipHit)) continue;
        if (c->state == GUI_STATE_OPENING || c->state == GUI_STATE_CLOSING || c->state == GUI_STATE_CLOSED)
            continue;
        if (c->body && c->body->HitTest(m.x, m.y, m.z)) {
            hit = c;
            break;
        }
    }
    if (hit != hovered) {
        DropHover();
        // The active control is never made hovered, so it gets no second MouseEnter while it holds
        // the capture.
        if (hit && hit != active) {
            hovered = hit;
            hit->MouseEnter();
        }
    }
    if (!hovered) return;
    GuiControl* c = hovered;
    // If MouseOver returns true, the control keeps the hover and the mouse goes on to its child
    // group. If it returns false, the control asks for the capture.
    if (c->MouseOver()) {
        if (c->childGroup) c->childGroup->DispatchMouse(active);
        return;
    }
    // The control asks for the capture.
    if (active && active != c) active->MouseLeave();
    active = c;
    c->TakeCapture();
    // Hover is cleared so the captured control is not also handled as hovered.
    hovered = nullptr;
}

void GuiGroup::Update(GuiControl*& active) {
    for (int i = 0; i < controlCount; ++i) {
        GuiControl* c = controls[i];
        if (c->HasFlags(kGuiSkipUpdate)) continue;
        // Child groups update before the closing test, so they follow their own closing flag.
        if (c->childGroup) c->childGroup->Update(active);
        if (closing && c->state != GUI_STATE_CLOSING) continue;
        if (c != hovered && c != active) c->Update();
    }
}

// Child groups are marked with their controls' container; the depth limit
// only keeps a document whose groups lead round in a circle from recursing
// without end (loading refuses such a group).
static void MarkGroupClosing(GuiGroup* group, bool on, int depth) {
    // The depth check allows at most 33 nested levels.
    if (!group || depth > 32) return;
    group->closing = on;
    for (int i = 0; i < group->controlCount; ++i)
        if (GuiControl* c = group->controls[i]) MarkGroupClosing(c->childGroup, on, depth + 1);
}

void GuiGroup::MarkClosing(bool on) { MarkGroupClosing(this, on, 0); }

static void KeepGroupState(GuiGroup* group, int depth) {
    if (!group || depth > 32) return;
    for (int i = 0; i < group->controlCount; ++i) {
        GuiControl* c = group->controls[i];
        if (!c) continue;
        GuiControl::FirstState& f = c->firstState;
        f.kept = true;
        // The open bit is left out of the snapshot; on restore, each control keeps its current
        // open bit instead.
        f.stateFlags = c->stateFlags & ~(unsigned)GUI_FLAG_OPEN;
        f.styleFlags = c->styleFlags;
        f.position = c->position;
        f.rotation = c->rotation;
        KeepGroupState(c->childGroup, depth + 1);
    }
}

static void RestoreGroupState(GuiGroup* group, int depth, bool stillOpen) {
    if (!group || depth > 32) return;
    // When stillOpen is true, the excluded and not-listed bits keep their current values and the
    // first state's values are ignored.
    const unsigned opening = stillOpen ? (unsigned)(GUI_FLAG_EXCLUDED | GUI_FLAG_NOT_LISTED) : 0u;
    for (int i = 0; i < group->controlCount; ++i) {
        GuiControl* c = group->controls[i];
        if (!c || !c->firstState.kept) continue;
        const GuiControl::FirstState& f = c->firstState;
        c->stateFlags = (c->stateFlags & (GUI_FLAG_OPEN | opening)) | (f.stateFlags & ~opening);
        c->styleFlags = (c->styleFlags & opening) | (f.styleFlags & ~opening);
        if (!c->IsOpen()) c->rotation = f.rotation;
        const Vector3& p = c->position;
        // SetPosition is called only when a coordinate differs from the first state.
        if (p.x != f.position.x || p.y != f.position.y || p.z != f.position.z)
            c->SetPosition(f.position.x, f.position.y, f.position.z);
        RestoreGroupState(c->childGroup, depth + 1, stillOpen);
    }
}

void GuiGroup::KeepFirstState() {
    KeepGroupState(this, 0);
    keepsFirstState = true;
}

void GuiGroup::RestoreFirstState(bool stillOpen) { RestoreGroupState(this, 0, stillOpen); }

void GuiGroup::ClearFlags(unsigned bits, int mode) {
    for (int i = 0; i < controlCount; ++i) controls[i]->ClearFlags(bits, mode);
}

void GuiGroup::SetFlags(unsigned bits, int mode) {
    for (int i = 0; i < controlCount; ++i) controls[i]->SetFlags(bits, mode);
}

GuiControl* GuiGroup::FindControl(const char* controlName) const {
    if (!controlName) return nullptr;
    for (int i = 0; i < controlCount; ++i)
        if (StringEquals(controls[i]->name, controlName)) return controls[i];
    return nullptr;
}

bool GuiGroup::AddControl(GuiControl* control) {
    // Names are not checked for duplicates; FindControl returns the first match.
    if (!control || controlCount >= kMaxControls) return false;
    control->owner = this;
    control->indexInOwner = controlCount;
    controls[controlCount++] = control;
    return true;
}

GuiScreen::GuiScreen() : onOpen(nullptr), onClose(nullptr), windowAbove(nullptr), startWindow(nullptr) {}

GuiScreen::~GuiScreen() {
    SetString(startWindow, nullptr);
    delete onOpen;
    delete onClose;
    onOpen = onClose = nullptr;
}

GuiWindow::GuiWindow() : windowBelow(nullptr), checkScreen(false) {}
