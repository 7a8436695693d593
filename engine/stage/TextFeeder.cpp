/*
 * Feeds scenario text to a TextEater one visible character per timer tick, or a whole run at once
 * when no waiting is wanted. execute copies a run into a zero-ended buffer and starts the timer;
 * run, or feedRest for the quick path and skip, moves position_ through it, and finish reports
 * back to the decoder that handed the run over. The state decides which calls count: pause acts
 * while feeding, resume while paused, skip in either. The speed factors and their stack are
 * changed by commands and kept by save and load, while a run in progress is not.
 */
#include "engine/stage/TextFeeder.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/TextEater.h"

#include <algorithm>

namespace qor {

// The eater is called without a null check; a null ExecSpeed simply means that fast-forward never
// applies.
TextFeeder::TextFeeder(TextEater* eater, ExecSpeed* execSpeed) : eater_(eater), execSpeed_(execSpeed) {}

TextFeeder::~TextFeeder() = default;

// Index 0 gives 32 and index 9 gives 41; any index outside that yields 0.
int TextFeeder::getCode(int index)
{
    int code = PushFactorsCode + index;
    return index >= 0 && code <= LastSpeedLevelCode ? code : 0;
}

// A run of text returns with its command still open, and finish closes it once the text is out.
// The factor commands are finished before this returns.
void TextFeeder::execute(int code, CodeReader* reader, Decoder* decoder)
{
    if (code == -1) {
        readRun(*reader);
        decoder_ = decoder;
        if (buffer_[0] == 0) {
            finish();
            return;
        }
        // A zero in any factor would make the interval 0, so the run is shown without the timer.
        // An interval that merely rounds down to 0 still goes through startTimer.
        if ((execSpeed_ && execSpeed_->isFast()) || factors_.charWait == 0 || factors_.speedLevel == 0 ||
            speedIndex_ == FastestSpeedIndex) {
            state_ = Feeding;
            feedRest();
        } else {
            startTimer();
        }
        return;
    }
    if (code == PushFactorsCode) {
        // Starting from a copy lets a parameter left out keep its current value; the old pair is
        // pushed before the new one takes over.
        Factors next = factors_;
        for (int id = reader->readParamId(); id != CodeReader::EndOfParams; id = reader->readParamId()) {
            if (id == 0)
                next.charWait = static_cast<std::uint16_t>(reader->readInt());
            else if (id == 1)
                next.speedLevel = static_cast<std::uint16_t>(reader->readInt());
            else
                reader->skipParamValue();
        }
        pushFactors();
        factors_ = next;
    } else if (code == PopFactorsCode) {
        reader->skipParams();
        if (!factorStack_.empty()) {
            factors_ = factorStack_.back();
            factorStack_.pop_back();
        }
    } else if (code >= FirstSpeedLevelCode && code <= LastSpeedLevelCode) {
        reader->skipParams();
        pushFactors();
        factors_.speedLevel = static_cast<std::uint16_t>(code - FirstSpeedLevelCode);
    } else {
        reader->skipParams();
    }
    decoder->finishCommand(true);
}

// Peeks before reading, so the end or command code that stops the run stays in the reader for the
// decoder. A run holds at most 512 codes, which leaves the last buffer slot for the closing 0.
void TextFeeder::readRun(CodeReader& reader)
{
    std::size_t length = 0;
    while (length < MaxRunLength) {
        std::uint16_t next = reader.peekChar();
        if (next == Decoder::EndCode || next == Decoder::CommandCode)
            break;
        buffer_[length++] = reader.readChar();
    }
    buffer_[length] = 0;
    position_ = 0;
}

std::uint32_t TextFeeder::interval() const
{
    // The factors are script values up to 65535 each: the products are made
    // wide, and the result kept where the scheduler's signed time
    // differences still order it.
    long long q = static_cast<long long>(factors_.charWait) * factors_.speedLevel / 3;
    long long ms = q * speedIndex_ / 2;
    return static_cast<std::uint32_t>(std::clamp<long long>(ms, 0, 0x7FFFFFFF));
}

// Also used by resume, so the interval is worked out again from the settings in force at that
// moment.
void TextFeeder::startTimer()
{
    state_ = Feeding;
    std::uint32_t ms = interval();
    zolib2::TimerTaskScheduler& scheduler = zolib2::TimerTaskScheduler::getInstance();
    if (ms == 0)
        scheduler.scheduleRepeat(this, 0, 0);
    else
        scheduler.scheduleFixedRate(this, 0, ms);
}

// position_ is left as it is, so resume goes on with the next character.
void TextFeeder::pause()
{
    if (state_ != Feeding)
        return;
    state_ = Paused;
    cancel();
}

void TextFeeder::resume()
{
    if (state_ == Paused)
        startTimer();
}

void TextFeeder::skip()
{
    if (state_ == Feeding || state_ == Paused)
        feedRest();
}

// For "A", a line feed and "B", the first tick feeds A, the second the line feed and B, and the
// third meets the 0 and finishes. The last character thus gets its full wait too.
void TextFeeder::run(std::uint32_t)
{
    if (state_ != Feeding)
        return;
    for (;;) {
        std::uint16_t code = buffer_[position_++];
        if (code == 0) {
            finish();
            return;
        }
        eater_->eat(code);
        // Control codes and full-width spaces cost no tick.
        if (code >= 0x20 && code != FullWidthSpace)
            return;
    }
}

void TextFeeder::feedRest()
{
    while (buffer_[position_] != 0)
        eater_->eat(buffer_[position_++]);
    finish();
}

// Everything is cleared before the decoder is told, because finishCommand may lead to the next
// execute; clearing afterwards would wipe out the new run.
void TextFeeder::finish()
{
    Decoder* decoder = decoder_;
    cancel();
    state_ = Idle;
    decoder_ = nullptr;
    buffer_[0] = 0;
    position_ = 0;
    if (decoder)
        decoder->finishCommand(true);
}

// Drops the oldest pair when full, which keeps the saved stack within the depth load accepts.
void TextFeeder::pushFactors()
{
    if (factorStack_.size() >= MaxFactorDepth)
        factorStack_.pop_front();
    factorStack_.push_back(factors_);
}

// The default wait is 0, so text appears at once until a script sets a wait. The speed index is a
// setting and stays.
bool TextFeeder::reset()
{
    factors_ = Factors{};
    factorStack_.clear();
    return true;
}

void TextFeeder::save(zolib2::OutputStream& out)
{
    zolib2::writeInt16(out, factors_.charWait);
    zolib2::writeInt16(out, factors_.speedLevel);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(factorStack_.size()));
    for (const Factors& pair : factorStack_) {
        zolib2::writeInt16(out, pair.charWait);
        zolib2::writeInt16(out, pair.speedLevel);
    }
}

// Members are assigned after the last successful read; the count is checked before it sizes the
// stack.
bool TextFeeder::load(zolib2::InputStream& in)
{
    Factors factors;
    std::uint32_t count = 0;
    if (!zolib2::readInt16(in, &factors.charWait) || !zolib2::readInt16(in, &factors.speedLevel) ||
        !zolib2::readInt32(in, &count) || count > MaxFactorDepth)
        return false;
    std::deque<Factors> stack(count);
    for (Factors& pair : stack)
        if (!zolib2::readInt16(in, &pair.charWait) || !zolib2::readInt16(in, &pair.speedLevel))
            return false;
    factors_ = factors;
    factorStack_ = std::move(stack);
    return true;
}

} // namespace qor
