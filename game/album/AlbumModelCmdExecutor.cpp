/*
 * Runs four script commands that edit or query one in-memory tree of album directories and
 * pictures. Each handler reads its parameters, resolves the path against the shared root and acts
 * only if the directory is found. A path that does not resolve leaves the tree alone, and the
 * command still finishes in the normal way. A picture laid together from several images keeps only
 * resource numbers here; they are loaded when its image is asked for.
 */
#include "game/album/AlbumModelCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "engine/script/VariableManager.h"
#include "game/album/AlbumElement.h"
#include "game/album/AlbumImageXek.h"
#include "game/album/AlbumMultipleImageXek.h"
#include "game/album/AlbumPath.h"

namespace velto {

namespace {

// Also the starting value in both add commands, so a script that leaves the thumbnail out gets the
// same result as one that passes -1.
constexpr int NoThumbnail = -1;

// The directory that holds (or is to hold) the element at `path`, and the
// element's name; null unless the path begins with '/' and that directory
// exists.
std::shared_ptr<album::AlbumDirectory> findParent(const std::shared_ptr<album::AlbumDirectory>& root,
                                                  const std::string& path, std::string& name)
{
    if (path.empty() || path[0] != '/')
        return nullptr;
    album::SplitPath split = album::splitPath(path);
    name = std::move(split.name);
    // "/a/b" looks up "/a" and leaves "b" in name. "/a/" looks up a itself and leaves name empty,
    // which removeCommand relies on.
    return album::findDirectory(root, split.directory);
}

} // namespace

const AlbumModelCmdExecutor::Command AlbumModelCmdExecutor::commandTable[] = {
    {0x300, false, &AlbumModelCmdExecutor::addDirectoryCommand},
    {0x301, false, &AlbumModelCmdExecutor::addPictureCommand},
    {0x302, false, &AlbumModelCmdExecutor::countCommand},
    {0x303, false, &AlbumModelCmdExecutor::removeCommand},
    {0, false, nullptr},
};

// The handlers change the tree below root_ but never replace root_ itself, so whoever took the
// pointer from getRoot sees later edits.
AlbumModelCmdExecutor::AlbumModelCmdExecutor(qor::XekReader* scenario, qor::VariableManager* variables)
    : scenario_(scenario), variables_(variables),
      root_(std::make_shared<album::AlbumDirectory>("root", "root", nullptr))
{
}

AlbumModelCmdExecutor::~AlbumModelCmdExecutor() = default;

std::shared_ptr<album::AlbumImage> AlbumModelCmdExecutor::makeThumbnail(int resource) const
{
    if (resource == NoThumbnail)
        return nullptr;
    return std::make_shared<AlbumImageXek>(scenario_, resource);
}

void AlbumModelCmdExecutor::addDirectoryCommand()
{
    std::string path, title;
    int thumbnail = NoThumbnail;
    qor::CommandParameters().string(0, &path).string(1, &title).integer(2, &thumbnail).read(*reader_);
    std::string name;
    if (auto parent = findParent(root_, path, name))
        parent->addChild(std::make_shared<album::AlbumDirectory>(name, title, makeThumbnail(thumbnail)));
    finishCommand(true);
}

void AlbumModelCmdExecutor::addPictureCommand()
{
    std::string path, title;
    int thumbnail = NoThumbnail;
    std::vector<AlbumMultipleImageXek::Entry> images;
    // A flag stays in force until the next one: image 10, a false flag, then images 11 and 12 are
    // stored as {10, true}, {11, false} and {12, false}.
    bool countsForSeen = true;
    // Order matters here: a flag applies to the images that follow it.
    for (int id = reader_->readParamId(); id != qor::CodeReader::EndOfParams; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            reader_->readString(path);
            break;
        case 1:
            reader_->readString(title);
            break;
        case 2:
            thumbnail = reader_->readInt();
            break;
        // The value is read even when the list is full; otherwise the loop would take it for the
        // next parameter id.
        case 3: {
            const int resource = reader_->readInt();
            if (images.size() < AlbumMultipleImageXek::MaxEntries)
                images.push_back({resource, countsForSeen});
            break;
        }
        case 4:
            countsForSeen = reader_->readBool();
            break;
        default:
            // An unknown id still has a value behind it, which must be consumed before the next id
            // can be read.
            reader_->skipParamValue();
            break;
        }
    }
    std::string name;
    if (auto parent = findParent(root_, path, name)) {
        // Stays null when the command named no image. The element is added all the same, and the
        // picture view then shows its placeholder.
        std::shared_ptr<album::AlbumImage> picture;
        // A single image always counts, whatever its flag.
        if (images.size() == 1)
            picture = std::make_shared<AlbumImageXek>(scenario_, images[0].resource);
        else if (!images.empty())
            picture = std::make_shared<AlbumMultipleImageXek>(scenario_, images);
        parent->addChild(
            std::make_shared<album::AlbumPicture>(name, title, makeThumbnail(thumbnail), std::move(picture)));
    }
    finishCommand(true);
}

void AlbumModelCmdExecutor::countCommand()
{
    std::string path;
    int variable = 0;
    bool hasVariable = false;
    qor::CommandParameters().string(0, &path).integer(1, &variable, &hasVariable).read(*reader_);
    // The variable keeps its old value when the directory does not exist. Only direct children are
    // counted, and the path is resolved whole, so "/a" and "/a/" give the same number.
    if (hasVariable) {
        if (auto directory = album::findDirectory(root_, path))
            variables_->setInt(variable, static_cast<int>(directory->getChildren().size()));
    }
    finishCommand(true);
}

void AlbumModelCmdExecutor::removeCommand()
{
    std::string path;
    qor::CommandParameters().string(0, &path).read(*reader_);
    std::string name;
    // A path ending in '/' names the directory itself: it is emptied.
    if (auto directory = findParent(root_, path, name)) {
        // "/a" removes a from the root, "/a/" keeps a but empties it, and "/" empties the whole
        // tree while the root object stays.
        if (name.empty())
            directory->removeAllChildren();
        else
            directory->removeChild(name);
    }
    finishCommand(true);
}

} // namespace velto
