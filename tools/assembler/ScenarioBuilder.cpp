/*
 * Collects the parts of a scenario and lays them out as a tagged file. CodeBuilder appends
 * commands, text and labels to one byte string and remembers where label offsets belong;
 * ScenarioBuilder keeps the declaration tables, whose order gives the indices used in code.
 * Nothing is encoded until chunks runs, which writes the tables, resolves the labels and scrambles
 * the code. serialize then puts the header and the chunk sizes around the result, so build can be
 * repeated after more has been added.
 */
#include "tools/assembler/ScenarioBuilder.h"

#include "baselib/platform/FourCC.h"
#include "engine/script/CodeScrambler.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace velto::tools {

using zolib2::fourcc;

namespace {

// Byte buffer for chunk contents and the file itself; numbers go in lowest byte first.
class Payload {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    // The end is marked by a zero byte alone, so a string with a zero inside would read back
    // shorter.
    void cstring(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    // Adds no length or end mark; where the size varies, the caller writes it first.
    void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }

    std::vector<std::uint8_t> bytes;
};

} // namespace

// Binds the name to the current offset, so it marks whatever is appended next. A second use of a
// name throws, exported or not, since resolve looks labels up by name alone.
void CodeBuilder::label(const std::string& name, bool exported)
{
    for (const Label& l : labels_)
        if (l.name == name)
            throw std::invalid_argument("label placed twice: " + name);
    labels_.push_back({name, offset(), exported});
}

