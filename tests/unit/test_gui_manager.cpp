// The GUI manager: loading the document, handler lists, the deferred
// command queue and the window stack, the draw list and mouse routing.
#include "gui_test_util.h"

#include "controls_simple.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <tinyxml.h>

namespace {

// Entries from the logging handlers in the order they ran. Joined gives them space-separated, and
// SetUp clears the log.
CallLog g_log;

// A null argument shows as "null", so it is told apart from an empty one.
std::string Arg(const char* a) { return a ? a : "null"; }
// The sender is untyped, so the caller says which cast applies: container for open, close and
// start, control otherwise. A sender without a name shows as "?".
std::string SenderName(void* sender, bool container) {
    if (!sender) return "null";
    const char* n = container ? static_cast<GuiGroup*>(sender)->name : static_cast<GuiControl*>(sender)->name;
    return n ? n : "?";
}

// Rec and Other return true so a list goes on. Halt returns false, which stops the rest of its
// list.
bool Rec(void*, const char* a) { g_log.Add("R(" + Arg(a) + ")"); return true; }
bool Halt(void*, const char* a) { g_log.Add("H(" + Arg(a) + ")"); return false; }
bool Other(void*, const char* a) { g_log.Add("O(" + Arg(a) + ")"); return true; }
// These log which container ran them, or "null" when run without a sender.
bool Opened(void* s, const char*) { g_log.Add("open:" + SenderName(s, true)); return true; }
bool Closed(void* s, const char*) { g_log.Add("close:" + SenderName(s, true)); return true; }
bool Started(void* s, const char*) { g_log.Add("start:" + SenderName(s, true)); return true; }

// A control kind that counts what the manager does to it. Its body is the
// "open"/"close"/"idle" animated body of the static kind; it is drawn
// through the text helper without a block, which must still animate it.
struct Probe : GuiControl {
    bool grab = false;          // MouseOver asks for the capture
    bool keepCapture = true;    // CapturedInput's answer
    int updates = 0, overs = 0, captured = 0, enters = 0, leaves = 0, takes = 0, draws = 0;

    // The body is built through SetUpBody and freed with FreeVisual, so a dropped probe's body can
    // be checked.
    void BuildVisuals() override { SetUpBody(false); }
    void ReleaseVisuals() override { FreeVisual(body); }
    // Idle plays its clip looped, and opening and closing play theirs once. Every state, one of
    // these or not, is then stored.
    void ApplyState(int s) override {
        if (s == GUI_STATE_IDLE) PlayClip(body, kClipIdle, PLAY_LOOP);
        else if (s == GUI_STATE_OPENING) PlayClip(body, kClipOpen, PLAY_ONCE);
        else if (s == GUI_STATE_CLOSING) PlayClip(body, kClipClose, PLAY_ONCE);
        state = s;
    }
    // The count lets tests see whether the manager updated the probe in a given frame.
    void Update() override {
        ++updates;
        StepOpenClose(body);
    }
    // Answering false asks the manager for the capture. The count shows how often the probe was
    // asked.
    bool MouseOver() override { ++overs; return !grab; }
    bool CapturedInput() override { ++captured; return keepCapture; }
    void MouseEnter() override { ++enters; }
    void MouseLeave() override { ++leaves; }
    void TakeCapture() override { ++takes; }
    void Draw() override {
        ++draws;
        DrawVisualWithText(body, nullptr, nullptr, nullptr);
    }
};

// "probe" elements make probes, and every other element goes to the generic kinds. A document can
// therefore mix probes with statics, timers and keys.
GuiControl* ProbeFactory(const char* element) {
    if (std::strcmp(element, "probe") == 0) return new Probe();
    return CreateGenericGuiControl(element);
}

// Registers the six logging handlers under the names the documents use. Names resolve while
// loading, so registration must come before Load.
class GuiManagerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_log.Clear();
        g_guiManager.RegisterCallback("Rec", Rec);
        g_guiManager.RegisterCallback("Halt", Halt);
        g_guiManager.RegisterCallback("Other", Other);
        g_guiManager.RegisterCallback("Opened", Opened);
        g_guiManager.RegisterCallback("Closed", Closed);
        g_guiManager.RegisterCallback("Started", Started);
    }
    // Null when the path names nothing, or names a control that is not a probe.
    Probe* P(const char* path) { return dynamic_cast<Probe*>(Control(path)); }
    // Frames until the queue is empty (at most n).
    void Settle(int n = 30) {
        // The extra frame after the loop runs even when the queue was already empty, so every call
        // advances at least one frame.
        for (int i = 0; i < n && g_guiManager.QueuedCommands(); ++i) Frame();
        Frame();
    }
    // Walks windowAbove from the current screen and gives 0 when there is no screen. The cap of
    // 100 ends the walk if the stack ever links into itself.
    int StackDepth() {
        int depth = 0;
        GuiScreen* s = g_guiManager.GetCurrentScreen();
        for (GuiWindow* w = s ? s->windowAbove : nullptr; w && depth < 100; w = w->windowAbove) ++depth;
        return depth;
    }
};

// ---- Handler lists ----------------------------------------------------------

std::string RunList(const char* text, bool* result = nullptr) {
    // The log is cleared after parsing, so only what the invocation logs is returned. The list
    // runs with a null sender and is then deleted.
    GuiHandlerList* list = g_guiManager.ParseHandlers(text);
    g_log.Clear();
    bool r = list->Invoke(nullptr);
    if (result) *result = r;
    delete list;
    return g_log.Joined();
}

