/*
 * Builds small component trees under a recording root and checks what they report as dirty, paint,
 * hit and focus. A change in a component travels up to the root, which stores the area and the
 * component to paint from in the order of the calls; painting and hit testing go down from the
 * root instead. Mouse and focus events pass through the shared message queue, so those tests empty
 * it before they look at their listeners. Most tests clear the recorded areas after the set-up,
 * because placing a component is itself a change.
 */
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/FocusListener.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/ui/InputableComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;

// One report from the tree. A null paintFrom names no component to start painting from.
struct Dirty {
    Rect rect;
    Component* paintFrom;
};

// A root that keeps what the tree reports.
class RecordingRoot : public InputableComponent {
public:
    // The list of reports is constructed before this body runs, so a report caused by these
    // setters already has a place to go. The bounds match the 200x100 images that the tests paint
    // into.
    RecordingRoot()
    {
        setBounds(0, 0, 200, 100);
        setVisible(true);
        setKeyEnabled(true);
    }
    // Reports are kept unmerged and in call order, so the tests can tell one union from two
    // separate areas.
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }
    std::vector<Dirty> dirty;
};

// Fills its bounds with one colour and notes that it painted.
class Box : public InputableComponent {
public:
    Box(std::string name, std::uint32_t colour, std::vector<std::string>* painted = nullptr)
        : name_(std::move(name)), colour_(colour), painted_(painted)
    {
    }
    // The bounds are in the component's own coordinates, so the caller must have moved the
    // target's origin to the component and set its clip. The name is noted before any pixel is
    // written, which records the call even where the clip hides everything.
    void paint(Image& target) override
    {
        if (painted_)
            painted_->push_back(name_);
        for (int y = bounds_.y; y < bounds_.y + bounds_.height; ++y)
            for (int x = bounds_.x; x < bounds_.x + bounds_.width; ++x)
                target.setPixel(x, y, colour_);
    }

private:
    std::string name_;
    std::uint32_t colour_;
    std::vector<std::string>* painted_;
};

// The area on the parent is the location plus the bounds, here starting at (x, y). A smaller depth
// is further in front. Adding comes last, so a new component joins with its place, depth and
// visibility already set.
void place(Component& c, Component& parent, int x, int y, int w, int h, int depth = 0)
{
    c.setDepth(depth);
    c.setLocation(x, y);
    c.setBounds(0, 0, w, h);
    c.setVisible(true);
    parent.addChild(&c);
}

TEST(ComponentRect, IntersectionUnionAndContainment)
{
    Rect a{0, 0, 10, 10}, b{5, 5, 10, 10};
    // The overlap runs from 5 to 10 on both axes, the union from 0 to 15.
    EXPECT_EQ(a.intersect(b), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.unite(b), (Rect{0, 0, 15, 15}));
    EXPECT_TRUE(a.intersect(Rect{20, 20, 1, 1}).isEmpty());
    EXPECT_TRUE(a.containsRect(Rect{0, 0, 10, 10}));
    // 1 + 10 = 11 passes the right edge at 10, although 1 + 9 just fits in height. Right and
    // bottom edges are exclusive, so x = 9 is inside and x = 10 is not.
    EXPECT_FALSE(a.containsRect(Rect{1, 1, 10, 9}));
    EXPECT_TRUE(a.contains(9, 9));
    EXPECT_FALSE(a.contains(10, 0));
}

constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

