// The album opened by its script command over the headless screen: the tree
// the scenario builds, seen and unseen entries, pages, the picture view with
// next and previous, and the separate windows with their menu.
#include "game/album/AlbumWindow.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/Surface.h"
#include "baselib/platform/PopupMenu.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/TextImageComponent.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderListener.h"
#include "engine/script/ImageCache.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/script/VariableManager.h"
#include "game/album/AlbumModelCmdExecutor.h"
#include "game/album/AlbumOtherWindow.h"
#include "game/album/AlbumOtherWindowManager.h"
#include "game/album/AlbumPictureView.h"
#include "game/album/AlbumWindowCmdExecutor.h"
#include "tests/game/screens/ScreenRig.h"
#include "tools/archives/IarWriter.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using tools::Expr;
using tools::Param;
using tools::ScenarioBuilder;
using Sounds = std::vector<int>;
namespace layout = tools::systemLayout;

enum : std::uint16_t { AddDirectory = 0x300, AddPicture = 0x301, OpenAlbum = 0x310 };

// The solid pictures of "album.iar", by resource name.
struct Picture {
    const char* name;
    int width, height;
    std::uint32_t rgb;
};
constexpr Picture Pictures[] = {
    {"pA", 320, 240, 0x2050A0}, {"pB", 320, 240, 0xA02050}, {"pC", 320, 240, 0x50A020},
    {"pD", 160, 120, 0xC0C040}, {"tA", 128, 96, 0x40C0C0},  {"tB", 128, 96, 0xC040C0},
    {"tC", 128, 96, 0x8080F0},
};

std::uint32_t colourOf(const char* name)
{
    for (const Picture& p : Pictures)
        if (std::string(p.name) == name)
            return p.rgb;
    return 0;
}

std::vector<std::uint8_t> albumArchive()
{
    tools::IarWriter archive;
    for (const Picture& p : Pictures) {
        tools::IarPicture picture;
        picture.width = p.width;
        picture.height = p.height;
        picture.pitch = p.width * 3;
        for (int i = 0; i < p.width * p.height; ++i)
            for (int shift : {0, 8, 16})
                picture.pixels.push_back(static_cast<std::uint8_t>(p.rgb >> shift));
        archive.add(std::move(picture));
    }
    return archive.build();
}

void directory(ScenarioBuilder& s, const std::string& path, const std::string& title)
{
    s.code().command(AddDirectory, {{0, Expr::string(path)}, {1, Expr::string(title)}});
}

// thumbnail and picture: resource names, or empty for none.
void picture(ScenarioBuilder& s, const std::string& path, const std::string& title,
             const std::string& thumbnail, const std::string& image)
{
    std::vector<Param> params = {{0, Expr::string(path)}, {1, Expr::string(title)}};
    if (!thumbnail.empty())
        params.push_back({2, Expr::integer(s.findResource(thumbnail))});
    if (!image.empty())
        params.push_back({3, Expr::integer(s.findResource(image))});
    s.code().command(AddPicture, params);
}

// /chapter: a (seen once pA is), b, c (no title), d (its thumbnail is its
// own picture), sub (a directory).
void chapterTree(ScenarioBuilder& s)
{
    directory(s, "/chapter", "Chapter");
    picture(s, "/chapter/a", "Title A", "tA", "pA");
    picture(s, "/chapter/b", "Title B", "tB", "pB");
    picture(s, "/chapter/c", "", "tC", "pC");
    picture(s, "/chapter/d", "Title D", "pD", "pD");
    directory(s, "/chapter/sub", "Sub");
}

// `count` pictures without images at the top.
auto flatTree(int count)
{
    return [count](ScenarioBuilder& s) {
        for (int i = 0; i < count; ++i)
            picture(s, "/p" + std::to_string(i), "", "", "");
    };
}

// The tree built by the scenario, then command 784 on `path` (`opens`
// times), then the end; run by a decoder on the rig's scenario, with the
// seen record and the image cache attached. Construction runs the script
// until the album is open or the script has ended.
struct Album : qor::DecoderListener {
    using Tree = std::function<void(ScenarioBuilder&)>;

