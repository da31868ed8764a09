// The element base on a real host window: tree, geometry, state, message
// delivery, handlers, the paint cycle and transitions, and calls from a
// worker thread.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/RecordingElement.h"
#include "ui/core/Element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

using ui_test::PumpMessages;
using ui_test::RecordingElement;

// A hidden 300 x 200 window without title bar; the host's messages are
// recorded from the start of each test.
class ElementTest : public ui_test::HostWindowFixture {
 protected:
  ui_test::HostOptions InitialHost() const override {
    ui_test::HostOptions options;
    // The fixture receives no x or y for the host window, only the 300 x 200 size and show set to
    // false.
    options.x = options.y = std::nullopt;
    options.width = 300;
    options.height = 200;
    options.show = false;
    return options;
  }

  void SetUp() override {
    HostWindowFixture::SetUp();
    // The hook records each host message's code and wParam and answers kNotHandled for every
    // message. Tests count host notifications such as HWM_MOVED and HWM_REPAINT through
    // hostMessages.
    host->SetMessageHook([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
      hostMessages.push_back({message, wParam});
      return kNotHandled;
    });
    // The messages produced while the host window was being set up are pumped, then discarded, so
    // every test starts counting host messages from zero.
    PumpMessages();
    hostMessages.clear();
  }
  void TearDown() override {
    host->SetMessageHook(nullptr);
    HostWindowFixture::TearDown();
  }

  // Only the message code is compared; the recorded wParam is ignored, so HostCount(HWM_REPAINT)
  // counts every repaint request whatever it carries.
  int HostCount(UINT message) const {
    return static_cast<int>(std::count_if(hostMessages.begin(), hostMessages.end(),
                                          [&](const auto& m) { return m.first == message; }));
  }

  // Pairs of message code and wParam in arrival order. It is cleared only in SetUp and by tests
  // that want a fresh count.
  std::vector<std::pair<UINT, WPARAM>> hostMessages;
};

