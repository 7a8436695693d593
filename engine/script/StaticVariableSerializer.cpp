/*
 * Writes and restores the variables of one flag as a tag followed by three lists, integers,
 * booleans and strings, each made of name and value pairs and closed by an empty name. save and
 * load must keep the same order, since nothing but position tells the lists apart. Defaults are
 * not written, so load gives an exact state only after reset has cleared this flag's variables.
 */
#include "engine/script/StaticVariableSerializer.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/StaticVariableManager.h"
#include "engine/script/XekReader.h"

namespace qor {

namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("Vars");

} // namespace

StaticVariableSerializer::StaticVariableSerializer(std::uint8_t flag, StaticVariableManager& variables,
                                                   const XekReader& reader)
    : flag_(flag), variables_(variables), reader_(reader)
{
}

bool StaticVariableSerializer::reset()
{
    // The declarations are used without a null test: the manager must have been built from the
    // same reader, so that i is valid in both.
    for (int i = 0; i < variables_.getIntCount(); ++i)
        if (matches(reader_.getIntVariableDecl(i)->system))
            variables_.setInt(i, 0);
    for (int i = 0; i < variables_.getBoolCount(); ++i)
        if (matches(reader_.getBoolVariableDecl(i)->system))
            variables_.setBool(i, false);
    for (int i = 0; i < variables_.getStringCount(); ++i)
        if (matches(reader_.getStringVariableDecl(i)->system))
            variables_.setString(i, std::string());
    return true;
}

void StaticVariableSerializer::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, Tag);
    for (int i = 0; i < variables_.getIntCount(); ++i) {
        const XekReader::VariableDecl* decl = reader_.getIntVariableDecl(i);
        int value = variables_.getInt(i);
        // A nameless variable must be left out, since its empty name would end the list on
        // loading. With a = 0 and b = 5, only b and 5 are written.
        if (matches(decl->system) && !decl->name.empty() && value != 0) {
            zolib2::writeString(out, decl->name);
            // A negative value travels as its unsigned pattern: -2 is written as 4294967294 and
            // cast back to -2 in load.
            zolib2::writeInt32(out, static_cast<std::uint32_t>(value));
        }
    }
    zolib2::writeString(out, std::string());
    for (int i = 0; i < variables_.getBoolCount(); ++i) {
        const XekReader::VariableDecl* decl = reader_.getBoolVariableDecl(i);
        if (matches(decl->system) && !decl->name.empty() && variables_.getBool(i)) {
            zolib2::writeString(out, decl->name);
            out.writeByte(1);
        }
    }
    zolib2::writeString(out, std::string());
    for (int i = 0; i < variables_.getStringCount(); ++i) {
        const XekReader::VariableDecl* decl = reader_.getStringVariableDecl(i);
        const std::string* text = variables_.findString(i);
        if (matches(decl->system) && !decl->name.empty() && !text->empty()) {
            zolib2::writeString(out, decl->name);
            zolib2::writeString(out, *text);
        }
    }
    zolib2::writeString(out, std::string());
}

// Values are set as they are read, so a false return may leave some variables already changed.
bool StaticVariableSerializer::load(zolib2::InputStream& in)
{
    std::uint32_t tag;
    if (!zolib2::readInt32(in, &tag) || tag != Tag)
        return false;
    std::string name;
    auto nextName = [&]() { return zolib2::readString(in, &name, zolib2::MaxSavedStringLength); };

    for (;;) {
        if (!nextName())
            return false;
        if (name.empty())
            break;
        std::uint32_t value;
        // Read before the name is looked up, so an undeclared name still moves the stream past its
        // value.
        if (!zolib2::readInt32(in, &value))
            return false;
        variables_.setInt(reader_.findIntVariable(name), static_cast<int>(value));
    }
    for (;;) {
        if (!nextName())
            return false;
        if (name.empty())
            break;
        int value = in.readByte();
        if (value < 0)
            return false;
        variables_.setBool(reader_.findBoolVariable(name), value != 0);
    }
    std::string text;
    for (;;) {
        if (!nextName())
            return false;
        if (name.empty())
            break;
        if (!zolib2::readString(in, &text, zolib2::MaxSavedStringLength))
            return false;
        variables_.setString(reader_.findStringVariable(name), text);
    }
    return true;
}

} // namespace qor
