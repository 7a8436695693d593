// A small stage for the transition engine's tests: a root that paints its
// dirty rectangles into a screen picture, as the window's root does, and a
// plane at an offset inside it that follows the planes' protocol, with one
// child that paints a picture.
#pragma once

#include "baselib/image/ImageBRGB.h"
#include "baselib/ui/Component.h"
#include "engine/stage/ImageEffector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace effector_test {

using zolib2::Component;
using zolib2::Image;
using zolib2::ImageBRGB;
using zolib2::Rect;

// What lies beneath the plane: it must never change.
constexpr std::uint32_t Beneath = 0x808080;

class ScreenRoot : public Component {
public:
    ScreenRoot(int w, int h) : screen(ImageBRGB::create(w, h))
    {
        setBounds(0, 0, w, h);
        setOpaque(true);
        setVisible(true);
    }
    void paint(Image& target) override { target.fillRect(0, 0, getWidth(), getHeight(), Beneath); }
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }

    // Only what was invalidated reaches the screen.
    void repaintDirty()
    {
        for (const Dirty& d : dirty) {
            Rect r = d.rect.intersect(Rect{0, 0, screen->width, screen->height});
            if (r.isEmpty())
                continue;
            screen->setClip(r.x, r.y, r.width, r.height);
            paintTo(*screen, d.paintFrom);
        }
        screen->resetClip();
        dirty.clear();
    }

    struct Dirty {
        Rect rect;
        Component* paintFrom;
    };
    std::unique_ptr<ImageBRGB> screen;
    std::vector<Dirty> dirty;
};

// Paints the engine's picture while it runs; its children paint themselves otherwise.
class Plane : public Component {
public:
    explicit Plane(qor::ImageEffector& effector) : effector(effector) {}
    void paint(Image& target) override { effector.paint(target); }
    qor::ImageEffector& effector;
};

class Picture : public Component {
public:
    void paint(Image& target) override
    {
        if (image)
            target.draw(*image, 0, 0, 0, 0, image->width, image->height);
    }
    const ImageBRGB* image = nullptr;
};

inline std::uint32_t pixel(const ImageBRGB& image, int x, int y)
{
    const std::uint8_t* p = image.pixelAddress(x, y);
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

inline void setPixel(ImageBRGB& image, int x, int y, std::uint32_t rgb)
{
    std::uint8_t* p = image.pixelAddress(x, y);
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
}

inline std::unique_ptr<ImageBRGB> noise(int w, int h, std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto image = ImageBRGB::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(*image, x, y, random() & 0xFFFFFF);
    return image;
}

// The stage: pictures of pictureW x pictureH (the window's size), the plane
// of planeW x planeH at (planeX, planeY) inside a root a little larger.
class Stage {
public:
    Stage(int pictureW, int pictureH, int planeX, int planeY, int planeW, int planeH)
        : root(std::max(pictureW, planeX + planeW) + 4, std::max(pictureH, planeY + planeH) + 4),
          effector(pictureW, pictureH), plane(effector), beforeImage(noise(pictureW, pictureH, 1)),
          afterImage(noise(pictureW, pictureH, 2))
    {
        plane.setLocation(planeX, planeY);
        plane.setBounds(0, 0, planeW, planeH);
        plane.setVisible(true);
        root.addChild(&plane);
        picture.setBounds(0, 0, pictureW, pictureH);
        picture.image = beforeImage.get();
        picture.setVisible(true);
        plane.addChild(&picture);
        root.repaintDirty();
    }

    // The planes' side of a transition, up to the start of the effect.
    void prepare(int code, int lengthOrSteps, std::shared_ptr<Image> rule = nullptr, int softness = 0)
    {
        ASSERT_TRUE(effector.acquire(&plane));
        ASSERT_TRUE(effector.captureBefore());
        plane.setChildrenVisible(false);
        picture.image = afterImage.get();
        plane.setChildrenVisible(true);
        ASSERT_TRUE(effector.captureAfter());
        plane.setChildrenVisible(false);
        if (rule)
            effector.setRule(std::move(rule), softness);
        effector.start(code, lengthOrSteps);
    }

    // The plane's side of the end.
    void end()
    {
        plane.setChildrenVisible(true);
        effector.release(&plane);
        root.repaintDirty();
    }

    // The plane's pixel (x, y) on the screen.
    std::uint32_t shown(int x, int y) const
    {
        return pixel(*root.screen, plane.getX() + x, plane.getY() + y);
    }

    // Every screen pixel outside the plane still shows what lies beneath it.
    bool outsideUntouched() const
    {
        for (int y = 0; y < root.screen->height; ++y)
            for (int x = 0; x < root.screen->width; ++x) {
                const bool inside = x >= plane.getX() && x < plane.getX() + plane.getWidth() &&
                                    y >= plane.getY() && y < plane.getY() + plane.getHeight();
                if (!inside && pixel(*root.screen, x, y) != Beneath)
                    return false;
            }
        return true;
    }

    // What the engine captured: the plane's area of the pictures, black beyond.
    std::uint32_t captured(const ImageBRGB& image, int x, int y) const
    {
        return x < plane.getWidth() && y < plane.getHeight() ? pixel(image, x, y) : 0;
    }

    ScreenRoot root;
    qor::ImageEffector effector;
    Plane plane;
    Picture picture;
    std::unique_ptr<ImageBRGB> beforeImage;
    std::unique_ptr<ImageBRGB> afterImage;
};

} // namespace effector_test