TEST_F(ElementTest, CreateSendsCreateAndPaintAndLinksTheElement) {
  RecordingElement element;
  // The bounds 30.9 x 40.2 give a surface of 30 x 40 pixels, as the width and height checks below
  // confirm.
  ASSERT_EQ(element.Create(window, RectF(10, 20, 30.9f, 40.2f), kKindLabel), &element);
  ASSERT_GE(element.log.size(), 2u);
  EXPECT_EQ(element.log[0].message, static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(element.log[1].message, static_cast<UINT>(WM_PAINT));
  // WM_CREATE carries the element's surface bitmap in wParam, so a subclass can draw its first
  // picture on it.
  EXPECT_EQ(element.log[0].wParam, reinterpret_cast<WPARAM>(element.SurfaceBitmap()));
  UINT width = 0, height = 0;
  gdip::GdipGetImageWidth(element.SurfaceBitmap(), &width);
  gdip::GdipGetImageHeight(element.SurfaceBitmap(), &height);
  EXPECT_EQ(width, 30u);  // truncated
  EXPECT_EQ(height, 40u);
  EXPECT_EQ(host->FirstElement(), &element);
  // After Create has succeeded, it returns the same element and ignores the new rectangle: X stays
  // at 10, not 0.
  EXPECT_EQ(element.Create(window, RectF(0, 0, 5, 5), kKindLabel), &element) << "a second Create changes nothing";
  EXPECT_FLOAT_EQ(element.Bounds().X, 10);

  RecordingElement stray;
  // The desktop window has no host, so Create returns nullptr instead of the element.
  EXPECT_EQ(stray.Create(GetDesktopWindow(), RectF(0, 0, 5, 5), kKindLabel), nullptr) << "no host there";
  RecordingElement tiny;
  // A width of 0.5 truncates to 0 pixels. The element is still created and linked, but it gets no
  // surface bitmap.
  ASSERT_EQ(tiny.Create(window, RectF(0, 0, 0.5f, 9), kKindLabel), &tiny);
  EXPECT_EQ(tiny.SurfaceBitmap(), nullptr) << "an element that truncates to no pixels has no surface";
}

TEST_F(ElementTest, MoveToTheCurrentValuesSendsNothing) {
  RecordingElement element;
  element.Create(window, RectF(10, 10, 50, 20), kKindLabel);
  PumpMessages();
  element.log.clear();
  hostMessages.clear();
  // These are the values Create already set, so neither the element nor the host may hear of the
  // move.
  element.Move(10, 10, 50, 20);
  // 10.00000001 cannot be held in a float and becomes exactly 10.0f, so this call also moves to
  // the current X.
  element.Move(10.00000001f);
  element.Left(10);
  PumpMessages();
  EXPECT_TRUE(element.log.empty());
  EXPECT_EQ(HostCount(HWM_MOVED), 0);
}

TEST_F(ElementTest, MovingAParentMovesDescendantsByWholePixelsSilently) {
  RecordingElement parent, child, grandchild;
  parent.Create(window, RectF(10, 10, 100, 100), kKindPicture);
  child.Create(&parent, RectF(12.5f, 12.5f, 20, 20), kKindLabel);
  grandchild.Create(&child, RectF(13.25f, 14, 5, 5), kKindLabel);
  PumpMessages();
  child.log.clear();
  grandchild.log.clear();
  parent.log.clear();
  // The parent goes from (10, 10) to (20.7, 15.2). The offsets 10.7 and 5.2 are truncated to 10
  // and 5 before they are applied to the descendants. The child therefore goes from 12.5 to 22.5
  // and 17.5, and the grandchild from (13.25, 14) to (23.25, 19), keeping their fractions.
  parent.Move(20.7f, 15.2f);  // offsets truncate to 10 and 5
  EXPECT_FLOAT_EQ(child.Bounds().X, 22.5f);
  EXPECT_FLOAT_EQ(child.Bounds().Y, 17.5f);
  EXPECT_FLOAT_EQ(grandchild.Bounds().X, 23.25f);
  EXPECT_FLOAT_EQ(grandchild.Bounds().Y, 19);
  // The descendants log nothing: they are moved without a message of their own.
  EXPECT_TRUE(child.log.empty());
  EXPECT_TRUE(grandchild.log.empty());
  // The parent kept its size: no new surface, no ELM_SIZE, one ELM_MOVED.
  EXPECT_EQ(parent.Count(ELM_SIZE), 0);
  EXPECT_EQ(parent.Count(ELM_MOVED), 1);
  // PreviousBounds keeps the rectangle from before the move, so an ELM_MOVED handler can compare
  // old and new positions.
  EXPECT_FLOAT_EQ(parent.PreviousBounds().X, 10);
}

TEST_F(ElementTest, ResizingMakesANewSurfaceAndRepaints) {
  RecordingElement element;
  element.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  element.log.clear();
  // A width of 25.8 is truncated both in the stored bounds and in the new surface: Width() reports
  // 25 and the bitmap is 25 pixels wide. The single ELM_SIZE is followed by one WM_PAINT.
  element.Width(25.8f);
  ASSERT_EQ(element.Count(ELM_SIZE), 1);
  EXPECT_EQ(element.Count(WM_PAINT), 1);
  UINT width = 0;
  gdip::GdipGetImageWidth(element.SurfaceBitmap(), &width);
  EXPECT_EQ(width, 25u);
  EXPECT_EQ(element.Width(), 25);
}

TEST_F(ElementTest, HandlersFireOnTheirCodeAndDoubleClickMark) {
  RecordingElement element;
  element.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  int presses = 0, doubleClicks = 0;
  // The first element handles only plain presses, and the second one handles only the double-click
  // code, so each counter below belongs to one element.
  element.SetEventHandler(WM_LBUTTONDOWN, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++presses; });
  RecordingElement other;
  other.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  other.SetEventHandler(kDoubleClickHandlerCode, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++doubleClicks; });
  // A double click arrives as a plain press, then a press marked as double.
  for (Element* e : {static_cast<Element*>(&element), static_cast<Element*>(&other)}) {
    // The first press counts for element, and the marked press counts again for element. The
    // marked press also runs other's double-click handler once, which gives presses 2 and
    // doubleClicks 1.
    Element::Dispatch(e, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Element::Dispatch(e, WM_LBUTTONDOWN, DOUBLE_CLICK_MARK, 0);
    Element::Dispatch(e, WM_LBUTTONDBLCLK, 0, 0);  // never fires the 515 handler
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(doubleClicks, 1);
  // Dispatching to nullptr does nothing and returns 0.
  EXPECT_EQ(Element::Dispatch(nullptr, WM_PAINT, 0, 0), 0);
}

// Handlers bound to one element, each logging its name when it runs.
class ElementHandlerTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // An ASSERT in SetUp ends the test before its body runs, so a failed Create is not reported as
    // a handler failure.
    ASSERT_NE(element.Create(window, RectF(0, 0, 10, 10), kKindLabel), nullptr);
  }
  ElementHandler Logging(std::string name) {
    // The name is moved into the closure. Each run appends it to ran, which Deliver clears before
    // every dispatch.
    return [this, name = std::move(name)](Element*, Element*, UINT, WPARAM, LPARAM) { ran.push_back(name); };
  }
  // The names of the handlers one message ran, in order.
  std::vector<std::string> Deliver(UINT message, WPARAM wParam = 0) {
    ran.clear();
    // The message goes through Element::Dispatch with lParam 0, the same route the handler tests
    // above use.
    Element::Dispatch(&element, message, wParam, 0);
    return ran;
  }

  RecordingElement element;
  std::vector<std::string> ran;
};

