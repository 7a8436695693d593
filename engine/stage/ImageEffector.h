// The transition engine of the stage: captures a plane's picture before and
// after the script changes it and draws the frames in between by one of the
// numbered effects. One engine serves one plane at a time, its owner; while
// an effect runs the owner paints the engine's picture instead of its children.
//
// How a plane drives it: acquire (or getStepCount), captureBefore, hide the
// children and change them, show them for captureAfter and hide them again,
// optionally setRule, start, advance(0) at once, then advance from a timer
// until it returns true, and release. The plane's paint calls paint first
// and paints itself only when that returns false. Step effects advance with
// -1 (one step), time-based ones with the milliseconds since the start.
#pragma once

#include "baselib/loop/RandomGenerator.h"
#include "baselib/ui/Component.h"

#include <cstdint>
#include <memory>

namespace zolib2 {
class Image;
class ImageBRGB;
class ImageBS;
} // namespace zolib2

namespace qor {

class ImageEffector : public zolib2::ComponentWatcher {
public:
    // getStepCount of a time-based effect: its length is the total.
    static constexpr int TimeBased = -1;
    static constexpr int RuleEffect = 300;

    // Three black pictures of the window's size, made once.
    ImageEffector(int width, int height);
    ~ImageEffector() override;
    ImageEffector(const ImageEffector&) = delete;
    ImageEffector& operator=(const ImageEffector&) = delete;

    // A free engine takes the plane as its owner; true when the plane owns it.
    bool acquire(zolib2::Component* plane);
    void release(zolib2::Component* plane);
    bool isOwner(const zolib2::Component* plane) const { return plane && plane == owner_; }
    zolib2::Component* getOwner() const { return owner_; }

    // Paints the owner's subtree into before (its top-left at 0, 0), shows it
    // and makes the owner opaque. False without owner or when before is
    // already captured, which keeps the first picture of several changes.
    bool captureBefore();
    // The same into after; false without owner or when after is captured.
    bool captureAfter();
    // The grey picture of the rule transition; only an 8-bit mask picture
    // is usable. A null rule is ignored.
    void setRule(std::shared_ptr<zolib2::Image> rule, int softness);

    // Steps of the effect at the owner's current size, TimeBased, or 0 for
    // an instant effect; 0 without owner.
    int getStepCount(int code) const;
    // lengthOrSteps is the length in ms of a time-based effect. A rule
    // transition without a usable rule is a cut.
    void start(int code, int lengthOrSteps);
    // Draws the step at pos (one step on when pos < 0); true once the effect
    // has ended, after finish.
    bool advance(int pos);
    // Shows after and ends the effect; the owner stays set.
    void finish();
    // Draws the engine's picture with its origin at the owner's (0, 0);
    // false without owner, with nothing captured, or while capturing.
    bool paint(zolib2::Image& target);

    // The length in ms of a transition of time hundredths of a second at two
    // percentages. Wide arithmetic, clamped to 0..INT_MAX, so no speed
    // factor wraps a length into a negative or endless one.
    static int transitionLength(std::int64_t time, std::int64_t speedFactor, std::int64_t lengthFactor);

    int getCode() const { return code_; }
    int getTotal() const { return total_; }
    int getPosition() const { return position_; }
    bool isBeforeCaptured() const { return beforeCaptured_; }
    bool isAfterCaptured() const { return afterCaptured_; }
    bool isCapturing() const { return capturing_; }
    const zolib2::ImageBRGB& getWork() const { return *work_; }

    void componentDestroyed(zolib2::Component* component) override;

private:
    // The code whose drawing an effect shares: most variants above 100 bring
    // the new picture in exactly as their base effect does.
    static int baseDrawing(int code);
    // The effect's drawing size: the owner's, within the pictures.
    void effectSize(int& w, int& h) const;
    void paintOwnerInto(zolib2::ImageBRGB& picture);

    // The catalogue: one step into work (or, for the paint-time effects, a
    // request to repaint), and the paint-time drawing.
    void drawStep();
    void drawAtPaint(zolib2::Image& target);

    void repaintArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
    void repaintAll();
    // Draws that rectangle of after into work at the same place and repaints it.
    void reveal(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
    // Draws a rectangle of picture into work at (dx, dy) and repaints it.
    void copyFrom(const zolib2::ImageBRGB& picture, std::int64_t dx, std::int64_t dy, std::int64_t sx,
                  std::int64_t sy, std::int64_t w, std::int64_t h);
    void black();
    // Row y of picture moved right by offset (left when negative).
    void shiftRow(const zolib2::ImageBRGB& picture, int y, int offset);

    void stipple();
    void comb(bool columns);
    void spiral();
    void interlaced(const zolib2::ImageBRGB& picture, int d);
    void zoom(int form, const zolib2::ImageBRGB& picture, int d, int e);
    void slide(int form, const zolib2::ImageBRGB& picture, int d, int e);
    void doors(int form, const zolib2::ImageBRGB& picture, int d, int e);
    void jitter(const zolib2::ImageBRGB& picture, int k);
    void wave(const zolib2::ImageBRGB& picture, int k, double phase);
    void staggeredBlinds(int direction);
    void shake();
    void tear();
    void ruleStep();

    std::shared_ptr<zolib2::ImageBRGB> work_;
    std::shared_ptr<zolib2::ImageBRGB> before_;
    std::shared_ptr<zolib2::ImageBRGB> after_;
    zolib2::Component* owner_ = nullptr;
    bool beforeCaptured_ = false;
    bool afterCaptured_ = false;
    bool capturing_ = true;
    int code_ = 0;
    int total_ = 0;
    int position_ = 0;
    int previous_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool savedOpaque_ = false;
    bool paintsItself_ = false;
    std::shared_ptr<zolib2::Image> rule_;
    int softness_ = 0;
    std::shared_ptr<zolib2::ImageBS> mask_;
    // The jitter effects' rows; reseeded at each start.
    zolib2::RandomGenerator random_;
};

} // namespace qor