    Album(Tree tree, const std::string& path, const std::vector<const char*>& seenNames,
          ScreenRig::Options options = {}, int opens = 1)
        : rig(withScript(std::move(options), std::move(tree), path, opens)), seen(rig.reader()),
          variables(rig.reader()), decoder(rig.reader().getCodeImage(), &variables, &rig.reader()),
          model(&rig.reader(), &variables), others(nullptr, nullptr),
          command(&rig.screen(), &rig.reader(), &seen, &rig.audio(), &others, model.getRoot())
    {
        rig.folder().write("album.iar", albumArchive());
        // The decoder's next step is scheduled at once: each read of the
        // clock moves it on, so a pass runs one step and returns.
        rig.clock().setAutoStep(1);
        rig.reader().setImageCache(&cache);
        rig.reader().setResourceReadCheckList(&seen);
        for (const char* name : seenNames)
            seen.markRead(resource(name));
        decoder.registerExecutor(&model);
        decoder.registerExecutor(&command);
        decoder.addListener(this);
        decoder.start(0);
        run();
        openingSounds = rig.sounds();
    }
    ~Album() override
    {
        rig.reader().setImageCache(nullptr);
        rig.reader().setResourceReadCheckList(nullptr);
    }

    static ScreenRig::Options withScript(ScreenRig::Options options, Tree tree, std::string path, int opens)
    {
        options.scenario = [tree = std::move(tree), path = std::move(path), opens](ScenarioBuilder& s) {
            std::uint32_t entry = 0;
            for (const Picture& p : Pictures)
                s.archiveResource(p.name, "image", "file-iar", "album.iar", entry++);
            tree(s);
            for (int i = 0; i < opens; ++i)
                s.code().command(OpenAlbum, {{0, Expr::string(path)}});
            s.code().end();
        };
        return options;
    }

    // Passes until the album is open or the script has ended.
    void run()
    {
        for (int i = 0; i < 500 && !command.isOpen() && !stopped; ++i)
            rig.pass(1);
        rig.pass();
    }
    void decoderStopped(qor::Decoder*, bool normalEnd) override { stopped = normalEnd ? 1 : -1; }

    int resource(const char* name) { return rig.reader().findResource(name); }
    AlbumWindow& window() { return *command.getWindow(); }
    AlbumPictureView* view() { return command.getWindow() ? window().getPictureView() : nullptr; }
    static std::pair<int, int> cell(int n)
    {
        return {AlbumWindow::CellX + AlbumWindow::CellStepX * (n % 4) + 64,
                AlbumWindow::CellY + AlbumWindow::CellStepY * (n / 4) + 48};
    }
    void clickCell(int n)
    {
        auto [x, y] = cell(n);
        rig.click(x, y);
    }
    // A button of the view's bar, on the screen.
    void clickBar(int j)
    {
        const AlbumPictureBar& bar = view()->getBar();
        const tools::SystemImageRect r = layout::albumBarButton(j);
        rig.click(bar.getX() + r.x + r.width / 2, bar.getY() + r.y + r.height / 2);
    }

    ScreenRig rig;
    qor::ImageCache cache;
    qor::ResourceReadCheckList seen;
    qor::VariableManager variables;
    qor::Decoder decoder;
    AlbumModelCmdExecutor model;
    AlbumOtherWindowManager others;
    AlbumWindowCmdExecutor command;
    int stopped = 0; // 1 normal end, -1 failure
    Sounds openingSounds;
};

std::vector<std::string> names(const AlbumWindow& window)
{
    std::vector<std::string> out;
    for (const auto& entry : window.getEntries())
        out.push_back(entry.name + (entry.seen ? "+" : "-") + (entry.thumbnail ? "t" : ""));
    return out;
}