TEST(ComponentRect, EdgesBeyondTheIntRangeNeitherOverflowNorWrap)
{
    // Its right edge is intMax + 5, which a 32-bit sum would turn into a large negative number,
    // and no point would seem to be inside.
    const Rect nearRight{intMax - 5, 0, 10, 10};
    EXPECT_TRUE(nearRight.contains(intMax - 1, 5));
    EXPECT_FALSE(nearRight.contains(intMax - 6, 5));
    EXPECT_TRUE(nearRight.containsRect(Rect{intMax - 4, 1, 8, 8}));
    EXPECT_FALSE((Rect{0, 0, 10, 10}).containsRect(Rect{5, 5, intMax, 1}));
    // The other rectangle ends at intMax, so 5 of the 10 columns remain.
    EXPECT_EQ(nearRight.intersect(Rect{0, 0, intMax, 10}), (Rect{intMax - 5, 0, 5, 10}));
    EXPECT_TRUE(nearRight.intersect(Rect{0, 0, 200, 100}).isEmpty());
    EXPECT_TRUE((Rect{intMin, 0, 1, 1}).intersect(Rect{intMax, 0, 1, 1}).isEmpty());
    // A union wider than the int range keeps what lies around 0, where the screen is.
    Rect both = (Rect{intMin, 0, 10, 1}).unite(Rect{intMax - 10, 0, 10, 1});
    EXPECT_FALSE(both.isEmpty());
    EXPECT_TRUE(both.containsRect(Rect{0, 0, 640, 1}));
    // This union fits: it ends exactly at intMax and includes the gap of 5 between the two.
    EXPECT_EQ((Rect{intMax - 10, 0, 10, 1}).unite(Rect{intMax - 20, 0, 5, 1}), (Rect{intMax - 20, 0, 20, 1}));
}

TEST(ComponentInvalidation, PlacesNearTheEndsOfTheIntRangeNeitherWrapNorMerge)
{
    // Beyond the right end of the int range, nothing lies on the root.
    RecordingRoot root;
    root.dirty.clear();
    Box far("far", 0);
    place(far, root, intMax - 5, 0, 10, 10);
    EXPECT_TRUE(root.dirty.empty());

    // From one end to the other: two areas, not one union of a wrapped delta.
    RecordingRoot open;
    // A clipping root would cut both places away, and there would be nothing to check.
    open.setClipChildren(false);
    Box box("box", 0);
    place(box, open, intMin, 0, 10, 10);
    open.dirty.clear();
    // The distance is 2^32 - 6, which wraps to -6 in 32 bits. That would look like a short move of
    // a box 10 wide and produce a single union.
    box.setLocation(intMax - 5, 0);
    ASSERT_EQ(open.dirty.size(), 2u);
    // The new area is reported before the old one, and its width is cut from 10 to 5 at intMax.
    EXPECT_EQ(open.dirty[0].rect, (Rect{intMax - 5, 0, 5, 10}));
    EXPECT_EQ(open.dirty[1].rect, (Rect{intMin, 0, 10, 10}));
    open.dirty.clear();
    // The deferred path has to make the same distinction, here in the opposite direction.
    box.setLocationLater(intMin, 0);
    EXPECT_TRUE(box.commitPendingChanges());
    ASSERT_EQ(open.dirty.size(), 2u);
    EXPECT_EQ(open.dirty[0].rect, (Rect{intMin, 0, 10, 10}));

    // A child whose origin would pass the end is not painted somewhere else.
    Box parent("parent", 0x111111), child("child", 0x222222);
    place(parent, open, 10, 0, 10, 10);
    // With clipping on, the child would be cut away by its parent and the overflow of its origin
    // would not be put to the test.
    parent.setClipChildren(false);
    place(child, parent, intMax - 5, 0, 10, 10);
    auto image = ImageBRGB::create(200, 100);
    open.paintTo(*image);
    EXPECT_EQ(image->getPixel(10, 0), 0x111111u);
    std::int32_t x = 0;
    // The sum is 10 + intMax - 5, which is 5 too many, so it stays at intMax. A null pointer is
    // accepted for the coordinate that is not wanted.
    child.getAbsoluteLocation(&x, nullptr);
    EXPECT_EQ(x, intMax) << "saturated";
}

