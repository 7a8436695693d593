/*
 * Splits and joins album paths as plain text and resolves them against a tree of elements.
 * findDirectory walks down from the root one segment at a time, and findElement splits off the
 * last segment, walks to the rest and looks the name up there. Nothing here changes the tree.
 */
#include "game/album/AlbumPath.h"

#include "game/album/AlbumElement.h"

namespace velto::album {

SplitPath splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    if (slash == path.size() - 1)
        return {path, ""};
    // Without this case "/a" would give an empty directory, which findDirectory rejects.
    if (slash == 0)
        return {"/", path.substr(1)};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::shared_ptr<AlbumDirectory> findDirectory(const std::shared_ptr<AlbumDirectory>& root,
                                              const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return nullptr;
    std::shared_ptr<AlbumDirectory> current = root;
    std::size_t start = 1;
    // For "/a/b" the passes take "a", then "b"; "/" skips the loop and gives the root. A missing
    // child or a picture makes current null, which ends the walk.
    while (current && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        current =
            std::dynamic_pointer_cast<AlbumDirectory>(current->findChild(path.substr(start, end - start)));
        start = end + 1;
    }
    return current;
}

std::shared_ptr<AlbumElement> findElement(const std::shared_ptr<AlbumDirectory>& root,
                                          const std::string& path)
{
    const SplitPath split = splitPath(path);
    std::shared_ptr<AlbumDirectory> directory = findDirectory(root, split.directory);
    return directory ? directory->findChild(split.name) : nullptr;
}

} // namespace velto::album
