// Album paths: segments separated by '/', beginning with '/'. A trailing
// '/' names the directory itself ("/chapter1/"), "/" the root.
#pragma once

#include <memory>
#include <string>

namespace velto::album {

class AlbumDirectory;
class AlbumElement;

struct SplitPath {
    std::string directory;
    std::string name;
};

// At the last '/': "/a/b" gives "/a" and "b", "/a" gives "/" and "a", "/a/"
// gives "/a/" and "", a path without '/' gives "" and the whole path.
SplitPath splitPath(const std::string& path);

// The path of the element `name` in the directory at `directory`: joined
// with a '/' unless the directory's path ends with one.
std::string joinPath(const std::string& directory, const std::string& name);

// Every segment must name a directory; null for a path that does not begin
// with '/' or does not resolve.
std::shared_ptr<AlbumDirectory> findDirectory(const std::shared_ptr<AlbumDirectory>& root,
                                              const std::string& path);

// The child named by the path's last segment, of either kind.
std::shared_ptr<AlbumElement> findElement(const std::shared_ptr<AlbumDirectory>& root,
                                          const std::string& path);

} // namespace velto::album
