/*
 * Keeps three pictures of one fixed size for the plane that owns it: the start, the end and the
 * working picture that paint normally shows. The owner acquires the engine, captures the start and
 * then the end, may set a rule, calls start, and then advance until it returns true. finish can
 * end the effect early and clears the captures, but ownership lasts until release. paint draws
 * only while at least one picture is captured.
 */
#include "engine/stage/ImageEffector.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"

#include <algorithm>
#include <limits>

namespace qor {

ImageEffector::ImageEffector(int width, int height)
    : work_(zolib2::ImageBRGB::create(std::max(width, 0), std::max(height, 0))),
      before_(zolib2::ImageBRGB::create(std::max(width, 0), std::max(height, 0))),
      after_(zolib2::ImageBRGB::create(std::max(width, 0), std::max(height, 0)))
{
    zolib2::Component::addWatcher(this);
}

ImageEffector::~ImageEffector()
{
    zolib2::Component::removeWatcher(this);
}

void ImageEffector::componentDestroyed(zolib2::Component* component)
{
    // A plane that goes while it owns the engine leaves it free, not dangling.
    if (component == owner_)
        owner_ = nullptr;
}

// Ownership is not counted: the owner may acquire again, and one release still frees the engine. A
// null plane gets false and leaves a free engine free.
bool ImageEffector::acquire(zolib2::Component* plane)
{
    if (!owner_) {
        owner_ = plane;
        return plane != nullptr;
    }
    return plane == owner_;
}

void ImageEffector::release(zolib2::Component* plane)
{
    if (plane && plane == owner_)
        owner_ = nullptr;
}

void ImageEffector::effectSize(int& w, int& h) const
{
    // A plane larger than the window draws its transition within the pictures.
    w = std::clamp(owner_->getWidth(), 0, work_->width);
    h = std::clamp(owner_->getHeight(), 0, work_->height);
}

void ImageEffector::paintOwnerInto(zolib2::ImageBRGB& picture)
{
    picture.setOrigin(0, 0);
    picture.resetClip();
    picture.fillRect(0, 0, picture.width, picture.height, 0);
    // paintTo takes the parent's origin: moved back by the owner's location,
    // the owner's top-left lands at (0, 0).
    picture.setOrigin(-owner_->getX(), -owner_->getY());
    owner_->paintTo(picture);
    picture.setOrigin(0, 0);
}

bool ImageEffector::captureBefore()
{
    if (!owner_ || beforeCaptured_)
        return false;
    // While this is set paint declines to draw. The owner's painting would otherwise lead back to
    // it, and in captureAfter the frozen picture would end up in the end picture.
    capturing_ = true;
    paintOwnerInto(*before_);
    // The working picture begins as a copy of the start, so the plane shows a still frame until
    // the first step is drawn.
    work_->copy(*before_, 0, 0, 0, 0, work_->width, work_->height);
    savedOpaque_ = owner_->isOpaque();
    owner_->setOpaque(true);
    paintsItself_ = false;
    capturing_ = false;
    beforeCaptured_ = true;
    return true;
}

bool ImageEffector::captureAfter()
{
    if (!owner_ || afterCaptured_)
        return false;
    capturing_ = true;
    paintOwnerInto(*after_);
    capturing_ = false;
    afterCaptured_ = true;
    return true;
}

void ImageEffector::setRule(std::shared_ptr<zolib2::Image> rule, int softness)
{
    if (!rule)
        return;
    rule_ = std::move(rule);
    mask_ = rule_->width > 0 && rule_->height > 0
                ? std::shared_ptr<zolib2::ImageBS>(zolib2::ImageBS::create(rule_->width, rule_->height))
                : nullptr;
    softness_ = softness;
}

int ImageEffector::getStepCount(int code) const
{
    if (!owner_)
        return 0;
    int w, h;
    effectSize(w, h);
    const int drawing = baseDrawing(code);
    switch (drawing) {
    case 1:
    case 2:
    case 3:
        return 15;
    case 5:
        // A width of 640 or 641 gives 319 steps. Below 3 there are none, which makes the effect a
        // cut.
        return w < 3 ? 0 : (w & ~1) / 2 - 1;
    case 6:
        return h < 3 ? 0 : (h & ~1) / 2 - 1;
    case 9:
        return 64;
    case 33:
    case 34:
        return w / 16 + 15;
    case 35:
    case 36:
        return h / 16 + 15;
    case 200:
    case 201:
        return 2;
    case 202:
        return 6;
    case 4:
    case 8:
    case 108:
    case 203:
    case RuleEffect:
        return TimeBased;
    default:
        return (drawing >= 10 && drawing <= 32) || (drawing >= 110 && drawing <= 122) ? TimeBased : 0;
    }
}

void ImageEffector::start(int code, int lengthOrSteps)
{
    if (!owner_)
        return;
    code_ = code;
    position_ = previous_ = 0;
    effectSize(width_, height_);
    paintsItself_ = false;
    const int steps = getStepCount(code);
    // A count of 0 or more overrides the caller's value; a negative one means that the value
    // passed in is the length to run.
    total_ = steps >= 0 ? steps : lengthOrSteps;
    // A rule that is missing or no mask picture would leave a null or blank
    // mask: the transition is a cut instead.
    if (code == RuleEffect && (!mask_ || !dynamic_cast<const zolib2::ImageBS*>(rule_.get())))
        total_ = 0;
    // Seeding anew gives each transition the same random sequence.
    random_.seed(zolib2::RandomGenerator::DefaultSeed);
}

bool ImageEffector::advance(int pos)
{
    if (!owner_)
        return true;
    work_->resetClip();
    previous_ = position_;
    // A negative pos asks for the position after the current one, added in 64 bits so that it
    // cannot overflow. With total_ at 15, positions 0 to 14 are drawn and 15 or more finishes.
    const std::int64_t next = pos < 0 ? std::int64_t(position_) + 1 : pos;
    if (next < total_) {
        position_ = int(next);
        drawStep();
        return false;
    }
    finish();
    return true;
}

void ImageEffector::finish()
{
    // The flags are cleared below, so a second call returns here and does not touch the owner
    // again.
    if (!owner_ || (!beforeCaptured_ && !afterCaptured_))
        return;
    rule_.reset();
    mask_.reset();
    owner_->setOpaque(savedOpaque_);
    code_ = -1;
    total_ = 0;
    position_ = 0;
    beforeCaptured_ = afterCaptured_ = paintsItself_ = false;
    work_->copy(*after_, 0, 0, 0, 0, work_->width, work_->height);
    // A plane that is not opaque by itself needs what lies beneath it redrawn
    // too, or the transition's last frame would stay where it is transparent.
    if (savedOpaque_)
        owner_->repaintOpaque();
    else
        owner_->repaint();
}

bool ImageEffector::paint(zolib2::Image& target)
{
    if (!owner_ || (!beforeCaptured_ && !afterCaptured_) || capturing_)
        return false;
    if (paintsItself_)
        drawAtPaint(target);
    else
        target.draw(*work_, 0, 0, 0, 0, work_->width, work_->height);
    // The owner is opaque for now: what lies beyond the pictures is black.
    const int ownerW = owner_->getWidth(), ownerH = owner_->getHeight();
    // For an owner of 800 by 600 and pictures of 640 by 480, the right strip is 160 by 600 and the
    // bottom one 640 by 120, so the corner is filled just once.
    if (ownerW > work_->width)
        target.fillRect(work_->width, 0, ownerW - work_->width, ownerH, 0);
    if (ownerH > work_->height)
        target.fillRect(0, work_->height, std::min(ownerW, work_->width), ownerH - work_->height, 0);
    return true;
}

int ImageEffector::transitionLength(std::int64_t time, std::int64_t speedFactor, std::int64_t lengthFactor)
{
    // The product is taken in 128 bits before it is divided and clamped, and both divisions
    // truncate. Time 50 at speed 200 and length factor 100 gives 100000 / 100 = 1000, which the
    // second factor leaves at 1000.
    const __int128 length = __int128(speedFactor) * time * 10 / 100 * lengthFactor / 100;
    return int(std::clamp<__int128>(length, 0, std::numeric_limits<int>::max()));
}

} // namespace qor