TEST(ComponentInvalidation, MovingNearInvalidatesTheUnionAndFarAwayBothAreas)
{
    RecordingRoot root;
    Box box("box", 0);
    place(box, root, 10, 10, 20, 20);
    root.dirty.clear();

    // Old and new area overlap: x runs from 10 to 35 and y from 10 to 32, hence 25x22.
    box.setLocation(15, 12);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{10, 10, 25, 22}));

    root.dirty.clear();
    box.setLocation(150, 60);
    ASSERT_EQ(root.dirty.size(), 2u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{150, 60, 20, 20}));
    EXPECT_EQ(root.dirty[1].rect, (Rect{15, 12, 20, 20}));

    // Growing keeps the old area inside the union.
    root.dirty.clear();
    // The union takes its width of 30 from the new size and its height of 20 from the old one.
    box.setSize(30, 10);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{150, 60, 30, 20}));

    // Parts outside a clipping parent are cut away.
    root.dirty.clear();
    // The box would reach to (210, 110) and the root ends at (200, 100), which leaves 10x10. The
    // old area ends at x = 180, apart from the new one, so it is reported separately.
    box.setLocation(190, 90);
    ASSERT_EQ(root.dirty.size(), 2u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{190, 90, 10, 10}));
}

TEST(ComponentInvalidation, ChangesWhollyBeneathAnOpaqueSiblingAddNothing)
{
    RecordingRoot root;
    Box back("back", 0), front("front", 0);
    // Depth 10 puts back behind front, which covers 100x50 from the corner of the root.
    place(back, root, 10, 10, 20, 20, 10);
    place(front, root, 0, 0, 100, 50, 0);
    front.setOpaque(true);
    root.dirty.clear();

    back.repaint();
    // Both positions lie inside the cover, so the repaint and the move show nothing new.
    back.setLocation(20, 20);
    EXPECT_TRUE(root.dirty.empty());

    // Sticking out from under the cover, the whole change counts.
    back.setLocation(90, 40);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].paintFrom, nullptr);

    // An opaque component repaints from itself: nothing beneath is drawn.
    root.dirty.clear();
    front.repaint();
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].paintFrom, &front);

    // Not opaque any more: the change beneath it shows.
    front.setOpaque(false);
    root.dirty.clear();
    back.setLocation(80, 30);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{80, 30, 30, 30}));
}

TEST(ComponentInvalidation, HidingInvalidatesBeforeTheFlagAndShowingAfter)
{
    RecordingRoot root;
    Box box("box", 0);
    place(box, root, 5, 5, 10, 10);
    root.dirty.clear();
    // The report has to be made while the box still counts as visible; after the flag is cleared
    // it would be dropped like the two changes below.
    box.setVisible(false);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{5, 5, 10, 10}));
    box.repaint();
    box.setLocation(50, 50);
    EXPECT_EQ(root.dirty.size(), 1u) << "a hidden component invalidates nothing";
    root.dirty.clear();
    // The area is the one reached while hidden. The first place was already reported when the box
    // disappeared.
    box.setVisible(true);
    ASSERT_EQ(root.dirty.size(), 1u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{50, 50, 10, 10}));
    EXPECT_EQ(root.dirty[0].paintFrom, &box) << "shown: repainted from itself";
}

TEST(ComponentInvalidation, DeferredChangesApplyAtTheCommit)
{
    RecordingRoot root;
    Box box("box", 0);
    place(box, root, 0, 0, 10, 10);
    root.dirty.clear();
    EXPECT_FALSE(box.commitPendingChanges());

    box.setLocationLater(0, 0);
    EXPECT_FALSE(box.commitPendingChanges()) << "unchanged values invalidate nothing";
    EXPECT_TRUE(root.dirty.empty());

    // The setters just store their values, so getX still gives 0. The commit applies both together
    // and reports one new area and one old area, not a pair for each setter.
    box.setLocationLater(40, 0);
    box.setBoundsLater(0, 0, 20, 10);
    EXPECT_EQ(box.getX(), 0);
    EXPECT_TRUE(box.commitPendingChanges());
    EXPECT_EQ(box.getX(), 40);
    EXPECT_EQ(box.getWidth(), 20);
    ASSERT_EQ(root.dirty.size(), 2u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{40, 0, 20, 10}));
    EXPECT_EQ(root.dirty[1].rect, (Rect{0, 0, 10, 10}));

    root.dirty.clear();
    // Hiding at the commit keeps the same order as the direct call: report first, then clear the
    // flag.
    box.setVisibleLater(false);
    EXPECT_TRUE(box.commitPendingChanges());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(root.dirty.size(), 1u) << "invalidated while still visible";
}

