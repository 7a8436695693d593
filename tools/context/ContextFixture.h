// A small game whose state the context files keep, for the context tests,
// the seed writer and the fuzz target: a scenario with variables, labels and
// resources (and the picture archives they name) written into a folder, the
// core holders registered in the environment's order, and the four
// summarizers over a stage that paints a fixed pattern.
#pragma once

#include "engine/script/CmdParamCmdExecutor.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerChapter.h"
#include "engine/script/ContextSummarizerComment.h"
#include "engine/script/ContextSummarizerDate.h"
#include "engine/script/ContextSummarizerThumbnail.h"
#include "engine/script/Decoder.h"
#include "engine/script/ImageCache.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/script/StageCapture.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <memory>
#include <string>

namespace velto::tools {

// "pics.iar" and "pics.zpg" in `folder`, each holding one 24-bit picture of
// that size as entry 0.
bool writePictureArchives(const std::string& folder, int width, int height);

// Paints a gradient that depends on `tint`, so two stages tell apart.
class PatternStage : public qor::StageCapture {
public:
    PatternStage(int width, int height) : width_(width), height_(height) {}
    int getStageWidth() const override { return width_; }
    int getStageHeight() const override { return height_; }
    void paintStage(zolib2::Image& target) override;

    int tint = 0;
    int paints = 0;

private:
    int width_;
    int height_;
};

class ContextFixture {
public:
    static constexpr const char* Title = "Fixture";
    static constexpr const char* ScenarioName = "fixture.xek5";
    static constexpr const char* SystemFileName = "system.sdt";
    // Resources: image in "pics.iar", image in "pics.zpg", a sound, a movie.
    enum Resource { PictureIar = 0, PictureZpg = 1, Sound = 2, Movie = 3 };
    // The key of the scrambled files of the seeds and the fuzz target.
    static constexpr std::uint8_t SampleKey = 0x5A;
    // The date every save of the fixture carries.
    static constexpr std::uint64_t FixedFileTime = 0x01DA0000ABCD1234ull;

    static constexpr int ThumbnailWidth = 16;
    static constexpr int ThumbnailHeight = 12;

    // Writes the scenario and archives into `folder` (which must exist) and
    // builds the engine over them; saves go to the same folder. The
    // thumbnails are of the size given.
    ContextFixture(const std::string& folder, std::uint8_t key, int thumbnailWidth = ThumbnailWidth,
                   int thumbnailHeight = ThumbnailHeight);
    ~ContextFixture();
    ContextFixture(const ContextFixture&) = delete;
    ContextFixture& operator=(const ContextFixture&) = delete;

    static ScenarioBuilder scenario();

    // Sets every kind of state that the holders keep, from `seed`.
    void play(int seed);

    qor::XekReader& reader() { return reader_; }
    qor::VariableManager& variables() { return *variables_; }
    qor::Decoder& decoder() { return *decoder_; }
    qor::RandomGenerator& random() { return random_; }
    qor::CmdParamCmdExecutor& cmdParams() { return *cmdParams_; }
    qor::ResourceReadCheckList& seen() { return *seen_; }
    qor::ImageCache& images() { return images_; }
    qor::ContextSummarizerChapter& chapter() { return chapter_; }
    qor::ContextSummarizerComment& comment() { return comment_; }
    qor::ContextSummarizerDate& date() { return date_; }
    qor::ContextSummarizerThumbnail& thumbnail() { return *thumbnail_; }
    PatternStage& stage() { return stage_; }
    qor::ContextManager& manager() { return *manager_; }

    // Variable numbers of the scenario.
    int intA = 0, boolF = 0, stringS = 0, systemInt = 0;

private:
    qor::XekReader reader_;
    PatternStage stage_{64, 48};
    qor::ImageCache images_;
    std::unique_ptr<qor::ContextManager> manager_;
    std::unique_ptr<qor::VariableManager> variables_;
    std::unique_ptr<qor::Decoder> decoder_;
    std::unique_ptr<qor::ResourceReadCheckList> seen_;
    qor::RandomGenerator random_;
    std::unique_ptr<qor::CmdParamCmdExecutor> cmdParams_;
    qor::ContextSummarizerDate date_;
    qor::ContextSummarizerChapter chapter_;
    qor::ContextSummarizerComment comment_;
    std::unique_ptr<qor::ContextSummarizerThumbnail> thumbnail_;
};

} // namespace velto::tools