// Worked cases: a false return ends the list after H(1), and text after ")" is ignored. Empty
// entries between semicolons are skipped, while spaces inside an argument are kept. A name without
// "(" gets a null argument, and an unclosed "(" takes the rest of the text.
TEST_F(GuiManagerTest, HandlerListsRunInOrderUntilOneReturnsFalse) {
    bool r = false;
    EXPECT_EQ("R(1) O(2)", RunList("Rec(1);Other(2)", &r));
    EXPECT_TRUE(r);
    EXPECT_EQ("H(1)", RunList("Halt(1);Rec(2)", &r));
    EXPECT_FALSE(r);
    EXPECT_EQ("R(null)", RunList("Rec()"));  // an empty argument is null, not ""
    EXPECT_EQ("R(x)", RunList("Rec(x)junk"));
    EXPECT_EQ("R(a b)", RunList(";;Rec(a b);"));
    EXPECT_EQ("R(null) R(abc)", RunList("Rec;Rec(abc"));  // no "(": no argument; no ")": the rest
    EXPECT_EQ("", RunList(nullptr, &r));
    EXPECT_TRUE(r);  // an absent attribute: empty list, true
}

// Names are matched exactly. "Unknown", the lower-case "rec" and " Rec" with its leading space are
// all dropped, which leaves the entries with arguments "1" and "3". The earlier error text is left
// as it was.
TEST_F(GuiManagerTest, UnknownNamesAreDroppedWithoutAMessage) {
    g_guiManager.SetError("before");
    GuiHandlerList* list = g_guiManager.ParseHandlers("Rec(1);Unknown(2);Other(3);rec(4); Rec(5)");
    EXPECT_EQ(2u, list->Count());
    EXPECT_STREQ("1", list->ArgumentAt(0));
    EXPECT_STREQ("3", list->ArgumentAt(1));
    delete list;
    EXPECT_EQ("before", Error());
}

TEST_F(GuiManagerTest, RegistryBucketsCollideAndFindTheFirstOfAName) {
    // "d" sums to 100, eleven of them to 1100: the same bucket.
    EXPECT_EQ(CallbackRegistry::Bucket("d"), CallbackRegistry::Bucket("ddddddddddd"));
    // Bytes above 0x7F count negative.
    EXPECT_EQ(1000 - 56, CallbackRegistry::Bucket("\xC8"));
    CallbackRegistry reg;
    reg.Register("d", Rec);
    reg.Register("ddddddddddd", Halt);
    reg.Register("d", Other);  // stored, never found
    // All three names share one bucket, so it holds three entries. Find returns the first entry
    // registered under a name.
    EXPECT_EQ(3u, reg.BucketSize(CallbackRegistry::Bucket("d")));
    EXPECT_EQ(&Rec, reg.Find("d"));
    EXPECT_EQ(&Halt, reg.Find("ddddddddddd"));
    // Lookup is case-sensitive, and a null name finds nothing.
    EXPECT_EQ(nullptr, reg.Find("D"));
    EXPECT_EQ(nullptr, reg.Find(nullptr));

    // A name of 128 characters or more keeps its first 127.
    std::string longName(200, 'q');
    reg.Register(longName.c_str(), Other);
    // The stored name is cut to 127 characters, so only the cut name finds it. The full
    // 200-character query does not match.
    EXPECT_EQ(&Other, reg.Find(longName.substr(0, 127).c_str()));
    EXPECT_EQ(nullptr, reg.Find(longName.c_str()));
    reg.Clear();
    EXPECT_EQ(nullptr, reg.Find("d"));
}

// "Late" is registered only after Load has parsed OnOpen, so that entry was already dropped.
// Opening the screen logs only R(2).
TEST_F(GuiManagerTest, NamesAreResolvedOnceWhileLoading) {
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a' OnOpen='Late(1);Rec(2)'/></gui>"));
    g_guiManager.RegisterCallback("Late", Halt);
    Frame();
    EXPECT_EQ("R(2)", g_log.Joined());
}

// ---- Loading ----------------------------------------------------------------

TEST_F(GuiManagerTest, ParseErrorsGiveTheParsersRowAndColumn) {
    // The closing tag misspells "screen" on the document's second row, so TinyXML fails there. The
    // message must carry the parser's own row, column and description.
    const char* text = "<gui>\n  <screen name='a'></scren>\n</gui>";
    TiXmlDocument doc;
    doc.Parse(text);
    ASSERT_TRUE(doc.Error());
    ASSERT_EQ(2, doc.ErrorRow());  // TinyXML already counts from 1
    EXPECT_FALSE(Load(text));
    char expected[256];
    std::snprintf(expected, sizeof(expected), "GUI: (2,%i): %s", doc.ErrorCol(), doc.ErrorDesc());
    EXPECT_EQ(expected, Error());
}

// A manifest with an empty group has no GUI entry, so Load fails and names the label. The second
// manifest has the entry, but its file does not exist.
TEST_F(GuiManagerTest, MissingDocumentReportsTheFileSystemError) {
    std::string manifest = "<manifest res_path=\"" + dir + "\"><group path=\"\"/></manifest>";
    ASSERT_TRUE(WriteWholeFile(dir + "manifest.xml", manifest));
    ASSERT_TRUE(g_fileSystem.Load((dir + "manifest.xml").c_str()));
    EXPECT_FALSE(g_guiManager.Load(CreateGenericGuiControl));
    EXPECT_EQ("File <GUI> not found", Error()) << "no entry: the label is named";
    // An entry whose file is missing names the path and the ID.
    manifest = "<manifest res_path=\"" + dir + "\"><group path=\"\"><file label=\"GUI\" path=\"none.xml\"/>"
               "</group></manifest>";
    ASSERT_TRUE(WriteWholeFile(dir + "manifest.xml", manifest));
    ASSERT_TRUE(g_fileSystem.Load((dir + "manifest.xml").c_str()));
    EXPECT_FALSE(g_guiManager.Load(CreateGenericGuiControl));
    EXPECT_EQ("File <" + dir + "none.xml> not found, file ID = 1.", Error());
}