TEST(AlbumWindow, TheScriptOpensADirectoryAndWaitsUntilTheAlbumCloses)
{
    Album a(chapterTree, "/chapter", {"pA", "pC"});
    ASSERT_TRUE(a.command.isOpen());
    EXPECT_EQ(a.decoder.getState(), qor::Decoder::Executing);
    EXPECT_EQ(a.stopped, 0);
    EXPECT_FALSE(a.rig.pause().isPaused()) << "the album does not pause the engine";
    AlbumWindow& w = a.window();
    EXPECT_EQ(names(w), (std::vector<std::string>{"a+t", "b-", "c+t", "d-", "sub+"}));
    // Loading a thumbnail marks it seen: an unseen entry's stays unloaded,
    // also where it is the entry's own picture.
    EXPECT_FALSE(a.seen.isRead(a.resource("pD")));
    EXPECT_FALSE(a.seen.isRead(a.resource("tB")));
    EXPECT_FALSE(a.rig.shows(colourOf("tB"), 0, 0, 640, 480));
    EXPECT_EQ(a.openingSounds, (Sounds{UiSoundPressed, UiSoundOpened}))
        << "page button 1 turned on, then opened";
    EXPECT_EQ(w.getPageCount(), 1);
    EXPECT_TRUE(w.getPageButton(0)->isVisible());
    EXPECT_TRUE(w.getPageButton(0)->isOn());
    EXPECT_FALSE(w.getPageButton(1)->isVisible());

    // The pointer on a seen entry shows its thumbnail plainly, and its title.
    auto [x, y] = Album::cell(0);
    a.rig.moveTo(x, y);
    EXPECT_EQ(w.getSelected(), 0);
    EXPECT_EQ(a.rig.sounds(), Sounds{UiSoundRollover});
    EXPECT_TRUE(a.rig.shows(colourOf("tA"), AlbumWindow::CellX, AlbumWindow::CellY, 128, 96));
    ASSERT_TRUE(w.getTitleTip()->isVisible());
    EXPECT_EQ(w.getTitleTip()->getText(), "Title A");
    EXPECT_EQ(std::make_pair(w.getTitleTip()->getX(), w.getTitleTip()->getY()), std::make_pair(29, 131));
    // No title, not seen: no tip. Between the cells: nothing selected.
    struct Move {
        int x, y;
        int selected;
        bool tip;
        Sounds sounds;
    };
    const Move moves[] = {
        {Album::cell(2).first, Album::cell(2).second, 2, false, {UiSoundRollover}},
        {Album::cell(1).first, Album::cell(1).second, 1, false, {UiSoundRollover}},
        {AlbumWindow::CellX + 128 + 6, 40, AlbumWindow::None, false, {}},           // the gap beside a cell
        {60, AlbumWindow::CellY + 96 + 3, AlbumWindow::None, false, {}},            // the gap below one
        {Album::cell(7).first, Album::cell(7).second, 7, false, {UiSoundRollover}}, // past the last entry
    };
    for (const Move& m : moves) {
        a.rig.moveTo(m.x, m.y);
        EXPECT_EQ(w.getSelected(), m.selected) << m.x << "," << m.y;
        EXPECT_EQ(w.getTitleTip()->isVisible(), m.tip);
        EXPECT_EQ(a.rig.sounds(), m.sounds);
    }
    a.rig.click(Album::cell(7).first, Album::cell(7).second);
    EXPECT_EQ(a.view(), nullptr) << "nothing to open past the last entry";

    // From past the end the cursor comes back to the last entry; by
    // keyboard an unseen cell is drawn at full opacity.
    a.rig.key(VK_LEFT);
    EXPECT_EQ(w.getSelected(), 4);
    a.rig.key(VK_UP);
    a.rig.key(VK_RIGHT);
    EXPECT_EQ(w.getSelected(), 1);
    EXPECT_EQ(a.rig.mismatches(*a.rig.picture(215), AlbumWindow::CellX + AlbumWindow::CellStepX,
                               AlbumWindow::CellY),
              0);
    a.rig.sounds();

    a.rig.key(VK_ESCAPE);
    a.run();
    EXPECT_EQ(a.rig.sounds(), Sounds{UiSoundClosed});
    EXPECT_FALSE(a.command.isOpen());
    EXPECT_EQ(a.command.getWindow(), nullptr);
    EXPECT_EQ(a.stopped, 1) << "the script went on to its end";
}

