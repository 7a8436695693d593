/*
 * Builds a small working game in a folder and joins the script engine's state holders to one
 * context manager. The constructor writes the archives and the scenario, opens the scenario with
 * the reader, creates the holders over that reader, and then registers them with the game or the
 * system context. After that play() derives a whole game state from one number, so that a save has
 * something to keep. The reader and the manager are given plain pointers to members of the
 * fixture, so creation, registration and teardown depend on order.
 */
#include "tools/context/ContextFixture.h"

#include "baselib/image/Image.h"
#include "tools/archives/IarWriter.h"
#include "tools/archives/SamplePictures.h"
#include "tools/archives/ZpgWriter.h"

#include <stdexcept>

namespace velto::tools {

bool writePictureArchives(const std::string& folder, int width, int height)
{
    IarPicture iar;
    iar.width = width;
    iar.height = height;
    iar.pitch = width * 3;
    // The same tightly packed pixels, width * 3 bytes a row, go into both archives, so a picture
    // read from either one can be compared with the other.
    iar.pixels = sampleBitmap(width, height, 3, width * 3);
    IarWriter iarWriter;
    iarWriter.add(iar);
    ZpgPicture zpg;
    zpg.width = width;
    zpg.height = height;
    zpg.pitch = static_cast<std::uint16_t>(width * 3);
    zpg.pixels = iar.pixels;
    ZpgWriter zpgWriter;
    zpgWriter.add(zpg);
    return writeBytes(folder + "/pics.iar", iarWriter.build()) &&
           writeBytes(folder + "/pics.zpg", zpgWriter.build());
}

// The column sets the high colour byte, the row the middle one and the tint the low one. On a
// stage of 64 by 48 with tint 0 the largest values are 252 and 235, so the gradient does not wrap.
// The loops follow the stage's size, not the target's.
void PatternStage::paintStage(zolib2::Image& target)
{
    ++paints;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            target.setPixel(x, y,
                            std::uint32_t((x * 4 + tint) & 0xFF) << 16 | std::uint32_t((y * 5) & 0xFF) << 8 |
                                std::uint32_t(tint & 0xFF));
}

ScenarioBuilder ContextFixture::scenario()
{
    ScenarioBuilder s;
    s.option("TITLE", std::string(Title));
    s.intVariable("a");
    s.boolVariable("f");
    s.stringVariable("s");
    s.intVariable("system.count", true);
    s.function("main", {{"n", 0}, {"text", 1}});
    // The order of these four calls has to match the Resource enum, whose values are the resource
    // indexes.
    s.archiveResource("bg01", "image", "file-iar", "pics.iar", 0);
    s.archiveResource("bg02", "image", "file-zpg", "pics.zpg", 0);
    s.resource("bgm01", "sound", "file-ogg", "bgm01.ogg");
    s.resource("op", "video", "file-mpg", "op.mpg");
    CodeBuilder& c = s.code();
    c.label("start");
    c.text("\x82\xa0\x82\xa2");
    c.label("page2");
    c.text("\x82\xa4\x82\xa6");
    c.label("page3");
    c.end();
    return s;
}

ContextFixture::ContextFixture(const std::string& folder, std::uint8_t key, int thumbnailWidth,
                               int thumbnailHeight)
{
    std::string path = folder + "/" + ScenarioName;
    // The order matters: the scenario must be on disk before the reader opens it, and the first
    // failure skips the rest. Throwing here is early enough that the reader holds no pointers yet,
    // which counts because the destructor does not run for a constructor that throws.
    if (!writePictureArchives(folder, 8, 6) || !scenario().write(path) || !reader_.open(path.c_str()))
        throw std::runtime_error("cannot write the context fixture into " + folder);

    manager_ = std::make_unique<qor::ContextManager>(folder, ScenarioName);
    manager_->configure(reader_);
    manager_->setContextKey(key);
    variables_ = std::make_unique<qor::VariableManager>(reader_);
    decoder_ = std::make_unique<qor::Decoder>(reader_.getCodeImage(), variables_.get(), &reader_);
    seen_ = std::make_unique<qor::ResourceReadCheckList>(reader_);
    reader_.setResourceReadCheckList(seen_.get());
    reader_.setImageCache(&images_);
    cmdParams_ = std::make_unique<qor::CmdParamCmdExecutor>(&reader_, variables_.get());
    thumbnail_ = std::make_unique<qor::ContextSummarizerThumbnail>(&stage_, thumbnailWidth, thumbnailHeight);
    // A fixed time keeps the date in the saves the same from run to run.
    date_.setTimeSource([] { return FixedFileTime; });

    qor::ContextCollector& game = manager_->getGameContext();
    qor::ContextCollector& system = manager_->getSystemContext();
    game.add(&variables_->getGameSerializer());
    system.add(&variables_->getSystemSerializer());
    game.add(&variables_->getAutoVariables());
    game.add(decoder_.get());
    system.add(seen_.get());
    game.add(&random_);
    game.add(cmdParams_.get());
    // The chapter is registered twice: here as state to be saved, and below as a summarizer.
    game.add(&chapter_);
    manager_->addSummarizer(&date_);
    manager_->addSummarizer(&chapter_);
    manager_->addSummarizer(&comment_);
    manager_->addSummarizer(thumbnail_.get());
    manager_->setSystemContextFile(SystemFileName);

    intA = reader_.findIntVariable("a");
    boolF = reader_.findBoolVariable("f");
    stringS = reader_.findStringVariable("s");
    systemInt = reader_.findIntVariable("system.count");
}

ContextFixture::~ContextFixture()
{
    // The reader is declared first and so destroyed last, after the image cache and the check
    // list. Clearing both pointers keeps it from holding addresses of destroyed members.
    reader_.setImageCache(nullptr);
    reader_.setResourceReadCheckList(nullptr);
}

void ContextFixture::play(int seed)
{
    variables_->setInt(intA, seed);
    variables_->setBool(boolF, seed % 2 != 0);
    variables_->setString(stringS, "line " + std::to_string(seed));
    variables_->setInt(systemInt, seed * 2);
    // The frame has to exist before local variable 0 is set. Nothing here pops it or the return
    // address pushed below, so each further call of play() leaves both stacks one deeper.
    variables_->pushFrame(0, 2);
    variables_->setInt(static_cast<int>(localVariable(0)), seed + 1);
    random_.seed(static_cast<std::uint32_t>(seed));
    // One draw moves the generator past its freshly seeded state, so a restore that merely seeds
    // it again would show.
    random_.next();
    const std::vector<qor::XekReader::CodeLabel>& labels = reader_.getCodeLabels();
    qor::CodeReader& code = decoder_->getCodeReader();
    // The remainder keeps the index in range: with the three labels of the scenario, 4 picks index
    // 1, "page2". The last label serves as the return address.
    code.jump(labels[static_cast<std::size_t>(seed) % labels.size()].offset);
    code.pushReturnAddress(labels.back().offset);
    chapter_.setText("chapter " + std::to_string(seed));
    seen_->markRead(seed % reader_.getResourceCount());
}

} // namespace velto::tools
