/*
 * Decodes Ogg Vorbis by handing vorbisfile four C callbacks that forward to the caller's Source
 * object. After open() succeeds, the reading, seeking and query methods work on the one
 * OggVorbis_File until clear() or the destructor ends it. The open_ flag guards each of them, so
 * they give a neutral or error value on a closed decoder.
 */
#include "baselib/platform/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

namespace zolib2::platform {
namespace {

std::size_t readCallback(void* buffer, std::size_t size, std::size_t count, void* source)
{
    // The callback follows fread and returns items, not bytes; the division below needs a size
    // above 0.
    if (size == 0)
        return 0;
    return static_cast<VorbisDecoder::Source*>(source)->read(buffer, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<VorbisDecoder::Source*>(source)->seek(offset, whence);
}

long tellCallback(void* source)
{
    return static_cast<long>(static_cast<VorbisDecoder::Source*>(source)->tell());
}

int closeCallback(void* source)
{
    return static_cast<VorbisDecoder::Source*>(source)->close();
}

} // namespace

struct VorbisDecoder::File {
    OggVorbis_File vf;
};

VorbisDecoder::VorbisDecoder() : file_(std::make_unique<File>()) {}

VorbisDecoder::~VorbisDecoder()
{
    clear();
}

bool VorbisDecoder::open(Source* source)
{
    clear();
    // The order is that of the ov_callbacks members: read, seek, close, tell.
    ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
    if (ov_open_callbacks(source, &file_->vf, nullptr, 0, callbacks) != 0)
        return false;
    open_ = true;
    return true;
}

void VorbisDecoder::clear()
{
    if (open_) {
        // This calls closeCallback, so the source must still be alive here.
        ov_clear(&file_->vf);
        open_ = false;
    }
}

bool VorbisDecoder::isSeekable() const
{
    return open_ && ov_seekable(&file_->vf) != 0;
}

int VorbisDecoder::getChannels() const
{
    vorbis_info* info = open_ ? ov_info(&file_->vf, 0) : nullptr;
    return info ? info->channels : 0;
}

long VorbisDecoder::getRate() const
{
    vorbis_info* info = open_ ? ov_info(&file_->vf, 0) : nullptr;
    return info ? info->rate : 0;
}

std::int64_t VorbisDecoder::getTotalSamples() const
{
    if (!open_)
        return -1;
    ogg_int64_t total = ov_pcm_total(&file_->vf, -1);
    return total < 0 ? -1 : total;
}

long VorbisDecoder::read(void* buffer, int bytes)
{
    if (!open_)
        return -1;
    int bitstream = 0;
    // The arguments ask for little-endian, 2-byte, signed samples. One call may give fewer bytes
    // than asked for, so a caller has to loop.
    return ov_read(&file_->vf, static_cast<char*>(buffer), bytes, 0, 2, 1, &bitstream);
}

bool VorbisDecoder::seek(std::int64_t sample)
{
    return open_ && ov_pcm_seek(&file_->vf, sample) == 0;
}

std::int64_t VorbisDecoder::tell() const
{
    if (!open_)
        return 0;
    ogg_int64_t at = ov_pcm_tell(&file_->vf);
    return at < 0 ? 0 : at;
}

} // namespace zolib2::platform