TEST(ComponentTree, EqualDepthsPaintInFrontAndHitTestFirst)
{
    RecordingRoot root;
    std::vector<std::string> painted;
    Box first("first", 0x0000FF, &painted), second("second", 0x00FF00, &painted),
        behind("behind", 0xFF0000, &painted);
    place(first, root, 0, 0, 20, 20, 5);
    place(second, root, 10, 10, 20, 20, 5);
    place(behind, root, 0, 0, 40, 40, 9);
    // The list runs from back to front. Depth 9 goes first although it was added last, and of two
    // equal depths the one added later stands in front.
    EXPECT_EQ(root.getChildren(), (std::vector<Component*>{&behind, &first, &second}));

    auto image = ImageBRGB::create(200, 100);
    root.paintTo(*image);
    EXPECT_EQ(painted, (std::vector<std::string>{"behind", "first", "second"}));
    // All three boxes contain (15, 15), and second is painted last. At (45, 45) there is no box,
    // and the root paints nothing of its own.
    EXPECT_EQ(image->getPixel(15, 15), 0x00FF00u);
    EXPECT_EQ(image->getPixel(5, 5), 0x0000FFu);
    EXPECT_EQ(image->getPixel(35, 35), 0xFF0000u);
    EXPECT_EQ(image->getPixel(45, 45), 0u);

    std::int32_t lx = -1, ly = -1;
    // The search goes from front to back and returns the point in the hit component's coordinates:
    // 15 - 10 = 5. Where no child is hit, the root itself is the answer.
    EXPECT_EQ(root.findMouseTarget(15, 15, &lx, &ly), &second);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
    EXPECT_EQ(root.findMouseTarget(5, 5, &lx, &ly), &first);
    EXPECT_EQ(root.findMouseTarget(100, 50, &lx, &ly), &root);
}

TEST(ComponentTree, PaintingStartsAtTheFrontmostOpaqueCover)
{
    RecordingRoot root;
    std::vector<std::string> painted;
    Box back("back", 0xFF0000, &painted), cover("cover", 0x00FF00, &painted), top("top", 0x0000FF, &painted);
    place(back, root, 0, 0, 100, 100, 20);
    place(cover, root, 0, 0, 50, 50, 10);
    place(top, root, 10, 10, 5, 5, 0);
    cover.setOpaque(true);
    auto image = ImageBRGB::create(200, 100);

    // The 50x50 cover contains the whole clip, so back is left out, while top, in front of the
    // cover, is still painted.
    image->setClip(0, 0, 40, 40);
    root.paintTo(*image);
    EXPECT_EQ(painted, (std::vector<std::string>{"cover", "top"}));
    painted.clear();
    // The clip now reaches beyond the cover at 50, so painting has to begin with back again.
    image->setClip(0, 0, 60, 60);
    root.paintTo(*image);
    EXPECT_EQ(painted, (std::vector<std::string>{"back", "cover", "top"}));
    EXPECT_EQ(image->getPixel(59, 59), 0xFF0000u);
    EXPECT_EQ(image->getPixel(61, 61), 0u) << "outside the clip";

    // A paintFrom outside the tree is searched for again.
    painted.clear();
    Box stray("stray", 0);
    image->setClip(0, 0, 40, 40);
    root.paintTo(*image, &stray);
    EXPECT_EQ(painted, (std::vector<std::string>{"cover", "top"}));
}

