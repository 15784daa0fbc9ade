// The full edition's own document, started as its entry starts it, with
// its Direct3D device: the fixture of the test_full_document*.cpp programs
// (each a program of its own, so that they run side by side).
#pragma once
#include <cstring>

#include "control_binding.h"
#include "control_factory.h"
#include "debug_callbacks.h"
#include "device_test_util.h"
#include "edition_test_util.h"
#include "game_callbacks.h"
#include "gui_bindings.h"
#include "menu_callbacks.h"

inline void RegisterFullEditionCallbacks(CallbackRegistry& registry) {
    RegisterDebugCallbacks(registry);
    RegisterMenuCallbacks(registry);
    RegisterGameScreenCallbacks(registry);
}

const EditionUnderTest kFullEdition = {"Quorvane.xml",   &kFullGuiPositions, RegisterFullEditionCallbacks,
                                       CreateGuiControl, BindGameControls,   nullptr, nullptr};

// Its pictures are the Direct3D device's: a renderer on a window of its own.
// The document is laid out for an 800 x 600 client area (the fonts are
// fitted to it), and every control is drawn every frame, into a back buffer
// of 200 x 150: the races are in what the frames do, and a sixteenth of the
// pixels makes a frame under Wine's software rasterizer some times faster.
class FullDocument : public EditionDocument {
protected:
    FullDocument() : EditionDocument(kFullEdition) {}
    void SetUp() override {
        device.SetUp();
        if (HasFatalFailure()) return;
        g_renderer.clientWidth = 800;
        g_renderer.clientHeight = 600;
        EditionDocument::SetUp();
        if (HasFatalFailure()) return;
        g_round.SetOps(&ops);
        std::srand(5);
    }
    void TearDown() override {
        EditionDocument::TearDown();
        device.TearDown();
    }
    DeviceTestWindow device{"QvFullDocument", 200, 150};
    Silent<GameScreenOps> ops;
};
