/*
 * Shows the settings screen: a table of controls, one hint picture and a sentence that types
 * itself at the chosen speed. The constructor builds a control for each table row and listens to
 * it; changes and rollovers come back through stateChanged, arrow keys through keyPressed, and
 * both keep focused_ and the hint in step. The preview runs apart from this as a one-shot timer
 * task that schedules its own next step and reads the settings anew each time, so a moved slider
 * takes effect from the next step on.
 */
#include "game/screens/ConfigWindow.h"

#include "baselib/image/Image.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/text/Font.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/WidgetLogFont.h"
#include "engine/script/SettingItem.h"
#include "engine/script/UserSettingManager.h"
#include "engine/stage/AutoClickWaitTime.h"
#include "game/screens/ScreenKey.h"
#include "game/screens/SettingCtrlButton.h"
#include "game/screens/SettingCtrlSlider.h"

#include <algorithm>
#include <cstring>

namespace velto {

// "こんにちは、私はアンドロイドのミルコーネです。"
const char* const ConfigWindow::PreviewSentence =
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x8e\x84\x82\xcd\x83\x41\x83\x93\x83\x68\x83\x8d\x83\x43"
    "\x83\x68\x82\xcc\x83\x7e\x83\x8b\x83\x52\x81\x5b\x83\x6c\x82\xc5\x82\xb7\x81\x42";

namespace {

constexpr int Background = 1;
constexpr int KnobImages = 55;
constexpr int HintOpacity = 200;
// The preview's font in canvas pixels: 18 target pixels at 4 times.
constexpr int PreviewFontHeight = 72;
constexpr int PreviewSupersampling = 4;
// The auto-click wait of a sentence as long as the preview's, on one line.
constexpr int PreviewChars = 23;
constexpr int PreviewLines = 1;

// Radio and Toggle both become a SettingCtrlButton and differ in its toggle flag; only Slider uses
// the other class.
enum class Kind { Radio, Toggle, Slider };

// Everything buildControls needs for one control. A new control is a new row, with its id entered
// as a neighbour in the rows around it.
struct ControlRow {
    // The key in controls_, so it must be unique: a second row with the same id would replace the
    // first control.
    int id;
    Kind kind;
    const char* key;
    // The value a radio stands for; a reversed slider.
    int value;
    bool reversed;
    // The first of five consecutive pictures: 5 stands for 5 to 9, so the next set starts at 10.
    int images;
    // Toggles and sliders; radios are placed by their pictures' hotspots.
    int x, y;
    // Passed on for sliders only; the other rows hold 0.
    int track;
    // The picture shown as the hint while this control has the focus. Radios of one setting share
    // it.
    int hint;
    // The ids the arrow keys lead to. Sliders have none at left and right, so those keys never
    // take the focus off a slider.
    int left, up, right, down;
};

constexpr int N = SettingCtrl::None;

// clang-format off
constexpr ControlRow controlTable[] = {
    {100, Kind::Radio,  "ScreenMode",            0, false, 5,  0,   0,   0,   60, 101, 400, 101, 110},
    {101, Kind::Radio,  "ScreenMode",            1, false, 10, 0,   0,   0,   60, 100, 401, 100, 111},
    {110, Kind::Radio,  "VisualEffect",          0, false, 15, 0,   0,   0,   61, 111, 100, 111, 200},
    {111, Kind::Radio,  "VisualEffect",          1, false, 20, 0,   0,   0,   61, 110, 101, 110, 200},
    {200, Kind::Slider, "MessageSpeed",          0, true,  55, 287, 142, 224, 62, N,   110, N,   210},
    {210, Kind::Radio,  "Skipmode",              0, false, 25, 0,   0,   0,   63, 212, 200, 211, 220},
    {211, Kind::Radio,  "Skipmode",              1, false, 30, 0,   0,   0,   63, 210, 200, 212, 220},
    {212, Kind::Radio,  "Skipmode",              2, false, 35, 0,   0,   0,   63, 211, 200, 210, 220},
    {220, Kind::Slider, "AutoClickWait",         0, false, 55, 287, 219, 224, 64, N,   210, N,   300},
    {300, Kind::Toggle, "AudioClass0Enabled",    0, false, 40, 193, 273, 0,   65, 320, 220, 320, 301},
    {301, Kind::Toggle, "AudioClass1Enabled",    0, false, 40, 193, 299, 0,   66, 321, 300, 321, 302},
    {302, Kind::Toggle, "AudioClass2Enabled",    0, false, 40, 193, 326, 0,   67, 322, 301, 322, 303},
    {303, Kind::Toggle, "AudioClass3Enabled",    0, false, 40, 193, 351, 0,   68, 323, 302, 323, 304},
    {304, Kind::Toggle, "AudioClass4Enabled",    0, false, 40, 253, 378, 0,   69, 308, 303, 305, 400},
    {305, Kind::Toggle, "AudioClass5Enabled",    0, false, 40, 347, 378, 0,   70, 304, 303, 306, 400},
    {306, Kind::Toggle, "AudioClass6Enabled",    0, false, 40, 396, 378, 0,   71, 305, 303, 307, 400},
    {307, Kind::Toggle, "AudioClass7Enabled",    0, false, 40, 446, 378, 0,   72, 306, 303, 308, 400},
    {308, Kind::Toggle, "AudioClass8Enabled",    0, false, 40, 509, 378, 0,   73, 307, 303, 304, 400},
    {320, Kind::Slider, "AudioClass0Volume",     0, false, 55, 223, 274, 278, 74, N,   220, N,   321},
    {321, Kind::Slider, "AudioClass1Volume",     0, false, 55, 223, 301, 278, 75, N,   320, N,   322},
    {322, Kind::Slider, "AudioClass2Volume",     0, false, 55, 223, 327, 278, 76, N,   321, N,   323},
    {323, Kind::Slider, "AudioClass3Volume",     0, false, 55, 223, 354, 278, 77, N,   322, N,   304},
    {400, Kind::Radio,  "DefaultSaveLoadMethod", 1, false, 45, 0,   0,   0,   78, 401, 304, 401, 100},
    {401, Kind::Radio,  "DefaultSaveLoadMethod", 0, false, 50, 0,   0,   0,   78, 400, 304, 400, 101},
};
// clang-format on

} // namespace

// Without its pictures the window stays an empty shell: no controls, close button, preview or
// timer step. The other methods therefore test for null or find controls_ empty.
ConfigWindow::ConfigWindow(zolib2::Component* parent, qor::UserSettingManager* settings,
                           qor::XekReader* reader, qor::AudioManager* audio)
    : ScreenWindow(noLook, parent, reader, audio), settings_(settings)
{
    listenToOwnMouse();
    if (!loadImages(FirstImage, LastImage, "ユーザー設定画面"))
        return;
    buildControls();

    closeButton_ = createPushButton(CloseCommand, 2, 3, 4, -1);
    closeButton_->addMouseListener(this);

    // Lies over the screen without taking mouse input from the controls below it.
    hint_.setMouseTransparent(true);
    hint_.setDepth(-1);
    addChild(&hint_);

    const zolib2::Image& background = *image(Background);
    setLocation(0, 0);
    // The bounds start at minus the picture's origin, so that drawing it at 0, 0 fills them: an
    // origin of 10, 5 puts the corner at -10, -5.
    setBoundsRect({-background.originX, -background.originY, background.width, background.height});

    preview_ =
        std::make_unique<zolib2::CharacterGenerator>(PreviewWidth, PreviewHeight, PreviewSupersampling);
    preview_->setEdgeMode(1);
    auto font = std::make_shared<zolib2::Font>();
    font->create(zolib2::gothicFace, PreviewFontHeight, 0);
    preview_->setFont(std::move(font));
    preview_->setFaceColor(0xFFFFFF);
    preview_->setEdgeColor(0x000000);
    schedulePreviewStep(typingInterval());
}

ConfigWindow::~ConfigWindow()
{
    // A preview step is normally still scheduled with a pointer to this window; without the cancel
    // the scheduler would call run() on a destroyed object.
    TimerTask::cancel();
}

// Creates one control for each row, then links them. settings_ is passed on to each control as it
// is.
void ConfigWindow::buildControls()
{
    for (const ControlRow& row : controlTable) {
        zolib2::Image* const pictures[5] = {image(row.images), image(row.images + 1), image(row.images + 2),
                                            image(row.images + 3), image(row.images + 4)};
        std::shared_ptr<SettingCtrl> control;
        if (row.kind == Kind::Slider)
            control =
                std::make_shared<SettingCtrlSlider>(settings_, row.key, row.reversed, row.track, pictures);
        else
            control = std::make_shared<SettingCtrlButton>(settings_, row.key, row.kind == Kind::Toggle,
                                                          row.value, pictures);
        zolib2::InputableComponent& widget = control->getWidget();
        widget.setLocation(row.x, row.y);
        // The right button closes the screen over its controls too.
        widget.addMouseListener(this);
        addChild(&widget);
        control->setHintImage(row.hint);
        // Shows the current setting before this window listens, so the first refresh cannot come
        // back as a change.
        control->refresh();
        control->addChangeListener(this);
        controls_[row.id] = std::move(control);
    }
    // Neighbours are ids that keyPressed looks up later, so a row may name one further down: 100
    // leads up to 400.
    for (const ControlRow& row : controlTable)
        controls_[row.id]->setNeighbours(row.left, row.up, row.right, row.down);
}

SettingCtrl* ConfigWindow::getControl(int id) const
{
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second.get();
}

// Compares with the address of the control object itself, not of its widget, so an event must
// carry the former as its source.
int ConfigWindow::idOf(const void* source) const
{
    for (const auto& [id, control] : controls_)
        if (control.get() == source)
            return id;
    return NoControl;
}

// Moves the focus for the keyboard. The old highlight goes first, and focused_ holds the new id
// before the new control lights up, so stateChanged would take a rollover reported by it as no
// change. NoControl or an unknown id leaves nothing focused.
void ConfigWindow::setFocus(int id)
{
    if (id == focused_)
        return;
    if (SettingCtrl* old = getControl(focused_))
        old->setHighlight(false);
    focused_ = id;
    if (SettingCtrl* control = getControl(focused_))
        control->setHighlight(true);
    updateHint();
}

void ConfigWindow::updateHint()
{
    SettingCtrl* control = getControl(focused_);
    // A negative index means a control without a hint; it hides the picture just as having no
    // focus does.
    if (control && control->getHintImage() >= 0) {
        hint_.setImage(getImages().at(control->getHintImage()));
        hint_.setAlpha(HintOpacity);
        hint_.setVisible(true);
    } else {
        hint_.setVisible(false);
    }
}

std::uint32_t ConfigWindow::typingInterval() const
{
    std::shared_ptr<qor::SettingItem> speed = settings_ ? settings_->find("MessageSpeed") : nullptr;
    // A negative speed counts as 0, and the resulting delay of 0 is raised to 1 by
    // schedulePreviewStep.
    return speed ? static_cast<std::uint32_t>(std::max(speed->value(), 0)) * TypingUnit : FallbackInterval;
}

std::uint32_t ConfigWindow::autoClickWait() const
{
    std::shared_ptr<qor::SettingItem> wait = settings_ ? settings_->find("AutoClickWait") : nullptr;
    // The cast gives null both for a missing setting and for an item of another type under this
    // key; either way the fallback is used.
    if (const auto* time = dynamic_cast<const qor::AutoClickWaitTime*>(wait.get()))
        return static_cast<std::uint32_t>(std::max(time->getWaitTime(PreviewChars, PreviewLines), 0));
    return FallbackInterval;
}

void ConfigWindow::renderPreview(int bytes)
{
    const int length = static_cast<int>(std::strlen(PreviewSentence));
    // The sentence has two bytes for each character, so callers pass even counts; an odd one would
    // cut a character in half. 0 renders an empty text, and counts beyond the 46 bytes show the
    // whole sentence.
    std::string text(PreviewSentence, static_cast<std::size_t>(std::clamp(bytes, 0, length)));
    preview_->renderString(text.c_str());
}

void ConfigWindow::repaintPreview()
{
    zolib2::Rect area{PreviewX, PreviewY, PreviewWidth, PreviewHeight};
    repaint(&area);
}

// One step of the preview. State 0 adds a character: the first step shows 2 bytes, the third 6.
// After PreviewSteps of them state 1 holds the text for the auto-click wait, and the next step
// clears it and returns to state 0.
void ConfigWindow::run(std::uint32_t)
{
    if (previewState_ == 0) {
        ++previewCount_;
        renderPreview(2 * previewCount_);
        repaintPreview();
        if (previewCount_ == PreviewSteps) {
            previewState_ = 1;
            previewCount_ = 0;
        }
    } else {
        renderPreview(0);
        repaintPreview();
        previewState_ = 0;
        previewCount_ = 0;
    }
    // The delay follows the state just set, so the full sentence waits as long as auto-click
    // would, and the cleared one waits one typing interval. Without this call the preview would
    // stop.
    schedulePreviewStep(previewState_ == 0 ? typingInterval() : autoClickWait());
}

void ConfigWindow::schedulePreviewStep(std::uint32_t delay)
{
    // A step due at once would run again in the same pass; the fastest
    // speed types one character a pass instead.
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, std::max(delay, 1u));
}

