// The album model: paths, the tree the scenario builds with commands
// 768-771, the seen rule over the seen-resource record, and pictures laid
// together from several images.
#include "baselib/image/Image.h"
#include "engine/script/ImageCache.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/ResourceReadCheckList.h"
#include "game/album/AlbumElement.h"
#include "game/album/AlbumImageXek.h"
#include "game/album/AlbumModelCmdExecutor.h"
#include "game/album/AlbumMultipleImageXek.h"
#include "game/album/AlbumPath.h"
#include "game/album/AlbumSeenStateXek.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"
#include "tools/archives/IarWriter.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;
using album::AlbumDirectory;
using album::AlbumElement;
using album::AlbumPicture;

// Builds album trees, by hand or by running scenario commands, and checks how paths resolve, what
// the commands leave behind, when a picture counts as seen and how layered images are drawn. A
// script is first written with the builders; the rig then runs it with the album model registered
// as an executor, so the tree exists only after the run. The seen tests put a record of shown
// resources beside that tree and mark resources step by step. The image test needs no script run:
// it writes a small archive and scenario to a temporary directory and reads them back.
enum AlbumCommand : std::uint16_t { AddDirectory = 0x300, AddPicture = 0x301, Count = 0x302, Remove = 0x303 };

// Keeps the order of the children, so comparing the result checks the order of insertion as well
// as the names.
std::vector<std::string> childNames(const AlbumDirectory& directory)
{
    std::vector<std::string> names;
    for (const auto& child : directory.getChildren())
        names.push_back(child->getName());
    return names;
}

TEST(AlbumPath, SplitAndResolve)
{
    struct Split {
        const char* path;
        const char* directory;
        const char* name;
    };
    // The cut is at the last '/'. The root keeps its slash, so "/a" gives "/" and not an empty
    // directory, which is what a path without any slash gives. A path ending in a slash stays
    // whole as the directory and has no name.
    for (const Split& c : {Split{"/a/b", "/a", "b"},
                           {"/a", "/", "a"},
                           {"/a/", "/a/", ""},
                           {"/", "/", ""},
                           {"a", "", "a"},
                           {"", "", ""},
                           {"/a/b/c", "/a/b", "c"}}) {
        SCOPED_TRACE(c.path);
        album::SplitPath split = album::splitPath(c.path);
        EXPECT_EQ(split.directory, c.directory);
        EXPECT_EQ(split.name, c.name);
    }

    // root: chapter1 { pic1, sub }, pic0
    auto root = std::make_shared<AlbumDirectory>("root", "root", nullptr);
    auto chapter = std::make_shared<AlbumDirectory>("chapter1", "", nullptr);
    auto sub = std::make_shared<AlbumDirectory>("sub", "", nullptr);
    auto pic1 = std::make_shared<AlbumPicture>("pic1", "", nullptr, nullptr);
    auto pic0 = std::make_shared<AlbumPicture>("pic0", "", nullptr, nullptr);
    root->addChild(chapter);
    root->addChild(pic0);
    chapter->addChild(pic1);
    chapter->addChild(sub);

    // What the two lookups give for the same path; null means that nothing was found.
    struct Resolve {
        const char* path;
        std::shared_ptr<AlbumDirectory> directory;
        std::shared_ptr<AlbumElement> element;
    };
    // A trailing slash is accepted for a directory but leaves no element name, so "/" and
    // "/chapter1/" name no element. In "/chapter1//sub" the element lookup cuts off "sub" and
    // resolves "/chapter1/", which works, while the directory lookup meets an empty name in the
    // middle and fails.
    const Resolve cases[] = {
        {"", nullptr, nullptr},
        {"chapter1", nullptr, nullptr},
        {"/", root, nullptr},
        {"/chapter1", chapter, chapter},
        {"/chapter1/", chapter, nullptr},
        {"/chapter1/sub", sub, sub},
        {"/chapter1/sub/", sub, nullptr},
        {"/chapter1/pic1", nullptr, pic1}, // a picture is no directory
        {"/chapter1/pic1/", nullptr, nullptr},
        {"/pic0", nullptr, pic0},
        {"/Chapter1", nullptr, nullptr}, // names match byte for byte
        // An element is split off at the last '/' alone.
        {"/chapter1//sub", nullptr, sub},
        {"/missing/sub", nullptr, nullptr},
    };
    for (const Resolve& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(album::findDirectory(root, c.path), c.directory);
        EXPECT_EQ(album::findElement(root, c.path), c.element);
    }
}

