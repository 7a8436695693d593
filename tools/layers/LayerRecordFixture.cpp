/*
 * Builds a small layer tree and animation tasks over it, and saves either as bytes. The
 * constructor registers two global layers and four layer types, after which sampleRecord can
 * create layers by type name. sampleAnimationRecord first calls sampleRecord for its tree and then
 * adds tasks to the layers in it. All calls work on the same manager and controller, so each one
 * clears what it is about to fill, and the layers of the last call stay in place after it returns.
 */
#include "tools/layers/LayerRecordFixture.h"

#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/TextLayer.h"
#include "engine/stage/UserCmdLayer.h"

namespace velto::tools {
namespace {

ScenarioBuilder scenario()
{
    ScenarioBuilder s;
    s.archiveResource("bg", "image", "file-iar", "pictures.iar", 0);
    s.archiveResource("sprite", "image", "file-zpg", "pictures.zpg", 0);
    return s;
}

void set(qor::ManagedLayer& layer, std::initializer_list<std::pair<int, int>> values)
{
    zolib2::AnimationTargetElement* target = layer.getAnimationTarget();
    for (auto [n, v] : values)
        target->setValue(n, v);
    target->commitValues();
}

} // namespace

LayerRecordFixture::LayerRecordFixture()
    : scenario_(velto::tools::scenario()), graph_(std::make_shared<zolib2::InputableComponent>()),
      frame_(std::make_shared<zolib2::InputableComponent>()), animations_(&layers_, &scenario_.reader())
{
    for (auto* plane : {graph_.get(), frame_.get()}) {
        plane->setBounds(0, 0, 640, 480);
        plane->setVisible(true);
    }
    // scenario_ is declared before layers_ and animations_, so its reader exists before they are
    // given its address and is destroyed after them.
    const qor::XekReader* reader = &scenario_.reader();
    layers_.addGlobalLayer(qor::LayerManager::FrameLayerId,
                           std::make_shared<qor::ManagedGlobalLayer>(frame_));
    layers_.addGlobalLayer(qor::LayerManager::GraphLayerId,
                           std::make_shared<qor::ManagedGlobalLayer>(graph_));
    layers_.addLayerType(std::make_shared<qor::ImageLayerType>(reader));
    layers_.addLayerType(std::make_shared<qor::ColorLayerType>());
    layers_.addLayerType(std::make_shared<qor::TextLayerType>(reader));
    layers_.addLayerType(std::make_shared<qor::UserCmdLayerType>(reader, &commands_));
}

LayerRecordFixture::~LayerRecordFixture()
{
    // Runs before any member is destroyed, so the layers are cleared while the scenario, the
    // planes and the command manager still exist.
    layers_.reset();
}

std::vector<std::uint8_t> LayerRecordFixture::sampleRecord(int sample)
{
    using namespace qor::LayerAttribute;
    layers_.reset();
    // The steps add up: sample 3 runs all three blocks, while 0 runs none and saves the manager as
    // reset left it.
    if (sample >= 1) {
        auto image = layers_.createLayer("ImageLayer", 1, -3, false, true);
        set(*image, {{Image, 1}, {X, 40}, {Y, 30}, {Alpha, 200}, {Angle, 450}, {ScaleX, 3000}});
        auto color = layers_.createLayer("ColorLayer", 2, -3, false, true);
        set(*color, {{Width, 64}, {Height, 32}, {Red, 255}, {Alpha, 128}, {PivotX, 8}});
        auto text = layers_.createLayer("TextLayer", 3, -2, false, true);
        auto* t = dynamic_cast<qor::TextLayer*>(text.get());
        // The line break also ends the last hex escape; directly after it, A and B would be read
        // as further hex digits.
        t->getTextImage().setText("\x82\xa0\x82\xa2\nAB");
        t->setLayoutSize(120, 40);
        t->setFaceColor(0xFFEECC);
        set(*text, {{Image, 0}, {Visible, 1}, {ScaleY, 1024}});
    }
    if (sample >= 2) {
        // A child with a smaller id than its parent, and one under a child.
        auto inner = layers_.createLayer("ColorLayer", 0, 2, false, true);
        set(*inner, {{X, 4}, {Width, 10}, {Height, 10}});
        layers_.createLayer("ImageLayer", 7, 0, false, true);
    }
    if (sample >= 3) {
        auto made = layers_.createLayer("UserCmdLayer", 5, -2, false, true);
        auto* button = dynamic_cast<qor::UserCmdLayer*>(made.get());
        button->setToggle(true);
        button->setOnCommand("AutoClickOn");
        button->setOffCommand("AutoClickOff");
        button->setToolTipPlace(-8, 20, 3);
        set(*made, {{X, 16}, {Visible, 1}, {15, 1}, {16, 0}, {19, 1}, {20, 0}});
    }
    zolib2::ByteArrayOutputStream out;
    layers_.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

std::vector<std::uint8_t> LayerRecordFixture::sampleAnimationRecord(int sample)
{
    using namespace qor::LayerAttribute;
    using zolib2::AnimationTaskParam;
    // Only the tree matters here and the returned bytes are dropped. Sample 2 has the layers 1, 2,
    // 0 and 7 that the tasks below name.
    sampleRecord(2);
    animations_.clearTasks();
    auto add = [&](int id, int layer, int attribute, int type, std::vector<int> values) {
        qor::DynamicLayerController::TaskDescription d;
        d.layerId = layer;
        d.param = AnimationTaskParam(nullptr, attribute, 20, 400);
        d.param.functionType = type;
        d.param.values = std::move(values);
        d.param.setUniformTimes();
        // The one spline task has three values, so two steps between them, and gets two sets of
        // four numbers.
        if (type == AnimationTaskParam::Spline)
            d.param.keys = {{0.25, 0.5, 0.75, 1.0}, {0.5, 0, 0.5, 1}};
        animations_.addTask(id, d);
    };
    if (sample >= 1) {
        add(1, 1, X, AnimationTaskParam::Linear, {0, 40, -12});
        add(2, 2, Alpha, AnimationTaskParam::Spline, {255, 0, 128});
        add(-4, 0, Visible, AnimationTaskParam::Discrete, {1, 0, 1, 0});
        animations_.chainTask(1, 2);
        animations_.chainTask(-4, 1);
        // Task 2 is chained but gets no startTask call of its own.
        animations_.startTask(1);
        animations_.startTask(-4);
        animations_.getAnimationManager().restoreTask(1, true, true, 1000, 7);
    }
    // Adds to the tasks above, so sample 2 holds four tasks.
    if (sample >= 2) {
        add(9, 7, Image, AnimationTaskParam::Discrete, {0, 1, 5, -1});
        animations_.startTask(9);
    }
    zolib2::ByteArrayOutputStream out;
    animations_.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

} // namespace velto::tools