// An unknown element directly under the document ends loading. Screen "a", built before it, stays,
// and "b" after it is never built.
TEST_F(GuiManagerTest, UnknownKindsStopLoadingWithTheirMessage) {
    EXPECT_FALSE(Load("<gui><screen name='a'/><panel name='p'/><screen name='b'/></gui>"));
    EXPECT_EQ("Unrecognized gui environment: <panel>", Error());
    EXPECT_NE(nullptr, g_guiManager.FindScreen("a"));  // what was built stays
    EXPECT_EQ(nullptr, g_guiManager.FindScreen("b"));
    g_guiManager.Clear();

    EXPECT_FALSE(Load("<gui><screen name='a'><static name='s'/><gizmo name='g'/></screen></gui>"));
    EXPECT_EQ("Unrecognized gui control: <gizmo>", Error());
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());
}

// A control without a name sets an error but does not fail the load. It is still added, without
// its pos and model. The next control gets index 1 and the screen as its owner.
TEST_F(GuiManagerTest, ControlWithoutNameKeepsItsDefaultsAndLoadingGoesOn) {
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a'><static pos='1,2,3' model='m'/><static name='s'/>"
                     "</screen></gui>"));
    EXPECT_EQ("Gui control: <static> has no name", Error());
    GuiScreen* a = g_guiManager.FindScreen("a");
    ASSERT_EQ(2, a->controlCount);
    EXPECT_EQ(nullptr, a->controls[0]->name);
    EXPECT_EQ(0.0f, a->controls[0]->position.x);
    EXPECT_EQ(nullptr, a->controls[0]->modelName);
    EXPECT_EQ(1, a->controls[1]->indexInOwner);
    EXPECT_EQ(a, a->controls[1]->owner);
}

// An unknown start screen only sets an error. OnStart still runs at once with a null sender,
// nothing is queued and no screen becomes current.
TEST_F(GuiManagerTest, StartScreenAndOnStartRunAsTheDocumentSays) {
    ASSERT_TRUE(Load("<gui start_screen='nope' OnStart='Started()'><screen name='a'/></gui>"));
    EXPECT_EQ("Screen <nope> not found", Error());
    EXPECT_EQ("start:null", g_log.Joined());
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());
    Frame();
    EXPECT_EQ(nullptr, g_guiManager.GetCurrentScreen());
}

// A group may name another group as its child, but not itself or one that leads back to it.
// g.down's link to h stands. h.up's link to g would close the loop g, h, g, so it is refused with
// an error naming the control.
TEST_F(GuiManagerTest, GroupsThatWouldContainThemselvesAreRefused) {
    ASSERT_TRUE(Load("<gui start_screen='s'><screen name='s'/><group name='g'><group name='self' group='g'/><group name='down' group='h'/></group>"
                     "<group name='h'><group name='up' group='g'/></group></gui>"));
    EXPECT_EQ(nullptr, Control("g.self")->childGroup);
    EXPECT_EQ(g_guiManager.FindGroup("h"), Control("g.down")->childGroup);
    EXPECT_EQ(nullptr, Control("h.up")->childGroup);  // g -> h -> g
    EXPECT_NE(std::string::npos, Error().find("<up>"));
}

// The text before the first dot names the container, and the screen of that name is searched
// first. So "x.s" fails although group x and window x both hold an "s". The rest, "b.c", is a
// control name that keeps its dot.
TEST_F(GuiManagerTest, FindControlTakesTheContainerUpToTheFirstDot) {
    ASSERT_TRUE(Load("<gui><group name='x'><static name='s'/></group><window name='x'><static name='s'/></window>"
                     "<screen name='x'><static name='b.c'/></screen></gui>"));
    EXPECT_EQ(nullptr, Control("x"));
    EXPECT_EQ(nullptr, Control("x.s"));  // the screen x is looked at first
    EXPECT_EQ(g_guiManager.FindScreen("x")->controls[0], Control("x.b.c"));
    EXPECT_EQ(nullptr, Control("y.s"));
    EXPECT_EQ(nullptr, g_guiManager.FindScreen(nullptr));
}

// Numbers and names beyond the tables give messages, never a crash.
TEST_F(GuiManagerTest, TablesAndMessagesAreBounded) {
    // 2049 keys in one screen pass the per-container limit of 2048.
    std::string many = "<gui><screen name='a'>";
    for (int i = 0; i < GuiGroup::kMaxControls + 1; ++i) many += "<key name='k'/>";
    EXPECT_FALSE(Load(many + "</screen></gui>"));
    EXPECT_EQ("Too many gui controls in <a> (at most 2048)", Error());
    g_guiManager.Clear();

    // Three screens of 1500 keys each, 4500 in all, pass the overall limit of 4096 while the third
    // screen loads.
    std::string total = "<gui>";
    for (int s = 0; s < 3; ++s) {
        total += "<screen name='s'>";
        for (int i = 0; i < 1500; ++i) total += "<key/>";
        total += "</screen>";
    }
    EXPECT_FALSE(Load(total + "</gui>"));
    EXPECT_EQ("Too many gui controls: <key> (at most 4096)", Error());
    g_guiManager.Clear();

    std::string groups = "<gui>";
    // 513 groups pass the limit of 512.
    for (int i = 0; i < GuiManager::kMaxGroups + 1; ++i) groups += "<group/>";
    EXPECT_FALSE(Load(groups + "</gui>"));
    EXPECT_EQ("Too many gui environments: <group> (at most 512)", Error());
    g_guiManager.Clear();

    // A 3000-character element name gives a message cut to 1023 characters. An unknown screen name
    // that long is cut the same way.
    std::string longName(3000, 'x');
    EXPECT_FALSE(Load("<gui><screen name='a'><" + longName + "/></screen></gui>"));
    EXPECT_EQ(1023u, Error().size());
    EXPECT_EQ("Unrecognized gui control: <xxx", Error().substr(0, 30));
    EXPECT_FALSE(g_guiManager.OpenScreen(longName.c_str()));
    EXPECT_EQ(1023u, Error().size());
}

