// The glyphs the font back end has rasterised, kept by face, size, style and
// character code, so that a page of text renders each glyph only once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zolib2::platform {

// One rasterised glyph, placed for the writing direction of its font.
struct Glyph {
    // Top-left of the ink relative to the point text is drawn at (the top-left
    // corner of the character cell in the writing direction).
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Ink mask, width * height bytes, 0xFF where the glyph paints, else 0.
    std::vector<std::uint8_t> ink;
    // Pen advance along the writing direction, and the leading bearing, ink
    // length and trailing bearing along it (a + b + c = advance).
    int advance = 0;
    int a = 0;
    int b = 0;
    int c = 0;
};

struct GlyphKey {
    int face = 0;
    // Requested horizontal and vertical pixel sizes in 1/64 pixels.
    int sizeX = 0;
    int sizeY = 0;
    // Bold, italic and direction bits of the font.
    int style = 0;
    std::uint16_t code = 0;
    bool operator==(const GlyphKey&) const = default;
};

class GlyphCache {
public:
    struct Stats {
        std::uint64_t hits = 0;
        std::uint64_t renders = 0;
    };

    // The process-wide cache the fonts use.
    static GlyphCache& instance();

    // The cached glyph, or the result of `render` stored under `key`.
    template <typename Render> std::shared_ptr<const Glyph> get(const GlyphKey& key, Render render)
    {
        std::lock_guard lock(mutex_);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) {
            ++stats_.hits;
            return it->second;
        }
        ++stats_.renders;
        auto glyph = std::make_shared<const Glyph>(render());
        // A bounded cache: dropping everything now and then is simpler than
        // an eviction order and costs one re-render per glyph in use.
        if (glyphs_.size() >= maxGlyphs || bytes_ + glyph->ink.size() > maxBytes) {
            glyphs_.clear();
            bytes_ = 0;
        }
        glyphs_.emplace(key, glyph);
        bytes_ += glyph->ink.size();
        return glyph;
    }

    Stats stats() const
    {
        std::lock_guard lock(mutex_);
        return stats_;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        glyphs_.clear();
        bytes_ = 0;
    }

    static constexpr std::size_t maxGlyphs = 16384;
    static constexpr std::size_t maxBytes = std::size_t(64) << 20;

private:
    struct Hash {
        std::size_t operator()(const GlyphKey& k) const
        {
            std::uint64_t h = static_cast<std::uint64_t>(k.face) * 0x9E3779B97F4A7C15ull;
            h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.sizeX)) << 32 |
                  static_cast<std::uint32_t>(k.sizeY)) +
                 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
            h ^= (static_cast<std::uint64_t>(k.style) << 16 | k.code) * 0xFF51AFD7ED558CCDull;
            return static_cast<std::size_t>(h ^ (h >> 33));
        }
    };

    mutable std::mutex mutex_;
    std::unordered_map<GlyphKey, std::shared_ptr<const Glyph>, Hash> glyphs_;
    std::size_t bytes_ = 0;
    Stats stats_;
};

} // namespace zolib2::platform