TEST_F(ElementHandlerTest, HandlersOnOneCodeAllRunInTheOrderBound) {
  element.SetEventHandler(WM_KEYDOWN, Logging("first"));
  element.SetEventHandler(WM_CHAR, Logging("char"));
  element.SetEventHandler(WM_KEYDOWN, Logging("second"));
  element.SetEventHandler(WM_KEYDOWN, Logging("third"));
  // Binding a second handler to a code adds it rather than replacing the first. A handler bound to
  // WM_CHAR between them does not change their order.
  EXPECT_EQ(Deliver(WM_KEYDOWN), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(Deliver(WM_CHAR), (std::vector<std::string>{"char"})) << "a handler on another code is unaffected";
  EXPECT_TRUE(Deliver(WM_KEYUP).empty());
  // Count reads the element's own log, where WM_KEYDOWN appears once for the single dispatch,
  // however many handlers are bound.
  EXPECT_EQ(element.Count(WM_KEYDOWN), 1) << "the class handles the message once, whatever the handlers";
}

TEST_F(ElementHandlerTest, AMarkedPressRunsThePressAndTheDoubleClickHandlers) {
  element.SetEventHandler(kDoubleClickHandlerCode, Logging("double"));
  element.SetEventHandler(WM_LBUTTONDOWN, Logging("press"));
  EXPECT_EQ(Deliver(WM_LBUTTONDOWN, MK_LBUTTON), (std::vector<std::string>{"press"}));
  // With this binding, a press marked DOUBLE_CLICK_MARK runs the double-click handler and then the
  // press handler. A press marked MK_LBUTTON runs only the press handler.
  EXPECT_EQ(Deliver(WM_LBUTTONDOWN, DOUBLE_CLICK_MARK), (std::vector<std::string>{"double", "press"}));
}

// A handler that binds more handlers to its own code while it runs: enough
// of them that the list must grow, so delivery must not walk the list being
// changed. The new handlers run from the next message on.
TEST_F(ElementHandlerTest, HandlersBoundWhileRunningCountFromTheNextMessage) {
  bool bound = false;
  // On the first delivery the binder adds 32 handlers. On later deliveries, bound is already true,
  // so it only logs itself and returns.
  element.SetEventHandler(WM_KEYDOWN, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    ran.push_back("binder");
    if (bound) return;
    bound = true;
    for (int i = 0; i < 32; ++i) element.SetEventHandler(WM_KEYDOWN, Logging("late"));
  });
  element.SetEventHandler(WM_KEYDOWN, Logging("early"));
  // The 32 handlers added during this delivery do not run in it; only the two that were bound
  // beforehand do.
  EXPECT_EQ(Deliver(WM_KEYDOWN), (std::vector<std::string>{"binder", "early"}));
  const std::vector<std::string> next = Deliver(WM_KEYDOWN);
  // The count is 34: the binder, early, then the 32 late handlers in the order they were bound.
  ASSERT_EQ(next.size(), 34u);
  EXPECT_EQ(next[0], "binder");
  EXPECT_EQ(next[1], "early");
  EXPECT_EQ(std::count(next.begin(), next.end(), "late"), 32);
}