// ---- Screens, windows and the queue ----------------------------------------

const char* kStack =
    "<gui start_screen='a'>"
    "<screen name='a' OnOpen='Opened()' OnClose='Closed()'><probe name='p' model='m' texture='t'/></screen>"
    "<screen name='b' start_window='w1' OnOpen='Opened()' OnClose='Closed()'><probe name='p'/></screen>"
    "<screen name='c' start_window='missing'/>"
    "<window name='w1' OnOpen='Opened()' OnClose='Closed()'><probe name='p'/></window>"
    "<window name='w2' OnOpen='Opened()' OnClose='Closed()'><probe name='p'/></window>"
    "<window name='w3' OnOpen='Opened()' OnClose='Closed()'><probe name='p'/></window>"
    "</gui>";

TEST_F(GuiManagerTest, StartScreenOpensAtTheEndOfTheFirstDraw) {
    // Loading queues two commands but opens nothing. Update alone does not run the queue, so the
    // start screen is current only after the first Draw.
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    EXPECT_EQ(2u, g_guiManager.QueuedCommands());
    EXPECT_EQ(nullptr, g_guiManager.GetCurrentScreen());
    g_guiManager.Update();
    EXPECT_EQ(nullptr, g_guiManager.GetCurrentScreen());
    g_guiManager.Draw();
    EXPECT_EQ("a", CurrentWindowName());
    // With no window over it, the screen is itself the current window.
    EXPECT_EQ(g_guiManager.GetCurrentScreen(), g_guiManager.GetCurrentWindow());
    EXPECT_EQ("open:a", g_log.Joined());
    Probe* p = P("a.p");
    EXPECT_TRUE(p->IsOpen());
    EXPECT_EQ(GUI_STATE_OPENING, p->state);
    EXPECT_EQ(g_guiManager.FindScreen("a"), p->owner);
}

// Each failing call returns false with its message and queues nothing. With only the screen open,
// there is no window to close or change.
TEST_F(GuiManagerTest, OpenScreenAndWindowFailuresQueueNothing) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    EXPECT_FALSE(g_guiManager.OpenScreen("zz"));
    EXPECT_EQ("Screen <zz> not found", Error());
    EXPECT_FALSE(g_guiManager.OpenWindow("zz"));
    EXPECT_EQ("Window <zz> not found", Error());
    EXPECT_FALSE(g_guiManager.CloseWindow());
    EXPECT_EQ("Cannot close the screen", Error());
    EXPECT_FALSE(g_guiManager.ChangeWindow("w1"));
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());

    // A known screen whose start window is unknown still switches.
    EXPECT_TRUE(g_guiManager.OpenScreen("c"));
    EXPECT_EQ("Window <missing> not found", Error());
    // This gives two commands, against three for screen b with its start window, because the
    // unknown window is not queued.
    EXPECT_EQ(2u, g_guiManager.QueuedCommands());
}

TEST_F(GuiManagerTest, ScreenChangeWaitsForTheClosingAnimation) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    Probe* p = P("a.p");
    // The probe is first let reach idle, so its closing clip starts from rest.
    for (int i = 0; i < 10 && p->state != GUI_STATE_IDLE; ++i) Frame();
    ASSERT_EQ(GUI_STATE_IDLE, p->state);
    g_log.Clear();

    ASSERT_TRUE(g_guiManager.OpenScreen("b"));  // with start window w1
    // Two of the commands switch the screen and the third pushes w1, which waits while screen a
    // closes.
    EXPECT_EQ(3u, g_guiManager.QueuedCommands());
    Frame();
    EXPECT_EQ(GUI_STATE_CLOSING, p->state);
    int frames = 1;
    while (g_guiManager.GetCurrentScreen() == g_guiManager.FindScreen("a") && frames < 20) {
        EXPECT_EQ(2u, g_guiManager.QueuedCommands());  // the push waits behind the switch
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 3);  // the three-frame "close" clip ran
    EXPECT_EQ("w1", CurrentWindowName());
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());
    EXPECT_EQ("close:a open:b open:w1", g_log.Joined());
    // Once dropped, the probe is not open and has no owner and no body. Its pending state is back
    // to idle for the next opening.
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(nullptr, p->owner);
    EXPECT_EQ(nullptr, p->body);
    EXPECT_EQ(GUI_STATE_IDLE, p->pendingState);
}

