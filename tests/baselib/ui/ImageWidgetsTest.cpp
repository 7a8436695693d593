/*
 * Checks ImageButton, ImageSlider and TextImageComponent by calling their handlers and setters
 * directly. For the button and the slider, an EventLog turns actions and state changes into short
 * strings, and comparing the lists checks order and repetition as well as content. The events come
 * through the message queue, so the log is read with take(), which dispatches first. The text
 * component is painted, and its tests then measure the drawn pixels on its canvas or compare its
 * bounds.
 */
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageSlider.h"
#include "baselib/ui/TextImageComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;

// "A5" for an action with command 5; "C1=0" for property 1 changed to 0.
class EventLog : public ActionListener, public ChangeListener {
public:
    void actionPerformed(const ActionEvent& e) override { log.push_back("A" + std::to_string(e.command)); }
    void stateChanged(const ChangeEvent& e) override
    {
        // In the lists below, property 0 is the pressed state, 1 the pointer being over the
        // widget, and 2 the button's on state or the slider's value.
        log.push_back("C" + std::to_string(e.what) + "=" + std::to_string(e.value));
    }
    // Delivers the queued events before reading and leaves the log empty, so each call returns
    // what happened since the one before. Tests also call it just to drop the events of their
    // setup.
    std::vector<std::string> take()
    {
        MessageQueue::getInstance()->dispatchAll();
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

std::unique_ptr<ImageBARGB> picture(int w, int h, int ox = 0, int oy = 0)
{
    std::unique_ptr<ImageBARGB> image = ImageBARGB::create(w, h);
    image->originX = ox;
    image->originY = oy;
    return image;
}

// The default modifiers mean that no mouse button is held, which ends a drag when passed to
// mouseMoved().
MouseEvent mouse(int x = 0, int y = 0, int modifiers = 0)
{
    MouseEvent e;
    e.x = x;
    e.y = y;
    e.modifiers = modifiers;
    return e;
}

using Log = std::vector<std::string>;

class ButtonTest : public testing::Test {
protected:
    ButtonTest()
    {
        button.setImages(normal.get(), rollover.get(), rolloverOn.get(), on.get(), disabled.get());
        button.addActionListener(&events);
        button.addChangeListener(&events);
    }
    // e enter, x exit, p press, r release, h enter with the left button held
    void play(const char* steps)
    {
        // The handlers run without any hit testing, so a string may describe a press whose release
        // never reaches the button.
        for (const char* s = steps; *s; ++s) {
            switch (*s) {
            case 'e':
                button.mouseEntered(mouse());
                break;
            case 'h':
                button.mouseEntered(mouse(0, 0, platform::MK_LBUTTON));
                break;
            case 'x':
                button.mouseExited(mouse());
                break;
            case 'p':
                button.mousePressed(mouse());
                break;
            case 'r':
                button.mouseReleased(mouse());
                break;
            }
        }
    }
    // Empties the whole log, so the state changes it filters out are gone for a later take().
    // Reading e[0] is fine because each entry starts with A or C.
    std::vector<std::string> actions()
    {
        std::vector<std::string> out;
        for (const std::string& e : events.take())
            if (e[0] == 'A')
                out.push_back(e);
        return out;
    }

    // Declared before the button, which gets bare pointers, so that the pictures are destroyed
    // after it. The widths differ and one picture has a hotspot, so the bounds also tell which one
    // is showing.
    std::unique_ptr<ImageBARGB> normal = picture(10, 10), rollover = picture(11, 10),
                                rolloverOn = picture(12, 10), on = picture(13, 10, 2, 3),
                                disabled = picture(14, 10);
    ImageButton button;
    EventLog events;
};

TEST_F(ButtonTest, ActionsOfEachModeFollowThePointer)
{
    struct Case {
        const char* name;
        int mode;
        const char* steps;
        Log actions;
        bool onAfter;
    };
    // Leaving a pressed push button cancels the press, and coming back with the mouse button held
    // does not renew it, so the release sends nothing. A second press on a radio button finds it
    // on already and adds no action. A toggle button sends 1 when it goes on and 2 when it goes
    // off.
    const Case cases[] = {
        {"push acts on release", ImageButton::Push, "epr", {"A7"}, false},
        {"push left and re-entered before release", ImageButton::Push, "epxhr", {}, false},
        {"push released elsewhere", ImageButton::Push, "epx", {}, false},
        {"radio acts on press and stays on", ImageButton::Radio, "eprpr", {"A5"}, true},
        {"toggle flips on every press", ImageButton::Toggle, "eprpr", {"A1", "A2"}, false},
        {"toggle on after one press", ImageButton::Toggle, "epr", {"A1"}, true},
    };
    for (const Case& c : cases) {
        ImageButton& b = button;
        // The cases share one button, so its on state is cleared here and its pointer state by the
        // exit below. The take() after that drops the events this causes.
        b.setOn(false);
        if (c.mode == ImageButton::Push)
            b.setPushAction(7);
        else if (c.mode == ImageButton::Radio)
            b.setRadioAction(5);
        else
            b.setToggleActions(1, 2);
        b.mouseExited(mouse());
        events.take();
        play(c.steps);
        EXPECT_EQ(actions(), c.actions) << c.name;
        EXPECT_EQ(b.isOn(), c.onAfter) << c.name;
    }
}

TEST_F(ButtonTest, StateChangesAreReportedOnceAndChooseTheImage)
{
    button.setPushAction(7);
    EXPECT_EQ(button.getCurrentImage(), normal.get());
    EXPECT_EQ(button.getBounds(), (Rect{0, 0, 10, 10}));
    button.mouseEntered(mouse());
    button.mouseEntered(mouse());
    EXPECT_EQ(button.getCurrentImage(), rollover.get());
    button.mousePressed(mouse());
    EXPECT_EQ(button.getCurrentImage(), rolloverOn.get());
    button.mouseExited(mouse());
    EXPECT_EQ(button.getCurrentImage(), normal.get());
    // Entering twice gives one entry, and leaving while pressed reports the pointer first and the
    // pressed state second.
    EXPECT_EQ(events.take(), (Log{"C1=1", "C0=1", "C1=0", "C0=0"}));

    button.setOn(true);
    EXPECT_EQ(button.getCurrentImage(), on.get());
    EXPECT_EQ(button.getBounds(), (Rect{-2, -3, 13, 10})) << "bounds by the image's hotspot";
    // Keeps the bounds of the on picture; otherwise going back to the normal one would give {0, 0,
    // 10, 10}.
    button.setKeepBounds(true);
    button.setOn(false);
    EXPECT_EQ(button.getBounds(), (Rect{-2, -3, 13, 10}));
    EXPECT_EQ(button.getActionCommand(), 7);
    button.setRadioAction(9);
    EXPECT_EQ(button.getActionCommand(), 9);
    button.setToggleActions(1, 2);
    // With two commands there is no single one to return, so toggle mode answers 0.
    EXPECT_EQ(button.getActionCommand(), 0);
}

TEST_F(ButtonTest, ADisabledButtonShowsItsImageSendsNothingAndKeepsOn)
{
    button.setToggleActions(1, 2);
    // Turns the button on without a release, so it is still pressed when it is disabled. That is
    // why C0=0 follows C2=0 in the list below.
    button.press();
    events.take();
    button.setEnabled(false);
    EXPECT_TRUE(button.isOn());
    EXPECT_EQ(button.getCurrentImage(), disabled.get());
    // Neither the pointer nor the press leaves an entry while the button is disabled, and the
    // toggle does not flip.
    play("eprx");
    button.setOnWithAction(false);
    EXPECT_EQ(events.take(), (Log{"C2=0", "C0=0"})) << "only the state changes, never an action";
    EXPECT_EQ(button.getCurrentImage(), disabled.get());
}

TEST(ImageButton, PaintsTheCurrentImageByItsHotspotWithTheOpacity)
{
    std::unique_ptr<ImageBARGB> face = picture(4, 4, 1, 1);
    face->fill(-1, -1, 4, 4, 0xFFFFFFFF);
    ImageButton button;
    button.setImages(face.get(), nullptr, nullptr, nullptr, nullptr);
    button.setOpacity(128, false);
    std::unique_ptr<ImageBRGB> target = ImageBRGB::create(10, 10);
    // Moves the target's (0, 0) to stored (5, 5), which makes the negative coordinates readable.
    // The face covers -1 to 2 both ways.
    target->setOrigin(5, 5);
    button.paint(*target); // weight (255 * 128) >> 8 = 127
    // White at weight 127 over black gives 255 * 127 >> 8 = 126, which is 0x7E.
    EXPECT_EQ(target->getPixel(-1, -1), 0x7E7E7Eu);
    EXPECT_EQ(target->getPixel(2, 2), 0x7E7E7Eu);
    EXPECT_EQ(target->getPixel(3, 3), 0u);
    EXPECT_EQ(target->getPixel(-2, -2), 0u);
}

class SliderTest : public testing::Test {
protected:
    SliderTest()
    {
        // The same picture serves for each state, so the bounds change with the knob's position
        // alone. Its hotspot at x 5 puts the middle of the knob on that position.
        slider.setImages(knob.get(), knob.get(), knob.get(), knob.get(), knob.get());
        slider.addActionListener(&events);
        slider.addChangeListener(&events);
    }
    std::unique_ptr<ImageBARGB> knob = picture(10, 20, 5, 0);
    ImageSlider slider;
    EventLog events;
};

TEST_F(SliderTest, DraggingSetsTheNearestValueAndSnapsTheKnob)
{
    slider.setActionCommand(44);
    slider.mouseEntered(mouse());
    slider.mousePressed(mouse(3, 5, platform::MK_LBUTTON));
    EXPECT_TRUE(slider.isDragging());
    // The grab point 3 counts for the whole drag, so 133 means position 130. The knob snaps to
    // 150, yet the next moves are still measured from where the press began.
    slider.mouseMoved(mouse(133, 5, platform::MK_LBUTTON));
    EXPECT_EQ(slider.getValue(), 3) << "(25 + 130) * 6 / 300";
    EXPECT_EQ(slider.getKnob(), 150);
    EXPECT_EQ(slider.getBounds(), (Rect{145, 0, 10, 20})) << "the knob image follows";
    slider.mouseMoved(mouse(125 + 3, 5, platform::MK_LBUTTON));
    // Half a step, 25 of 50, is added before the division: position 125 gives 150 * 6 / 300 = 3,
    // while 124 gives 149 * 6 / 300, cut to 2.
    EXPECT_EQ(slider.getValue(), 3) << "exactly half-way goes up";
    slider.mouseMoved(mouse(124 + 3, 5, platform::MK_LBUTTON));
    EXPECT_EQ(slider.getValue(), 2);
    slider.mouseMoved(mouse(-400, 5, platform::MK_LBUTTON));
    slider.mouseMoved(mouse(900, 5, platform::MK_LBUTTON));
    EXPECT_EQ(slider.getValue(), 6) << "clamped to the track";
    slider.mouseReleased(mouse());
    EXPECT_FALSE(slider.isDragging());
    // Two moves reach 3 but it is reported once, and the action is sent a single time, after the
    // release.
    EXPECT_EQ(events.take(), (Log{"C1=1", "C0=1", "C2=3", "C2=2", "C2=0", "C2=6", "C0=0", "A44"}));
}

TEST_F(SliderTest, AMoveWithoutTheButtonHeldEndsTheDrag)
{
    slider.setActionCommand(3);
    slider.mousePressed(mouse(0, 0, platform::MK_LBUTTON));
    // No held button means that the release went unseen. The drag ends as with a release, action
    // included, and position 200 is not taken over.
    slider.mouseMoved(mouse(200, 0, 0));
    EXPECT_FALSE(slider.isDragging());
    EXPECT_FALSE(slider.isPressed());
    EXPECT_EQ(slider.getValue(), 0);
    EXPECT_EQ(events.take(), (Log{"C0=1", "C0=0", "A3"}));
}

TEST_F(SliderTest, ValuesAreClampedAndOnlyChangesReported)
{
    struct Case {
        int maximum;
        bool reversed;
        int value;
        int storedValue;
        int knob;
    };
    // The knob stands at value * 300 / maximum, counted from the far end when reversed: 2 of 6 is
    // 100, or 200 reversed. A maximum of 0 or less leaves no step to divide the track by, so value
    // and knob are both 0.
    const Case cases[] = {
        {6, false, 3, 3, 150}, {6, false, 99, 6, 300}, {6, false, -5, 0, 0}, {6, true, 0, 0, 300},
        {6, true, 2, 2, 200},  {-1, false, 5, 0, 0},   {0, false, 5, 0, 0},
    };
    for (const Case& c : cases) {
        ImageSlider s;
        s.setImages(knob.get(), nullptr, nullptr, nullptr, nullptr);
        s.setReversed(c.reversed);
        s.setMaximum(c.maximum);
        s.setValue(c.value);
        EXPECT_EQ(s.getValue(), c.storedValue) << c.maximum << " " << c.value;
        EXPECT_EQ(s.getKnob(), c.knob) << c.maximum << " " << c.value;
    }
    slider.setValue(4);
    slider.setValue(4);
    slider.setValue(5);
    EXPECT_EQ(events.take(), (Log{"C2=4", "C2=5"}));
}

TEST_F(SliderTest, AVerticalKnobMovesDown)
{
    slider.setVertical(true);
    slider.setValue(6);
    EXPECT_EQ(slider.getBounds(), (Rect{-5, 300, 10, 20}));
    // The knob is at 300, so the pointer grabs it 5 further down. Moving to 155 means position
    // 150, and (25 + 150) * 6 / 300 is cut to 3.
    slider.mousePressed(mouse(0, 305, platform::MK_LBUTTON));
    slider.mouseMoved(mouse(0, 155, platform::MK_LBUTTON));
    EXPECT_EQ(slider.getValue(), 3);
}

// Ink of a rendered canvas, in owner coordinates.
struct Ink {
    // The start values lie beyond any canvas, so the first pixel found replaces all four, and
    // right stays below left if there is none. The edges are inclusive, hence the + 1 in the
    // centres: 20 to 219 gives 240 / 2 = 120.
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    bool empty() const { return right < left; }
    int centerX() const { return (left + right + 1) / 2; }
    int centerY() const { return (top + bottom + 1) / 2; }
};

// Needs a canvas, which is null for an empty layout. Any alpha above 0 counts, so faint edge
// pixels and the pixels of a background are ink too.
Ink inkIn(const TextImageComponentImpl& text, const Rect& area)
{
    const ImageBARGB& canvas = *text.getCanvas();
    Ink ink;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (canvas.getAlpha(x, y) > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class TextImageTest : public testing::Test {
protected:
    TextImageTest()
    {
        text.setVisible(true);
        text.setLayoutRect(layout);
    }
    void render()
    {
        // The target is thrown away; painting is done so that the component's own canvas can be
        // measured afterwards.
        std::unique_ptr<ImageBRGB> target = ImageBRGB::create(400, 300);
        text.paint(*target);
    }
    // Covers x 20 to 219 and y 10 to 89, with its centre at x 120.
    Rect layout{20, 10, 200, 80};
    TextImageComponent text;
};

TEST_F(TextImageTest, CentredLinesAreCentredOneByOne)
{
    text.setHorizontalAlign(1);
    text.setText("I\nWWWWWW");
    render();
    const int lh = text.getGenerator().lineHeight;
    // Each strip is one line high, so the two lines are measured apart from each other.
    Ink first = inkIn(text, Rect{20, 10, 200, lh});
    Ink second = inkIn(text, Rect{20, 10 + lh, 200, lh});
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_LT(first.right - first.left, second.right - second.left);
    EXPECT_NEAR(first.centerX(), 120, 2);
    EXPECT_NEAR(second.centerX(), 120, 2);

    text.setHorizontalAlign(2);
    render();
    EXPECT_NEAR(inkIn(text, Rect{20, 10, 200, lh}).right, 219, 3) << "ends at the layout's right edge";
}

TEST_F(TextImageTest, SingleLineModeKeepsOneLineCentredAcross)
{
    text.setSingleLine(true);
    text.setVerticalAlign(1);
    text.setText("AB\nCD");
    render();
    const int lh = text.getGenerator().lineHeight;
    Ink all = inkIn(text, layout);
    ASSERT_FALSE(all.empty());
    EXPECT_LE(all.bottom - all.top, lh) << "0x0A does not break";
    // Centring puts the line's top at 10 + (80 - lh) / 2; a line height of 20 would give y 40 to
    // 59.
    EXPECT_GE(all.top, 10 + (80 - lh) / 2);
    EXPECT_LT(all.bottom, 10 + (80 - lh) / 2 + lh);
    Ink wide = inkIn(text, Rect{20, 10, 200, 80});
    EXPECT_GT(wide.right - wide.left, 3 * (lh / 2)) << "four characters in a row";
}

TEST_F(TextImageTest, ABackgroundWiderThanTheLayoutWidensTheCanvasButNotTheText)
{
    std::shared_ptr<ImageBARGB> bg = picture(300, 120, 10, 10); // covers (-10, -10) to (290, 110)
    text.setBackgroundImage(bg);
    EXPECT_EQ(text.getCanvasRect(), (Rect{-10, -10, 300, 120}));
    EXPECT_EQ(text.getBounds(), (Rect{-10, -10, 300, 120}));
    // Too wide and too tall for the layout but not for the canvas in height alone, so the limits
    // below have to come from clipping to the layout. The background has no visible pixels, which
    // would otherwise count as ink.
    text.setText(std::string(60, 'W') + "\n\n\n\n\n\n\n\n\nW");
    render();
    Ink ink = inkIn(text, text.getCanvasRect());
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 10);
    EXPECT_LT(ink.right, 220) << "clipped to the layout";
    EXPECT_LT(ink.bottom, 90);
}

TEST_F(TextImageTest, APictureWithoutAlphaShowsAsTheBackground)
{
    std::shared_ptr<ImageBRGB> bg = ImageBRGB::create(4, 4);
    bg->fillRect(0, 0, 4, 4, 0x123456);
    text.setLayoutRect(Rect{0, 0, 8, 8});
    text.setBackgroundImage(bg);
    render();
    EXPECT_EQ(text.getCanvas()->getAlpha(1, 1), 255);
    // The mask drops the alpha byte and leaves the colour. Pixel (6, 6) lies outside the 4 by 4
    // picture and stays transparent.
    EXPECT_EQ(text.getCanvas()->getPixel(1, 1) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(text.getCanvas()->getAlpha(6, 6), 0);
}

TEST_F(TextImageTest, ScalingAboutACentreMovesAndShrinksTheBounds)
{
    text.setScale(1024, 1024);
    // Half size about the point (0, 0) halves the position as well as the size.
    EXPECT_EQ(text.getBounds(), (Rect{10, 5, 100, 40}));
    // The far corner of the layout stays in place: x is 220 + (20 - 220) / 2 = 120 and y is 90 +
    // (10 - 90) / 2 = 50.
    text.setScaleCenter(220, 90);
    EXPECT_EQ(text.getBounds(), (Rect{120, 50, 100, 40}));
    // At full size the centre no longer matters and the bounds equal the layout. The alpha 300 is
    // cut to 255.
    text.setScaleAndAlpha(2048, 2048, 300);
    EXPECT_EQ(text.getBounds(), layout);
    EXPECT_EQ(text.getAlpha(), 255);
}

TEST_F(TextImageTest, ExtremeScalesAndCentresGiveClampedBounds)
{
    constexpr int big = std::numeric_limits<int>::max();
    // This scale enlarges about a million times. The layout lies left of the centre and below it,
    // so x runs off to the negative limit and y to the positive one; the products need more than
    // 32 bits before the clamping.
    text.setScaleCenter(big, -big);
    text.setScale(big, big);
    const Rect& b = text.getBounds();
    EXPECT_EQ(b.width, MaxCoordinate);
    EXPECT_EQ(b.height, MaxCoordinate);
    // The centre minus a huge scaled distance on each side.
    EXPECT_EQ(b.x, -MaxCoordinate);
    EXPECT_EQ(b.y, MaxCoordinate);
}

TEST_F(TextImageTest, AnEmptyAreaHasNoCanvasAndABrokenTextStops)
{
    // A width of 0 is enough to leave the component without a canvas, whatever the height.
    text.setLayoutRect(Rect{5, 5, 0, 40});
    EXPECT_EQ(text.getCanvas(), nullptr);
    EXPECT_TRUE(text.getBounds().isEmpty());
    text.setText("A");
    render(); // nothing to draw into
    // Gives the component an area again, so that inkIn() has a canvas to read.
    text.setLayoutRect(layout);
    text.setText("\x82");
    render();
    EXPECT_TRUE(inkIn(text, layout).empty()) << "a lead byte at the end is no character";
}

} // namespace