TEST_F(ElementHandlerTest, AnEmptyHandlerRemovesEveryHandlerOfItsCode) {
  element.SetEventHandler(WM_KEYDOWN, Logging("first"));
  element.SetEventHandler(WM_CHAR, Logging("char"));
  element.SetEventHandler(WM_KEYDOWN, Logging("second"));
  // A null handler removes both WM_KEYDOWN handlers at once but leaves the WM_CHAR handler in
  // place.
  element.SetEventHandler(WM_KEYDOWN, nullptr);
  EXPECT_TRUE(Deliver(WM_KEYDOWN).empty());
  EXPECT_EQ(Deliver(WM_CHAR), (std::vector<std::string>{"char"}));
  element.SetEventHandler(WM_KEYDOWN, Logging("again"));
  EXPECT_EQ(Deliver(WM_KEYDOWN), (std::vector<std::string>{"again"})) << "the code can be bound again";
  // Removing the handlers of a code that has none is accepted and has no effect on other codes.
  element.SetEventHandler(WM_KEYUP, nullptr);  // nothing bound there: nothing happens
  EXPECT_EQ(Deliver(WM_CHAR), (std::vector<std::string>{"char"}));
}

// A handler that removes its code's handlers while it runs: the others due
// for this message still run, and none runs for the next.
TEST_F(ElementHandlerTest, RemovingHandlersWhileRunningCountsFromTheNextMessage) {
  element.SetEventHandler(WM_KEYDOWN, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    ran.push_back("remover");
    // The handler clears its own code while its delivery is still running. "after" still runs for
    // this message, but no handler is left for the next.
    element.SetEventHandler(WM_KEYDOWN, nullptr);
  });
  element.SetEventHandler(WM_KEYDOWN, Logging("after"));
  EXPECT_EQ(Deliver(WM_KEYDOWN), (std::vector<std::string>{"remover", "after"}));
  EXPECT_TRUE(Deliver(WM_KEYDOWN).empty());
}

TEST_F(ElementHandlerTest, DestroyRemovesEveryHandler) {
  element.SetEventHandler(WM_KEYDOWN, Logging("first"));
  // Destroy drops the bound handlers. A new Create on the same object starts with none, so the key
  // press below reaches no handler.
  element.Destroy();
  ASSERT_NE(element.Create(window, RectF(0, 0, 10, 10), kKindLabel), nullptr);
  EXPECT_TRUE(Deliver(WM_KEYDOWN).empty());
}