// Once a screen starts closing it takes no new work until it opens again:
// its controls (those of its child groups and of the windows left with it
// too) take no state but closing or closed, only the controls still
// playing their closing are updated, a timer stops without its end, and a
// window it asks for does not open over the next screen.
TEST_F(GuiManagerTest, AClosingScreenTakesNoNewWork) {
    ASSERT_TRUE(Load("<gui start_screen='a'>"
                     "<group name='g'><probe name='q'/></group>"
                     "<screen name='a' OnOpen='Opened()' OnClose='Closed()'><probe name='p' model='m' texture='t'/>"
                     "<probe name='holder' group='g'/><timer name='t' value='0.2' auto='false' OnEnd='Rec(t)'/></screen>"
                     "<screen name='b'/>"
                     "<window name='w1'><probe name='p'/></window><window name='w2'><probe name='p'/></window>"
                     "</gui>",
                     ProbeFactory));
    Settle();
    Probe* p = P("a.p");
    Probe* q = P("g.q");
    Probe* covered = P("w1.p");
    TimerControl* t = dynamic_cast<TimerControl*>(Control("a.t"));
    ASSERT_TRUE(p && q && covered && t);
    // After idle is reached, w1 and w2 are pushed, so w1's probe is covered by w2 and both windows
    // stay with screen a.
    for (int i = 0; i < 10 && p->state != GUI_STATE_IDLE; ++i) Frame();
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    Settle();
    // The timer is given time by hand, so the screen change can be seen stopping it.
    t->timeLeft = 0.5f;
    g_log.Clear();

    ASSERT_TRUE(g_guiManager.OpenScreen("b"));
    Frame();
    ASSERT_EQ(GUI_STATE_CLOSING, p->state);
    EXPECT_EQ(0.0f, t->timeLeft) << "the timer stops with its screen";
    // A window asked for while its screen closes is refused.
    EXPECT_FALSE(g_guiManager.OpenWindow("w1"));
    // Each request made now is turned away. p stays closing, the group probe q and the covered
    // probe stay idle, and the timer goes to closed.
    p->SetState(GUI_STATE_IDLE);
    q->SetState(GUI_STATE_HOVER);
    covered->SetState(GUI_STATE_SELECTED);
    t->SetState(GUI_STATE_IDLE);
    EXPECT_EQ(GUI_STATE_CLOSING, p->state);
    EXPECT_EQ(GUI_STATE_IDLE, q->state);
    EXPECT_EQ(GUI_STATE_IDLE, covered->state);
    EXPECT_EQ(GUI_STATE_CLOSED, t->state);
    t->timeLeft = 0.1f;  // a late start changes nothing either
    const int qUpdates = q->updates, coveredUpdates = covered->updates;
    bool closedRan = false;
    // closedRan records whether p was updated in a frame that began with p already closed, while
    // the screen waited on the rest of the queue.
    for (int i = 0; i < 20 && g_guiManager.QueuedCommands(); ++i) {
        const bool closed = p->state == GUI_STATE_CLOSED;
        const int before = p->updates;
        Frame();
        closedRan = closedRan || (closed && p->updates != before);
    }
    EXPECT_EQ("b", CurrentWindowName());
    EXPECT_EQ(qUpdates, q->updates) << "a child group of a closing screen still ran";
    EXPECT_EQ(coveredUpdates, covered->updates) << "a window left with its screen still ran";
    EXPECT_FALSE(closedRan) << "a closed control was updated while its screen waited";
    EXPECT_EQ("close:a", g_log.Joined()) << "nothing but the screen's own close ran";
    EXPECT_EQ(0.0f, t->timeLeft) << "the dropped timer stays stopped";

    // Open again, the screen and its groups take states as before.
    ASSERT_TRUE(g_guiManager.OpenScreen("a"));
    Settle();
    for (int i = 0; i < 10 && p->state != GUI_STATE_IDLE; ++i) Frame();
    p->SetState(GUI_STATE_INACTIVE);
    q->SetState(GUI_STATE_HOVER);
    EXPECT_EQ(GUI_STATE_INACTIVE, p->state);
    EXPECT_EQ(GUI_STATE_HOVER, q->state);
}

// A container that keeps its first state is put back to it by every drop:
// what its controls (and their child groups' controls) were shown, hidden,
// moved or turned to is gone when it opens again.
TEST_F(GuiManagerTest, AScreenThatKeepsItsFirstStateOpensAsItWasFirst) {
    ASSERT_TRUE(Load("<gui start_screen='a'>"
                     "<group name='g'><probe name='q' pos='0.1,0.2,3'/></group>"
                     "<screen name='a'><probe name='p' pos='1,2,3'/><probe name='holder' group='g'/>"
                     "<probe name='later'/><static name='city' model='m' texture='t'/></screen><screen name='b'/></gui>",
                     ProbeFactory));
    GuiScreen* a = g_guiManager.FindScreen("a");
    Probe* p = P("a.p");
    Probe* q = P("g.q");
    Probe* later = P("a.later");
    later->SetFlags(GUI_FLAG_HIDDEN, GUI_FLAGS_STATE);  // as the game leaves it before any open
    // KeepFirstState records the flags as they are now. So "later", hidden before this call, comes
    // back hidden, while city's exclusion, set after it, is not part of the record.
    a->KeepFirstState();
    Control("a.city")->SetFlags(GUI_FLAG_EXCLUDED, GUI_FLAGS_STATE);  // left out of this opening
    Settle();
    a->RestoreFirstState(true);  // while open: what is left out stays out, or the screen never closes
    p->SetFlags(GUI_FLAG_HIDDEN | GUI_FLAG_DISABLED, GUI_FLAGS_STATE);
    P("a.holder")->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);  // and its child group's style words
    later->ClearFlags(GUI_FLAG_HIDDEN, GUI_FLAGS_STATE);
    // These moves, flag changes and turns all come after the record, so dropping the screen undoes
    // them.
    p->SetPosition(0.5f, 0.5f, 3.0f);
    q->rotation = Rotation{40.0f, {0.0f, 0.0f, 1.0f}};
    ASSERT_TRUE(g_guiManager.OpenScreen("b"));
    Settle();
    // Apart from the open flag, p has no flags left, and q in the child group has none either.
    EXPECT_EQ(0u, p->Flags() & ~(unsigned)GUI_FLAG_OPEN);
    EXPECT_EQ(0u, q->Flags());
    EXPECT_TRUE(later->HasFlags(GUI_FLAG_HIDDEN));
    EXPECT_EQ(1.0f, p->position.x);
    EXPECT_EQ(2.0f, p->position.y);
    EXPECT_EQ(0.0f, q->rotation.angle);
    // Reopened from the record, p opens visible.
    ASSERT_TRUE(g_guiManager.OpenScreen("a"));
    Settle();
    EXPECT_TRUE(p->IsOpen());
    EXPECT_FALSE(p->HasFlags(GUI_FLAG_HIDDEN));
}