TEST(ComponentTree, ChildrenOutsideAClippingParentAreNeitherPaintedNorHit)
{
    RecordingRoot root;
    Box parent("parent", 0x111111), child("child", 0x222222);
    place(parent, root, 10, 10, 20, 20);
    // On the root the child covers 25 to 45, while its parent ends at 30. So (29, 29) shows the
    // child and (31, 31) does not.
    place(child, parent, 15, 15, 20, 20);
    auto image = ImageBRGB::create(200, 100);
    root.paintTo(*image);
    EXPECT_EQ(image->getPixel(29, 29), 0x222222u);
    EXPECT_EQ(image->getPixel(31, 31), 0u);
    std::int32_t lx, ly;
    EXPECT_EQ(root.findMouseTarget(31, 31, &lx, &ly), &root);

    // Without clipping the child is painted and hit outside its parent, and the local x is 31 - 25
    // = 6.
    parent.setClipChildren(false);
    root.paintTo(*image);
    EXPECT_EQ(image->getPixel(31, 31), 0x222222u);
    EXPECT_EQ(root.findMouseTarget(31, 31, &lx, &ly), &child);
    EXPECT_EQ(lx, 6);
}

// Keeps a copy of each press it receives, so the tests can count deliveries.
class MouseRecorder : public MouseListener {
public:
    void mousePressed(const MouseEvent& e) override { events.push_back(e); }
    std::vector<MouseEvent> events;
};

TEST(ComponentInput, MouseDisabledSwallowsAndTransparentIsSkipped)
{
    RecordingRoot root;
    Box back("back", 0), front("front", 0), inner("inner", 0);
    place(back, root, 0, 0, 50, 50, 10);
    place(front, root, 0, 0, 50, 50, 0);
    place(inner, front, 0, 0, 10, 10);
    MouseRecorder backListener, frontListener;
    back.addMouseListener(&backListener);
    front.addMouseListener(&frontListener);
    front.addMouseListener(&frontListener);

    std::int32_t lx, ly;
    // A disabled component is still hit and its listeners hear nothing, so the press is lost and
    // does not reach back, which lies behind it.
    front.setMouseEnabled(false);
    InputableComponent* hit = root.findMouseTarget(5, 5, &lx, &ly);
    EXPECT_EQ(hit, &front) << "children of a disabled component are not tested";
    MouseEvent press;
    press.kind = MouseEvent::Pressed;
    press.source = hit;
    hit->fireMouseEvent(press);
    // Emptying the queue first means that a late delivery would still show up in the checks.
    MessageQueue::getInstance()->dispatchAll();
    EXPECT_TRUE(frontListener.events.empty());
    EXPECT_TRUE(backListener.events.empty());

    front.setMouseEnabled(true);
    front.fireMouseEvent(press);
    MessageQueue::getInstance()->dispatchAll();
    EXPECT_EQ(frontListener.events.size(), 1u) << "a listener is added once";
    front.removeMouseListener(&frontListener);

    // Transparency takes the children along: inner also lies at (5, 5), in front of back, and is
    // not hit.
    front.setMouseTransparent(true);
    EXPECT_EQ(root.findMouseTarget(5, 5, &lx, &ly), &back);
}

TEST(ComponentInput, HitsNearTheEndsOfTheIntRangeDoNotWrap)
{
    // Its area lies far left of the root: 100 - (intMin + 50) wrapped would
    // land inside its bounds.
    RecordingRoot root;
    // The difference is 2^31 + 50, which wraps to intMin + 50, the middle of bounds that run from
    // intMin + 40 to intMin + 60.
    Box far("far", 0);
    far.setLocation(intMin + 50, 0);
    far.setBounds(intMin + 40, 0, 20, 10);
    far.setVisible(true);
    root.addChild(&far);
    std::int32_t lx = 0, ly = 0;
    EXPECT_EQ(root.findMouseTarget(100, 5, &lx, &ly), &root);

    // Reached through a parent near the other end, it is hit where it lies.
    Box parent("parent", 0);
    place(parent, root, intMax - 50, 0, 10, 10);
    parent.setClipChildren(false);
    // The two huge locations add up to 9: intMax - 50 + intMin + 60. So x = 12 falls on local x 3.
    // The parent does not clip, since this place is outside its own area.
    place(far, parent, intMin + 60, 0, 10, 10);
    EXPECT_EQ(root.findMouseTarget(12, 5, &lx, &ly), &far);
    EXPECT_EQ(lx, 3);
}