// Resources 0-5 are pictures by name only; the model never loads them here.
ScenarioBuilder albumScenario()
{
    ScenarioBuilder s;
    for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5"})
        s.archiveResource(name, "image", "file-iar", "album.iar", 0);
    return s;
}

void addDirectory(CodeBuilder& c, const char* path, const char* title, std::optional<int> thumbnail = {})
{
    std::vector<Param> params = {{0, str(path)}, {1, str(title)}};
    // The parameter is left out altogether when there is no thumbnail, so the command is also
    // tried with only a path and a title.
    if (thumbnail)
        params.push_back({2, num(*thumbnail)});
    c.command(AddDirectory, params);
}

// The scenario's set-up code for the tree the tests below look at.
ScenarioBuilder setUpScript()
{
    ScenarioBuilder s = albumScenario();
    // A reference into the builder, so the commands added through it are part of the scenario
    // returned.
    CodeBuilder& c = s.code();
    addDirectory(c, "/chapter1", "One", 0);
    addDirectory(c, "/chapter1", "Again", 1);                          // the first one stays
    c.command(AddPicture, {{0, str("/chapter2/early")}, {3, num(0)}}); // before its parent
    // Without a leading slash the path has no directory to go into, so nothing is added.
    addDirectory(c, "chapter3", "No slash");
    c.command(AddPicture,
              {{0, str("/chapter1/single")}, {1, str("S")}, {2, num(1)}, {4, Expr::integer(0)}, {3, num(2)}});
    // Parameter 3 adds an image and may be repeated; parameter 4 ahead of it says whether that
    // image counts for the seen rule. The first image has no flag and counts, resource 1 does not,
    // and resource 2 has it switched on again.
    c.command(AddPicture, {{0, str("/chapter1/layered")},
                           {3, num(0)},
                           {4, Expr::integer(0)},
                           {3, num(1)},
                           {4, Expr::integer(1)},
                           {3, num(2)}});
    // One image more than a picture takes: the first five are kept and resource 5 is dropped.
    c.command(AddPicture, {{0, str("/chapter1/six")},
                           {3, num(0)},
                           {3, num(1)},
                           {3, num(2)},
                           {3, num(3)},
                           {3, num(4)},
                           {3, num(5)}});
    // No image at all: the picture is still added and has a title, but nothing to show.
    c.command(AddPicture, {{0, str("/blank")}, {1, str("B")}});
    // Comes after "/blank", so it is the last child of the root, and the picture meant for it
    // earlier stays lost.
    addDirectory(c, "/chapter2", "Two");
    c.end();
    return s;
}

struct AlbumRig {
    explicit AlbumRig(const ScenarioBuilder& s) : h(s), model(&h.scenario(), &h.variables())
    {
        // Without this the album commands in the script would not reach the model.
        h.decoder().registerExecutor(&model);
    }
    std::shared_ptr<AlbumDirectory> directory(const char* path)
    {
        return album::findDirectory(model.getRoot(), path);
    }
    // Gives null for a directory as well as for a path that is not there, as the cast fails on
    // both.
    std::shared_ptr<AlbumPicture> picture(const char* path)
    {
        return std::dynamic_pointer_cast<AlbumPicture>(album::findElement(model.getRoot(), path));
    }

    // Must come before the model, which is built with pointers to this harness's scenario and
    // variables.
    ScriptHarness h;
    AlbumModelCmdExecutor model;
};