TEST(AlbumWindow, EmptyOrMissingDirectoriesOpenEmpty)
{
    for (const char* path : {"/empty", "/missing"}) {
        SCOPED_TRACE(path);
        Album a([](ScenarioBuilder& s) { directory(s, "/empty", ""); }, path, {});
        ASSERT_TRUE(a.command.isOpen());
        AlbumWindow& w = a.window();
        EXPECT_TRUE(w.getEntries().empty());
        EXPECT_EQ(w.getPageCount(), 0);
        for (int k = 0; k < AlbumWindow::PageButtonCount; ++k)
            EXPECT_FALSE(w.getPageButton(k)->isVisible());
        for (unsigned key : {VK_RETURN, VK_RIGHT, VK_DOWN, VK_LEFT})
            a.rig.key(key);
        EXPECT_EQ(w.getSelected(), AlbumWindow::None);
        EXPECT_EQ(a.view(), nullptr);
        EXPECT_TRUE(a.rig.sounds().empty());
    }
}

TEST(AlbumWindow, SixteenEntriesToAPage)
{
    Album a(flatTree(17), "/", {});
    AlbumWindow& w = a.window();
    EXPECT_EQ(w.getPageCount(), 2);
    EXPECT_TRUE(w.getPageButton(1)->isVisible());
    EXPECT_FALSE(w.getPageButton(2)->isVisible());

    struct Step {
        unsigned key;
        int selected;
        int page;
        Sounds sounds;
    };
    const Step steps[] = {
        {VK_RIGHT, 0, 0, {UiSoundRollover}}, // from nothing: the first cell of the page
        {VK_UP, 0, 0, {}},                   // held at the top of the first page
        {'D', 1, 0, {UiSoundRollover}},
        {VK_RIGHT, 2, 0, {UiSoundRollover}},
        {VK_RIGHT, 3, 0, {UiSoundRollover}},
        {VK_RIGHT, 16, 1, {UiSoundRollover, UiSoundPressed}}, // over the edge: page 2, its first cell
        {VK_RIGHT, 16, 1, {}},                                // nothing further: the last entry stays
        {VK_DOWN, 16, 1, {}},
        {VK_LEFT, 3, 0, {UiSoundRollover, UiSoundPressed}}, // back over the edge to column 3
        {'S', 7, 0, {UiSoundRollover}},
    };
    for (const Step& s : steps) {
        a.rig.key(s.key);
        EXPECT_EQ(w.getSelected(), s.selected) << s.key;
        EXPECT_EQ(w.getCurrentPage(), s.page) << s.key;
        EXPECT_EQ(a.rig.sounds(), s.sounds) << s.key;
    }
    // The second page by its button: one cell, the others the background.
    const tools::SystemImageRect button = layout::albumPage(1);
    a.rig.click(button.x + button.width / 2, button.y + button.height / 2);
    EXPECT_EQ(w.getCurrentPage(), 1);
    EXPECT_TRUE(w.getPageButton(1)->isOn());
    EXPECT_FALSE(w.getPageButton(0)->isOn());
    EXPECT_EQ(w.getSelected(), 7) << "a page switch keeps the selection";
    // Nothing selected on this page: the cursor starts at its first cell,
    // the one cell it has.
    a.rig.key(VK_RIGHT);
    EXPECT_EQ(w.getSelected(), 16);
    auto unseen = a.rig.picture(215);
    EXPECT_EQ(a.rig.mismatches(*unseen, AlbumWindow::CellX, AlbumWindow::CellY), 0);
    EXPECT_GT(a.rig.mismatches(*unseen, AlbumWindow::CellX + AlbumWindow::CellStepX, AlbumWindow::CellY), 0);
}