TEST_F(ElementTest, AChildsHandlerReceivesItsParentFirst) {
  RecordingElement parent, child;
  parent.Create(window, RectF(0, 0, 50, 50), kKindPicture);
  child.Create(&parent, RectF(5, 5, 10, 10), kKindLabel);
  Element* receivedFirst = nullptr;
  Element* receivedElement = nullptr;
  // The handler's first argument is the element that receives the message. For a child that is its
  // parent, and the second argument is the child itself.
  child.SetEventHandler(ELM_CLICK, [&](Element* receiver, Element* element, UINT, WPARAM, LPARAM) {
    receivedFirst = receiver;
    receivedElement = element;
  });
  Element::Dispatch(&child, ELM_CLICK, 0, 0);
  EXPECT_EQ(receivedFirst, &parent);
  EXPECT_EQ(receivedElement, &child);
  // The parent's handler overwrites receivedFirst. It is top-level, so it receives itself as the
  // first argument.
  parent.SetEventHandler(ELM_CLICK, [&](Element* receiver, Element*, UINT, WPARAM, LPARAM) { receivedFirst = receiver; });
  Element::Dispatch(&parent, ELM_CLICK, 0, 0);
  EXPECT_EQ(receivedFirst, &parent) << "a top-level element receives itself";
}

TEST_F(ElementTest, VisibleOnlyOnChangeOpacityAlways) {
  RecordingElement element;
  element.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  PumpMessages();
  element.log.clear();
  hostMessages.clear();
  // The element is already visible, so the call logs nothing and asks the host for no repaint.
  element.Visible(true);  // already visible
  PumpMessages();
  EXPECT_TRUE(element.log.empty());
  EXPECT_EQ(HostCount(HWM_REPAINT), 0);

  // Opacity has no check for an unchanged value. Each of the two calls sends ELM_OPACITY and
  // causes one HWM_REPAINT.
  element.Opacity(255);  // unchanged, still announced and repainted
  element.Opacity(255);
  PumpMessages();
  EXPECT_EQ(element.Count(ELM_OPACITY), 2);
  EXPECT_EQ(HostCount(HWM_REPAINT), 2);

  element.Visible(false);
  PumpMessages();
  EXPECT_EQ(element.Count(ELM_HIDE), 1);
  // hostMessages was not cleared after the opacity calls, so the 3 is the two opacity repaints
  // plus the one for hiding.
  EXPECT_EQ(HostCount(HWM_REPAINT), 3);
}

TEST_F(ElementTest, DisablingTheFocusedElementClearsTheFocusAndPostsLeaveAndKillFocus) {
  RecordingElement element;
  element.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  // The host takes the element to focus from lParam. SendMessageW handles it at once, so the focus
  // is already set for the ASSERT.
  SendMessageW(window, HWM_SETFOCUS, 0, reinterpret_cast<LPARAM>(&element));
  ASSERT_EQ(host->Focus(), &element);
  element.log.clear();
  // Disabling clears the host's focus at once, but ELM_KILLFOCUS and ELM_MOUSELEAVE are posted.
  // They reach the element's log only after the pump.
  element.Disabled(true);
  EXPECT_EQ(host->Focus(), nullptr);
  EXPECT_EQ(element.Count(ELM_KILLFOCUS), 0) << "posted, not sent";
  PumpMessages();
  EXPECT_EQ(element.Count(ELM_KILLFOCUS), 1);
  EXPECT_EQ(element.Count(ELM_MOUSELEAVE), 1);
  EXPECT_FALSE(element.HasFocus());
}

TEST_F(ElementTest, DestroyingAParentDestroysChildrenFirst) {
  std::vector<Element*> order;
  RecordingElement parent, first, second, nested;
  // Each element appends itself to order when it is destroyed, which records the order in which
  // the tree is taken down.
  for (RecordingElement* e : {&parent, &first, &second, &nested}) e->destroyOrder = &order;
  parent.Create(window, RectF(0, 0, 50, 50), kKindPicture);
  first.Create(&parent, RectF(0, 0, 10, 10), kKindLabel);
  second.Create(&parent, RectF(10, 0, 10, 10), kKindLabel);
  nested.Create(&first, RectF(1, 1, 5, 5), kKindLabel);
  parent.Destroy();
  // The order is depth first: nested goes before its parent first, the siblings go in creation
  // order, and the root goes last.
  EXPECT_EQ(order, (std::vector<Element*>{&nested, &first, &second, &parent}));
  EXPECT_FALSE(parent.IsCreated());
  EXPECT_FALSE(first.IsCreated());
  EXPECT_EQ(host->FirstElement(), nullptr);
  // The object can be created again.
  EXPECT_EQ(parent.Create(window, RectF(0, 0, 5, 5), kKindLabel), &parent);
}

