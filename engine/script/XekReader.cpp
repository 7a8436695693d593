/*
 * Loads a scenario file into memory and answers lookups on its tables. open checks the signature
 * and version, then readChunks walks the tagged chunks up to ENDS, unscrambling the code and
 * handing each known table to its parser. Parsers take their fields through ChunkParser, so a
 * malformed record ends the whole open. The free functions at the end save code positions and
 * resources by name, so they can be found again when offsets or indexes differ.
 */
#include "engine/script/XekReader.h"

#include "baselib/platform/FourCC.h"
#include "baselib/platform/MessageBox.h"
#include "baselib/stream/FileInputStream.h"
#include "baselib/stream/IOException.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/CodeScrambler.h"
#include "engine/script/ResourceReadCheckList.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qor {

using zolib2::fourcc;
using zolib2::IOException;

// Takes the fields of one chunk payload; anything that would run past the
// end of the chunk raises IOException and so fails the open.
class XekReader::ChunkParser {
public:
    // The bytes are borrowed, so the payload must outlive the parser.
    ChunkParser(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint32_t u32()
    {
        need(4);
        const std::uint8_t* p = data_ + pos_;
        pos_ += 4;
        // Little-endian: the bytes 10 02 00 00 give 0x210, or 528. The top byte is made unsigned
        // first, because shifting a large byte by 24 could overflow an int.
        return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
    }

    std::uint8_t u8()
    {
        need(1);
        return data_[pos_++];
    }

    // Bytes up to a 0 byte that lies inside the chunk.
    std::string string()
    {
        // At the end of the chunk the search length is 0, so nothing is found and the read fails
        // like any unterminated string.
        const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
        if (!end)
            throw IOException();
        std::size_t n = static_cast<const std::uint8_t*>(end) - (data_ + pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        // The terminator is consumed but not returned: "ab" and its 0 byte move the position by 3.
        pos_ += n + 1;
        return s;
    }

    std::string bytes(std::uint32_t n)
    {
        // Checked before the string is built, so an oversized length is refused without an
        // allocation.
        need(n);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

    // A count of records each at least `minimum` bytes long: one that could
    // not fit in the rest of the chunk is refused before anything is reserved.
    std::uint32_t count(std::size_t minimum)
    {
        std::uint32_t n = u32();
        // Dividing avoids the overflow that n * minimum could have. With 20 bytes left and a
        // minimum of 6, a count of 3 passes and 4 is refused.
        if (minimum && n > (size_ - pos_) / minimum)
            throw IOException();
        return n;
    }

private:
    void need(std::size_t n)
    {
        // Compared with what is left, because pos_ + n could wrap around.
        if (n > size_ - pos_)
            throw IOException();
    }

    const std::uint8_t* data_;
    std::size_t size_;
    // Never exceeds size_; the subtractions of the two rely on that.
    std::size_t pos_ = 0;
};

XekReader::XekReader() = default;
XekReader::~XekReader() = default;

// Returns false for a file that does not open, a wrong signature or version, a broken chunk, or a
// path that cannot be made absolute. Chunks parsed before a failure stay in the tables, so use the
// reader only after a true result.
bool XekReader::open(const char* path)
{
    std::int64_t fileSize = 0;
    try {
        zolib2::FileInputStream in(path, true);
        if (!in.isOpen())
            return false;
        fileSize = in.size();
        char magic[4];
        in.read(magic, 4);
        std::uint32_t version;
        readInt32(in, &version);
        if (std::memcmp(magic, "XEK5", 4) != 0 || version < MinVersion || version > MaxVersion)
            return false;
        readChunks(in, fileSize);
    } catch (const IOException&) {
        return false;
    }

    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error || full.empty()) {
        zolib2::platform::showMessageBox("XEKファイルのフルパス名が取得できませんでした。",
                                         "シナリオファイルオープン中のエラー", zolib2::platform::MB_OK);
        return false;
    }
    // The directory is kept with a closing slash so that a file name can be appended directly:
    // /game/a.xek gives /game/, and a file in the root gives / without a second slash.
    std::string dir = full.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    directory_ = dir;
    return true;
}

void XekReader::readChunks(zolib2::InputStream& in, std::int64_t fileSize)
{
    // Bytes consumed so far; open has already read the 4-byte signature and the 4-byte version.
    std::int64_t position = 8;
    for (;;) {
        std::uint32_t tag, size;
        readInt32(in, &tag);
        readInt32(in, &size);
        // Counted before the size check, so that the check compares with what is left for the
        // payload: in a 100-byte file the first chunk can hold at most 84 bytes.
        position += 8;
        if (tag == fourcc("ENDS"))
            return;
        // A size that lies about the file is refused before anything is
        // allocated for it.
        if (size > fileSize - position)
            throw IOException();
        position += size;

        // The image is built aside and moved into code_ only when complete, so a failed read
        // leaves the earlier one in place. A second CODE chunk replaces the first.
        if (tag == fourcc("CODE")) {
            auto code = std::make_unique<CodeImage>();
            code->size = size;
            code->data.reset(new std::uint8_t[size ? size : 1]);
            in.read(code->data.get(), size);
            codescramble::unscramble(code->data.get(), size);
            code_ = std::move(code);
            continue;
        }

        using Parse = void (XekReader::*)(ChunkParser&);
        Parse parse = nullptr;
        // Set only after the parser has returned, so a table that failed halfway is not marked as
        // loaded.
        bool* loaded = nullptr;
        switch (tag) {
        case fourcc("OPTN"):
            parse = &XekReader::parseOptions;
            loaded = &optionsLoaded_;
            break;
        case fourcc("VARS"):
            parse = &XekReader::parseVariables;
            loaded = &variablesLoaded_;
            break;
        case fourcc("VARA"):
            parse = &XekReader::parseFunctions;
            loaded = &functionsLoaded_;
            break;
        case fourcc("RTFC"):
            parse = &XekReader::parseRuntimeFiles;
            loaded = &runtimeFilesLoaded_;
            break;
        case fourcc("EXPL"):
            parse = &XekReader::parseExplanations;
            loaded = &explanationsLoaded_;
            break;
        case fourcc("RESR"):
            parse = &XekReader::parseResources;
            loaded = &resourcesLoaded_;
            break;
        case fourcc("CZIT"):
            parse = &XekReader::parseCodeLabels;
            loaded = &labelsLoaded_;
            break;
        default:
            // Unknown chunks are stepped over rather than refused; a short skip means the file
            // ended early.
            if (in.skip(size) != size)
                throw IOException();
            continue;
        }
        // The extra byte gives an empty chunk a real buffer to point at; the parser is told the
        // true size and cannot read it.
        std::vector<std::uint8_t> payload(std::size_t(size) + 1, 0);
        in.read(payload.data(), size);
        ChunkParser parser(payload.data(), size);
        (this->*parse)(parser);
        *loaded = true;
    }
}

void XekReader::parseOptions(ChunkParser& p)
{
    std::uint32_t n = p.count(6); // an empty key, the type and a zero length
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string key = p.string();
        std::uint8_t type = p.u8();
        std::uint32_t length = p.u32();
        std::string value = p.bytes(length);
        // Types 0 and 2 need at least four bytes, while type 1 may be empty. One bad option fails
        // the whole open.
        if (type > 2 || ((type == 0 || type == 2) && length < 4))
            throw IOException();
        options_.emplace(std::move(key), Option{type, std::move(value)});
    }
}

void XekReader::parseVariables(ChunkParser& p)
{
    // The chunk holds the three tables back to back in this order, each with its own count. An
    // entry's place in its table is the index that the declaration lookups take.
    for (auto* table : {&intVariables_, &boolVariables_, &stringVariables_}) {
        // The smallest entry is an empty name's 0 byte and the flag byte.
        std::uint32_t n = p.count(2);
        table->reserve(table->size() + n);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::string name = p.string();
            bool system = p.u8() != 0;
            table->push_back({std::move(name), system});
        }
    }
}