TEST(AlbumWindow, PagesPastTheTenthHaveNoButtonButAreReached)
{
    Album a(flatTree(170), "/", {});
    AlbumWindow& w = a.window();
    EXPECT_EQ(w.getPageCount(), 11);
    w.showPage(9, false);
    w.selectEntry(159, true); // the last cell of the tenth page
    a.rig.key(VK_DOWN);
    EXPECT_EQ(w.getCurrentPage(), 10);
    EXPECT_EQ(w.getSelected(), 163);
    for (int k = 0; k < AlbumWindow::PageButtonCount; ++k)
        EXPECT_FALSE(w.getPageButton(k)->isOn()) << k;
    a.rig.key(VK_DOWN);
    EXPECT_EQ(w.getSelected(), 167);
    a.rig.key(VK_DOWN); // 171 is not there: the last entry
    EXPECT_EQ(w.getSelected(), 169);
    for (int i = 0; i < 3; ++i)
        a.rig.key(VK_UP);
    EXPECT_EQ(w.getCurrentPage(), 9);
    EXPECT_EQ(w.getSelected(), 157);
    EXPECT_TRUE(w.getPageButton(9)->isOn());
}

TEST(AlbumWindow, SystemPicturesMissing)
{
    ScreenRig::Options options;
    options.archive = false;
    Album a(chapterTree, "/chapter", {}, options);
    EXPECT_FALSE(a.command.isOpen());
    EXPECT_EQ(a.stopped, 1) << "the command finished at once";
    ASSERT_EQ(a.rig.systemBoxes().boxes().size(), 1u);
    EXPECT_NE(a.rig.systemBoxes().boxes()[0].text.find("CG鑑賞画面"), std::string::npos);
    EXPECT_TRUE(a.rig.screen().getChildren().empty());
}

TEST(AlbumWindow, AbortClosesTheAlbumAndNoLateEventReachesTheNextOne)
{
    Album a(chapterTree, "/chapter", {}, {}, 2);
    ASSERT_TRUE(a.command.isOpen());
    a.command.abort();
    EXPECT_FALSE(a.command.isOpen());
    EXPECT_EQ(a.command.getWindow(), nullptr);
    a.run();
    ASSERT_TRUE(a.command.isOpen()) << "the script's second command opened it again";
    a.rig.pass(4);
    EXPECT_TRUE(a.command.isOpen());
    EXPECT_EQ(a.stopped, 0);
}

