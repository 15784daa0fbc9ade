// The Lite's own menu callbacks: the editor's "Randomize" keeps the look,
// the gender turns the shown profile (never a match's contestant), and
// "FinishPlayer" always lands on a window.
#include <gtest/gtest.h>

#include <string>

#include "control_binding.h"
#include "game_data.h"
#include "gui_manager.h"
#include "gui_test_util.h"
#include "lite_factory.h"
#include "lite_gui_bindings.h"
#include "lite_menu_callbacks.h"
#include "menu_callbacks.h"
#include "menu_screen.h"
#include "profiles.h"
#include "round_controller.h"
#include "strings.h"

namespace {

// Each test runs on the Lite's own position table with a fresh pair of scratch profiles. TearDown
// puts back every global the tests touch, so later suites see the full edition's positions, no
// edited profiles, gender 0 and MAIN_MENU as the return window.
class LiteMenus : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        UsePositions(LiteGui::kLiteGuiPositions);
        // Both gender slots have to exist before a test runs, because the first test takes the
        // male and the female scratch profile and asserts that each is there.
        g_gameData.profiles.CreateScratch(LIST_HUMANS);
    }
    void TearDown() override {
        g_gameData.profiles.ReleaseEditedProfiles(2);
        g_menu.editedGender = 0;
        // MAIN_MENU is restored here because the FinishPlayer test first blanks the return window
        // and then points it at a name no window has.
        CopyString(g_menu.returnWindow, sizeof(g_menu.returnWindow), "MAIN_MENU");
        UsePositions(FullEditionPositions());
        GuiTest::TearDown();
    }
};

TEST_F(LiteMenus, RandomizeKeepsTheLookAndTheGenderTurnsTheShownProfile) {
    ASSERT_TRUE(Load("<gui start_screen=\"MENU\"><screen name=\"MENU\"><static name=\"S\"/></screen>"
                     "<window name=\"MAIN_MENU\"><static name=\"S\"/></window></gui>",
                     CreateLiteGuiControl))
        << Error();
    ProfileManager& profiles = g_gameData.profiles;
    PlayerProfile* male = profiles.GetScratch(GENDER_MALE);
    PlayerProfile* female = profiles.GetScratch(GENDER_FEMALE);
    ASSERT_NE(nullptr, male);
    ASSERT_NE(nullptr, female);
    male->appearance.SetGender(GENDER_MALE);
    female->appearance.SetGender(GENDER_FEMALE);
    // Hair colour 2 and hair style 1 serve as markers. Randomize has to leave both exactly as set,
    // and the later gender change has to carry the colour across to the other profile.
    male->appearance.SetColour(2, PART_HAIR);
    male->appearance.SetPart(1, PART_HAIR);
    g_menu.editedGender = GENDER_MALE;
    // The glasses choice is made before the gender change so that the female profile's glasses can
    // later be checked against it.
    ASSERT_TRUE(ToggleGlasses(nullptr, nullptr));  // the check off: no glasses

    EXPECT_TRUE(LiteRandomize(nullptr, nullptr));
    EXPECT_EQ(2, male->appearance.GetColour(PART_HAIR));
    EXPECT_EQ(1, male->appearance.GetPart(PART_HAIR));

    // Before any match the round has no contestant: the editor's profile turns.
    g_round.contestantCount = 0;
    // With no contestant, the change goes to the editor's working profile, which moves from the
    // male scratch profile to the female one.
    EXPECT_TRUE(LiteChangeGender(nullptr, nullptr));
    EXPECT_EQ(GENDER_FEMALE, g_menu.editedGender);
    EXPECT_EQ(female, EditorWorkingProfile());
    EXPECT_EQ(2, female->appearance.GetColour(PART_HAIR)) << "every other choice stays";
    // A nonzero glasses part is how the unchecked box's "none" is stored; style 0 would be the
    // first real pair.
    EXPECT_NE(0, female->appearance.GetPart(PART_GLASSES)) << "no glasses, as chosen";
    // An argument that names the gender already shown still succeeds and leaves editedGender
    // alone; only "MALE" below turns it back.
    EXPECT_TRUE(LiteChangeGender(nullptr, "FEMALE")) << "the gender shown already";
    EXPECT_EQ(GENDER_FEMALE, g_menu.editedGender);
    EXPECT_TRUE(LiteChangeGender(nullptr, "MALE"));
    EXPECT_EQ(GENDER_MALE, g_menu.editedGender);
}

TEST_F(LiteMenus, FinishPlayerGoesToTheMainMenuWithoutAWindowToReturnTo) {
    ASSERT_TRUE(Load("<gui start_screen=\"MENU\"><screen name=\"MENU\"><static name=\"S\"/></screen>"
                     "<window name=\"MAIN_MENU\"><static name=\"S\"/></window>"
                     "<window name=\"ENTER_NAME\"><static name=\"S\"/></window></gui>",
                     CreateLiteGuiControl))
        << Error();
    // Finished from the name window, with no window to go back to.
    ASSERT_TRUE(g_guiManager.OpenWindow("ENTER_NAME"));
    Frame(3);
    // The first case is an empty return window. The unknown name below is the second.
    g_menu.returnWindow[0] = '\0';
    EXPECT_TRUE(LiteFinishPlayer(nullptr, nullptr));
    Frame(3);
    EXPECT_EQ("MAIN_MENU", CurrentWindowName());
    // Finishing releases the scratch profiles that SetUp created, so GetScratch(0) now finds
    // nothing.
    EXPECT_EQ(nullptr, g_gameData.profiles.GetScratch(0)) << "the scratch profiles are released";
    ASSERT_TRUE(g_guiManager.ChangeWindow("ENTER_NAME"));
    Frame(3);
    // A name that no window in the document carries falls back to MAIN_MENU, just as the empty
    // name did.
    CopyString(g_menu.returnWindow, sizeof(g_menu.returnWindow), "NO_SUCH_WINDOW");
    EXPECT_TRUE(LiteFinishPlayer(nullptr, nullptr));
    Frame(3);
    EXPECT_EQ("MAIN_MENU", CurrentWindowName());
}

}  // namespace