TEST_F(GuiManagerTest, WindowsPushPopAndChange) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    GuiScreen* a = g_guiManager.FindScreen("a");
    GuiWindow* w1 = g_guiManager.FindWindow("w1");
    GuiWindow* w2 = g_guiManager.FindWindow("w2");
    g_log.Clear();

    // Pushing w1 and then w2 links each window to the one below and above it, and the screen's
    // probe stays open under them.
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    Settle();
    EXPECT_EQ("w2", CurrentWindowName());
    EXPECT_EQ(w1, a->windowAbove);
    EXPECT_EQ(w2, w1->windowAbove);
    EXPECT_EQ(a, w1->windowBelow);
    EXPECT_EQ(w1, w2->windowBelow);
    EXPECT_TRUE(P("a.p")->IsOpen());

    // Changing the top window queues three commands. w2 is closed and unlinked on both sides, w3
    // takes its place above w1, and the depth stays 2.
    ASSERT_TRUE(g_guiManager.ChangeWindow("w3"));
    EXPECT_EQ(3u, g_guiManager.QueuedCommands());
    Settle();
    EXPECT_EQ("w3", CurrentWindowName());
    EXPECT_EQ(nullptr, w2->windowBelow);
    EXPECT_EQ(nullptr, w2->windowAbove);
    EXPECT_FALSE(P("w2.p")->IsOpen());
    EXPECT_EQ(2, StackDepth());

    // Two closes pop w3 and then w1. The log lists every open and close in the order it ran.
    ASSERT_TRUE(g_guiManager.CloseWindow());
    ASSERT_TRUE(g_guiManager.CloseWindow());
    Settle();
    EXPECT_EQ("a", CurrentWindowName());
    EXPECT_EQ(nullptr, a->windowAbove);
    EXPECT_EQ("open:w1 open:w2 close:w2 open:w3 close:w3 close:w1", g_log.Joined());
}

// Two closes queued while one window is open: the second finds only the
// screen, which must stay open and current.
TEST_F(GuiManagerTest, SecondQueuedCloseLeavesTheScreenAlone) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    Settle();
    ASSERT_TRUE(g_guiManager.CloseWindow());
    ASSERT_TRUE(g_guiManager.CloseWindow());
    Settle();
    // Five more frames show that nothing is left waiting and that the screen's probe stays idle.
    Frame(5);
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());
    EXPECT_EQ("a", CurrentWindowName());
    Probe* p = P("a.p");
    EXPECT_TRUE(p->IsOpen());
    EXPECT_EQ(GUI_STATE_IDLE, p->state);
    EXPECT_EQ(0, StackDepth());
}

// A close meant for one window, queued after a push in the same frame (a
// covered window's timer ending as another opens over it), leaves the pushed
// window open; an untargeted close takes whatever is on top.
TEST_F(GuiManagerTest, ACloseForOneWindowLeavesAWindowPushedOverIt) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    Settle();
    GuiWindow* w1 = g_guiManager.FindWindow("w1");
    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    // Both are queued in the same frame. When the targeted close runs, w2 is on top, so w1 is not
    // closed.
    ASSERT_TRUE(g_guiManager.CloseWindow(w1));
    Settle();
    Frame(5);
    EXPECT_EQ(0u, g_guiManager.QueuedCommands());
    EXPECT_EQ("w2", CurrentWindowName());
    EXPECT_EQ(2, StackDepth());
    ASSERT_TRUE(g_guiManager.CloseWindow(w1));  // not on top: nothing
    Settle();
    EXPECT_EQ("w2", CurrentWindowName());
    // Aimed at the window on top, the close pops w2, and w1 is current again.
    ASSERT_TRUE(g_guiManager.CloseWindow(g_guiManager.FindWindow("w2")));
    Settle();
    EXPECT_EQ("w1", CurrentWindowName());
    // The log was not cleared after loading, so it starts with the start screen's open. No close
    // of w1 ever ran.
    EXPECT_EQ("open:a open:w1 open:w2 close:w2", g_log.Joined());
}

// A window opened twice is pushed once; a self-linked stack would hang
// every later walk.
TEST_F(GuiManagerTest, WindowAlreadyOpenOrQueuedIsNotPushedAgain) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    GuiWindow* w1 = g_guiManager.FindWindow("w1");
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    // The second request finds w1 already queued or open and pushes nothing, so w1 stays on top
    // with nothing above it.
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    Settle();
    EXPECT_EQ(nullptr, w1->windowAbove);
    EXPECT_EQ(1, StackDepth());

    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));  // open below the top
    Settle();
    EXPECT_EQ("w2", CurrentWindowName());
    EXPECT_EQ(2, StackDepth());

    ASSERT_TRUE(g_guiManager.CloseWindow());
    Settle();
    ASSERT_TRUE(g_guiManager.CloseWindow());
    Settle();
    EXPECT_EQ("a", CurrentWindowName());
    EXPECT_EQ(0, StackDepth());

    // Changing a window to itself closes and reopens it.
    ASSERT_TRUE(g_guiManager.OpenWindow("w1"));
    Settle();
    ASSERT_TRUE(g_guiManager.ChangeWindow("w1"));
    Settle();
    EXPECT_EQ("w1", CurrentWindowName());
    EXPECT_EQ(1, StackDepth());
}