TEST(AlbumPictureView, NextAndPreviousReachOnlySeenPictures)
{
    Album a(chapterTree, "/chapter", {"pA", "pC"});
    a.clickCell(1);
    EXPECT_EQ(a.view(), nullptr) << "b was never seen";
    a.clickCell(0);
    AlbumPictureView* view = a.view();
    ASSERT_NE(view, nullptr);
    a.rig.sounds();
    EXPECT_EQ(view->getCurrentIndex(), 0);
    EXPECT_EQ(view->getTitle(), "Title A");
    EXPECT_TRUE(a.rig.shows(colourOf("pA"), 0, 0, 8, 8));
    const zolib2::ImageBRGB& frame = a.rig.frame();
    for (auto [px, py] : {std::pair{320, 0}, {0, 240}, {500, 300}, {630, 10}})
        EXPECT_EQ(frame.getPixel(px, py) & 0xFFFFFF, 0u) << "nothing of the album shows around the picture";
    AlbumPictureBar& bar = view->getBar();
    EXPECT_EQ(std::make_pair(bar.getX(), bar.getY()),
              std::make_pair(640 - layout::albumBarWidth, 480 - layout::albumBarHeight));
    EXPECT_TRUE(bar.getButton(AlbumPictureBar::NextCommand).isEnabled());
    EXPECT_FALSE(bar.getButton(AlbumPictureBar::PreviousCommand).isEnabled());

    struct Step {
        unsigned key;
        int index;
        bool next, previous;
    };
    const Step steps[] = {
        {VK_RIGHT, 2, false, true}, // over b; d is unseen and sub no picture
        {'D', 2, false, true},      {VK_LEFT, 0, true, false}, {'A', 0, true, false}, {'D', 2, false, true},
    };
    for (const Step& s : steps) {
        a.rig.key(s.key);
        EXPECT_EQ(view->getCurrentIndex(), s.index) << s.key;
        EXPECT_EQ(bar.getButton(AlbumPictureBar::NextCommand).isEnabled(), s.next);
        EXPECT_EQ(bar.getButton(AlbumPictureBar::PreviousCommand).isEnabled(), s.previous);
    }
    EXPECT_TRUE(a.rig.shows(colourOf("pC"), 0, 0, 8, 8));
    EXPECT_EQ(view->getTitle(), "");
    a.clickBar(3); // previous
    EXPECT_EQ(view->getCurrentIndex(), 0);

    // Space and a left click show and hide the bar; its hide button hides it.
    a.rig.key(VK_SPACE);
    EXPECT_FALSE(bar.isVisible());
    a.rig.click(100, 100);
    EXPECT_TRUE(bar.isVisible());
    a.clickBar(1);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(a.rig.sounds().empty()) << "the view plays no sounds";

    // The right button's release closes the view; the album has the keys again.
    a.rig.press(100, 100, 3);
    EXPECT_EQ(a.view(), view);
    a.rig.release(100, 100, 3);
    EXPECT_EQ(a.view(), nullptr);
    EXPECT_TRUE(a.command.isOpen());
    a.rig.key(VK_DOWN);
    EXPECT_EQ(a.window().getSelected(), 4);

    // A directory opens the view on the placeholder.
    a.rig.key(VK_RETURN);
    ASSERT_NE(a.view(), nullptr);
    EXPECT_EQ(a.view()->getPictureImage(), nullptr);
    EXPECT_EQ(a.rig.mismatches(*a.rig.picture(259), (640 - layout::albumPlaceholderWidth) / 2,
                               (480 - layout::albumPlaceholderHeight) / 2),
              0);
    a.rig.key(VK_ESCAPE);
    EXPECT_EQ(a.view(), nullptr);
    EXPECT_TRUE(a.command.isOpen()) << "Esc closed the view alone";
}

// A picture of one colour.
std::shared_ptr<zolib2::Image> solid(int width, int height, std::uint32_t rgb)
{
    std::shared_ptr<zolib2::Image> image = zolib2::ImageBRGB::create(width, height);
    image->fillRect(0, 0, width, height, rgb);
    return image;
}