// -100 stands for no image and for a layered one alike. It is no resource index, so a comparison
// with an expected index fails cleanly.
int resourceOf(const std::shared_ptr<album::AlbumImage>& image)
{
    auto single = std::dynamic_pointer_cast<AlbumImageXek>(image);
    return single ? single->getResource() : -100;
}

TEST(AlbumCommands, TheScenarioBuildsTheTree)
{
    AlbumRig rig(setUpScript());
    ASSERT_TRUE(rig.h.run());
    ASSERT_EQ(rig.h.normalEnd(), true);

    const auto& root = rig.model.getRoot();
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTitle(), "root");
    // Three of the attempts left nothing: the second "/chapter1", the picture that came before its
    // parent and the path without a slash.
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"chapter1", "blank", "chapter2"}));

    auto chapter = rig.directory("/chapter1");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->getTitle(), "One");
    EXPECT_EQ(resourceOf(chapter->getThumbnail()), 0);
    EXPECT_EQ(childNames(*chapter), (std::vector<std::string>{"single", "layered", "six"}));
    EXPECT_EQ(rig.directory("/chapter2")->getThumbnail(), nullptr);
    EXPECT_TRUE(rig.directory("/chapter2")->getChildren().empty());

    // One image is a plain scenario image, its flag unused.
    auto single = rig.picture("/chapter1/single");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getTitle(), "S");
    EXPECT_EQ(resourceOf(single->getThumbnail()), 1);
    EXPECT_EQ(resourceOf(single->getPicture()), 2);

    // An empty list means the picture is not a layered one. The path must lead to a picture, as it
    // is used without a check.
    auto entriesOf = [&](const char* path) {
        std::vector<std::pair<int, bool>> entries;
        auto layered = std::dynamic_pointer_cast<AlbumMultipleImageXek>(rig.picture(path)->getPicture());
        if (layered)
            for (const auto& entry : layered->getEntries())
                entries.emplace_back(entry.resource, entry.countsForSeen);
        return entries;
    };
    using Entries = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(entriesOf("/chapter1/layered"), (Entries{{0, true}, {1, false}, {2, true}}));
    EXPECT_EQ(entriesOf("/chapter1/six"), (Entries{{0, true}, {1, true}, {2, true}, {3, true}, {4, true}}));

    auto blank = rig.picture("/blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getPicture(), nullptr);
    EXPECT_EQ(blank->getThumbnail(), nullptr);
}

TEST(AlbumCommands, CountAndRemove)
{
    ScenarioBuilder s = albumScenario();
    int n = s.intVariable("n");
    CodeBuilder& c = s.code();
    // Prints the variable after each count. A count that fails leaves it alone, so the previous
    // number appears again: "/pic" and "/missing" both print the 2 from "/chapter1", where a
    // written zero would show.
    auto count = [&](const char* path) {
        c.command(Count, {{0, str(path)}, {1, num(n)}});
        print(c, {var(n)});
    };
    addDirectory(c, "/chapter1", "");
    addDirectory(c, "/chapter2", "");
    c.command(AddPicture, {{0, str("/pic")}, {3, num(0)}});
    c.command(AddPicture, {{0, str("/chapter1/a")}, {3, num(0)}});
    addDirectory(c, "/chapter1/b", "");
    // One level deeper, so it must not appear in the count for "/chapter1", which takes direct
    // children only: a and b.
    c.command(AddPicture, {{0, str("/chapter1/b/c")}, {3, num(0)}});
    count("/");                        // 3
    count("/chapter1");                // 2
    count("/pic");                     // a picture: unchanged
    count("/missing");                 // unchanged
    c.command(Count, {{0, str("/")}}); // without a variable
    // With the trailing slash the path names the directory's content, so its children go and the
    // directory itself stays; without it, as for "/chapter2" below, the directory goes too.
    c.command(Remove, {{0, str("/chapter1/")}});
    count("/chapter1"); // emptied, still there: 0
    c.command(Remove, {{0, str("/chapter2")}});
    c.command(Remove, {{0, str("pic")}}); // no slash: nothing
    c.command(Remove, {{0, str("/none")}});
    count("/"); // chapter1, pic
    // The root can only be emptied. The tree stays usable, and the count after it gives 0.
    c.command(Remove, {{0, str("/")}});
    count("/");
    c.end();

    AlbumRig rig(s);
    ASSERT_TRUE(rig.h.run());
    // In order: the root's three children, chapter1's two, two counts that changed nothing, the
    // emptied chapter1, the root without chapter2, and the emptied root.
    EXPECT_EQ(rig.h.recorder().printed(), (std::vector<std::string>{"3", "2", "2", "2", "0", "2", "0"}));
    EXPECT_TRUE(rig.model.getRoot()->getChildren().empty());
}