void XekReader::parseFunctions(ChunkParser& p)
{
    // The smallest function is an empty name's 0 byte and a four-byte count of locals.
    std::uint32_t n = p.count(5);
    for (std::uint32_t i = 0; i < n; ++i) {
        FunctionDecl function;
        function.name = p.string();
        std::uint32_t locals = p.count(2);
        function.locals.reserve(locals);
        for (std::uint32_t j = 0; j < locals; ++j) {
            std::string name = p.string();
            std::uint8_t type = p.u8();
            if (type > 1)
                throw IOException();
            function.locals.push_back({std::move(name), type});
        }
        functions_.push_back(std::move(function));
    }
}

void XekReader::parseRuntimeFiles(ChunkParser& p)
{
    std::uint32_t n = p.count(1);
    for (std::uint32_t i = 0; i < n; ++i)
        runtimeFiles_.push_back(p.string());
}

void XekReader::parseExplanations(ChunkParser& p)
{
    std::uint32_t n = p.count(5);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string name = p.string();
        explanations_.push_back({std::move(name), p.u32()});
    }
}

void XekReader::parseResources(ChunkParser& p)
{
    // Three empty strings take 3 bytes and the length of the file field 4, which makes 7.
    std::uint32_t n = p.count(7);
    for (std::uint32_t i = 0; i < n; ++i) {
        ResourceRecord r;
        r.name = p.string();
        r.type = p.string();
        r.format = p.string();
        // This field has a length instead of a terminator, so it may contain 0 bytes.
        r.fileField = p.bytes(p.u32());
        resources_.push_back(std::move(r));
    }
}

