/*
 * Keeps one flag and pushes it into a set of commands held weakly, so the group does not prolong a
 * command's life. Adding, resetting and loading all push the flag, which keeps live members in
 * step with it. The saved record holds the flag alone, not the membership.
 */
#include "engine/script/UserCmdEnabled.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/UserCmd.h"

namespace qor {

namespace {

constexpr std::uint32_t RecordTag = zolib2::fourcc("UCE ");

} // namespace

void UserCmdEnabled::add(std::weak_ptr<UserCmd> command)
{
    std::shared_ptr<UserCmd> alive = command.lock();
    if (!alive)
        return;
    alive->setEnabled(enabled_);
    members_.push_back(std::move(command));
}

void UserCmdEnabled::setAll(bool enabled)
{
    enabled_ = enabled;
    for (const std::weak_ptr<UserCmd>& member : members_)
        if (std::shared_ptr<UserCmd> command = member.lock())
            command->setEnabled(enabled);
}

bool UserCmdEnabled::reset()
{
    setAll(true);
    return true;
}

void UserCmdEnabled::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, RecordTag);
    out.writeByte(enabled_ ? 1 : 0);
}

bool UserCmdEnabled::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0;
    // Tag and flag are both checked before setAll, so a record that is refused leaves the group
    // and its members as they were.
    if (!zolib2::readInt32(in, &tag) || tag != RecordTag)
        return false;
    int flag = in.readByte();
    if (flag != 0 && flag != 1)
        return false;
    setAll(flag == 1);
    return true;
}

} // namespace qor