TEST_F(ElementTest, ZOrderAndSetParentKeepTheListsConsistent) {
  RecordingElement a, b, c;
  a.Create(window, RectF(0, 0, 5, 5), kKindLabel);
  b.Create(window, RectF(0, 0, 5, 5), kKindLabel);
  c.Create(window, RectF(0, 0, 5, 5), kKindLabel);
  // ZOrder() with no argument moves a to the end of the top-level list, so b becomes first.
  a.ZOrder();  // to the end: b c a
  EXPECT_EQ(host->FirstElement(), &b);
  EXPECT_EQ(host->LastElement(), &a);
  a.ZOrder(kZOrderFirst);  // to the front: a b c
  EXPECT_EQ(host->FirstElement(), &a);
  EXPECT_EQ(a.NextSibling(), &b);
  EXPECT_EQ(b.PrevSibling(), &a);
  // SetParent takes c out of the top-level list, which leaves b last with no next sibling, and
  // makes c a's first child.
  c.SetParent(&a);  // a b, with c under a
  EXPECT_EQ(host->LastElement(), &b);
  EXPECT_EQ(b.NextSibling(), nullptr);
  EXPECT_EQ(a.FirstChild(), &c);
  EXPECT_EQ(c.Parent(), &a);
  // Giving c no parent puts it back at the end of the top-level list, and a has no children again.
  c.SetParent(nullptr);  // back to the top level, last
  EXPECT_EQ(host->LastElement(), &c);
  EXPECT_EQ(a.FirstChild(), nullptr);
}

TEST_F(ElementTest, ACommittedPaintRepaintsThroughTheHostAndAnUncommittedOneDoesNot) {
  RecordingElement element;
  element.paintColour = 0xFF00FF00;
  element.Create(window, RectF(0, 0, 10, 10), kKindLabel);
  PumpMessages();
  hostMessages.clear();
  ElementPaint paint;
  // The third argument nullopt asks for the whole surface, and false asks that the paint not be
  // committed.
  ASSERT_TRUE(Element::BeginPaint(&element, paint, std::nullopt, false));
  gdip::GdipGraphicsClear(paint.graphics, 0xFFFF0000);
  Element::EndPaint(&element, paint);
  EXPECT_EQ(HostCount(HWM_REPAINT), 0);
  // An uncommitted cycle still draws on the surface; only the repaint request to the host is
  // skipped.
  EXPECT_EQ(ui_test::SurfacePixel(element, 5, 5), 0xFFFF0000u) << "the surface changed anyway";
  element.PaintSolid();
  EXPECT_EQ(HostCount(HWM_REPAINT), 1);
  RecordingElement loose;
  ElementPaint none;
  // loose was never created, so it has no host and BeginPaint fails.
  EXPECT_FALSE(Element::BeginPaint(&loose, none)) << "no host: nothing to commit";
}