// Switching to screen c drops both windows. Their closes run w2, then w3, then the screen a, as
// logged.
TEST_F(GuiManagerTest, DroppedWindowsLoseTheirStackLinks) {
    ASSERT_TRUE(Load(kStack, ProbeFactory));
    Settle();
    GuiWindow* w1 = g_guiManager.FindWindow("w1");
    GuiWindow* w2 = g_guiManager.FindWindow("w2");
    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    ASSERT_TRUE(g_guiManager.OpenWindow("w3"));
    Settle();
    g_log.Clear();
    ASSERT_TRUE(g_guiManager.OpenScreen("c"));
    Settle();
    EXPECT_EQ("close:w2 close:w3 close:a", g_log.Joined());
    // Neither dropped window keeps a link, so the old stack cannot be walked from either one.
    for (GuiWindow* w : {w2, g_guiManager.FindWindow("w3")}) {
        EXPECT_EQ(nullptr, w->windowAbove);
        EXPECT_EQ(nullptr, w->windowBelow);
    }
    // w2 alone over the new screen: the old w3 is not walked into.
    ASSERT_TRUE(g_guiManager.OpenWindow("w2"));
    Settle();
    EXPECT_EQ(1, StackDepth());
    // w3 is not on the new stack, so its probe gets no updates over three frames.
    int before = P("w3.p")->updates;
    Frame(3);
    EXPECT_EQ(before, P("w3.p")->updates);
    // w1 was never pushed in this test, so it has no link below.
    EXPECT_EQ(nullptr, w1->windowBelow);
}

// A change of screen takes along the windows that its own run of handlers
// asks for; any other run, even in that frame (a second press, a timer of
// the screen being left), asks for the screen being left: nothing opens.
TEST_F(GuiManagerTest, OnlyWhatAsksForAScreenChangeOpensWindowsOverTheNextScreen) {
    // These handlers return what OpenScreen and OpenWindow return, so a refused request stops
    // their list and shows as false.
    g_guiManager.RegisterCallback("Switch", [](void*, const char* a) { return g_guiManager.OpenScreen(a); });
    g_guiManager.RegisterCallback("Open", [](void*, const char* a) { return g_guiManager.OpenWindow(a); });
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a'/><screen name='b'/><window name='w1'/><window name='w2'/></gui>"));
    Frame();
    std::unique_ptr<GuiHandlerList> leave(g_guiManager.ParseHandlers("Switch(b);Open(w1)"));
    std::unique_ptr<GuiHandlerList> late(g_guiManager.ParseHandlers("Open(w2)"));
    // This run asks for screen b and then w1. Both are accepted, and w1 opens over b.
    EXPECT_TRUE(leave->Invoke(nullptr));
    EXPECT_FALSE(late->Invoke(nullptr)) << "another run of the same frame opened a window over the next screen";
    for (int i = 0; i < 20 && g_guiManager.QueuedCommands(); ++i) Frame();
    EXPECT_EQ("w1", CurrentWindowName());
}

TEST_F(GuiManagerTest, CallbacksMayQueueCommandsThatRunInTheSamePass) {
    g_guiManager.RegisterCallback("Open", [](void*, const char* a) { return g_guiManager.OpenWindow(a); });
    // Screen a's OnOpen queues the push of w while the queue is running, and that push runs in the
    // same frame.
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a' OnOpen='Open(w)'/><window name='w'/></gui>"));
    Frame();
    EXPECT_EQ("w", CurrentWindowName());
}

// ---- Draw list ----------------------------------------------------------------

TEST_F(GuiManagerTest, DrawListIsOrderedByDepthThenOpeningOrder) {
    // Depths come from z: p2 and p4 at 0.5, q at its window's 0.75, and p1 and p3 at 1. Ties keep
    // declaration order. "hidden" would come first at 0, but its not-listed style flag leaves it
    // out, so there are five entries.
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a'><probe name='p1' pos='0,0,1'/>"
                     "<probe name='p2' pos='0,0,0.5'/><probe name='p3' pos='0,0,1'/><probe name='p4' pos='0,0,0.5'/>"
                     "<probe name='hidden' pos='0,0,0'/></screen>"
                     "<window name='w' pos='0,0,0.75'><probe name='q' pos='0,0,0'/></window></gui>",
                     ProbeFactory));
    Control("a.hidden")->SetFlags(GUI_FLAG_NOT_LISTED, GUI_FLAGS_STYLE);
    Frame();
    g_guiManager.OpenWindow("w");
    Frame();
    GuiControl* order[8] = {};
    ASSERT_EQ(5, g_guiManager.DrawOrder(order, 8));
    const char* expected[] = {"p2", "p4", "q", "p1", "p3"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(expected[i], order[i]->name) << i;

    // Drawn head to tail, skipping the bits of the draw mask.
    Control("a.p1")->SetFlags(GUI_FLAG_NOT_DRAWN, GUI_FLAGS_STATE);
    // p1's not-drawn state flag skips its draw, while p3 is still drawn and the unlisted probe
    // never is.
    int d1 = P("a.p1")->draws, d3 = P("a.p3")->draws;
    Frame();
    EXPECT_EQ(d1, P("a.p1")->draws);
    EXPECT_EQ(d3 + 1, P("a.p3")->draws);
    EXPECT_EQ(0, P("a.hidden")->draws);
}

// A kind drawn through the text helper without a text block still
// finishes its opening and closing.
TEST_F(GuiManagerTest, ControlWithoutTextStillFinishesOpeningAndClosing) {
    ASSERT_TRUE(Load("<gui start_screen='a'><screen name='a'><probe name='p' model='m' texture='t'/></screen>"
                     "<screen name='b'/></gui>",
                     ProbeFactory));
    Frame();
    Probe* p = P("a.p");
    ASSERT_NE(nullptr, p->body->clip);
    // A plain instance plays the same open clip and is drawn the same way six times with no
    // manager, yet it stays unfinished. The probe reaches idle in those frames, and later it
    // closes so screen b can take over.
    ModelInstance plain("m", "body", "t");
    plain.PlayAnimation("open", PLAY_ONCE, 0.0f);
    for (int i = 0; i < 6; ++i) {
        plain.DrawWithText(nullptr, nullptr, nullptr);  // the engine alone never advances
        Frame();
    }
    EXPECT_FALSE(plain.finished);
    EXPECT_EQ(GUI_STATE_IDLE, p->state);
    g_guiManager.OpenScreen("b");
    Settle(10);
    EXPECT_EQ("b", CurrentWindowName());
}