TEST(ComponentTree, AddChildDetachesFromTheOldParentAndRefusesCycles)
{
    RecordingRoot root;
    Box a("a", 0), b("b", 0), child("child", 0);
    place(a, root, 0, 0, 50, 50);
    place(b, root, 100, 0, 50, 50);
    place(child, a, 5, 5, 10, 10);
    root.dirty.clear();
    // Changing parents reports the place left under a and then the new one at 100 + 5. No separate
    // removeChild is needed.
    b.addChild(&child);
    EXPECT_TRUE(a.getChildren().empty());
    EXPECT_EQ(child.getParent(), &b);
    ASSERT_EQ(root.dirty.size(), 2u);
    EXPECT_EQ(root.dirty[0].rect, (Rect{5, 5, 10, 10}));
    EXPECT_EQ(root.dirty[1].rect, (Rect{105, 5, 10, 10}));

    // The child is inside b, so this would make b its own ancestor. The call leaves the tree as it
    // was, and so does adding b to itself.
    child.addChild(&b);
    EXPECT_EQ(b.getParent(), &root);
    b.addChild(&b);
    EXPECT_TRUE(b.hasChild(&child));
    EXPECT_FALSE(b.hasChild(&b));
}

TEST(ComponentTree, DestroyingAComponentDetachesItEverywhere)
{
    RecordingRoot root;
    Box child("child", 0);
    // Held by pointer so that the test can destroy it before its child, which is declared earlier
    // and lives on.
    auto parent = std::make_unique<Box>("parent", 0);
    place(*parent, root, 0, 0, 50, 50);
    place(child, *parent, 5, 5, 10, 10);
    child.setKeyEnabled(true);
    parent->setKeyEnabled(true);
    EXPECT_TRUE(child.requestFocus());
    EXPECT_EQ(parent->getFocusedChild(), &child);
    {
        Box gone("gone", 0);
        place(gone, *parent, 0, 0, 5, 5);
        gone.setKeyEnabled(true);
        gone.requestFocus();
        EXPECT_EQ(parent->getFocusedChild(), &gone);
    }
    EXPECT_EQ(parent->getFocusedChild(), nullptr) << "no pointer to a destroyed child";
    {
        auto left = std::make_unique<Box>("left", 0);
        place(*left, *parent, 0, 0, 5, 5);
        left->setKeyEnabled(true);
        left->requestFocus();
        // After removal the parent still points to the box, although the box is no longer its
        // child. The destructor therefore has to clear a link held by a former parent too.
        parent->removeChild(left.get());
        EXPECT_EQ(parent->getFocusedChild(), left.get()) << "leaving alone keeps the link";
        left.reset();
        EXPECT_EQ(parent->getFocusedChild(), nullptr) << "nor to one destroyed after it left";
        KeyEvent key;
        // With no focused child left, the key stops at the parent.
        EXPECT_EQ(root.findKeyTarget(key), parent.get());
    }
    // The parent goes first while it holds the child's focus: the child's
    // own end later must not reach back to it.
    EXPECT_TRUE(child.requestFocus());
    root.dirty.clear();
    // Destruction has to undo links in both directions: the root's focus and child list above, and
    // the child's parent pointer below. It also reports the vacated area once.
    parent.reset();
    EXPECT_EQ(root.getFocusedChild(), nullptr);
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_EQ(root.dirty.size(), 1u);
}

struct FocusNote {
    std::string who;
    int kind;
};

// Recorders write to one shared log, which keeps the order of events across components. The log is
// held by reference and must outlive them.
class FocusRecorder : public FocusListener {
public:
    FocusRecorder(std::string name, std::vector<FocusNote>& log) : name_(std::move(name)), log_(log) {}
    void focusGained(const FocusEvent&) override { log_.push_back({name_, FocusEvent::Gained}); }
    void focusLost(const FocusEvent&) override { log_.push_back({name_, FocusEvent::Lost}); }

private:
    std::string name_;
    std::vector<FocusNote>& log_;
};

