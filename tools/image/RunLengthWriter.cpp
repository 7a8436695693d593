/*
 * Turns a 32-bit picture into one of two run-length sprite layouts, returned as a byte vector.
 * Both begin with a table of one 32-bit offset per row, and each row holds a 16-bit run count
 * followed by its runs. Both writers drive a RowWriter in the same order for each row: beginRow,
 * run after each run is written, then endRow.
 */
#include "tools/image/RunLengthWriter.h"

#include <cstring>

namespace velto::tools {

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Reserves the row table; each row then starts with its offset and a run count filled in at the end.
class RowWriter {
public:
    RowWriter(std::vector<std::uint8_t>& out, int height) : out_(out)
    {
        out_.resize(std::size_t(height) * 4);
    }

    void beginRow(int row)
    {
        const auto offset = std::uint32_t(out_.size());
        std::memcpy(out_.data() + 4 * std::size_t(row), &offset, 4);
        // Kept as an index, since the vector may move its bytes as it grows.
        countAt_ = out_.size();
        runs_ = 0;
        put16(out_, 0);
    }
    void run() { ++runs_; }
    void endRow()
    {
        out_[countAt_] = std::uint8_t(runs_);
        out_[countAt_ + 1] = std::uint8_t(runs_ >> 8);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t countAt_ = 0;
    unsigned runs_ = 0;
};

int kindOf(int alpha)
{
    return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
}

} // namespace

std::vector<std::uint8_t> writeRunLengthArgb(const zolib2::ImageBARGB& picture)
{
    std::vector<std::uint8_t> out;
    RowWriter rows(out, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        rows.beginRow(y);
        // A fully transparent row ends up with end at 0 and a run count of 0.
        int end = picture.width;
        while (end > 0 && picture.pixelAddress(end - 1, y)[3] == 0)
            --end;
        for (int x = 0; x < end;) {
            const int kind = kindOf(picture.pixelAddress(x, y)[3]);
            int n = 0;
            // The top two bits of the control word hold the kind, so a run stops at 0x3FFF pixels:
            // 20000 opaque ones become runs of 16383 and 3617.
            while (x + n < end && n < 0x3FFF && kindOf(picture.pixelAddress(x + n, y)[3]) == kind)
                ++n;
            put16(out, unsigned(n) | (kind == 1 ? 0x8000u : kind == 2 ? 0xC000u : 0u));
            for (int i = 0; i < n && kind != 0; ++i) {
                const std::uint8_t* p = picture.pixelAddress(x + i, y);
                out.insert(out.end(), p, p + (kind == 2 ? 4 : 3));
            }
            rows.run();
            x += n;
        }
        rows.endRow();
    }
    return out;
}

std::vector<std::uint8_t> writeRunLengthRgb(const zolib2::ImageBARGB& picture)
{
    std::vector<std::uint8_t> out;
    RowWriter rows(out, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        rows.beginRow(y);
        for (int x = 0; x < picture.width;) {
            unsigned skip = 0, count = 0;
            // Both counts are 16-bit. A longer stretch goes on in the next run; a row's
            // transparent end is written as a skip with a count of 0.
            while (x < picture.width && skip < 0xFFFF && picture.pixelAddress(x, y)[3] == 0)
                ++skip, ++x;
            const int first = x;
            while (x < picture.width && count < 0xFFFF && picture.pixelAddress(x, y)[3] != 0)
                ++count, ++x;
            put16(out, skip);
            put16(out, count);
            for (int i = 0; i < int(count); ++i) {
                const std::uint8_t* p = picture.pixelAddress(first + i, y);
                out.insert(out.end(), p, p + 3);
            }
            rows.run();
        }
        rows.endRow();
    }
    return out;
}

} // namespace velto::tools