// A committed paint cycle starts from transparent black inside its rectangle,
// the pixels GDI+ clears there, and leaves the rest of the surface as it
// was.
TEST_F(ElementTest, ACommittedPaintClearsExactlyItsRectangle) {
  constexpr ARGB kPainted = 0xC0336699;
  struct Row {
    RectF area;
    int cleared;  // pixels of the 20 x 16 surface that end transparent; -1: as GDI+ does it
  };
  // The counts are traced on the 20 x 16 surface. (15, 10, 10, 10) clears columns 15..19 and rows
  // 10..15, which is 5 x 6 = 30 pixels. (-4, -3, 6, 5) clears columns 0..1 and rows 0..1, which is
  // 4 pixels. The half-pixel row has no count and is checked only against the reference.
  const Row rows[] = {
      {RectF(0, 0, 20, 16), 320},     // the whole surface
      {RectF(3, 2, 5, 4), 20},        // inside
      {RectF(15, 10, 10, 10), 30},    // over the right and bottom edges
      {RectF(-4, -3, 6, 5), 4},       // over the left and top edges
      {RectF(30, 30, 5, 5), 0},       // outside
      {RectF(2.5f, 3.5f, 4, 4), -1},  // at half pixels
      {RectF(1, 1, 0, 5), 0},         // no width
  };
  for (const Row& row : rows) {
    RecordingElement element;
    element.paintColour = kPainted;
    ASSERT_NE(element.Create(window, RectF(0, 0, 20, 16), kKindLabel), nullptr);
    ElementPaint paint;
    ASSERT_TRUE(Element::BeginPaint(&element, paint, row.area));
    Element::EndPaint(&element, paint);

    // The reference is made the way GDI+ would do it: fill with kPainted, clip to the area, and
    // clear to 0. Every pixel of the element's surface must equal it.
    GdipBitmapPtr reference;
    gdip::GdipCreateBitmapFromScan0(20, 16, 0, PixelFormat32bppARGB, nullptr, Out(reference));
    GdipGraphicsPtr graphics;
    gdip::GdipGetImageGraphicsContext(reference.get(), Out(graphics));
    gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
    gdip::GdipGraphicsClear(graphics.get(), kPainted);
    gdip::GdipSetClipRect(graphics.get(), row.area.X, row.area.Y, row.area.Width, row.area.Height,
                          Gdiplus::CombineModeReplace);
    gdip::GdipGraphicsClear(graphics.get(), 0);
    int cleared = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 20; ++x) {
        const ARGB pixel = ui_test::SurfacePixel(element, x, y);
        EXPECT_EQ(pixel, ui_test::BitmapPixel(reference.get(), x, y))
            << "area " << row.area.X << "," << row.area.Y << " at " << x << "," << y;
        cleared += pixel == 0;
        // Where the area is whole-pixel aligned, a pixel that is not cleared must be exactly
        // kPainted, with no partly cleared edge.
        if (row.cleared >= 0 && pixel != 0) {
          EXPECT_EQ(pixel, kPainted) << x << "," << y;
        }
      }
    }
    if (row.cleared >= 0) {
      EXPECT_EQ(cleared, row.cleared) << "area " << row.area.X << "," << row.area.Y;
    }
    // Each row's element is destroyed before the next row creates a new one in the same place.
    element.Destroy();
  }
}

TEST_F(ElementTest, ATransitionShowsEachFrameThenEnds) {
  RecordingElement element;
  element.paintColour = 0xFF0000FF;
  element.oneShotTransitions = true;
  element.drawTransitionsMyself = true;
  element.Create(window, RectF(0, 0, 20, 20), kKindLabel);
  // Three frames 60 ms apart. PaintSolid below starts the transition, which ELM_TRANSITIONSTART
  // confirms.
  element.TransitionFrames(3);
  element.TransitionInterval(60);
  element.log.clear();
  element.PaintSolid();
  ASSERT_EQ(element.Count(ELM_TRANSITIONSTART), 1);
  // The loop pumps and waits at most 200 times 5 ms, about a second, and stops once
  // ELM_TRANSITIONEND has been logged.
  for (int i = 0; i < 200 && element.Count(ELM_TRANSITIONEND) == 0; ++i) {
    PumpMessages();
    Sleep(5);
  }
  ASSERT_EQ(element.Count(ELM_TRANSITIONEND), 1);
  // Composition asked for frames 1 and 2; frame 3 is the new picture itself.
  EXPECT_EQ(element.transitionFrames, (std::vector<int>{1, 2}));
  // After the end, the position is back at 0 and the snapshot of the old picture has been
  // released.
  EXPECT_EQ(element.TransitionPosition(), 0);
  EXPECT_EQ(element.TransitionSnapshot(), nullptr);
}