// Writes a gain as + and a loss as -, with a space after each, so the expected strings end in a
// space.
std::string describe(const std::vector<FocusNote>& log)
{
    std::string s;
    for (const FocusNote& n : log)
        s += n.who + (n.kind == FocusEvent::Gained ? "+ " : "- ");
    return s;
}

TEST(ComponentFocus, EventsGoOutAtTheHighestChangedLinkAlongTheChain)
{
    RecordingRoot root;
    Box a("a", 0), b("b", 0), c("c", 0);
    // Of the root's two children, c has the smaller depth and stands in front of a; b sits inside
    // a.
    place(a, root, 0, 0, 50, 50, 1);
    place(b, a, 0, 0, 10, 10);
    place(c, root, 60, 0, 10, 10, 0);
    for (Box* box : {&a, &b, &c})
        box->setKeyEnabled(true);
    std::vector<FocusNote> log;
    FocusRecorder fa("a", log), fb("b", log), fc("c", log);
    a.addFocusListener(&fa);
    b.addFocusListener(&fb);
    c.addFocusListener(&fc);

    bool changed = false;
    EXPECT_TRUE(b.requestFocus(&changed));
    EXPECT_TRUE(changed);
    MessageQueue::getInstance()->dispatchAll();
    // The root's link to a is the highest one that changed, so the gain is noted there. Nothing is
    // noted for b, although b has the focus.
    EXPECT_EQ(describe(log), "a+ ");
    EXPECT_TRUE(b.hasFocus());

    log.clear();
    EXPECT_TRUE(c.requestFocus(&changed));
    MessageQueue::getInstance()->dispatchAll();
    // The loss starts at a and follows its link down to b, then c gains.
    EXPECT_EQ(describe(log), "a- b- c+ ");
    EXPECT_FALSE(b.hasFocus());

    // c leaves: the frontmost other key-enabled child takes over.
    log.clear();
    // The link from a to b survived the loss, so when a takes over, the gain runs on down to b.
    c.transferFocus();
    MessageQueue::getInstance()->dispatchAll();
    EXPECT_EQ(describe(log), "c- a+ b+ ");

    log.clear();
    // A removed listener drops out of the log, while the event still passes through a to b.
    a.removeFocusListener(&fa);
    root.setFocusedChild(&c, true);
    MessageQueue::getInstance()->dispatchAll();
    EXPECT_EQ(describe(log), "b- c+ ");
}

// Lets a test choose one key code to take before the focused child and one to turn down. The
// default of -1 matches neither for the keys sent here.
class KeyTaker : public Box {
public:
    using Box::Box;
    bool interceptKeyEvent(const KeyEvent& e) override { return e.code == intercepts; }
    bool acceptKeyEvent(const KeyEvent& e) override { return e.code != refuses; }
    int intercepts = -1;
    int refuses = -1;
};

TEST(ComponentFocus, KeysGoDownTheFocusChainUnlessInterceptedOrRefused)
{
    RecordingRoot root;
    KeyTaker parent("parent", 0), child("child", 0);
    place(parent, root, 0, 0, 50, 50);
    place(child, parent, 0, 0, 10, 10);
    parent.setKeyEnabled(true);
    child.setKeyEnabled(true);
    child.requestFocus();
    KeyEvent e;
    e.code = 'A';
    EXPECT_EQ(root.findKeyTarget(e), &child);
    // An intercepting parent ends the search before the child is asked.
    parent.intercepts = 'A';
    EXPECT_EQ(root.findKeyTarget(e), &parent);
    parent.intercepts = -1;
    // A refused key falls back to the nearest component above, the parent.
    child.refuses = 'A';
    EXPECT_EQ(root.findKeyTarget(e), &parent);
    // The refusal is lifted below, so what sends the key to the parent now is the disabled state
    // alone.
    child.setKeyEnabled(false);
    child.refuses = -1;
    EXPECT_EQ(root.findKeyTarget(e), &parent);
}

} // namespace