TEST(AlbumSeenState, PicturesAreSeenWhenTheirCountingImagesWereShown)
{
    AlbumRig rig(setUpScript());
    ASSERT_TRUE(rig.h.run());
    // Starts with nothing shown, which is the "before" column of the cases.
    qor::ResourceReadCheckList seen(rig.h.scenario());
    AlbumSeenStateXek state(rig.model.getRoot(), &seen);

    struct Case {
        const char* path;
        bool before; // nothing shown
        bool after;  // resources 0, 2 and 5 shown
    };
    // A directory is seen from the start, even an empty one. A picture needs each of its counting
    // images: resource 2 for "single", 0 and 2 for "layered", 0 to 4 for "six". A picture without
    // images is never seen, nor is a path that leads nowhere.
    const Case cases[] = {
        {"/chapter1", true, true},          {"/chapter2", true, true},
        {"/chapter1/single", false, true},  // its flag was false, and still it counts
        {"/chapter1/layered", false, true}, // the uncounted middle image is not needed
        {"/chapter1/six", false, false},    {"/blank", false, false},
        {"/missing", false, false},         {"chapter1", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.isSeen(c.path), c.before) << c.path;
    // Resource 5 was dropped from "six", so showing it does not help that picture; 1, 3 and 4 are
    // still missing.
    for (int shown : {0, 2, 5})
        seen.markRead(shown);
    for (const Case& c : cases)
        EXPECT_EQ(state.isSeen(c.path), c.after) << c.path;
    for (int shown : {1, 3, 4})
        seen.markRead(shown);
    EXPECT_TRUE(state.isSeen("/chapter1/six"));

    // Without a record no picture counts as seen, while directories do not depend on it.
    AlbumSeenStateXek withoutRecord(rig.model.getRoot(), nullptr);
    EXPECT_FALSE(withoutRecord.isSeen("/chapter1/single"));
    EXPECT_TRUE(withoutRecord.isSeen("/chapter1"));
}

// Pictures of one colour each, so the test reads them without caring
// about row order: B, G, R(, A) bytes per pixel.
tools::IarPicture plainPicture(int width, int height, int originX, int originY, std::uint32_t rgb, bool alpha)
{
    tools::IarPicture p;
    const int bytes = alpha ? 4 : 3;
    p.flags = alpha ? 0x3C : 0x1C;
    p.width = width;
    p.height = height;
    // Rows follow each other without padding, so the loop below can write all pixels in one run.
    p.pitch = width * bytes;
    p.originX = originX;
    p.originY = originY;
    for (int i = 0; i < width * height; ++i) {
        p.pixels.push_back(static_cast<std::uint8_t>(rgb));
        p.pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
        p.pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
        // Fully opaque, so an overlay replaces what lies under it and the test can compare exact
        // colours instead of blended ones.
        if (alpha)
            p.pixels.push_back(0xFF);
    }
    return p;
}

TEST(AlbumMultipleImage, LayersGoOntoACopyHotspotOnHotspot)
{
    constexpr std::uint32_t Base = 0x102030, Over = 0xA0B0C0, Wide = 0x445566;
    TempDir dir;
    tools::IarWriter archive;
    archive.add(plainPicture(8, 6, 2, 1, Base, false));
    archive.add(plainPicture(3, 2, 1, 1, Over, true));
    // Larger than the base, and hanging off its right and bottom edges.
    archive.add(plainPicture(12, 10, -5, -3, Wide, true));
    ASSERT_TRUE(tools::writeBytes(dir.file("album.iar"), archive.build()));
    ScenarioBuilder s;
    enum { BaseImage, OverImage, WideImage, MissingImage };
    // The archive has entries 0 to 2 only, so the resource for entry 7 exists in the scenario but
    // cannot be loaded. The order must match the enum above, whose values are the resource
    // indices.
    for (int entry : {0, 1, 2, 7})
        s.archiveResource("e" + std::to_string(entry), "image", "file-iar", "album.iar", entry);
    ASSERT_TRUE(s.write(dir.file("album.xek5")));
    qor::XekReader reader;
    ASSERT_TRUE(reader.open(dir.file("album.xek5").c_str()));
    qor::ImageCache cache;
    reader.setImageCache(&cache);

    using Entry = AlbumMultipleImageXek::Entry;
    // The missing layer in the middle is skipped and the one after it still drawn. The overlay's
    // flag is false, which matters for the seen rule but not for drawing.
    AlbumMultipleImageXek layered(&reader, {{BaseImage, true}, {MissingImage, true}, {OverImage, false}});
    // Held on to so that the result can be compared with it, both as an object and pixel by pixel.
    std::shared_ptr<zolib2::Image> cached = qor::getImageResource(&reader, BaseImage);
    ASSERT_NE(cached, nullptr);
    std::shared_ptr<zolib2::Image> image = layered.getImage();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image, cached);
    // Size and hotspot come from the first layer, whatever is laid on it.
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 6);
    EXPECT_EQ(image->originX, 2);
    EXPECT_EQ(image->originY, 1);
    // The overlay's hotspot (1, 1) lies on the base's (2, 1): it covers
    // stored columns 1-3 and rows 0-1.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool covered = x >= 1 && x <= 3 && y <= 1;
            // Pixels are addressed from the hotspot at (2, 1), so stored column x and row y are
            // read at (x - 2, y - 1).
            ASSERT_EQ(image->getPixel(x - 2, y - 1), covered ? Over : Base) << x << "," << y;
            ASSERT_EQ(cached->getPixel(x - 2, y - 1), Base) << "the cached picture is left alone";
        }

    // Its first pixel lands on stored (7, 4) of the copy: only the last
    // column's two bottom pixels are drawn, the rest is clipped away.
    AlbumMultipleImageXek wide(&reader, {{BaseImage, true}, {WideImage, true}});
    image = wide.getImage();
    ASSERT_NE(image, nullptr);
    // Stored (7, 4) and (7, 5), the two pixels drawn. The next checks are stored (7, 3) just above
    // them and (6, 5) just to the left, which keep the base colour.
    EXPECT_EQ(image->getPixel(5, 3), Wide);
    EXPECT_EQ(image->getPixel(5, 4), Wide);
    EXPECT_EQ(image->getPixel(5, 2), Base);
    EXPECT_EQ(image->getPixel(4, 4), Base);

    // The first layer gives the canvas, so without it there is no image even if a later layer
    // could be loaded.
    EXPECT_EQ(AlbumMultipleImageXek(&reader, {{MissingImage, true}, {OverImage, true}}).getImage(), nullptr);
    EXPECT_EQ(AlbumMultipleImageXek(&reader, std::vector<Entry>{}).getImage(), nullptr);
    // The cache was declared after the reader and is destroyed before it, so the reader has to let
    // go of it here.
    reader.setImageCache(nullptr);
}

} // namespace
} // namespace velto::test