TEST(AlbumOtherWindows, CopiedFromTheViewAtMostFiveAndTheyOutliveTheAlbum)
{
    Album a(chapterTree, "/chapter", {"pA"});
    a.clickCell(0);
    ASSERT_NE(a.view(), nullptr);
    a.clickBar(4);
    ASSERT_EQ(a.others.getWindows().size(), 1u);
    AlbumOtherWindow& first = *a.others.getWindows()[0];
    WindowHandle handle = first.getHandle();
    ASSERT_TRUE(isWindow(handle));
    EXPECT_TRUE(isWindowVisible(handle));
    EXPECT_EQ(first.getTitle(), "Title A");
    WindowRect client;
    ASSERT_TRUE(getClientRect(handle, &client));
    EXPECT_EQ(client, (WindowRect{0, 0, 320, 240}));
    a.rig.pass();
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(readWindowPixels(handle, 0, 0, 320, 240, &pixels));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), colourOf("pA")), 320 * 240);

    // Dragged wider by its right edge, it keeps 4:3.
    int x = 0, y = 0, width = 0, height = 0;
    getWindowRect(handle, &x, &y, &width, &height);
    synthetic::resize(handle, x, y, 400, 240);
    a.rig.pass();
    getWindowRect(handle, &x, &y, &width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(400, 300));
    ASSERT_TRUE(readWindowPixels(handle, 0, 0, 400, 300, &pixels));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), colourOf("pA")), 400 * 300) << "stretched over it";

    for (int i = 0; i < 6; ++i)
        a.clickBar(4);
    EXPECT_EQ(a.others.getWindows().size(), AlbumOtherWindowManager::MaxWindows);

    // Closing the album leaves them open.
    a.rig.key(VK_ESCAPE);
    a.rig.key(VK_ESCAPE);
    a.run();
    EXPECT_FALSE(a.command.isOpen());
    EXPECT_TRUE(isWindow(handle));

    // "閉じる(&C)" from the first one's menu closes that one; the next window
    // takes its place.
    synthetic::mouseButton(handle, 3, true, 10, 10);
    synthetic::mouseButton(handle, 3, false, 10, 10);
    a.rig.pass();
    ASSERT_NE(getPopupMenuWindow(), nullptr);
    a.rig.key('C');
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(a.others.getWindows().size(), 5u) << "kept until the next window is opened";
    a.others.openWindow(solid(64, 48, 0x123456), "");
    EXPECT_EQ(a.others.getWindows().size(), 5u);

    // "全て閉じる(&A)" from any of them closes them all, after the message.
    std::vector<WindowHandle> handles;
    for (const auto& window : a.others.getWindows())
        handles.push_back(window->getHandle());
    sendMessage(handles[2], WM_COMMAND, AlbumOtherWindowManager::CloseAllCommand, 0);
    EXPECT_TRUE(a.others.getWindows().empty());
    for (WindowHandle h : handles) {
        EXPECT_TRUE(isWindow(h)) << "still there while the message is handled";
        EXPECT_FALSE(isWindowVisible(h));
    }
    a.rig.pass();
    for (WindowHandle h : handles)
        EXPECT_FALSE(isWindow(h));

    // And through the menu.
    a.others.openWindow(solid(64, 48, 0x123456), "x");
    a.others.openWindow(solid(64, 48, 0x123456), "y");
    handles = {a.others.getWindows()[0]->getHandle(), a.others.getWindows()[1]->getHandle()};
    synthetic::mouseButton(handles[1], 3, true, 10, 10);
    synthetic::mouseButton(handles[1], 3, false, 10, 10);
    a.rig.pass();
    a.rig.key('A');
    a.rig.pass();
    EXPECT_FALSE(isWindow(handles[0]));
    EXPECT_FALSE(isWindow(handles[1]));
}

TEST(AlbumOtherWindows, SizingKeepsTheAspectRatioOfThePicture)
{
    AlbumOtherWindow window(nullptr);
    window.setPicture(*solid(320, 240, 0x000000));
    struct Case {
        unsigned edge;
        WindowRect proposed, corrected;
    };
    const Case cases[] = {
        {WMSZ_RIGHT, {10, 20, 410, 260}, {10, 20, 410, 320}},
        {WMSZ_LEFT, {10, 20, 170, 260}, {10, 20, 170, 140}},
        {WMSZ_BOTTOMRIGHT, {10, 20, 411, 999}, {10, 20, 411, 320}}, // 300.75 truncated
        {WMSZ_BOTTOM, {10, 20, 330, 320}, {10, 20, 410, 320}},
        {WMSZ_TOP, {10, 20, 330, 140}, {10, 20, 170, 140}},
        {WMSZ_TOPLEFT, {10, 20, 410, 260}, {10, -40, 410, 260}},
        {WMSZ_TOPRIGHT, {10, 20, 170, 260}, {10, 140, 170, 260}},
    };
    for (const Case& c : cases) {
        WindowRect rect = c.proposed;
        window.correctSizing(c.edge, rect);
        EXPECT_EQ(rect, c.corrected) << c.edge;
    }

    // A picture without an area, or none: left as proposed.
    AlbumOtherWindow empty(nullptr);
    WindowRect rect{10, 20, 410, 260};
    empty.correctSizing(WMSZ_RIGHT, rect);
    EXPECT_EQ(rect, (WindowRect{10, 20, 410, 260}));
    empty.setPicture(zolib2::ImageBRGB(nullptr, nullptr, 0, 0, 0, 0, 0));
    empty.correctSizing(WMSZ_RIGHT, rect);
    empty.correctSizing(WMSZ_TOP, rect);
    EXPECT_EQ(rect, (WindowRect{10, 20, 410, 260}));
}

} // namespace
} // namespace velto::test