// Text has no command byte or length; it stands in the code as plain bytes.
void CodeBuilder::text(std::string_view bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Adds no end code, which the callers append. Fixups are moved from the expression's start to the
// code's: one at 1, put at code offset 40, becomes 41.
void CodeBuilder::put(const Expr& e)
{
    std::size_t base = bytes_.size();
    bytes_.insert(bytes_.end(), e.bytes().begin(), e.bytes().end());
    for (const Expr::LabelFixup& fixup : e.fixups())
        fixups_.push_back({base + fixup.at, fixup.label});
}

// Command 0x0102 with parameter 1 holding the integer 5 becomes 1B 02 01, 01, 03 05 FF, FF. The
// first FF ends the value; the second stands where the next parameter id would be and ends the
// list, so no parameter may have the id 0xFF.
void CodeBuilder::command(std::uint16_t number, const std::vector<Param>& params)
{
    bytes_.push_back(0x1B);
    bytes_.push_back(std::uint8_t(number));
    bytes_.push_back(std::uint8_t(number >> 8));
    for (const Param& p : params) {
        bytes_.push_back(p.id);
        put(p.value);
        bytes_.push_back(0xFF);
    }
    bytes_.push_back(0xFF);
}

void CodeBuilder::end()
{
    bytes_.push_back(0x1A);
}

void CodeBuilder::raw(const std::vector<std::uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Places an expression outside a command, with its end code.
void CodeBuilder::expression(const Expr& e)
{
    put(e);
    bytes_.push_back(0xFF);
}

// Patches a copy and leaves the fixups in place, so it can run as a check and again in chunks.
// Since it runs over the finished code, a label may be placed after the commands that use it.
// Offset 300 is written as 2C 01 00 00.
std::vector<std::uint8_t> CodeBuilder::resolve() const
{
    std::vector<std::uint8_t> out = bytes_;
    for (const Expr::LabelFixup& fixup : fixups_) {
        const Label* target = nullptr;
        for (const Label& l : labels_)
            if (l.name == fixup.label)
                target = &l;
        if (!target)
            throw std::invalid_argument("label never placed: " + fixup.label);
        for (int i = 0; i < 4; ++i)
            out[fixup.at + i] = std::uint8_t(target->offset >> (8 * i));
    }
    return out;
}

// An integer option is type 0 with exactly four value bytes; a string option is type 1 with the
// string's own length.
void ScenarioBuilder::option(const std::string& key, std::int32_t value)
{
    std::string bytes(4, '\0');
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(v >> (8 * i));
    optionRaw(key, 0, bytes);
}

void ScenarioBuilder::option(const std::string& key, const std::string& value)
{
    optionRaw(key, 1, value);
}

void ScenarioBuilder::optionRaw(const std::string& key, std::uint8_t type, const std::string& bytes)
{
    options_.push_back({key, type, bytes});
}

// Returns the index that code uses for the variable. The three kinds are counted separately, so
// the first int and the first bool are both 0. Names are not compared, and a repeated one gets a
// new index.
int ScenarioBuilder::intVariable(const std::string& name, bool system)
{
    intVariables_.push_back({name, system});
    return static_cast<int>(intVariables_.size()) - 1;
}

int ScenarioBuilder::boolVariable(const std::string& name, bool system)
{
    boolVariables_.push_back({name, system});
    return static_cast<int>(boolVariables_.size()) - 1;
}

int ScenarioBuilder::stringVariable(const std::string& name, bool system)
{
    stringVariables_.push_back({name, system});
    return static_cast<int>(stringVariables_.size()) - 1;
}

int ScenarioBuilder::function(const std::string& name, const std::vector<Local>& locals)
{
    functions_.push_back({name, locals});
    return static_cast<int>(functions_.size()) - 1;
}

void ScenarioBuilder::runtimeFile(const std::string& name)
{
    runtimeFiles_.push_back(name);
}

void ScenarioBuilder::explanation(const std::string& name, std::uint32_t value)
{
    explanations_.emplace_back(name, value);
}

int ScenarioBuilder::resource(const std::string& name, const std::string& type, const std::string& format,
                              const std::string& fileField)
{
    resources_.push_back({name, type, format, fileField});
    return static_cast<int>(resources_.size()) - 1;
}

// Compares names exactly and returns the first match, or -1 when there is none.
int ScenarioBuilder::findResource(const std::string& name) const
{
    for (std::size_t i = 0; i < resources_.size(); ++i)
        if (resources_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int ScenarioBuilder::archiveResource(const std::string& name, const std::string& type,
                                     const std::string& format, const std::string& archive,
                                     std::uint32_t entry)
{
    // The file field becomes the archive name, a zero byte and the entry number: a five-letter
    // name gives 5 + 1 + 4 = 10 bytes. The zero is appended as a char so that it counts towards
    // the length.
    std::string field = archive;
    field += '\0';
    for (int i = 0; i < 4; ++i)
        field += char(entry >> (8 * i));
    return resource(name, type, format, field);
}

// Tables with nothing in them get no chunk, while the label table and the code are written even
// when empty. The order of the chunks is fixed here. Throws when the code refers to a label that
// was never placed.
std::vector<Chunk> ScenarioBuilder::chunks() const
{
    std::vector<Chunk> out;
    if (!options_.empty()) {
        Payload p;
        p.u32(static_cast<std::uint32_t>(options_.size()));
        for (const Option& o : options_) {
            p.cstring(o.key);
            p.u8(o.type);
            p.u32(static_cast<std::uint32_t>(o.value.size()));
            p.raw(o.value);
        }
        out.push_back({fourcc("OPTN"), p.bytes, {}});
    }
    // One chunk holds all three tables, so a scenario with just one int still writes a count of 0
    // for bools and strings. The order int, bool, string is what tells them apart.
    if (!intVariables_.empty() || !boolVariables_.empty() || !stringVariables_.empty()) {
        Payload p;
        for (const auto* table : {&intVariables_, &boolVariables_, &stringVariables_}) {
            p.u32(static_cast<std::uint32_t>(table->size()));
            for (const Variable& v : *table) {
                p.cstring(v.name);
                p.u8(v.system ? 1 : 0);
            }
        }
        out.push_back({fourcc("VARS"), p.bytes, {}});
    }
    if (!functions_.empty()) {
        Payload p;
        p.u32(static_cast<std::uint32_t>(functions_.size()));
        for (const Function& f : functions_) {
            p.cstring(f.name);
            p.u32(static_cast<std::uint32_t>(f.locals.size()));
            for (const Local& l : f.locals) {
                p.cstring(l.name);
                p.u8(l.type);
            }
        }
        out.push_back({fourcc("VARA"), p.bytes, {}});
    }
    if (!runtimeFiles_.empty()) {
        Payload p;
        p.u32(static_cast<std::uint32_t>(runtimeFiles_.size()));
        for (const std::string& f : runtimeFiles_)
            p.cstring(f);
        out.push_back({fourcc("RTFC"), p.bytes, {}});
    }
    if (!explanations_.empty()) {
        Payload p;
        p.u32(static_cast<std::uint32_t>(explanations_.size()));
        for (const auto& [name, value] : explanations_) {
            p.cstring(name);
            p.u32(value);
        }
        out.push_back({fourcc("EXPL"), p.bytes, {}});
    }
    if (!resources_.empty()) {
        Payload p;
        p.u32(static_cast<std::uint32_t>(resources_.size()));
        for (const Resource& r : resources_) {
            p.cstring(r.name);
            p.cstring(r.type);
            p.cstring(r.format);
            // The length is needed because the field can contain zero bytes, as archiveResource
            // builds it.
            p.u32(static_cast<std::uint32_t>(r.fileField.size()));
            p.raw(r.fileField);
        }
        out.push_back({fourcc("RESR"), p.bytes, {}});
    }

    // Must come before scrambling, since the offsets are patched into the plain bytes.
    std::vector<std::uint8_t> code = code_.resolve();
    Payload labels;
    std::uint32_t exported = 0;
    // The count precedes the entries, so exported labels are counted first; each true adds 1.
    // Local labels are left out of the table but have already been resolved in the code.
    for (const CodeBuilder::Label& l : code_.labels())
        exported += l.exported;
    labels.u32(exported);
    for (const CodeBuilder::Label& l : code_.labels()) {
        if (l.exported) {
            labels.cstring(l.name);
            labels.u32(l.offset);
        }
    }
    out.push_back({fourcc("CZIT"), labels.bytes, {}});
    // Works in place and keeps the size, so the label offsets still count positions in the code.
    qor::codescramble::scramble(code.data(), code.size());
    out.push_back({fourcc("CODE"), std::move(code), {}});
    return out;
}

// The magic must have at least four characters, of which exactly four are written.
std::vector<std::uint8_t> ScenarioBuilder::serialize(const std::vector<Chunk>& chunks, std::uint32_t version,
                                                     bool withEnds, const char* magic)
{
    Payload file;
    file.raw(std::string(magic, 4));
    file.u32(version);
    for (const Chunk& c : chunks) {
        file.u32(c.tag);
        // A chunk's sizeField replaces the real size in the header only; the payload is still
        // written whole.
        file.u32(c.sizeField ? *c.sizeField : static_cast<std::uint32_t>(c.payload.size()));
        file.bytes.insert(file.bytes.end(), c.payload.begin(), c.payload.end());
    }
    // The closing chunk has a size of 0 and no payload.
    if (withEnds) {
        file.u32(fourcc("ENDS"));
        file.u32(0);
    }
    return file.bytes;
}

std::vector<std::uint8_t> ScenarioBuilder::build() const
{
    return serialize(chunks(), version_);
}

bool ScenarioBuilder::write(const std::string& path) const
{
    return writeBytes(path, build());
}

// Replaces an existing file. If the file can't be opened, the stream is already in a failed state,
// the write does nothing and the result is false.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace velto::tools