void ConfigWindow::paint(zolib2::Image& target)
{
    if (zolib2::Image* background = image(Background))
        zolib2::drawAt(target, *background, 0, 0);
    // Drawn after the background, which would otherwise cover it.
    if (preview_)
        preview_->drawRendered(target, PreviewX, PreviewY);
}

void ConfigWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (event.source == closeButton_.get() && event.command == CloseCommand)
        close();
}

void ConfigWindow::stateChanged(const zolib2::ChangeEvent& event)
{
    // The close button is not in controls_, so its events go to the base class. The null test
    // matters when the pictures failed to load.
    if (closeButton_ && event.source == closeButton_.get()) {
        ScreenWindow::stateChanged(event);
        return;
    }
    const int id = idOf(event.source);
    if (id == NoControl)
        return;
    switch (event.what) {
    case SettingCtrl::SettingChanged:
        // Radio buttons of the same setting follow.
        for (const auto& [other, control] : controls_)
            if (other != id)
                control->refresh();
        break;
    case SettingCtrl::RolloverChanged:
        // The pointer takes the focus from wherever the keys left it. Only the old highlight is
        // cleared, since the new control reported this rollover itself.
        if (event.value == 1) {
            if (id != focused_) {
                if (SettingCtrl* old = getControl(focused_))
                    old->setHighlight(false);
                focused_ = id;
                updateHint();
            }
            playSound(UiSoundRollover);
        } else if (id == focused_) {
            // Only the focused control may clear the focus. If the pointer has already entered
            // another control, a late leave from the old one changes nothing.
            focused_ = NoControl;
            updateHint();
        }
        break;
    case SettingCtrl::PressChanged:
        if (event.value == 1)
            playSound(UiSoundPressed);
        break;
    default:
        break;
    }
}

// The focused control sees the key first, and an arrow moves the focus only when the control did
// not use it.
void ConfigWindow::keyPressed(const zolib2::KeyEvent& event)
{
    const ScreenKey key = screenKeyOf(event.code);
    const bool move =
        key == ScreenKey::Left || key == ScreenKey::Up || key == ScreenKey::Right || key == ScreenKey::Down;
    if (SettingCtrl* control = getControl(focused_)) {
        if (!control->handleKey(event) && move) {
            const int next = key == ScreenKey::Left    ? control->getLeft()
                             : key == ScreenKey::Up    ? control->getUp()
                             : key == ScreenKey::Right ? control->getRight()
                                                       : control->getDown();
            if (next != SettingCtrl::None)
                setFocus(next);
        }
    } else if (move && !controls_.empty()) {
        // With nothing focused, the first arrow key of any direction picks the first entry of
        // controls_ instead of moving.
        setFocus(controls_.begin()->first);
    }
    // Tested outside the branches above, so Cancel closes the screen with or without a focused
    // control.
    if (key == ScreenKey::Cancel)
        close();
}

} // namespace velto