void XekReader::parseCodeLabels(ChunkParser& p)
{
    std::uint32_t n = p.count(5);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string name = p.string();
        labels_.push_back({std::move(name), p.u32()});
    }
    // The position lookup needs ascending offsets; a table out of order
    // would restore saved positions to the wrong code.
    std::stable_sort(labels_.begin(), labels_.end(), [](const CodeLabel& a, const CodeLabel& b) {
        // Signed, like the search in findCodeLabelBefore; the two orders must agree or the binary
        // search goes wrong.
        return static_cast<std::int32_t>(a.offset) < static_cast<std::int32_t>(b.offset);
    });
}

// The default covers only a missing key. An option that exists but is not exactly four bytes long
// gives 0, and the stored type is not consulted.
int XekReader::getOptionInt(const std::string& key, int defaultValue) const
{
    const Option* option = getOption(key);
    if (!option)
        return defaultValue;
    if (option->value.size() != 4)
        return 0;
    const auto* b = reinterpret_cast<const std::uint8_t*>(option->value.data());
    return static_cast<int>(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
}

// Gives the raw bytes whatever the option's type. The pointer leads into options_ or is the
// caller's own default, so nothing is handed over to be freed.
const std::string* XekReader::getOptionString(const std::string& key, const std::string* defaultValue) const
{
    const Option* option = getOption(key);
    return option ? &option->value : defaultValue;
}

const XekReader::Option* XekReader::getOption(const std::string& key) const
{
    auto it = options_.find(key);
    return it == options_.end() ? nullptr : &it->second;
}

const std::string* XekReader::getRuntimeFile(std::uint32_t i) const
{
    return i < runtimeFiles_.size() ? &runtimeFiles_[i] : nullptr;
}

namespace {

const XekReader::VariableDecl* declAt(const std::vector<XekReader::VariableDecl>& table, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < table.size() ? &table[i] : nullptr;
}

// Linear and case-sensitive; with duplicate names the first index wins, and -1 means none.
template <typename T> int findByName(const std::vector<T>& table, const std::string& name)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

const XekReader::VariableDecl* XekReader::getIntVariableDecl(int i) const
{
    return declAt(intVariables_, i);
}
const XekReader::VariableDecl* XekReader::getBoolVariableDecl(int i) const
{
    return declAt(boolVariables_, i);
}
const XekReader::VariableDecl* XekReader::getStringVariableDecl(int i) const
{
    return declAt(stringVariables_, i);
}
int XekReader::findIntVariable(const std::string& name) const
{
    return findByName(intVariables_, name);
}
int XekReader::findBoolVariable(const std::string& name) const
{
    return findByName(boolVariables_, name);
}
int XekReader::findStringVariable(const std::string& name) const
{
    return findByName(stringVariables_, name);
}

const XekReader::FunctionDecl* XekReader::getFunctionDecl(std::uint32_t i) const
{
    return i < functions_.size() ? &functions_[i] : nullptr;
}

const XekReader::LocalDecl* XekReader::getLocalDecl(std::uint32_t function, std::uint32_t local) const
{
    const FunctionDecl* decl = getFunctionDecl(function);
    if (!decl || local >= decl->locals.size())
        return nullptr;
    return &decl->locals[local];
}

int XekReader::findFunction(const std::string& name) const
{
    return findByName(functions_, name);
}

const XekReader::CodeLabel* XekReader::findCodeLabel(const std::string& name) const
{
    int i = findByName(labels_, name);
    return i < 0 ? nullptr : &labels_[i];
}

// Picks the label a position is saved against: the last one strictly before it, or the first label
// if there is none. With labels at 100, 200 and 300, offset 250 gives 200, offset 200 gives 100,
// and offset 50 also gives 100.
const XekReader::CodeLabel* XekReader::findCodeLabelBefore(std::uint32_t offset) const
{
    auto target = static_cast<std::int32_t>(offset);
    // An offset with the top bit set counts as negative and gets no label, so writeCodePosition
    // stores it as it is.
    if (target < 0 || labels_.empty())
        return nullptr;
    auto it = std::lower_bound(labels_.begin(), labels_.end(), target,
                               [](const CodeLabel& label, std::int32_t value) {
                                   return static_cast<std::int32_t>(label.offset) < value;
                               });
    // When every label lies before the target, the search returns end(); stepping back makes it
    // the last label, valid because the table is not empty.
    if (it != labels_.begin())
        --it;
    return &*it;
}

const ResourceRecord* XekReader::getResource(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= resources_.size())
        return nullptr;
    // Fetching a record counts as reading it, if a check list is attached; findResource marks
    // nothing.
    if (readCheckList_)
        readCheckList_->markRead(index);
    return &resources_[index];
}

int XekReader::findResource(const std::string& name) const
{
    return findByName(resources_, name);
}

bool writeCodePosition(zolib2::OutputStream& out, std::uint32_t offset, const XekReader* reader)
{
    const XekReader::CodeLabel* label = reader ? reader->findCodeLabelBefore(offset) : nullptr;
    // The distance may wrap: offset 50 against a first label at 100 is stored as 0xFFFFFFCE, and
    // adding 100 on loading wraps back to 50.
    if (label)
        return zolib2::writeString(out, label->name) && zolib2::writeInt32(out, offset - label->offset);
    // The empty name tells readCodePosition that the number is an absolute offset.
    return zolib2::writeString(out, "") && zolib2::writeInt32(out, offset);
}

bool readCodePosition(zolib2::InputStream& in, std::uint32_t* out, const XekReader* reader)
{
    std::string name;
    std::uint32_t value;
    if (!zolib2::readString(in, &name, zolib2::MaxSavedStringLength) || !zolib2::readInt32(in, &value))
        return false;
    std::uint32_t position = value;
    // A name that the scenario does not know, or a missing reader, fails the load, since the
    // distance means nothing without its label.
    if (!name.empty()) {
        const XekReader::CodeLabel* label = reader ? reader->findCodeLabel(name) : nullptr;
        if (!label)
            return false;
        position = label->offset + value;
    }
    // Written only on success; with a null pointer the record is still consumed from the stream.
    if (out)
        *out = position;
    return true;
}

bool writeResourceReference(zolib2::OutputStream& out, int index, const XekReader* reader)
{
    // Going through getResource also marks the resource as read. An invalid index is saved as an
    // empty name and comes back as -1.
    const ResourceRecord* record = reader ? reader->getResource(index) : nullptr;
    return zolib2::writeString(out, record ? record->name : std::string());
}

bool readResourceReference(zolib2::InputStream& in, int* outIndex, const XekReader* reader)
{
    std::string name;
    if (!zolib2::readString(in, &name, zolib2::MaxSavedStringLength))
        return false;
    // An unknown name gives -1 but still returns true, unlike a lost label in readCodePosition;
    // callers must check the index as well as the result.
    if (outIndex)
        *outIndex = name.empty() || !reader ? -1 : reader->findResource(name);
    return true;
}

} // namespace qor