TEST_F(ElementTest, ARepaintDuringATransitionFirstJumpsToItsEnd) {
  RecordingElement element;
  element.paintColour = 0xFF0000FF;
  element.oneShotTransitions = true;
  element.Create(window, RectF(0, 0, 20, 20), kKindLabel);
  element.TransitionFrames(5);
  // The 1000 ms interval keeps the transition at position 0 while the test runs.
  element.TransitionInterval(1000);  // will not tick during the test
  element.PaintSolid();
  ASSERT_EQ(element.TransitionPosition(), 0);
  ASSERT_TRUE(element.InTransition());
  ElementPaint paint;
  // Beginning a paint during a transition jumps it to its last frame, 5, and ends it. The snapshot
  // stays so that EndPaint can start the next transition from it.
  ASSERT_TRUE(Element::BeginPaint(&element, paint));
  EXPECT_EQ(element.TransitionPosition(), 5) << "jumped to the last frame";
  EXPECT_FALSE(element.InTransition());
  EXPECT_NE(element.TransitionSnapshot(), nullptr);
  Element::EndPaint(&element, paint);
  EXPECT_EQ(element.TransitionPosition(), 0) << "and the new transition started";
  // Stops the window timer whose id is the element's address plus one before the element goes out
  // of scope.
  KillTimer(window, reinterpret_cast<UINT_PTR>(&element) + 1);
}

// A worker thread drives element operations (moves, repaints, sent and
// posted messages, label text) while the UI thread pumps messages and
// repaints: nothing crashes, nothing hangs, nothing is lost.
TEST_F(ElementTest, AWorkerThreadCanDriveElementsWhileTheUiThreadPaints) {
  RecordingElement target, parent, child;
  target.Create(window, RectF(0, 0, 40, 40), kKindLabel);
  parent.Create(window, RectF(50, 50, 60, 60), kKindPicture);
  child.Create(&parent, RectF(55, 55, 10, 10), kKindLabel);
  Label label;
  ASSERT_NE(label.Create(window, RectF(10, 150, 200, 20), "0"), nullptr);
  constexpr int kRounds = 1500;  // 7,500 element operations
  std::atomic<bool> done{false};
  std::atomic<int> answers{0};
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      // X cycles through 0..199 and Y through 0..99, and the width varies from 30 to 36.
      target.Move(static_cast<float>(i % 200), static_cast<float>(i % 100), 30.0f + static_cast<float>(i % 7), 30);
      target.Invalidate();
      // A send from the worker returns kNotHandled once the UI thread has handled it, so answers
      // counts only completed sends.
      if (target.SendElementMessage(WM_USER + 7, static_cast<WPARAM>(i), 0) == kNotHandled) ++answers;
      target.PostElementMessage(WM_USER + 8, static_cast<WPARAM>(i), 0);
      parent.Move(static_cast<float>(50 + i % 3), 50);
      label.Text(std::to_string(i));
    }
    done = true;
  });
  while (!done) {
    MSG message;
    // The UI thread dispatches whatever is queued. When the queue is empty, it invalidates the
    // whole client area and yields, so painting keeps competing with the worker.
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    } else {
      RECT client{0, 0, 300, 200};
      InvalidateRect(window, &client, FALSE);
      Sleep(0);
    }
  }
  worker.join();
  // A final pump delivers any posted WM_USER + 8 messages still queued after the worker finished.
  PumpMessages();
  EXPECT_EQ(answers.load(), kRounds);
  EXPECT_EQ(target.Count(WM_USER + 7), kRounds);
  EXPECT_EQ(target.Count(WM_USER + 8), kRounds) << "posted messages are all delivered";
  // The last round has i = 1499, and 1499 % 200 = 99, so the target ends at X 99.
  EXPECT_FLOAT_EQ(target.Bounds().X, static_cast<float>((kRounds - 1) % 200));
  EXPECT_EQ(label.Text(), std::to_string(kRounds - 1));
  // The child followed its parent by the same offsets.
  EXPECT_FLOAT_EQ(child.Bounds().X - parent.Bounds().X, 5);
}

}  // namespace