// ---- Mouse routing ------------------------------------------------------------

const char* kMouse =
    "<gui start_screen='a'><screen name='a'>"
    "<probe name='first' pos='0,0,1' model='bare' texture='t'/>"
    "<probe name='second' pos='0,0,0' model='bare' texture='t'/>"
    "<probe name='apart' pos='1,0,0' model='bare' texture='t'/>"
    "</screen>"
    "<window name='over' check_screen=''><probe name='p' pos='-1,0,0' model='bare' texture='t'/></window>"
    "<window name='modal'><probe name='p' pos='-1,0,0' model='bare' texture='t'/></window>"
    "</gui>";

// "first" and "second" both sit at x 0, at different z. first, declared first, takes the pointer,
// and second is never asked.
TEST_F(GuiManagerTest, FirstDeclaredControlGetsTheMouseAndHoverIsTracked) {
    ASSERT_TRUE(Load(kMouse, ProbeFactory));
    Frame(2);
    Probe* first = P("a.first");
    Probe* second = P("a.second");
    ASSERT_EQ(GUI_STATE_IDLE, first->state);
    MouseAt(0.0f, 0.0f);
    int updates = first->updates;
    // Three frames under the pointer give one enter and three MouseOver calls, with no Update
    // while the probe is hovered.
    Frame(3);
    EXPECT_EQ(1, first->enters);
    EXPECT_EQ(3, first->overs);
    EXPECT_EQ(updates, first->updates);  // a hovered control is not updated
    EXPECT_EQ(0, second->overs);
    EXPECT_EQ(first, g_guiManager.GetCurrentScreen()->hovered);

    // Moving to x 1 makes first leave and apart enter, and first is updated again in that frame.
    MouseAt(1.0f, 0.0f);
    Frame();
    EXPECT_EQ(1, first->leaves);
    EXPECT_EQ(1, P("a.apart")->enters);
    EXPECT_EQ(updates + 1, first->updates);

    // Disabled, hidden and excluded controls are not hit.
    for (unsigned bit : {GUI_FLAG_DISABLED, GUI_FLAG_HIDDEN, GUI_FLAG_EXCLUDED}) {
        // Each flag is set and checked for one frame, then cleared with one more frame, so apart
        // is hovered again before the next flag.
        P("a.apart")->SetFlags(bit, GUI_FLAGS_STYLE);
        Frame();
        EXPECT_EQ(nullptr, g_guiManager.GetCurrentScreen()->hovered) << bit;
        P("a.apart")->ClearFlags(bit, GUI_FLAGS_STYLE);
        Frame();
    }
}

// A false answer from MouseOver makes the probe the active control in that same frame.
// CapturedInput is asked only from the next frame on, once per frame.
TEST_F(GuiManagerTest, CaptureStartsNextFrameAndEndsWithMouseLeave) {
    ASSERT_TRUE(Load(kMouse, ProbeFactory));
    Frame(2);
    Probe* p = P("a.first");
    p->grab = true;
    MouseAt(0.0f, 0.0f);
    int updates = p->updates;
    Frame();
    EXPECT_EQ(p, g_guiManager.GetActiveControl());
    EXPECT_EQ(1, p->takes);
    EXPECT_EQ(0, p->captured);
    EXPECT_EQ(nullptr, g_guiManager.GetCurrentScreen()->hovered);
    Frame(2);
    EXPECT_EQ(2, p->captured);
    EXPECT_EQ(1, p->overs);      // the active control is not routed again
    EXPECT_EQ(updates, p->updates);  // nor updated
    // A false answer from CapturedInput releases the capture, and MouseLeave runs.
    p->keepCapture = false;
    Frame();
    EXPECT_EQ(nullptr, g_guiManager.GetActiveControl());
    EXPECT_EQ(1, p->leaves);

    // SetActiveControl hands the capture over.
    Probe* other = P("a.apart");
    // Each hand-over calls TakeCapture on the new control and MouseLeave on the old one. Passing
    // null only releases.
    g_guiManager.SetActiveControl(other);
    EXPECT_EQ(1, other->takes);
    g_guiManager.SetActiveControl(p);
    EXPECT_EQ(1, other->leaves);
    g_guiManager.SetActiveControl(nullptr);
    EXPECT_EQ(2, p->leaves);
}

// Window "over", with an empty check_screen, still lets the screen's probe at x 1 get the mouse.
// The window "modal", which has no such attribute, keeps the mouse from the screen.
TEST_F(GuiManagerTest, OnlyACheckScreenWindowLetsTheScreenKeepTheMouse) {
    ASSERT_TRUE(Load(kMouse, ProbeFactory));
    Frame(2);
    g_guiManager.OpenWindow("over");
    Frame(2);
    MouseAt(1.0f, 0.0f);
    Frame();
    EXPECT_EQ(1, P("a.apart")->overs);
    MouseAt(-1.0f, 0.0f);
    Frame();
    EXPECT_EQ(1, P("over.p")->overs);

    // After the swap settles, the pointer is still at x -1, so the modal window's probe is
    // hovered.
    g_guiManager.ChangeWindow("modal");
    Settle();
    Frame();
    EXPECT_EQ(1, P("modal.p")->overs);
    MouseAt(1.0f, 0.0f);
    int overs = P("a.apart")->overs;
    // Two frames at x 1 leave apart's MouseOver count unchanged.
    Frame(2);
    EXPECT_EQ(overs, P("a.apart")->overs);
}

}  // namespace
